/*
 * Passes each QML call on to PlanUsageTexts, UsageNumbers or the pace itself and keeps no state.
 * Only remainingText and forecast depend on the current time, and no signal tells QML that it has
 * moved on, so a binding must be evaluated again to get fresh words.
 */
#include "PlanUsage/UsageFacts.h"

#include "PlanUsage/PlanUsageTexts.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

namespace {

// The store's clock (a test sets it), else the wall clock.
QDateTime now()
{
    const StoreParts &store = StoreParts::shared();
    return store ? store.clock->now() : QDateTime::currentDateTimeUtc();
}

} // namespace

UsageFacts::UsageFacts(QObject *parent)
    : QObject(parent)
{
}

int UsageFacts::barTone(double used) const
{
    // The number is the enumerator's position in Tone, so reordering that enum changes what QML
    // receives.
    return int(PlanUsageTexts::barTone(used));
}

double UsageFacts::fillWidth(double width, double height, double used) const
{
    return PlanUsageTexts::fillWidth(width, height, used);
}

double UsageFacts::markerX(double width, double marker) const
{
    return PlanUsageTexts::markerX(width, marker);
}

QString UsageFacts::percentText(double used) const
{
    return UsageNumbers::percentText(used);
}

bool UsageFacts::blockDanger(double used) const
{
    return PlanUsageTexts::blockDanger(used);
}

QString UsageFacts::remainingText(const UsagePace &pace) const
{
    return pace.remainingText(now());
}

QString UsageFacts::paceText(const UsagePace &pace) const
{
    return pace.paceText();
}

QString UsageFacts::forecast(const UsagePace &pace) const
{
    return pace.forecast(now());
}
