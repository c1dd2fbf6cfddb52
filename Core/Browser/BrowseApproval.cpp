/*
 * Suspends an agent's command until its address is allowed or refused. askToBrowse() posts a
 * pending decision and waits on a gate that the store's answer opens, whether the answer comes
 * from the person or from the time-out. answer() adds the effects on task status and avatar, and
 * reads two sets to do so: tasks that were closed, and decisions being refused by the clock.
 */
#include "Browser/BrowseApproval.h"

#include "Browser/BrowserGate.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Team/ActsAlone.h"

#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

BrowseApproval::BrowseApproval(AppStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

QString BrowseApproval::siteKey(const QUrl &url)
{
    // Scheme and port are not part of the key, so a permission for example.com on one port covers
    // its other ports too.
    const QString host = url.host();
    return host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host;
}

bool BrowseApproval::mayActAlone(const AppStore &store, const TaskItem &task, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return actsAlone(store, task);
}

QCoro::Task<bool> BrowseApproval::askToBrowse(TaskItem task, QUrl url)
{
    const QString key = siteKey(url);
    if (m_store.live().browseAllowed().value(task.id).contains(key))
        co_return true;
    if (mayActAlone(m_store, task, url))
        co_return true;
    if (m_closed.contains(task.id))
        co_return false;

    Decision decision;
    decision.id = QUuid::createUuid();
    decision.taskID = task.id;
    decision.text = QStringLiteral("Quer abrir um site no navegador");
    decision.kind = Decision::Kind::browse;
    decision.date = m_store.now();
    decision.detail = url.toString(QUrl::FullyEncoded);

    BrowserGate gate;
    // The gate lives in this coroutine's frame. The guarded pointer turns null with it, so an
    // answer that arrives later does nothing.
    QPointer<BrowserGate> waiting(&gate);
    m_store.waitForBrowseAnswer(decision.id, [waiting](bool approve) {
        if (waiting)
            waiting->open(approve);
    });
    // The waiter is registered before the question becomes visible, so even an immediate answer
    // finds something to wake.
    m_store.live().editDecisions([&](QList<Decision> &list) { list.append(decision); });
    changeStatus(m_store, task.id, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));

    // No answer in time counts as a refusal; the question goes away
    // through the store's own answer path, so its waiter is dropped too.
    QPointer<BrowseApproval> self(this);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this, [self, decision] {
        if (!self)
            return;
        const QList<Decision> pending = self->m_store.live().decisions();
        const bool stillPending = std::any_of(pending.begin(), pending.end(),
                                              [&](const Decision &d) { return d.id == decision.id; });
        if (!stillPending)
            return;
        // The mark is up only during this call. It lets answer() tell a time-out from the person's
        // refusal and leave the avatar alone.
        self->m_timingOut.insert(decision.id);
        self->m_store.answerBrowse(decision, false, false);
        self->m_timingOut.remove(decision.id);
    });
    timeout.start(answerWaitMs);
    co_await qCoro(&gate, &BrowserGate::opened);
    co_return gate.value();
}

bool BrowseApproval::answer(const Decision &decision, bool approve, bool always)
{
    Q_UNUSED(always);
    // With two questions open on one task, the first answer leaves the task waiting and the second
    // puts it back to work. The answered decision is left out by id because it may still be in the
    // list.
    const bool otherPending = std::any_of(m_store.live().decisions().begin(), m_store.live().decisions().end(), [&](const Decision &d) {
        return d.taskID == decision.taskID && d.id != decision.id;
    });
    // An archived task is not put back to work.
    if (!otherPending && !m_closed.contains(decision.taskID))
        changeStatus(m_store, decision.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAnswered));
    if (!approve && !m_timingOut.contains(decision.id)) {
        const AvatarMoment droop = AvatarMoment::make(AvatarMoment::Kind::droop, m_store.now());
        m_store.live().editAvatarMoments([&](IdMomentMap &moments) { moments.insert(decision.taskID, droop); });
    }
    return false;
}

void BrowseApproval::taskClosed(const QUuid &task)
{
    m_closed.insert(task);
}
