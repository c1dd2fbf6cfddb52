/*
 * Runs a hook script under /bin/sh for the tests, has HookInstaller write that script, and splits
 * a file into lines. runHook blocks its caller until the shell ends or the time limit passes.
 */
#include "channels/HookRunner.h"

#include "Channels/HookInstaller.h"
#include "support/BuildPaths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

HookRun runHook(const QString &script, const QString &word, const QByteArray &input,
                const QString &dataDir, const QString &taskId, int timeoutMs)
{
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both are removed first, so values inherited from the test's own environment do not reach the
    // script: a null argument leaves its variable unset, an empty one sets it to an empty value.
    env.remove(QStringLiteral("VARNEL_TASK"));
    env.remove(QStringLiteral("VARNEL_HOME"));
    if (!dataDir.isNull())
        env.insert(QStringLiteral("VARNEL_HOME"), dataDir);
    if (!taskId.isNull())
        env.insert(QStringLiteral("VARNEL_TASK"), taskId);
    sh.setProcessEnvironment(env);
    QStringList args{script};
    if (!word.isNull())
        args << word;
    sh.start(QStringLiteral("/bin/sh"), args);
    sh.waitForStarted();
    sh.write(input);
    // Gives the script its end of input; a read to the end would otherwise wait until the timeout.
    sh.closeWriteChannel();
    HookRun run;
    if (!sh.waitForFinished(timeoutMs)) {
        sh.kill();
        sh.waitForFinished();
        return run;
    }
    // A crashed shell gives -1, as a timeout does, but keeps its output.
    run.exitCode = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    run.out = sh.readAllStandardOutput();
    run.err = sh.readAllStandardError();
    return run;
}

bool writeHookScript(const QString &dataDir, int answerTries)
{
    HookScript::AnswerChannel channel = HookScript::channelFor(dataDir);
    channel.tool = BuildPaths::cliProgram();
    return HookInstaller::writeScript(dataDir, channel, answerTries);
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QStringList lines;
    for (const QByteArray &line : all.split('\n')) {
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}
