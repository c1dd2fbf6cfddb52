#pragma once

// Fixtures of the delivery tests: task copies with real steps, bare remotes
// on disk, a git daemon on the loopback address, a remote that accepts and
// never answers, and a scripted gh first on PATH that records its arguments.

#include "steps/StepsTestEnv.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <memory>

namespace DeliveryTest {

// The result of work handed to a serial queue, once the queue itself has
// run it. (Waiting on the future directly may run the work on this thread
// at once, ahead of what was queued before it.)
template<class Pending>
auto settled(Pending &&pending)
{
    if (!QTest::qWaitFor([&] { return pending.await_ready(); }, 120000))
        throw std::runtime_error("the queued work never ran");
    return pending.wait();
}

// Saves the task copy as a new step and appends it to the task.
void addStep(StepsTest::TaskCopy &copy, const QString &file, const QByteArray &content);

// Starts a merge of the user's own in `checkout` that changes nothing and
// is not committed: MERGE_HEAD exists while git status shows nothing.
// Returns the commit being merged.
QString startUsersMerge(const TempGitRepo &repo, const QString &checkout);

// A bare repository in a temporary folder.
class BareRemote
{
public:
    BareRemote();
    QString path() const { return m_path; }
    QString git(const QStringList &arguments) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// git daemon serving a folder of bare repositories on 127.0.0.1, pushes
// allowed. Stopped with the object.
class GitDaemon
{
public:
    GitDaemon();
    ~GitDaemon();
    bool isRunning() const { return m_running; }
    // A new bare repository served as git://127.0.0.1:<port>/<name>.
    QString addRepository(const QString &name);
    QString folder() const { return m_base.path(); }

private:
    QTemporaryDir m_base;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};

// A TCP port that takes connections and never says a word.
class SilentRemote
{
public:
    SilentRemote();
    QString url() const;

private:
    QTcpServer m_server;
};

// A gh program first on PATH. Each run appends its arguments (one per
// line, with line breaks inside an argument written as "\n") to
// arguments(), and answers with the configured output and status.
class ScriptedGh
{
public:
    ScriptedGh();
    ~ScriptedGh();
    void answer(const QByteArray &out, const QByteArray &err = {}, int status = 0);
    // One list of arguments per run, in order.
    QList<QStringList> runs() const;
    // GH_PROMPT_DISABLED as each run saw it.
    QStringList promptSettings() const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace DeliveryTest
