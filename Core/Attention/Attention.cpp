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
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QSettings>

namespace {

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

private:
    Notifier *m_notifier;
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

    StoreServices &services = store->services();
    services.readEvents = [s](const TaskItem &task) {
        if (s)
            HookEvents::readEvents(*s, task.id);
    };
    services.checkIdle = [s](const TaskItem &task) {
        if (s)
            TerminalWatch::checkIdle(*s, task);
    };
    services.checkTrustPrompt = [s](const TaskItem &task) {
        if (s)
            TerminalWatch::checkTrustPrompt(*s, task);
    };
    services.playChime = [](ChimeKind kind, bool enabled, QDateTime now) {
        Chime::shared().play(kind, enabled, now);
    };
    Notifier *n = m_notifier;
    services.notifyRequested = [n](const Decision &d, const std::optional<TaskItem> &t,
                                   const QString &agent, std::optional<QUuid> viewing) {
        n->requested(d, t, agent, viewing);
    };
    services.notifyResolved = [n](const QList<QUuid> &ids) { n->resolved(ids); };
    services.notifyFlashed = [n](const IslandFlash &f, const std::optional<TaskItem> &t,
                                 const QString &agent, std::optional<QUuid> viewing) {
        n->flashed(f, t, agent, viewing);
    };
    services.claimFirstMerge = [](QDateTime now) {
        QSettings settings;
        return Celebration::claimFirstMerge(now, settings);
    };
    m_notifier->setup();
}

Attention::~Attention() = default;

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
    for (const Decision &d : m_store->decisions()) {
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
    return ToastTiming::nextDeadline(m_store->toasts()).value_or(QDateTime());
}

void Attention::pauseToasts()
{
    if (m_store)
        m_store->editToasts([&](ToastQueue &q) { ToastTiming::pause(q, m_store->now()); });
}

void Attention::resumeToasts()
{
    if (m_store)
        m_store->editToasts([&](ToastQueue &q) { ToastTiming::resume(q, m_store->now()); });
}

bool Attention::expireToasts()
{
    if (!m_store)
        return false;
    ToastQueue q = m_store->toasts();
    const bool gone = ToastTiming::expire(q, m_store->now());
    if (gone)
        m_store->setToasts(q);
    return gone;
}

void Attention::dismissToast(const QString &flashID)
{
    if (!m_store)
        return;
    ToastQueue q = m_store->toasts();
    ToastTiming::dismiss(q, QUuid::fromString(flashID));
    m_store->setToasts(q);
}

void Attention::installShortcuts()
{
    DecisionShortcuts::install(m_store);
}
