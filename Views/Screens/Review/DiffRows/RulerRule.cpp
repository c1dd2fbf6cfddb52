/*
 * Turns change marks given as fractions of a diff into ruler coordinates, and a click back into a
 * block. ticksFrom reads the marks through field, bars lays them out with markTop and markHeight,
 * pick goes the other way, and band places the visible part. Nothing is kept between calls.
 */
#include "RulerRule.h"

#include <QMetaProperty>
#include <QVariantMap>

#include <cmath>

namespace RulerRule {
namespace {

QVariant field(const QVariant &item, const char *name)
{
    if (item.metaType().id() == QMetaType::QVariantMap)
        return item.toMap().value(QString::fromLatin1(name));
    const QMetaObject *meta = item.metaType().metaObject();
    // QObject pointers also have a meta-object, but readOnGadget needs the value's own data, so
    // they are refused.
    if (!meta || (item.metaType().flags() & QMetaType::PointerToQObject))
        return {};
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return {};
    return meta->property(index).readOnGadget(item.constData());
}

} // namespace

QList<Tick> ticksFrom(const QVariant &value)
{
    QList<Tick> out;
    const QVariantList items = value.toList();
    for (const QVariant &item : items) {
        const QVariant block = field(item, "block");
        const QVariant position = field(item, "position");
        const QVariant length = field(item, "length");
        // Missing added or deleted counts are no reason to skip a tick: they read as 0.
        if (!block.isValid() || !position.isValid() || !length.isValid())
            continue;
        out << Tick{block.toInt(), position.toDouble(), length.toDouble(), field(item, "added").toInt(),
                    field(item, "deleted").toInt()};
    }
    return out;
}

std::optional<int> pick(const QList<Tick> &ticks, double y, double height)
{
    if (ticks.isEmpty())
        return std::nullopt;
    if (ticks.size() == 1)
        return ticks.first().block;
    // At least 1, so a ruler without height does not divide by zero.
    const double f = y / std::max(height, 1.0);
    int best = 0;
    // Centres at 0.1 and 0.55 with a click at y 60 of 200 (0.3) give distances 0.2 and 0.25: the
    // first wins.
    double bestDistance = std::abs(ticks.first().position + ticks.first().length * 0.5 - f);
    for (int i = 1; i < ticks.size(); ++i) {
        const double d = std::abs(ticks.at(i).position + ticks.at(i).length * 0.5 - f);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return ticks.at(best).block;
}

double markTop(double position, double height)
{
    return std::min(position * height, height - 2);
}

double markHeight(double length, double height)
{
    return std::max(length * height, 2.0);
}

QList<Bar> bars(const QList<Tick> &ticks, int current, double width, double height)
{
    QList<Bar> out;
    out.reserve(ticks.size() * 2);
    for (const Tick &t : ticks) {
        const bool isCurrent = t.block == current;
        const double x = isCurrent ? 0 : 2;
        const double markWidth = std::max(0.0, width - (isCurrent ? 0 : 4));
        const double top = markTop(t.position, height);
        const double high = markHeight(t.length, height);
        const double opacity = isCurrent ? 1 : 0.7;
        const int count = (t.deleted > 0 ? 1 : 0) + (t.added > 0 ? 1 : 0);
        // Has to come before the division by count below; a block without added or deleted lines
        // gets no bar.
        if (count == 0)
            continue;
        // At width 12, a block that is not current has 8 left; two bars take (8 - 1) / 2 = 3.5
        // each, at x 2 and 6.5.
        const double barWidth = std::max(0.0, (markWidth - (count - 1)) / count);
        double left = x;
        if (t.deleted > 0) {
            out.append({left, top, barWidth, high, true, opacity});
            left += barWidth + 1;
        }
        if (t.added > 0)
            out.append({left, top, barWidth, high, false, opacity});
    }
    return out;
}

std::optional<Band> band(double lower, double upper, double height)
{
    const double span = upper - lower;
    // Written as a negation so a span that is not a number also gives no band.
    if (!(span < 0.999))
        return std::nullopt;
    return Band{lower * height, std::max(span * height, 10.0)};
}

QString accessibleName(int ticks)
{
    return QStringLiteral("Régua de mudanças, ") + QString::number(ticks) + QStringLiteral(" trechos");
}

} // namespace RulerRule
