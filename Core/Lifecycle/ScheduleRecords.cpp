/*
 * Builds a request record and files it in the store's catalog, saving at once. Both public
 * functions go through the same two helpers, one that fills in the record and one that sorts it
 * into the list; a routine first needs a time from its rule.
 */
#include "Lifecycle/ScheduleRecords.h"

#include "Model/ScheduledRequest.h"
#include "Store/AppStore.h"

#include <algorithm>

namespace ScheduleRecords {

namespace {

void record(AppStore &store, const ScheduledRequest &request)
{
    QList<ScheduledRequest> list = store.catalog().scheduled();
    list.append(request);
    // With 9:00, 10:00 and 12:00 listed, a new 10:00 is appended last and ends up third, behind
    // the earlier 10:00.
    std::stable_sort(list.begin(), list.end(),
                     [](const ScheduledRequest &a, const ScheduledRequest &b) { return a.runAt < b.runAt; });
    store.catalog().setScheduled(list);
    store.save();
}

ScheduledRequest request(const QString &prompt, const QUuid &projectID, bool useMaestro,
                         const std::optional<QUuid> &profileID, const QDateTime &at, const QString &label)
{
    ScheduledRequest r;
    r.id = QUuid::createUuid();
    r.projectID = projectID;
    r.prompt = prompt;
    r.useMaestro = useMaestro;
    r.profileID = profileID;
    r.runAt = at;
    r.label = label;
    return r;
}

} // namespace

void schedule(AppStore &store, const QString &prompt, const QUuid &projectID, bool useMaestro,
              const std::optional<QUuid> &profileID, const QDateTime &at, const QString &label)
{
    record(store, request(prompt, projectID, useMaestro, profileID, at, label));
}

std::optional<QDateTime> scheduleRoutine(AppStore &store, const QString &prompt, const QUuid &projectID,
                                         bool useMaestro, const std::optional<QUuid> &profileID,
                                         const RepeatRule &rule, const QDateTime &now, const QTimeZone &zone)
{
    const std::optional<QDateTime> next = rule.next(now, zone);
    // Leaves before a record is built, so the catalog is neither changed nor saved.
    if (!next)
        return std::nullopt;
    ScheduledRequest r = request(prompt, projectID, useMaestro, profileID, *next, rule.label());
    // The rule travels with the record, while the run time holds just the first occurrence.
    r.repeatRule = rule;
    record(store, r);
    return next;
}

} // namespace ScheduleRecords
