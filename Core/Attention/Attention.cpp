#include "Attention/Attention.h"

#include "Attention/Celebration.h"
#include "Attention/Chime.h"
#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"
#include "Attention/DesktopAlerts.h"
#include "Attention/HookEvents.h"
#include "Attention/ReviewArrival.h"
#include "Attention/TerminalWatch.h"
#include "Attention/ToastTiming.h"
#include "Foundation/ChangeBatch.h"
#include "Foundation/FolderWatch.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

namespace {

// How long one turn of the event loop reads hook events for before the next
// busy task's file waits for the next turn (each file's own share is bounded
// by its reader).
constexpr qint64 kTurnBudgetMs = 10;

// The app's chime and desktop notifier.
class NotifierAlerts final : public ReviewAlerts
{
public:
    explicit NotifierAlerts(Notifier *notifier) : m_notifier(notifier) {}
    void playChime(ChimeKind kind, bool enabled, const QDateTime &now) override
    {
        Chime::shared().play(kind, enabled, now);
    }
    void notifyFinished(const TaskItem &task, const QString &agent, const QString &text) override
    {
        m_notifier->finished(task, agent, text);
    }
    std::shared_ptr<ReviewAlerts> kept() const override { return std::make_shared<NotifierAlerts>(m_notifier); }

private:
    Notifier *m_notifier;
};

// The store's chimes and notifications: the app's chime and notifier.
class AppAlerts final : public StoreAlerts
{
public:
    explicit AppAlerts(Notifier *notifier) : m_notifier(notifier) {}
    void playChime(ChimeKind kind, bool enabled, QDateTime now) override
    {
        Chime::shared().play(kind, enabled, now);
    }
    void notifyRequested(const Decision &d, const std::optional<TaskItem> &t, const QString &agent,
                         std::optional<QUuid> viewing) override
    {
        m_notifier->requested(d, t, agent, viewing);
    }
    void notifyResolved(const QList<QUuid> &ids) override { m_notifier->resolved(ids); }
    void notifyFlashed(const IslandFlash &f, const std::optional<TaskItem> &t, const QString &agent,
                       std::optional<QUuid> viewing) override
    {
        m_notifier->flashed(f, t, agent, viewing);
    }
    std::optional<bool> claimFirstMerge(QDateTime now) override
    {
        QSettings settings;
        return Celebration::claimFirstMerge(now, settings);
    }

private:
    Notifier *m_notifier;
};

// The tick's checks of each task: its hook events and its screen.
class StoreChecks final : public TaskChecks
{
public:
    StoreChecks(AppStore *store, FolderWatch *eventWatch, std::function<void(const QUuid &)> moreEvents)
        : m_store(store), m_eventWatch(eventWatch), m_moreEvents(std::move(moreEvents))
    {
    }
    void readEvents(const TaskItem &task) override
    {
        // The events folder may appear after start, or the watch may have
        // been lost with it: the tick keeps trying to hold it.
        if (m_eventWatch && !m_eventWatch->holds(Paths::events()))
            m_eventWatch->follow({Paths::events()});
        // A backlog is read on in shares, each after the window had a turn.
        if (m_store && HookEvents::readEvents(*m_store, task.id) && m_moreEvents)
            m_moreEvents(task.id);
    }
    void checkIdle(const TaskItem &task) override
    {
        if (m_store)
            TerminalWatch::checkIdle(*m_store, task);
    }
    void checkTrustPrompt(const TaskItem &task) override
    {
        if (m_store)
            TerminalWatch::checkTrustPrompt(*m_store, task);
    }

private:
    QPointer<AppStore> m_store;
    QPointer<FolderWatch> m_eventWatch;
    std::function<void(const QUuid &)> m_moreEvents;
};

} // namespace

Attention::Attention(AppStore *store, Inbox *inbox, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_inbox(inbox)
    , m_notifier(new Notifier(store, inbox, QDBusConnection::sessionBus(), this))
{
    qRegisterMetaType<DecisionAnswer>();
    qRegisterMetaType<InboxEvent>();

    // The windows ask the desktop for attention unless other alerts are
    // installed already.
    if (&DesktopAlerts::current() == &DesktopAlerts::fallback()) {
        m_windowAlerts = std::make_unique<WindowAlerts>();
        DesktopAlerts::install(m_windowAlerts.get());
    }

    QPointer<AppStore> s(store);
    m_notifier->appActive = [s] { return s && s->navigation().appActive(); };

    m_alerts = std::make_unique<AppAlerts>(m_notifier);
    m_eventWatch = new FolderWatch(QStringLiteral(".jsonl"), this);
    connect(m_eventWatch, &FolderWatch::wokeFor, this, &Attention::readEventsSoon);
    m_eventWatch->follow({Paths::events()});
    m_checks = std::make_unique<StoreChecks>(store, m_eventWatch, [this](const QUuid &id) { readTaskSoon(id); });
    store->services().alerts.install(m_alerts.get(), this);
    store->services().checks.install(m_checks.get(), this);
    m_notifier->setup();
}

Attention::~Attention() = default;

void Attention::readEventsSoon(const QStringList &files)
{
    if (files.isEmpty())
        m_readEveryTask = true;
    // An event file is named after its task's id ("<ID>.jsonl"): only that
    // task's file is looked at, not every task's.
    static const QString suffix = QStringLiteral(".jsonl");
    for (const QString &file : files) {
        if (!file.endsWith(suffix))
            continue;
        const QUuid id = QUuid::fromString(QStringView(file).chopped(suffix.size()));
        if (!id.isNull())
            due(id);
    }
    queueRead();
}

void Attention::readTaskSoon(const QUuid &taskID)
{
    due(taskID);
    queueRead();
}

void Attention::due(const QUuid &taskID)
{
    if (!m_tasksDue.contains(taskID))
        m_tasksDue.append(taskID);
}

void Attention::queueRead()
{
    // A burst of hook runs is one read, on the next turn of the event loop;
    // so is the next share of a backlog.
    if (m_eventsQueued)
        return;
    m_eventsQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_eventsQueued = false;
        readDueEvents();
    });
}

