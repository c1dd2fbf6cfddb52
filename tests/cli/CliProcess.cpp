/*
 * Runs the command-line tool as a child process in an isolated set of folders and collects its
 * exit code and output. A sandbox supplies the environment and holds app locks to stand for a
 * running app; a CliRun starts the tool at once, and finish() later waits for it in an event loop,
 * so timers in the same thread, such as a bridge's, keep firing.
 */
#include "cli/CliProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace CliTest {

CliSandbox::CliSandbox()
{
    holdAppLock(dataDir());
}

// Each successful call adds a lock that is kept until closeApp() or the sandbox's end. When the
// lock can't be acquired, nothing is stored and the result is false.
bool CliSandbox::holdAppLock(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    auto lock = std::make_unique<AppLock>();
    if (!lock->acquire(dataFolder))
        return false;
    m_appLocks.push_back(std::move(lock));
    return true;
}

void CliSandbox::closeApp()
{
    m_appLocks.clear();
}

QProcessEnvironment CliSandbox::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a separate list, so removing entries during the loop is fine.
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("VARNEL_")))
            environment.remove(key);
    }
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("VARNEL_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("VARNEL_RPC"), rpcDir());
    environment.insert(QStringLiteral("VARNEL_TASK"), callerId());
    return environment;
}

CliRun::CliRun(const QStringList &arguments, const QProcessEnvironment &environment, const QString &program)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(environment);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->start();
}

// On a timeout the tool is killed and the default result returned: finished false, exit code -1,
// no output.
CliResult CliRun::finish(int timeoutMs)
{
    CliResult result;
    if (m_process->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that fails to start emits no finished signal; without this connection the loop
        // would run until the time limit.
        QObject::connect(m_process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        limit.start(timeoutMs);
        if (m_process->state() != QProcess::NotRunning)
            loop.exec();
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
        return result;
    }
    // A failed start leaves the exit status at NormalExit, so the error is checked as well. After
    // a crash finished is false too, but the output is still collected.
    result.finished = m_process->exitStatus() == QProcess::NormalExit && m_process->error() != QProcess::FailedToStart;
    result.exitCode = m_process->exitCode();
    result.out = m_process->readAllStandardOutput();
    result.err = m_process->readAllStandardError();
    return result;
}

CliResult runCli(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs)
{
    CliRun run(arguments, environment);
    return run.finish(timeoutMs);
}

QStringList folderEntries(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace CliTest
