/*
 * Fans task events out to the inbox, the phone alerts and the desktop, then follows a desktop
 * notification until it is closed or answered. post() learns the service's number only from the
 * reply; remember() then files it in m_posted by number and in m_byDecision by decision.
 * m_inFlight and m_withdrawn cover the gap before that reply, so a decision resolved meanwhile
 * still gets its notification closed. setup() has to run before the first post, since it connects
 * the signals that lead to respond() and onClosed().
 */
#include "Attention/Notifier.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/DesktopAlerts.h"
#include "Attention/TrustText.h"
#include "Foundation/IdText.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// These keys go out with the buttons in actions() and come back in respond(), which compares them
// literally; any other key is handled there as a plain click.
const QString kApprove = QStringLiteral("varnel.approve");
const QString kDeny = QStringLiteral("varnel.deny");
const QString kSeparator = QStringLiteral(" · ");

QString upperText(const QUuid &id)
{
    return IdText::of(id);
}

QString who(const std::optional<TaskItem> &task, const QString &agent)
{
    if (!task)
        return agent;
    if (task->isMaestro())
        return QStringLiteral("Maestro");
    return agent + kSeparator + task->title;
}

QString inboxTitle(const std::optional<TaskItem> &task)
{
    if (!task)
        return QStringLiteral("Tarefa");
    return task->isMaestro() ? QStringLiteral("Maestro") : task->title;
}

QString inboxAgent(const std::optional<TaskItem> &task, const QString &agent)
{
    return task && task->isMaestro() ? QStringLiteral("Maestro") : agent;
}

// An unset appActive counts as not frontmost, so notifications go out; calling an empty
// std::function would throw.
bool isActive(const std::function<bool()> &appActive)
{
    return appActive && appActive();
}

} // namespace

Notifier::Notifier(AppStore *store, Inbox *inbox, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_inbox(inbox)
    , m_bus(std::move(bus))
{
}

bool Notifier::available() const
{
    return qgetenv("VARNEL_BACKGROUND") != "1" && m_bus.isConnected();
}

void Notifier::setup()
{
    if (!available() || m_ready)
        return;
    // Set before the calls go out, so later runs stop at the guard above and each signal is
    // connected once; a second connection would run the slot twice per signal.
    m_ready = true;
    // The empty service name accepts the signal from whichever bus name sends it. Such signals can
    // also concern other applications' notifications, which is why a number is looked up in
    // m_posted before anything is done with it.
    m_bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
    // A service with "body-markup" reads tags in a body; bodies carry an
    // agent's words, which must show as written.
    QDBusMessage capabilities
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(capabilities), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        QDBusPendingReply<QStringList> reply = *watcher;
        // An error leaves m_bodyMarkup at true, so bodies go on being escaped. Posts made before
        // this reply use that same default.
        if (!reply.isError())
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    });
}

// The list is flat, key then label, as the Notify call expects; a category without its own pair,
// such as "varnel.done", offers just the click.
QStringList Notifier::actions(const QString &category)
{
    // The click on the notification itself opens the task.
    QStringList list{QStringLiteral("default"), QStringLiteral("Abrir")};
    if (category == QStringLiteral("varnel.approval"))
        list << kApprove << QStringLiteral("Aprovar") << kDeny << QStringLiteral("Negar");
    else if (category == QStringLiteral("varnel.trust"))
        list << kApprove << QStringLiteral("Confiar") << kDeny << QStringLiteral("Não");
    return list;
}

// Every kind but trust shares the approval category, and with it the Aprovar and Negar buttons.
// The detail is used differently by kind: browse and budget show it in place of the text, approval
// joins both as "text: detail", and permission shows the text alone.
Notifier::Content Notifier::content(const Decision &decision, const std::optional<TaskItem> &task,
                                    const QString &agent)
{
    const QString name = who(task, agent);
    const QString approval = QStringLiteral("varnel.approval");
    switch (decision.kind) {
    case Decision::Kind::permission:
        return {name + QStringLiteral(" precisa de você"), decision.text, approval};
    case Decision::Kind::approval:
        return {name + QStringLiteral(" precisa de você"),
                decision.detail ? decision.text + QStringLiteral(": ") + *decision.detail : decision.text,
                approval};
    case Decision::Kind::trust:
        return {name + QStringLiteral(" quer confiar na pasta"),
                TrustText::folderOf(decision.text),
                QStringLiteral("varnel.trust")};
    case Decision::Kind::browse:
        return {name + QStringLiteral(" quer abrir um site"), decision.detail.value_or(decision.text),
                approval};
    case Decision::Kind::budget:
        return {name + QStringLiteral(" passou do orçamento"), decision.detail.value_or(decision.text),
                approval};
    }
    return {};
}

