#pragma once

#include "Terminal/TerminalFront.h"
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
#include <QUuid>

#include <functional>
#include <optional>

class TerminalEngine;
class TerminalSession;

// What the terminal manager needs of a task: its id and the folder its
// terminal starts in.
struct TerminalTask {
    QUuid id;
    QString worktree;
};

// The one terminal of each task, kept for the application's whole life. A
// terminal starts in the user's login shell, directly or inside a persistent
// session of varnel-pty that outlives the application; the rest of the
// system types into it, presses keys, reads its screen back, and closes,
// reopens or stops it. Closing ends the agent's whole process tree.
//
// The manager decides neither the agent's command line nor how sessions are
// reached: the app's terminals (AppTerminals) install `resolveLaunch` from
// the store, and the session client's operations come in through
// `Sessions`. The rest of the system reaches it through that one
// `Terminals` interface. Main thread only, except killTree().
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

    // A launch specification: the agent's command line (none for a plain
    // shell) and the launch variables.
    struct Launch {
        std::optional<QString> commandLine;
        QMap<QString, QString> environment;
    };

    // Persistent sessions, as the session client offers them. Without these
    // (the default) every terminal runs its shell directly.
    struct Sessions {
        std::function<bool()> usable;                     // on, server found, socket folder usable
        std::function<QString()> binary;                  // path of varnel-pty
        std::function<QString(const QUuid &)> socket;     // socket path of a task
        std::function<bool(const QString &)> answers;     // a session answers on that socket
        std::function<void(const QString &)> end;         // kill frame when it answers, then remove the file
        std::function<QList<QUuid>()> liveIds;            // sessions of this data folder that answer
        // The foreground process group of a session's terminal; none when
        // it cannot be told. Called on a worker thread.
        std::function<std::optional<qint64>(const QString &)> foreground;
    };

    explicit TerminalManager(QObject *parent = nullptr);
    ~TerminalManager() override;

    static TerminalManager &shared();

    // Installed by the app's terminals, reporting to the store.
    std::function<void(const QUuid &)> onTerminated;
    std::function<void(const QUuid &)> onLaunched;
    std::function<Launch(const TerminalTask &, const std::optional<QString> &)> resolveLaunch;
    // Whether a screen shows a question the program wants answered with
    // keys before it takes any message (whether its folder can be trusted).
    // None: no program asks.
    std::function<bool(const QString &screen)> asksFirst;

    void setSessions(Sessions sessions) { m_sessions = std::move(sessions); }
    void setDataRoot(const QString &path) { m_dataRoot = path; }
    void setToolFolder(const QString &path) { m_toolFolder = path; }
    // The environment terminals start from; the process's own by default.
    void setApplicationEnvironment(const QProcessEnvironment &env) { m_appEnvironment = env; }
    // Whether the desktop is dark, for the "system" theme.
    std::function<bool()> systemIsDark;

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
    // a program (a shell, or it cannot be told).
    QCoro::Task<bool> submit(QString text, QUuid id);
    void press(Key key, const QUuid &id);
    std::optional<QString> tail(const QUuid &id, int lines) const;
    void markDead(const QUuid &id);
    void close(const QUuid &id);
    TerminalSession *reopen(const TerminalTask &task);
    void stopAll();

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
    // Waits until the program takes a message; false when it never will.
    QCoro::Task<bool> untilReady(QUuid id);
    // Types a message's text and waits until the program took it in.
    enum class Typed { shown, asked, lost };
    QCoro::Task<Typed> typeText(QString text, QUuid id, QPointer<TerminalEngine> engine);
    void forget(const QUuid &id);
    void removeView(const QUuid &id);
    bool sessionsUsable() const;
    QString socketFor(const QUuid &id) const;

    QHash<QUuid, TerminalSession *> m_views;
    QSet<QUuid> m_dead;
    QHash<QUuid, QDateTime> m_lastOutput;
    QHash<QUuid, QDateTime> m_openedAt;
    QSet<QUuid> m_reattached;
    QHash<QUuid, QString> m_socketOf; // tasks whose terminal is a session
    QHash<QUuid, QString> m_shellOf;  // the shell each terminal falls back to
    qreal m_fontSize = 12;

    Sessions m_sessions;
    QString m_dataRoot;
    QString m_toolFolder;
    QProcessEnvironment m_appEnvironment = QProcessEnvironment::systemEnvironment();
};
