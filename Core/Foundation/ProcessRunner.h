#pragma once

#include "Foundation/ProcessLaunchError.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class QThreadPool;

// The one way the app runs a child program and collects what it prints. The
// program starts directly (no shell, no search-path lookup) in a session and
// process group of its own, with no input (or the bytes a caller gives it),
// and both output streams are read completely and separately.
//
// run() blocks its thread: call it on a worker (the git queue, a thread pool),
// never on the GUI thread. runAsync() is the form for the main thread.
class ProcessRunner
{
public:
    ProcessRunner() = delete;

    using Environment = QMap<QString, QString>;

    struct Output
    {
        // The exit code, or the number of the signal that ended the child.
        int status = 0;
        QByteArray out;
        QByteArray err;
        // True when the time-out fired and the child's group was told to stop.
        bool timedOut = false;
    };

    // When the child's process group is ended: only when the time-out fires,
    // or also once the child exits, so that nothing it started outlives the
    // call (for work in a folder removed afterwards).
    enum class GroupEnd { onTimeout, always };

    // Where the child writes what it prints: pipes the call reads as the
    // child goes, or files of the call's own that it reads once the child
    // has ended. A child writing into files never meets a closed reader: if
    // the app dies meanwhile, the child still runs to its end instead of
    // being killed by its next write (SIGPIPE) halfway through its work.
    // With files, what the child's own children print after it ended is
    // not waited for.
    enum class Streams { pipes, files };

    // executable: the program file, used unchanged. cwd: the child's working
    // folder (absent: the app's). env: when present, the child's whole
    // environment. timeout: seconds after which the child's whole process group
    // gets SIGTERM, and SIGKILL after a short grace.
    //
    // input: when present, what the child reads on its standard input, all of
    // it there from the start (a file of the call's own, so the child never
    // waits on the app to write); absent, the input is at its end at once.
    //
    // Throws ProcessLaunchError when the program cannot be started; a child that
    // starts is never an error, however it ends. The call always returns: a
    // child that exits while a process it started still holds a pipe open is
    // drained for 0.2 seconds and then left behind, unless `groupEnd` is
    // always: then the rest of its group gets SIGTERM, SIGKILL after the
    // grace, and the call returns once the group is gone.
    static Output run(const QString &executable, const QStringList &arguments,
                      const std::optional<QString> &cwd = std::nullopt,
                      const std::optional<Environment> &env = std::nullopt,
                      std::optional<double> timeout = std::nullopt, GroupEnd groupEnd = GroupEnd::onTimeout,
                      Streams streams = Streams::pipes, const std::optional<QByteArray> &input = std::nullopt);

    // While one lives, each child that run() starts on the same thread is
    // told to it (its process id) right after the start: for work that has
    // to find its child again after the app itself ended. Watches nest; the
    // inner one is told.
    class StartWatch
    {
    public:
        using Started = std::function<void(qint64 pid)>;
        explicit StartWatch(Started started);
        ~StartWatch();
        StartWatch(const StartWatch &) = delete;
        StartWatch &operator=(const StartWatch &) = delete;

    private:
        Started m_previous;
    };

    // run() on the runner's thread pool; a launch error is rethrown at co_await.
    static QCoro::Task<Output> runAsync(QString executable, QStringList arguments,
                                        std::optional<QString> cwd = std::nullopt,
                                        std::optional<Environment> env = std::nullopt,
                                        std::optional<double> timeout = std::nullopt);

    // The pool runAsync() uses. Its threads mostly wait on children, so it is
    // wider than the CPU count.
    static QThreadPool *pool();

    // Ends the process groups of every run() still going with
    // GroupEnd::always: throw-away work (an avatar's generation) whose result
    // nobody will read once the app quits, and which must not outlive it.
    // The blocked calls then return. Called as the app quits.
    static void endThrowawayGroups();

    // How long a timed-out group may take to stop after SIGTERM before SIGKILL.
    static constexpr double killGraceSeconds = 2.0;
};
