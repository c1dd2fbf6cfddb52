#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The rules of the change ruler beside a diff: where its marks and its
// visible band go, and which change a click picks.
namespace RulerRule {

// One mark: a changed block's place in the shown diff, as fractions of it.
struct Tick
{
    int block = 0;
    double position = 0;
    double length = 0;
    int added = 0;
    int deleted = 0;

    bool operator==(const Tick &) const = default;
};

// Reads ticks given as maps or as value types with the properties block,
// position, length, added and deleted; other entries are left out.
QList<Tick> ticksFrom(const QVariant &value);

// The block a click at height y picks on a ruler `height` high: none without
// ticks; the only tick wherever the click lands; otherwise the tick whose
// centre is nearest, the earlier one on a tie.
std::optional<int> pick(const QList<Tick> &ticks, double y, double height);

// A mark's top and height on a ruler `height` high: at least 2 high, its
// top never below height − 2 so a mark at the very end stays inside.
double markTop(double position, double height);
double markHeight(double length, double height);

// One coloured bar of a mark, in the ruler's own coordinates: red for a
// block's deleted lines, green for its added lines. A block with both gets
// two bars sharing the width, 1 apart, the red one first; the current
// block's mark spans the whole width at full opacity, the others are inset
// by 2 on each side at 0.7.
struct Bar
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool deleted = false;
    double opacity = 1;

    bool operator==(const Bar &) const = default;
};
QList<Bar> bars(const QList<Tick> &ticks, int current, double width, double height);

// The visible band, or none when the whole diff fits (span of 0.999 or
// more); at least 10 high.
struct Band
{
    double top = 0;
    double height = 0;
};
std::optional<Band> band(double lower, double upper, double height);

// "Régua de mudanças, 3 trechos".
QString accessibleName(int ticks);

} // namespace RulerRule
