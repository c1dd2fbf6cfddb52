// The one path by which a task changes, the store's own bookkeeping for a
// status change, island flashes and archiving.

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include "Model/TaskStatusChange.h"
#include "Store/StatusChanges.h"
#include "Store/TaskRepository.h"
#include "Store/UserSettings.h"
#include "Terminal/Terminals.h"

#include <QDate>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

// Applies changes to tasks and carries their effects into the live state, the alerts and the
// settings. update() hands the mutation to the repository, while runStatusReactions compares the
// stored status with the earlier one and adjusts clocks, activity and avatar moments before it
// signals. showFlash publishes one flash to several places and lets timers take it down. archive()
// ends a task's terminal and browser work and settles its questions before the task is marked and
// saved.
bool claimFirstMergeOfDay(const QDateTime &now)
{
    const QDate day = now.toLocalTime().date();
    const QString key = QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
    QSettings settings;
    const QVariant stored = settings.value(QLatin1String(UserSettings::lastMergeDay));
    // A stored value of another type counts as no claim, and is then overwritten.
    if (stored.typeId() == QMetaType::QString && stored.toString() == key)
        return false;
    settings.setValue(QLatin1String(UserSettings::lastMergeDay), key);
    return true;
}

} // namespace

void AppStore::update(const QUuid &taskID, const std::function<void(TaskItem &)> &mutation)
{
    m_taskRepo->update(taskID, mutation);
}

// Has to run after the new status is stored, since it reads the task again; a missing task or an
// unchanged status does nothing.
void AppStore::runStatusReactions(const QUuid &taskID, TaskStatus before)
{
    const std::optional<TaskItem> after = task(taskID);
    if (!after || after->status == before)
        return;

    const TaskStatusEffects effects = statusEffects(before, after->status, after->isMaestro());
    // A clock already running keeps its start time, so moving between two running states does not
    // reset it.
    if (effects.startsClock && !m_live->runningSince().contains(taskID))
        m_live->editRunningSince([&](IdDateMap &m) { m.insert(taskID, now()); });
    if (effects.stopsClock) {
        m_live->editRunningSince([&](IdDateMap &m) { m.remove(taskID); });
        m_live->editActivity([&](IdTextMap &m) { m.remove(taskID); });
    }
    if (effects.announcesReview) {
        const QDateTime moment = now();
        m_live->editAvatarMoments([&](IdMomentMap &m) {
            m.insert(taskID, AvatarMoment::make(AvatarMoment::Kind::celebrate, moment));
        });
    }
    // Emitted last, so directly connected slots already see the new clock and avatar moment.
    Q_EMIT StatusChanges::of(*this).statusChanged(taskID, before, after->status);
}

void AppStore::showFlash(const QUuid &taskID, const QString &text, IslandFlash::Kind kind)
{
    const QDateTime moment = now();
    const IslandFlash made = IslandFlash::make(taskID, text, kind, moment);
    m_live->setFlash(made);
    m_live->editToasts([&](ToastQueue &q) { q.push(made, moment); });

    const std::optional<TaskItem> t = task(taskID);
    // A task that no longer exists is not taken for a demo, so its merge can still claim the day.
    if (kind == IslandFlash::Kind::merged && !(t && t->isDemo())) {
        // No value means the service leaves the decision to the settings; an explicit false is
        // final and shows no confetti.
        const std::optional<bool> claimed = m_services.alerts->claimFirstMerge(moment);
        const bool first = claimed ? *claimed : claimFirstMergeOfDay(moment);
        if (first) {
            m_live->setConfettiKey(made.id);
            const QUuid key = made.id;
            QTimer::singleShot(confettiLifetimeMs, this, [this, key] {
                // A later merge may have set its own key, which this older timer must leave alone.
                if (m_live->confettiKey() == key)
                    m_live->setConfettiKey(std::nullopt);
            });
        }
    }

    const QString agent = t ? agentName(*t) : QStringLiteral("Agente");
    // With the app in the background no task counts as being viewed, even if one is selected.
    const std::optional<QUuid> viewing = m_navigation->appActive() ? m_navigation->selectedTaskID() : std::nullopt;
    m_services.alerts->notifyFlashed(made, t, agent, viewing);

    QTimer::singleShot(flashLifetimeMs, this, [this, made] {
        // If flash B replaces A, A's timer finds B and leaves it for B's own timer.
        if (m_live->flash() == made)
            m_live->setFlash(std::nullopt);
    });
}

void AppStore::answerBrowse(const Decision &decision, bool approve, bool always)
{
    // True means the browser service has dealt with the answer, so the default handling is
    // skipped.
    if (m_services.browsers->answerBrowse(decision, approve, always))
        return;
    applyDefaultBrowseAnswer(decision, approve, always);
}

void AppStore::applyDefaultBrowseAnswer(const Decision &decision, bool approve, bool always)
{
    QList<Decision> kept = m_live->decisions();
    kept.removeIf([&](const Decision &d) { return d.id == decision.id; });
    m_live->setDecisions(kept);
    if (approve && always && decision.detail) {
        // Only the host is kept, without path or port, so a lasting approval covers that whole
        // host, for this task alone.
        const QString host = QUrl(*decision.detail).host();
        if (!host.isEmpty())
            m_live->editBrowseAllowed([&](IdHostsMap &m) { m[decision.taskID].insert(host); });
    }
    // take() removes the waiter as it returns it, so a decision is answered at most once; an id
    // without a waiter gives an empty one.
    if (auto waiter = m_browseWaiters.take(decision.id))
        waiter(approve);
}

void AppStore::archive(const QUuid &taskID)
{
    Terminals::current().close(taskID);
    m_services.browsers->stopPreview(taskID);
    m_services.browsers->closeBrowserTask(taskID);

    // The loop walks its own copy because answering removes entries from the live list. Refusing
    // lets whoever waits on a browse request go on, which dropping the decision would not.
    const QList<Decision> pending = m_live->decisions();
    for (const Decision &d : pending) {
        if (d.taskID == taskID && d.kind == Decision::Kind::browse)
            answerBrowse(d, false, false);
    }

    update(taskID, [](TaskItem &t) { t.archived = true; });

    QList<Decision> kept = m_live->decisions();
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID; });
    m_live->setDecisions(kept);

    if (m_navigation->selectedTaskID() == taskID)
        m_navigation->setSelectedTaskID(std::nullopt);
    save();
}
