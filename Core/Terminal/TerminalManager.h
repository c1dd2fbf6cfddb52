#pragma once

#include "Terminal/DesktopScheme.h"
#include "Terminal/ProcessEnding.h"
#include "Terminal/SessionServer.h"
#include "Terminal/TerminalFront.h"
#include "Terminal/TerminalOwner.h"
#include "Terminal/Terminals.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <memory>
#include <optional>

class TerminalEngine;
class TerminalSession;

// The one terminal of each task, kept for the application's whole life. A
// terminal starts in the user's login shell, directly or inside a persistent
// session of varnel-pty that outlives the application; the rest of the
// system types into it, presses keys, reads its screen back, and closes,
// reopens or stops it. Closing ends the agent's whole process tree.
//
// The manager decides neither the agent's command line nor how sessions are
// reached: its owner (the app's terminals, AppTerminals) answers each
// launch from the store and hears of launches and ends, and the session
// client comes in as a SessionServer. The rest of the system reaches it
// through the one `Terminals` interface. Main thread only, except
// killTree().
class TerminalManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool darkScheme READ darkScheme NOTIFY appearanceChanged)

public:
    // The keys the system presses in a terminal, with their raw texts.
    using Key = TerminalKey;
    static QString keyName(Key key);
    static std::optional<Key> keyFromName(const QString &name);

    using Launch = TerminalLaunch;

    explicit TerminalManager(QObject *parent = nullptr);
    ~TerminalManager() override;

    static TerminalManager &shared();

    // The owner of the terminals, installed by the app's terminals (which
    // report to the store); none by default. An owner that goes away
    // installs none first.
    void setOwner(TerminalOwner *owner) { m_owner = owner; }
    TerminalOwner *owner() const { return m_owner; }
    // The persistent sessions; none by default.
    void setSessions(std::shared_ptr<SessionServer> sessions) { m_sessions = std::move(sessions); }
    void setDataRoot(const QString &path) { m_dataRoot = path; }
    void setToolFolder(const QString &path) { m_toolFolder = path; }
    // The environment terminals start from; the process's own by default.
    void setApplicationEnvironment(const QProcessEnvironment &env) { m_appEnvironment = env; }
    // Whether the desktop is dark, for the "system" theme; the views
    // install theirs. One that goes away installs none first.
    void setDesktopScheme(DesktopScheme *scheme) { m_desktopScheme = scheme; }
    DesktopScheme *desktopScheme() const { return m_desktopScheme; }

    // The task's terminal, created and started when it has none.
    TerminalSession *view(const TerminalTask &task, std::optional<QString> prompt = std::nullopt);
    TerminalSession *existingView(const QUuid &id) const { return m_views.value(id); }
    QList<QUuid> taskIds() const { return m_views.keys(); }

    bool isRunning(const QUuid &id) const;
    // What reads the task's terminal's keyboard: its program, or the shell
    // the terminal falls back to once the program exits. Unknown without a
    // live terminal. The process table is read on a worker.
    QCoro::Task<TerminalFront::Holder> front(QUuid id);
    bool type(const QString &text, const QUuid &id);
    // Types a message and Enter once the program takes messages; false,
    // with nothing typed, when the terminal is gone or its foreground is not
    // a program (a shell, or it cannot be told). False too, with no Enter,
    // when the program gave the terminal up while the text was typed: a
    // shell then in front has the text taken off its line.
    QCoro::Task<bool> submit(QString text, QUuid id);
    void press(Key key, const QUuid &id);
    std::optional<QString> tail(const QUuid &id, int lines) const;
    void markDead(const QUuid &id);
    void close(const QUuid &id);
    TerminalSession *reopen(const TerminalTask &task);
    void stopAll();
    // Waits, at most `timeoutMs`, until every process the closes so far
    // asked to end has ended or been killed (at quit; in tests).
    bool waitForEndings(int timeoutMs = 10000);
    // Ends, with all their processes, the terminals that do not outlive the
    // application (those outside a persistent session), and waits for that
    // at most `timeoutMs`. At quit, and when the manager goes.
    void endDirectTerminals(int timeoutMs = 5000);

    QHash<QUuid, QDateTime> lastOutput() const { return m_lastOutput; }
    QHash<QUuid, QDateTime> openedAt() const { return m_openedAt; }
    bool isReattached(const QUuid &id) const { return m_reattached.contains(id); }

    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size);
    bool darkScheme() const;
    void applyAppearance();

    // Ends a process and all its descendants; any thread.
    static void killTree(qint64 pid);

Q_SIGNALS:
    void viewCreated(const QUuid &id);
    void viewRemoved(const QUuid &id);
    void fontSizeChanged();
    void appearanceChanged();

private:
    // What holds the terminal's foreground, and its process group (0 when
    // it cannot be told).
    struct Front {
        TerminalFront::Holder holder = TerminalFront::Holder::unknown;
        qint64 group = 0;
    };
    QCoro::Task<Front> lookAtFront(QUuid id);
    // Waits until the program takes a message; false when it never will.
    QCoro::Task<bool> untilReady(QUuid id);
    // Types a message's text and waits until the program took it in.
    enum class Typed { shown, asked, lost };
    QCoro::Task<Typed> typeText(QString text, QUuid id, QPointer<TerminalEngine> engine);
    void forget(const QUuid &id);
    // What finds the task's processes, taken at the moment of the ask.
    ProcessEnding::Marks marksOf(const QUuid &id) const;
    // Ends them on a worker: the grace before the kill never holds up the
    // GUI thread.
    void endProcesses(const QUuid &id, const ProcessEnding::Marks &marks);
    // Before a terminal starts: until the tick of the task's last ending
    // has passed.
    void waitPastEnding(const QUuid &id);
    void removeView(const QUuid &id);
    bool sessionsUsable() const;
    QString socketFor(const QUuid &id) const;
    // Whether the task's screen shows a question its program wants
    // answered first.
    bool asksFirst(const QUuid &id) const;

    QHash<QUuid, TerminalSession *> m_views;
    QSet<QUuid> m_dead;
    QHash<QUuid, QDateTime> m_lastOutput;
    QHash<QUuid, QDateTime> m_openedAt;
    QSet<QUuid> m_reattached;
    QHash<QUuid, QString> m_socketOf; // tasks whose terminal is a session
    QHash<QUuid, QString> m_shellOf;  // the shell each terminal falls back to
    qreal m_fontSize = 12;

    TerminalOwner *m_owner = nullptr;
    std::shared_ptr<SessionServer> m_sessions;
    DesktopScheme *m_desktopScheme = nullptr;
    QString m_dataRoot;
    QString m_toolFolder;
    QProcessEnvironment m_appEnvironment = QProcessEnvironment::systemEnvironment();
    // When each task's last ending was asked for (ProcessTable::ticksNow()).
    QHash<QUuid, quint64> m_endingAsked;
    // Last: destroyed first, so the endings under way finish while the rest
    // still stands.
    QThreadPool m_endings;
};
