#include "support/RealClaude.h"
#include "support/BuildPaths.h"
#include "support/Prerequisites.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

RealClaude::~RealClaude()
{
    stopModel();
}

QString RealClaude::program()
{
    // The program itself lives in the platform package; the package's bin
    // entry is a stand-in that its install script (not run) replaces.
    const QDir build = QFileInfo(BuildPaths::ptyProgram()).dir();
    for (const char *platform : {"linux-x64", "linux-arm64"}) {
        const QString candidate = build.filePath(
            QStringLiteral("../claude-code/node_modules/@anthropic-ai/claude-code-%1/claude").arg(QLatin1String(platform)));
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

QString RealClaude::modelScript()
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return {};
    return BuildPaths::source(QStringLiteral("/tests/support/scripted_model.py"));
}

QString RealClaude::missing()
{
    if (program().isEmpty())
        return QStringLiteral("Claude Code não está instalado: rode scripts/install-claude-code.sh <build>.");
    if (modelScript().isEmpty())
        return Prerequisites::missingProgram(QStringLiteral("python3")) + QStringLiteral(" O modelo roteirizado dos testes roda nele.");
    return {};
}

bool RealClaude::startModel(const QString &folder, const QByteArray &rules)
{
    stopModel();
    const QString rulesPath = QDir(folder).filePath(QStringLiteral("rules.json"));
    const QString portFile = QDir(folder).filePath(QStringLiteral("port"));
    QFile::remove(portFile);
    if (!writeFile(rulesPath, rules))
        return false;
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("python3"), {modelScript(), QStringLiteral("--port"), QStringLiteral("0"),
                                                QStringLiteral("--script"), rulesPath, QStringLiteral("--port-file"),
                                                portFile, QStringLiteral("--log"),
                                                QDir(folder).filePath(QStringLiteral("requests.jsonl"))});
    if (!m_server->waitForStarted())
        return false;
    // Python starts slowly on a crowded machine: the wait is generous.
    const QDeadlineTimer deadline(30000);
    while (QFileInfo(portFile).size() == 0) {
        if (deadline.hasExpired() || m_server->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    QFile pf(portFile);
    if (!pf.open(QIODevice::ReadOnly))
        return false;
    m_port = QString::fromUtf8(pf.readAll()).trimmed();
    return !m_port.isEmpty();
}

bool RealClaude::writeHome(const QString &home, const QStringList &trusted)
{
    QVariantMap projects;
    for (const QString &folder : trusted) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        projects.insert(canonical.isEmpty() ? folder : canonical,
                        QVariantMap{{QStringLiteral("hasTrustDialogAccepted"), true}});
    }
    const QByteArray key(kKey);
    return writeFile(QDir(home).filePath(QStringLiteral(".claude.json")),
                     QJsonDocument::fromVariant(
                         QVariantMap{{QStringLiteral("hasCompletedOnboarding"), true},
                                     {QStringLiteral("theme"), QStringLiteral("dark")},
                                     {QStringLiteral("customApiKeyResponses"),
                                      QVariantMap{{QStringLiteral("approved"), QStringList{QString::fromLatin1(key.right(20))}},
                                                  {QStringLiteral("rejected"), QStringList()}}},
                                     {QStringLiteral("projects"), projects}})
                         .toJson());
}

QStringList RealClaude::environment() const
{
    return {QStringLiteral("ANTHROPIC_BASE_URL=") + baseUrl(),
            QStringLiteral("ANTHROPIC_API_KEY=") + QLatin1String(kKey),
            QStringLiteral("DISABLE_AUTOUPDATER=1"),
            QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1")};
}

void RealClaude::stopModel()
{
    if (!m_server)
        return;
    m_server->kill();
    m_server->waitForFinished(3000);
    m_server.reset();
    m_port.clear();
}
