#pragma once

// The application's bridge to the desktop's notifications (the
// freedesktop org.freedesktop.Notifications service on the session bus).
// It also decides, for each new question, finished task and island flash,
// what goes to the inbox and to the phone alerts. Decision notifications
// carry approve and deny buttons that answer the decision; a click on any
// notification opens its task. Every D-Bus call is asynchronous: without a
// notification service nothing fails and nothing waits.

#include "Attention/Inbox.h"
#include "Model/TaskItem.h"
#include "Store/LiveRecords.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AppStore;

class Notifier : public QObject
{
    Q_OBJECT

public:
    struct Content
    {
        QString title;
        QString body;
        QString category; // "varnel.approval", "varnel.trust" or "varnel.done"
    };

    explicit Notifier(AppStore *store, Inbox *inbox,
                      QDBusConnection bus = QDBusConnection::sessionBus(),
                      QObject *parent = nullptr);

    // False for a background run (VARNEL_BACKGROUND=1): nothing is posted
    // or withdrawn; the inbox and phone alerts still work.
    bool available() const;
    bool ready() const { return m_ready; }
    // Listens for the service's answers; called at launch and before posts.
    void setup();

    // Whether the application is frontmost now; no notification then.
    std::function<bool()> appActive;

    void requested(const Decision &decision, const std::optional<TaskItem> &task,
                   const QString &agent, std::optional<QUuid> viewing);
    void resolved(const QList<QUuid> &decisionIDs);
    void finished(const TaskItem &task, const QString &agent, const QString &text);
    void flashed(const IslandFlash &flash, const std::optional<TaskItem> &task,
                 const QString &agent, std::optional<QUuid> viewing);
    void info(const TaskItem &task, const QString &title, const QString &body);

    static Content content(const Decision &decision, const std::optional<TaskItem> &task,
                           const QString &agent);
    static InboxEvent inboxEvent(const Decision &decision, const std::optional<TaskItem> &task,
                                 const QString &agent);
    // The button pairs of a category: action key and label.
    static QStringList actions(const QString &category);

    // A response of the notification service: the button's key ("default"
    // for a click), for the notification the service numbered so.
    void respond(uint notificationID, const QString &action);

    // How many posted notifications it remembers for their buttons. A service
    // that never reports a notification closed would otherwise make the list
    // grow with every question an agent raises; past the bound the oldest is
    // forgotten, and a press on it then does nothing.
    static constexpr qsizetype kRememberedMax = 200;
    qsizetype rememberedCount() const { return m_posted.size(); }

Q_SIGNALS:
    // A notification was accepted by the service (its number) — for tests
    // and diagnostics.
    void posted(uint notificationID, const QString &requestID);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    struct Posted
    {
        QString requestID;
        std::optional<QUuid> decision;
        std::optional<QUuid> task;
    };

    void post(const QString &requestID, const Content &content, std::optional<QUuid> decision,
              std::optional<QUuid> task);
    void close(uint notificationID);
    void remember(uint notificationID, const Posted &posted);

    AppStore *m_store;
    Inbox *m_inbox;
    QDBusConnection m_bus;
    bool m_ready = false;
    // Whether the service reads markup in a body. Until its answer arrives
    // it is taken to (most do), so an agent's "<img>" is escaped either way.
    bool m_bodyMarkup = true;
    QHash<uint, Posted> m_posted;
    // Decision id → the service's number for its notification.
    QHash<QUuid, uint> m_byDecision;
    // Decisions whose post is on its way, and those of them resolved meanwhile.
    QSet<QUuid> m_inFlight;
    QSet<QUuid> m_withdrawn;
};
