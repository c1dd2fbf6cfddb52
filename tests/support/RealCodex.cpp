#include "support/RealCodex.h"
#include "support/BuildPaths.h"
#include "support/RealClaude.h"

#include <QDir>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>

namespace RealCodex {

QString program()
{
    // The native program comes in the platform package; running it directly
    // keeps Node out of the way.
    const QDir build = QFileInfo(BuildPaths::ptyProgram()).dir();
    for (const char *package : {"@openai/codex-linux-x64", "@openai/codex"}) {
        for (const char *triple : {"x86_64-unknown-linux-musl", "aarch64-unknown-linux-musl"}) {
            const QString candidate = build.filePath(QStringLiteral("../codex/node_modules/%1/vendor/%2/bin/codex")
                                                         .arg(QLatin1String(package), QLatin1String(triple)));
            if (QFileInfo(candidate).isExecutable())
                return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return {};
}

QString missing()
{
    if (program().isEmpty())
        return QStringLiteral("O Codex não está instalado: rode scripts/install-codex.sh <build>.");
    if (RealClaude::modelScript().isEmpty())
        return QStringLiteral("python3 não encontrado: o modelo roteirizado dos testes roda nele.");
    return {};
}

bool writeHome(const QString &home, const QString &port, const QString &folder)
{
    // The scripted model writes the home it serves, so the settings that keep
    // Codex offline are written in one place for every test.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("python3"), {RealClaude::modelScript(), QStringLiteral("--codex-home"), home,
                                        QStringLiteral("--port"), port, QStringLiteral("--trust"), folder});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int exec(const QString &home, const QString &tmp, const QString &folder, const QString &prompt, bool resume,
         QByteArray *output, const std::function<void()> &whileRunning)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CODEX_HOME"), home);
    env.insert(QStringLiteral("SCRIPTED_MODEL_KEY"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("HTTPS_PROXY"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("NO_PROXY"), QStringLiteral("127.0.0.1,localhost"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("exec"), QStringLiteral("-C"), folder};
    if (resume)
        args << QStringLiteral("resume") << QStringLiteral("--last");
    args << prompt;
    p.start(program(), args);
    bool ended = p.waitForStarted();
    if (ended && whileRunning) {
        QDeadlineTimer deadline(180000);
        ended = false;
        while (!ended && !deadline.hasExpired()) {
            whileRunning();
            // The events run by whileRunning may already have seen the end,
            // and waitForFinished answers false for a process not running.
            ended = p.state() == QProcess::NotRunning || p.waitForFinished(100);
        }
    } else if (ended) {
        ended = p.waitForFinished(180000);
    }
    if (!ended) {
        p.kill();
        p.waitForFinished();
        // What Codex printed is the one clue to why it did not end.
        qWarning("Codex did not end; it printed:\n%s", p.readAll().constData());
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace RealCodex
