/*
 * A request first goes through resolveAccount, which feeds the store's profiles and usage to
 * pickAccount and turns the decision into a profile, with a note when the account was switched.
 * When it returns no profile, queueUntilReset can store the request to run later. Both rest on
 * measure, which reduces an account's usage windows to one percentage at a given moment. The
 * decision only reads the store; queueing changes the schedule, saves it and sets the home notice.
 */
#include "Team/AccountChoice.h"

#include "Model/AgentKind.h"
#include "Model/Schedule.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace AccountChoice {

QString waitLabel()
{
    return QStringLiteral("quando o limite renovar");
}

std::optional<double> measure(const std::optional<UsageInfo> &usage, const QDateTime &now)
{
    if (!usage)
        return std::nullopt;
    std::optional<double> worst;
    for (const std::optional<UsageWindow> &window : {usage->shortWindow, usage->week}) {
        // A window whose renewal has come is spent no more.
        if (!window || (window->resetsAt && *window->resetsAt <= now))
            continue;
        // The fullest open window decides: 30 percent in the short one and 92 in the week give 92.
        // If the week's renewal has passed, the same account measures 30.
        if (!worst || window->usedPercent > *worst)
            worst = window->usedPercent;
    }
    return worst;
}

namespace {

std::optional<UsageInfo> usageOf(const QMap<QUuid, UsageInfo> &usage, const QUuid &id)
{
    const auto it = usage.constFind(id);
    if (it == usage.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

AccountPick pickAccount(const AgentProfile &chosen, const QList<AgentProfile> &profiles,
                        const QMap<QUuid, UsageInfo> &usage, double threshold, const QDateTime &now)
{
    // Without a measure there is no sign that the chosen account is full, so it is kept. The limit
    // itself counts as full: with a threshold of 90, 89.9 keeps the account and 90 goes on to look
    // for another.
    const std::optional<double> own = measure(usageOf(usage, chosen.id), now);
    if (!own || *own < threshold)
        return AccountPick::keep();

    struct Candidate
    {
        QUuid id;
        double measure = 0;
    };
    QList<Candidate> candidates;
    for (const AgentProfile &p : profiles) {
        if (!p.enabled || p.kind != chosen.kind || p.id == chosen.id)
            continue;
        // An account whose windows have all renewed also has no measure, and so competes as 0 like
        // one without data.
        const double m = measure(usageOf(usage, p.id), now).value_or(0);
        if (m < threshold)
            candidates.append({p.id, m});
    }
    // With the chosen account at 95 and the others at 70, 40 and 40 in list order, the first of
    // the two at 40 wins; a plain sort would not guarantee which of them comes first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.measure < b.measure; });
    if (candidates.isEmpty())
        return AccountPick::allFull();
    return AccountPick::switchTo(candidates.first().id);
}

// There are three outcomes: a profile without a note (nothing switched), a profile with a note
// (switched), and no profile at all, which the caller must handle before starting anything.
Resolved resolveAccount(const AppStore &store, const AgentProfile &chosen)
{
    if (!store.settings().autoSwitchAccounts())
        return {chosen, std::nullopt};
    // The time is taken once and used for both the decision and the note, so a window that renews
    // in between cannot make the two disagree.
    const QDateTime now = store.now();
    const AccountPick pick = pickAccount(chosen, store.catalog().profiles(), store.live().usage(), threshold, now);
    switch (pick.kind) {
    case AccountPick::Kind::keep:
        return {chosen, std::nullopt};
    case AccountPick::Kind::allFull:
        return {std::nullopt, std::nullopt};
    case AccountPick::Kind::switchTo:
        break;
    }
    // If the picked id no longer resolves to a profile, the request stays on the chosen one.
    const std::optional<AgentProfile> other = store.profile(pick.id);
    if (!other)
        return {chosen, std::nullopt};
    // A switch happens only when the chosen account had a measure at or over the threshold, so the
    // note shows that figure rounded, for example 92.5 as 93.
    const double used = measure(usageOf(store.live().usage(), chosen.id), now).value_or(0);
    const QString note = chosen.name + QStringLiteral(" está em ") + QString::number(std::lround(used))
        + QStringLiteral("% do limite: usei ") + other->name + QStringLiteral(".");
    return {other, note};
}

QString startText(const QDateTime &start, const QDateTime &now, const QTimeZone &zone)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Both instants are moved to the same zone before their dates are compared. At 23:30, a start
    // at 00:30 is one hour away but on another day, so it is shown with its weekday.
    const QDateTime local = start.toTimeZone(zone);
    if (local.date() == now.toTimeZone(zone).date())
        return brazil.toString(local.time(), QStringLiteral("HH:mm"));
    return brazil.toString(local, QStringLiteral("ddd HH:mm"));
}

void queueUntilReset(AppStore &store, const QString &request, const QUuid &projectID, const AgentProfile &profile)
{
    const QDateTime now = store.now();
    const std::optional<QDateTime> reset = Schedule::limitReset(usageOf(store.live().usage(), profile.id), now);
    const QDateTime start = reset ? *reset : now.addSecs(3600);

    ScheduledRequest waiting;
    waiting.id = QUuid::createUuid();
    waiting.projectID = projectID;
    waiting.prompt = request;
    waiting.useMaestro = false;
    waiting.profileID = profile.id;
    waiting.runAt = start;
    waiting.label = waitLabel();

    // The edit is made on a copy that then replaces the whole list. The stable sort keeps it
    // ordered by start time and puts the new request behind those already waiting for the same
    // instant.
    QList<ScheduledRequest> list = store.catalog().scheduled();
    list.append(waiting);
    std::stable_sort(list.begin(), list.end(),
                     [](const ScheduledRequest &a, const ScheduledRequest &b) { return a.runAt < b.runAt; });
    store.catalog().setScheduled(list);
    // Saving comes after the list is set, so that the new request is part of the state being
    // saved.
    store.save();
    store.navigation().setHomeNotice(QStringLiteral("Todas as contas ") + label(profile.kind)
                        + QStringLiteral(" passaram de 90% do limite: o pedido começa sozinho às ")
                        + startText(start, now) + QStringLiteral("."));
}

} // namespace AccountChoice
