#pragma once

// The shape of the main panel that hangs from the island: a rounded
// rectangle whose top edge dips around a bay at the top centre, and that
// bay's edge alone for the glow to stroke. y grows downwards.

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace NotchShapes {

struct Radii
{
    qreal corner = 18;   // the panel's four outer corners
    qreal notch = 18;    // the bay's two bottom corners
    qreal shoulder = 9;  // where the bay leaves the top edge
};

// The clamped measures of the bay in a rectangle.
struct Bay
{
    qreal corner = 0;   // c
    qreal width = 0;    // W
    qreal depth = 0;    // H
    qreal shoulder = 0; // s
    qreal radius = 0;   // r
    qreal left = 0;
    qreal right = 0;
    qreal bottom = 0;
    qreal run = 0;      // f, the shoulder's horizontal run
    bool drawn() const { return width > 1 && depth > 1; }
};

Bay measure(const QRectF &rect, QSizeF notch, const Radii &radii);

// The whole panel, closed.
QPainterPath panel(const QRectF &rect, QSizeF notch, const Radii &radii = {});

// The bay's edge with 18 points of top edge on each side, open; empty when
// there is no bay. With `panelSize`, the bay is that of a panel of this
// size centred on the rectangle's middle and sharing its top edge.
QPainterPath outline(const QRectF &rect, QSizeF notch, std::optional<QSizeF> panelSize,
                     const Radii &radii = {});

// The glow's frame around the notch: the notch width plus 92 at most, never
// wider than the panel, and 10 deeper than the notch.
QSizeF glowFrame(QSizeF notch, QSizeF panelSize);

// PostScript's arct: from the path's current point, a line towards `corner`
// that stops where a circle of `radius` touches both the line in and the
// line out towards `towards`, then that arc.
void tangentArc(QPainterPath &path, QPointF corner, QPointF towards, qreal radius);

} // namespace NotchShapes

// What the glow along the bay shows: agents at work (in a colour, a Theme
// token), a success just reported (by the flash that reported it, so a new
// one replays the effect), nothing, or something waiting for the user.
struct NotchGlowMode
{
    enum class Kind { working, done, none, attention };

    Kind kind = Kind::none;
    QString color;   // working only
    QString flashId; // done only

    static NotchGlowMode working(const QString &color) { return {Kind::working, color, {}}; }
    static NotchGlowMode done(const QString &flashId) { return {Kind::done, {}, flashId}; }
    static NotchGlowMode none() { return {}; }
    static NotchGlowMode attention() { return {Kind::attention, {}, {}}; }

    // "working", "done", "none" or "attention".
    QString name() const;

    // The same case, and for working and done the same colour or flash.
    friend bool operator==(const NotchGlowMode &a, const NotchGlowMode &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::working: return a.color == b.color;
        case Kind::done: return a.flashId == b.flashId;
        case Kind::none:
        case Kind::attention: return true;
        }
        return true;
    }
};
