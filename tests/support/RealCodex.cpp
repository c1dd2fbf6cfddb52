#include "support/RealCodex.h"
#include "support/BuildPaths.h"
#include "support/RealClaude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        return QStringLiteral("fake-model.py ou python3 não encontrado (defina VARNEL_SHARED_DIR).");
    return {};
}

bool writeHome(const QString &home, const QString &port, const QString &folder)
{
    QDir().mkpath(home);
    QFile f(QDir(home).filePath(QStringLiteral("config.toml")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Built as bytes, not through a shell: the folder is quoted as TOML.
    QByteArray quoted = QFileInfo(folder).canonicalFilePath().toUtf8();
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    const QByteArray text =
        "model = \"gpt-5.5\"\n"
        "model_provider = \"fake\"\n"
        "approval_policy = \"never\"\n"
        "sandbox_mode = \"danger-full-access\"\n"
        "check_for_update_on_startup = false\n"
        "allow_login_shell = false\n\n"
        "[model_providers.fake]\n"
        "name = \"fake\"\n"
        "base_url = \"http://127.0.0.1:" + port.toUtf8() + "/v1\"\n"
        "env_key = \"FAKE_API_KEY\"\n"
        "wire_api = \"responses\"\n"
        "request_max_retries = 0\n"
        "stream_max_retries = 0\n\n"
        "[analytics]\nenabled = false\n\n"
        "[features]\nplugins = false\nshell_snapshot = false\ndaemon_auto_start = false\n"
        "daemon_updates = false\nunbounded_connection_retries = false\n\n"
        "[tools.update_plan]\nenabled = true\n\n"
        "[notice.model_migrations]\n\"gpt-5.5\" = \"gpt-6-sol\"\n\n"
        "[projects.\"" + quoted + "\"]\ntrust_level = \"trusted\"\n";
    return f.write(text) == text.size();
}

int exec(const QString &home, const QString &tmp, const QString &folder, const QString &prompt, bool resume,
         QByteArray *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CODEX_HOME"), home);
    env.insert(QStringLiteral("FAKE_API_KEY"), QStringLiteral("dummy"));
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
    if (!p.waitForStarted() || !p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace RealCodex
