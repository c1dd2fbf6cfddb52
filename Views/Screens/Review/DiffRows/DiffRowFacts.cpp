/*
 * Gives QML stateless access to the rules in DiffRowText and RulerRule, turning missing results
 * into values QML can test: -1 for no pick and an empty map for no band. The entrance rule is the
 * one decided here.
 */
#include "DiffRowFacts.h"

#include "DiffRowText.h"
#include "RulerRule.h"

#include <QVariantMap>

DiffRowFacts::DiffRowFacts(QObject *parent) : QObject(parent) {}

bool DiffRowFacts::cascadeAnimates(int index, const QDateTime &since, const QDateTime &now, bool reduceMotion)
{
    // Index 47 is the last that can animate, and an invalid start time means no entrance.
    if (reduceMotion || index < 0 || index > 47 || !since.isValid())
        return false;
    const qint64 elapsed = since.msecsTo(now);
    // The limit is exclusive: 599 ms still animates, 600 ms does not.
    return elapsed < 600;
}

QString DiffRowFacts::sign(const QString &kind) const
{
    return DiffRowText::sign(kind);
}

QString DiffRowFacts::foldLabel(int count) const
{
    return DiffRowText::foldLabel(count);
}

bool DiffRowFacts::cascade(int index, const QDateTime &since, bool reduceMotion) const
{
    // The clock is read only here, so cascadeAnimates() depends on nothing but its arguments.
    return cascadeAnimates(index, since, QDateTime::currentDateTimeUtc(), reduceMotion);
}

int DiffRowFacts::rulerPick(const QVariant &ticks, double y, double height) const
{
    return RulerRule::pick(RulerRule::ticksFrom(ticks), y, height).value_or(-1);
}

QVariantMap DiffRowFacts::rulerBand(const QVariant &viewport, double height) const
{
    const QVariantList pair = viewport.toList();
    QVariant lower;
    QVariant upper;
    // Accepts a two-element list or a map with lower and upper; any other shape leaves both ends
    // invalid and gives no band.
    if (pair.size() == 2) {
        lower = pair.at(0);
        upper = pair.at(1);
    } else if (viewport.metaType().id() == QMetaType::QVariantMap) {
        lower = viewport.toMap().value(QStringLiteral("lower"));
        upper = viewport.toMap().value(QStringLiteral("upper"));
    }
    if (!lower.isValid() || !upper.isValid())
        return {};
    const auto b = RulerRule::band(lower.toDouble(), upper.toDouble(), height);
    if (!b)
        return {};
    return {{QStringLiteral("top"), b->top}, {QStringLiteral("height"), b->height}};
}

QString DiffRowFacts::rulerName(const QVariant &ticks) const
{
    return RulerRule::accessibleName(int(RulerRule::ticksFrom(ticks).size()));
}