InboxEvent Notifier::inboxEvent(const Decision &decision, const std::optional<TaskItem> &task,
                                const QString &agent)
{
    InboxEvent e;
    e.date = decision.date;
    e.taskID = decision.taskID;
    e.seen = false;
    e.kind = decision.kind == Decision::Kind::budget ? InboxEvent::Kind::budget
                                                     : InboxEvent::Kind::needsYou;
    e.title = inboxTitle(task);
    e.agent = inboxAgent(task, agent);
    QString text;
    switch (decision.kind) {
    case Decision::Kind::trust: text = QStringLiteral("Quer confiar na pasta"); break;
    case Decision::Kind::browse:
        text = QStringLiteral("Quer abrir ") + decision.detail.value_or(decision.text);
        break;
    case Decision::Kind::budget: text = decision.detail.value_or(decision.text); break;
    case Decision::Kind::permission:
    case Decision::Kind::approval: text = content(decision, task, agent).body; break;
    }
    // The cut comes after the wording is put together, so a prefix such as "Quer abrir " counts
    // towards the 240.
    e.text = TextRules::firstCharacters(text, 240);
    return e;
}

void Notifier::requested(const Decision &decision, const std::optional<TaskItem> &task,
                         const QString &agent, std::optional<QUuid> viewing)
{
    if (m_inbox && !(task && task->isDemo()))
        m_inbox->add(inboxEvent(decision, task, agent), viewing);
    // The phone alert comes before the checks below, so it is raised even with the application
    // frontmost or the session bus missing. Without a task it names the agent, where inboxTitle()
    // would give just "Tarefa".
    DesktopAlerts::current().phoneAlert(QStringLiteral("needsYou"), !task ? agent : inboxTitle(task));
    if (!available() || isActive(appActive))
        return;
    setup();
    post(upperText(decision.id), content(decision, task, agent), decision.id, decision.taskID);
}

void Notifier::resolved(const QList<QUuid> &decisionIDs)
{
    if (!available() || !m_ready || decisionIDs.isEmpty())
        return;
    for (const QUuid &id : decisionIDs) {
        const auto it = m_byDecision.constFind(id);
        // Only the close call is sent here; the records stay until the service reports the closing
        // through onClosed(), or until remember() pushes them out. A decision that was never
        // posted matches neither branch.
        if (it != m_byDecision.constEnd()) {
            close(*it);
        } else if (m_inFlight.contains(id)) {
            // Posted but not numbered yet: closed as soon as the number comes.
            m_withdrawn.insert(id);
        }
    }
}

void Notifier::finished(const TaskItem &task, const QString &agent, const QString &text)
{
    DesktopAlerts::current().phoneAlert(QStringLiteral("finished"), task.title);
    if (!available() || isActive(appActive))
        return;
    setup();
    // A task can finish more than once, so a fresh UUID keeps each request ID distinct; decisions
    // and flashes use their own ids instead.
    post(QStringLiteral("done-") + upperText(task.id) + QLatin1Char('-') + upperText(QUuid::createUuid()),
         {agent + QStringLiteral(" terminou"), task.title + kSeparator + text,
          QStringLiteral("varnel.done")},
         std::nullopt, task.id);
}

void Notifier::flashed(const IslandFlash &flash, const std::optional<TaskItem> &task,
                       const QString &agent, std::optional<QUuid> viewing)
{
    if (task && task->isDemo())
        return;
    const InboxEvent::Kind kind = InboxEvent::flashKind(flash.kind, flash.text);
    const QString text = InboxEvent::flashText(flash.text, kind);
    if (m_inbox) {
        InboxEvent e;
        e.date = flash.date;
        e.kind = kind;
        e.taskID = flash.taskID;
        e.title = inboxTitle(task);
        e.agent = inboxAgent(task, agent);
        e.text = text;
        m_inbox->add(e, viewing);
    }
    // The inbox has had its entry by now. The desktop hears only of a failed CI and of a merge
    // whose text is exactly "PR mergeado"; other texts of the merged kind stop here.
    const bool ci = kind == InboxEvent::Kind::ciFailed;
    const bool merged = kind == InboxEvent::Kind::merged && text == QStringLiteral("PR mergeado");
    if (!ci && !merged)
        return;
    if (!task || !available() || isActive(appActive))
        return;
    setup();
    Content c;
    c.category = QStringLiteral("varnel.done");
    if (ci) {
        c.title = task->title + kSeparator + QStringLiteral("CI falhou");
        c.body = agent + QStringLiteral(" já recebeu o log e vai corrigir.");
    } else {
        c.title = task->title + kSeparator + QStringLiteral("PR mergeado");
        c.body = QStringLiteral("O PR de ") + agent + QStringLiteral(" foi juntado.");
    }
    post(QStringLiteral("flash-") + upperText(flash.id), c, std::nullopt, task->id);
}