void Attention::readDueEvents()
{
    const bool everyTask = std::exchange(m_readEveryTask, false);
    QList<QUuid> due = std::exchange(m_tasksDue, {});
    if (!m_store)
        return;
    // The views recompute once for all the lines read.
    const ChangeBatch batch;
    const auto read = [this](const TaskItem &task) {
        if (!task.archived && task.agent == AgentKind::claude)
            m_store->services().checks->readEvents(task);
    };
    if (everyTask) {
        // As the tick walks them: the list as it is now.
        const QList<TaskItem> tasks = m_store->tasks();
        for (const TaskItem &task : tasks)
            read(task);
        return;
    }
    // Several busy agents' files in one turn would hold the window for all
    // their shares at once: past the turn's time the rest wait for the
    // next turn, ahead of what comes due meanwhile.
    QElapsedTimer spent;
    spent.start();
    for (qsizetype i = 0; i < due.size(); ++i) {
        if (i > 0 && spent.elapsed() >= kTurnBudgetMs) {
            QList<QUuid> rest = due.mid(i);
            for (const QUuid &id : std::as_const(m_tasksDue)) {
                if (!rest.contains(id))
                    rest.append(id);
            }
            m_tasksDue = std::move(rest);
            queueRead();
            return;
        }
        // A file whose name is no task's is nobody's events.
        if (const std::optional<TaskItem> task = m_store->task(due.at(i)))
            read(*task);
    }
}

void Attention::statusChanged(const QUuid &taskID, TaskStatus from, TaskStatus to)
{
    if (!m_store)
        return;
    NotifierAlerts alerts(m_notifier);
    ReviewArrival::react(*m_store, alerts, taskID, from, to);
}

void Attention::answer(const QString &decisionID, bool approve, bool always)
{
    if (!m_store)
        return;
    const QUuid id = QUuid::fromString(decisionID);
    for (const Decision &d : m_store->live().decisions()) {
        if (d.id == id) {
            DecisionAnswering::answer(*m_store, d, approve, always);
            return;
        }
    }
}

void Attention::reveal(const QString &taskID)
{
    if (m_store)
        DecisionAnswering::reveal(*m_store, QUuid::fromString(taskID));
}

QString Attention::doneTitle(const QString &buttonTitle)
{
    return DecisionAnswer::doneTitle(buttonTitle);
}

QString Attention::when(const QDateTime &date)
{
    return InboxEvent::when(date, QDateTime::currentDateTimeUtc());
}

bool Attention::hasAlways(const QVariant &decision)
{
    return decision.canConvert<Decision>() && DecisionKeys::hasAlways(decision.value<Decision>());
}

QDateTime Attention::nextToastDeadline() const
{
    if (!m_store)
        return {};
    return ToastTiming::nextDeadline(m_store->live().toasts()).value_or(QDateTime());
}

void Attention::pauseToasts()
{
    if (m_store)
        m_store->live().editToasts([&](ToastQueue &q) { ToastTiming::pause(q, m_store->now()); });
}

void Attention::resumeToasts()
{
    if (m_store)
        m_store->live().editToasts([&](ToastQueue &q) { ToastTiming::resume(q, m_store->now()); });
}

bool Attention::expireToasts()
{
    if (!m_store)
        return false;
    ToastQueue q = m_store->live().toasts();
    const bool gone = ToastTiming::expire(q, m_store->now());
    if (gone)
        m_store->live().setToasts(q);
    return gone;
}

void Attention::dismissToast(const QString &flashID)
{
    if (!m_store)
        return;
    ToastQueue q = m_store->live().toasts();
    ToastTiming::dismiss(q, QUuid::fromString(flashID));
    m_store->live().setToasts(q);
}

void Attention::installShortcuts()
{
    DecisionShortcuts::install(m_store);
}
