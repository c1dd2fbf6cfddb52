/*
 * Stateless text helpers for QML, which read the time from the shared store's clock, or from the
 * system without a store.
 */
#include "IslandFormat.h"

#include "Attention/IslandText.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

IslandFormat::IslandFormat(QObject *parent)
    : QObject(parent)
{
}

QString IslandFormat::clockSince(const QDateTime &since) const
{
    const StoreParts &store = StoreParts::shared();
    const QDateTime now = store ? store.clock->now() : QDateTime::currentDateTimeUtc();
    // An invalid moment reads as zero elapsed time.
    if (!since.isValid())
        return IslandText::clock(0);
    // Whole seconds, the fraction dropped.
    return IslandText::clock(since.msecsTo(now) / 1000);
}

QString IslandFormat::tokenDigits(const QString &text)
{
    // "↓12" gives "12".
    return tokenArrow(text) ? text.mid(1) : text;
}

bool IslandFormat::tokenArrow(const QString &text)
{
    return text.startsWith(QChar(0x2193));
}
