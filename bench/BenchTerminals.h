#pragma once

// Shell tasks for the window benches, whose terminals the window starts
// (through varnel-pty, as the app does) when it shows them.

#include "Model/TaskItem.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

namespace BenchTerminals {

// Before the application object exists: the terminals run a plain shell
// that reads no start-up files of the user.
inline void plainShell()
{
    qputenv("SHELL", "/bin/sh");
    qunsetenv("ENV");
}

// The shell tasks' folder as a task's worktree is: a git repository with a
// base commit (without one, the first output's change tracking fails and
// the window shows an error sheet over the page being measured).
inline QString gitRepository(const QString &folder)
{
    const auto git = [&folder](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("git"),
                      QStringList{QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                                  QStringLiteral("-c"), QStringLiteral("user.email=bench@example.invalid")}
                          + arguments);
        process.waitForFinished(30000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            ? QString::fromUtf8(process.readAllStandardOutput()).trimmed()
            : QString();
    };
    if (!QDir(folder).exists(QStringLiteral(".git"))) {
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("varnel/terminal")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
             QStringLiteral("Base")});
    }
    return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
}

inline QList<TaskItem> shellTasks(int count, const QString &folder)
{
    QDir().mkpath(folder);
    const QString base = gitRepository(folder);
    QList<TaskItem> tasks;
    for (int i = 0; i < count; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Terminal %1").arg(i + 1);
        t.agent = AgentKind::shell;
        t.status = TaskStatus::idle;
        t.worktree = folder;
        t.branch = QStringLiteral("varnel/terminal");
        t.baseCommit = base;
        t.createdAt = QDateTime::currentDateTimeUtc();
        tasks.append(t);
    }
    return tasks;
}

// Runs the event loop until `done` holds or `ms` pass; whether it held.
inline bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

inline TerminalEngine *engineOf(const QUuid &id)
{
    TerminalSession *session = TerminalManager::shared().existingView(id);
    return session ? session->engine() : nullptr;
}

inline QString screenOf(const QUuid &id)
{
    TerminalEngine *engine = engineOf(id);
    return engine ? engine->screenText().join(QLatin1Char('\n')) : QString();
}

} // namespace BenchTerminals
