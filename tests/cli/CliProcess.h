#pragma once

#include "support/BuildPaths.h"
#include "Foundation/AppLock.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace CliTest {

// The outcome of one run of the built tool.
struct CliResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A temporary home for one test: a data folder, a request folder and an
// environment for the tool without anything inherited from a real Varnel.
// The data folder starts with its app lock held, as while the app runs.
class CliSandbox
{
public:
    CliSandbox();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString rpcDir() const { return m_dir.filePath(QStringLiteral("rpc")); }

    // Holds the app lock of one more data folder (created when missing).
    bool holdAppLock(const QString &dataFolder);
    // Lets go of every app lock: no app runs any more.
    void closeApp();
    QString callerId() const { return QStringLiteral("0F3A52C1-7D4B-4E1A-9C2B-5D6E7F8091A2"); }

    // HOME and VARNEL_HOME inside the sandbox, VARNEL_RPC its request folder,
    // VARNEL_TASK the caller id.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<AppLock>> m_appLocks;
};

// The tool started asynchronously, so that a bridge in this thread can answer.
class CliRun
{
public:
    CliRun(const QStringList &arguments, const QProcessEnvironment &environment,
           const QString &program = BuildPaths::cliProgram());

    // Runs the event loop until the tool ends or the time limit passes.
    CliResult finish(int timeoutMs = 30000);
    qint64 processId() const { return m_process->processId(); }

private:
    std::unique_ptr<QProcess> m_process;
};

// Starts the tool and waits for it.
CliResult runCli(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs = 30000);

// The names of the files in a folder, sorted; empty when it does not exist.
QStringList folderEntries(const QString &folder);

} // namespace CliTest