void Notifier::info(const TaskItem &task, const QString &title, const QString &body)
{
    if (!available() || isActive(appActive))
        return;
    setup();
    // No task in the answer data: a click on it does nothing.
    post(QStringLiteral("info-") + upperText(task.id) + QLatin1Char('-') + upperText(QUuid::createUuid()),
         {title, body, QStringLiteral("varnel.done")}, std::nullopt, std::nullopt);
}

void Notifier::post(const QString &requestID, const Content &content, std::optional<QUuid> decision,
                    std::optional<QUuid> task)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), content.category);
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("varnel"));
    if (task)
        hints.insert(QStringLiteral("x-varnel-thread"), upperText(*task));
    // Escaping turns & into an entity that a markup-reading service shows as & again; a service
    // without markup would print the entity itself, so it gets the body unchanged.
    const QString body = m_bodyMarkup ? content.body.toHtmlEscaped() : content.body;
    // Argument types have to match the D-Bus signature, hence uint(0), which asks for a new
    // notification rather than the replacement of an old one. The closing -1 leaves the display
    // time to the service.
    call << QStringLiteral("Varnel") << uint(0) << QString() << content.title << body
         << actions(content.category) << hints << int(-1);

    // Marked before the reply can arrive: resolved() finds no number until then and needs this
    // mark to note a withdrawal.
    if (decision)
        m_inFlight.insert(*decision);
    QDBusPendingCallWatcher *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, requestID, decision, task] {
                watcher->deleteLater();
                if (decision)
                    m_inFlight.remove(*decision);
                QDBusPendingReply<uint> reply = *watcher;
                // A failed post has nothing to close, so a withdrawal noted meanwhile is dropped
                // too; otherwise the id would stay in the set.
                if (reply.isError() && decision)
                    m_withdrawn.remove(*decision);
                if (reply.isError())
                    return; // no service, or it refused: nothing to do
                const uint id = reply.value();
                // Filed even when it is closed right below, so that onClosed() finds the record
                // and clears both tables.
                remember(id, Posted{requestID, decision, task});
                if (decision) {
                    // remove() tests and clears in one step. For a withdrawn decision posted() is
                    // not emitted.
                    if (m_withdrawn.remove(*decision)) {
                        close(id);
                        return;
                    }
                }
                Q_EMIT posted(id, requestID);
            });
}

void Notifier::remember(uint notificationID, const Posted &posted)
{
    // Room is made before the insert, so the table holds at most kRememberedMax entries: with 1 to
    // 200 held, the arrival of 201 drops 1. QHash keeps no order, hence the full search for the
    // lowest number.
    while (m_posted.size() >= kRememberedMax) {
        // The service numbers its notifications upwards: the lowest is oldest.
        auto oldest = m_posted.begin();
        for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
            if (it.key() < oldest.key())
                oldest = it;
        }
        if (oldest->decision)
            m_byDecision.remove(*oldest->decision);
        m_posted.erase(oldest);
    }
    m_posted.insert(notificationID, posted);
    if (posted.decision)
        m_byDecision.insert(*posted.decision, notificationID);
}

void Notifier::close(uint notificationID)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << notificationID;
    // Fire and forget: a failure leaves a stale notification, whose click
    // then only opens the task.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}

void Notifier::onActionInvoked(uint id, const QString &action)
{
    respond(id, action);
}

void Notifier::onClosed(uint id, uint)
{
    const auto it = m_posted.constFind(id);
    if (it == m_posted.constEnd())
        return;
    if (it->decision)
        m_byDecision.remove(*it->decision);
    m_posted.erase(it);
}

void Notifier::respond(uint notificationID, const QString &action)
{
    const auto it = m_posted.constFind(notificationID);
    if (it == m_posted.constEnd() || !m_store)
        return; // another application's notification, or one of ours long gone
    // A copy, because what follows calls into the store and must not depend on the entry staying
    // in m_posted.
    const Posted posted = *it;
    if (posted.decision && (action == kApprove || action == kDeny)) {
        // Looked up among the live decisions, so a button pressed after the decision has left that
        // list falls through to opening the task. After an answer the method returns without
        // raising the application.
        for (const Decision &d : m_store->live().decisions()) {
            if (d.id == *posted.decision) {
                DecisionAnswering::answer(*m_store, d, action == kApprove, false);
                return;
            }
        }
    }
    if (posted.task) {
        m_store->open(*posted.task);
        DesktopAlerts::current().raiseApplication();
    }
}
