/*
 * Builds the git surroundings that delivery tests run against: bare repositories in temporary
 * folders, a local git daemon, a port that never answers, and a shell script that stands in for
 * gh. Objects set up their resource in the constructor, and those that start a process or change
 * the environment undo it in the destructor. Failed git commands and unwritable script files
 * throw, while a daemon that does not come up only leaves m_running false. The gh script and its
 * class talk through files in one folder: answer() writes what the next runs print, and runs() and
 * promptSettings() read what those runs recorded.
 */
#include "delivery/DeliveryTestEnv.h"

#include "Steps/Snapshots.h"
#include "Foundation/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>

#include <stdexcept>

namespace DeliveryTest {

namespace {

// Any exit status but 0 becomes an exception carrying the arguments and git's error text, so
// callers need not check the result.
QString runGit(const QStringList &arguments, const QString &in)
{
    const ProcessRunner::Output out
        = ProcessRunner::run(QStringLiteral("/usr/bin/git"), arguments, in, std::nullopt, 60.0);
    if (out.status != 0)
        throw std::runtime_error(("git " + arguments.join(QLatin1Char(' ')) + ": ").toStdString() + out.err.toStdString());
    return QString::fromUtf8(out.out);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Leaves the checkout in the middle of a merge and returns the commit being merged in. Both
// branches get an empty commit of their own, so neither contains the other and there is something
// to merge.
QString startUsersMerge(const TempGitRepo &repo, const QString &checkout)
{
    // The name comes from the checkout's path, which keeps two checkouts of one repository from
    // asking for the same branch.
    const QString side = QStringLiteral("lado-") + QString::number(qHash(checkout));
    repo.git({QStringLiteral("branch"), side}, checkout);
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
              QStringLiteral("avança")},
             checkout);
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), side}, checkout);
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
              QStringLiteral("do lado")},
             checkout);
    // "-" goes back to the branch checked out before, whatever its name.
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-")}, checkout);
    // --no-commit stops before the merge is recorded, and the "ours" strategy keeps the current
    // files, so the merge stays open without conflicts or changed files.
    repo.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-commit"), QStringLiteral("--no-ff"),
              QStringLiteral("-s"), QStringLiteral("ours"), side},
             checkout);
    return repo.git({QStringLiteral("rev-parse"), side}, checkout).trimmed();
}


// The file is written first so that the snapshot contains it, and the new turn is added to the
// task so that the next call builds on it.
void addStep(StepsTest::TaskCopy &copy, const QString &file, const QByteArray &content)
{
    copy.write(file, content);
    const std::optional<Turn> turn = Snapshots::take(copy.task, TurnKind::manual, std::nullopt, std::nullopt, true);
    if (!turn)
        throw std::runtime_error("no step was saved");
    copy.task.turns.append(*turn);
}

BareRemote::BareRemote()
{
    m_path = QFileInfo(m_dir.path()).canonicalFilePath();
    runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
            QStringLiteral("main")},
           m_path);
}

QString BareRemote::git(const QStringList &arguments) const
{
    return runGit(arguments, m_path);
}

GitDaemon::GitDaemon()
{
    // A free port: the system picks one, and it is handed to the daemon.
    {
        QTcpServer probe;
        // Port 0 lets the system choose. The block ends before the daemon starts, which closes the
        // probe and frees the port for it.
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = probe.serverPort();
    }
    m_process.setProgram(QStringLiteral("/usr/lib/git-core/git-daemon"));
    // --export-all serves repositories that carry no export marker, receive-pack permits pushes,
    // and the base path makes /name in a URL mean that folder under m_base.
    m_process.setArguments({QStringLiteral("--listen=127.0.0.1"), QStringLiteral("--port=") + QString::number(m_port),
                            QStringLiteral("--reuseaddr"), QStringLiteral("--export-all"),
                            QStringLiteral("--enable=receive-pack"), QStringLiteral("--base-path=") + m_base.path(),
                            m_base.path()});
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return;
    // Ready once it accepts a connection.
    for (int i = 0; i < 200 && !m_running; ++i) {
        // Each try uses a new socket. With up to 100 ms of waiting and a 50 ms pause, 200 tries
        // take about 30 seconds at most.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(100))
            m_running = true;
        else
            QThread::msleep(50);
    }
}

GitDaemon::~GitDaemon()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // The daemon gets five seconds to end by itself before it is killed; the second wait
        // collects the killed process.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString GitDaemon::addRepository(const QString &name)
{
    const QString path = m_base.filePath(name);
    QDir().mkpath(path);
    runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
            QStringLiteral("main")},
           path);
    return QStringLiteral("git://127.0.0.1:%1/%2").arg(m_port).arg(name);
}

// The system completes a client's connection to the listening port, but nothing here reads or
// replies, so the client is left waiting.
SilentRemote::SilentRemote()
{
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString SilentRemote::url() const
{
    return QStringLiteral("git://127.0.0.1:%1/silencio.git").arg(m_server.serverPort());
}

ScriptedGh::ScriptedGh()
{
    const QString script = m_dir.filePath(QStringLiteral("gh"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the scripted gh");
    // Each run appends its arguments one per line, then an end mark. A line break inside an
    // argument is written as a backslash and "n", so it stays on one line.
    file.write("#!/bin/sh\n"
               "dir=$(dirname \"$0\")\n"
               "{ for a in \"$@\"; do printf '%s' \"$a\" | sed ':a;N;$!ba;s/\\n/\\\\n/g'; echo; done; echo '--end--'; } >> \"$dir/runs\"\n"
               "printf '%s\\n' \"${GH_PROMPT_DISABLED-unset}\" >> \"$dir/prompt\"\n"
               "cat \"$dir/err\" >&2\n"
               "cat \"$dir/out\"\n"
               "exit $(cat \"$dir/status\")\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Creates the three answer files, which the script reads on every run, before anything can
    // call it.
    answer({});
    m_oldPath = qgetenv("PATH");
    // The script's folder goes first so that it is found before an installed gh; the old path
    // stays behind it because the script needs sed, cat and dirname. This changes the whole
    // process until the destructor restores it.
    qputenv("PATH", m_dir.path().toUtf8() + ':' + m_oldPath);
}

ScriptedGh::~ScriptedGh()
{
    qputenv("PATH", m_oldPath);
}

// Replaces the former answer, which then holds for every run until the next call.
void ScriptedGh::answer(const QByteArray &out, const QByteArray &err, int status)
{
    const auto put = [this](const QString &name, const QByteArray &bytes) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the scripted gh's answer");
    };
    put(QStringLiteral("out"), out);
    put(QStringLiteral("err"), err);
    put(QStringLiteral("status"), QByteArray::number(status));
}

// A run with "pr" and "view" comes back as one list of these two. Before the first run there is no
// file, and the single empty line that results is dropped, giving an empty list.
QList<QStringList> ScriptedGh::runs() const
{
    QList<QStringList> out;
    QStringList current;
    const QList<QByteArray> lines = readAll(m_dir.filePath(QStringLiteral("runs"))).split('\n');
    for (const QByteArray &line : lines) {
        if (line == "--end--") {
            out.append(current);
            current.clear();
        } else {
            current.append(QString::fromUtf8(line));
        }
    }
    // What follows the last end mark is the file's final line break.
    return out;
}

QStringList ScriptedGh::promptSettings() const
{
    return QString::fromUtf8(readAll(m_dir.filePath(QStringLiteral("prompt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace DeliveryTest
