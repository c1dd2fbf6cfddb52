#include "support/RealClaudeApp.h"
#include "support/BuildPaths.h"

#include "AppServices.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/PersistedState.h"
#include "Terminal/TerminalManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QtTest>

namespace {

// The processes whose working folder lies inside `root`.
QStringList processesWorkingIn(const QString &root)
{
    QStringList found;
    const QString canonical = QFileInfo(root).canonicalFilePath();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        const QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
        if (cwd == canonical || cwd.startsWith(canonical + QLatin1Char('/')))
            found.append(pid);
    }
    return found;
}

} // namespace

RealClaudeApp::RealClaudeApp(const QString &rootTemplate)
    : m_root(rootTemplate)
{
}

RealClaudeApp::~RealClaudeApp() = default;

QString RealClaudeApp::path(const QString &name) const
{
    return QDir(m_root.path()).filePath(name);
}

QString RealClaudeApp::screen(const QUuid &task) const
{
    return m_terminals->tail(task, 40).value_or(QString());
}

bool RealClaudeApp::prepare(const QString &applicationName)
{
    if (!m_root.isValid())
        return false;
    const QString home = path(QStringLiteral("home"));
    QDir().mkpath(home);
    QDir().mkpath(path(QStringLiteral("config")));
    QDir().mkpath(path(QStringLiteral("model")));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    qputenv("VARNEL_HOME", path(QStringLiteral("data")).toUtf8());
    qputenv("SHELL", "/bin/sh");
    qunsetenv("VARNEL_DEMO");
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(applicationName);
    Paths::ensure();
    // Task copies live under the data folder, made later: trusting it
    // spares each copy the folder-trust question.
    return RealClaude::writeHome(home, {Paths::root()});
}

bool RealClaudeApp::startModel(const QByteArray &rules)
{
    return m_claude.startModel(path(QStringLiteral("model")), rules);
}

bool RealClaudeApp::start(const QString &projectPath, Autonomy autonomy)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Loja");
    project.path = projectPath;
    AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
    claude.name = QStringLiteral("Claude Code");
    claude.command = RealClaude::program();
    claude.autonomy = autonomy;
    claude.extraEnv = m_claude.environment().join(QLatin1Char('\n'));
    PersistedState state;
    state.projects = {project};
    state.profiles = {claude};
    state.selectedProjectID = project.id;
    QSaveFile f(Paths::state());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(state.encode());
    if (!f.commit())
        return false;

    m_store = std::make_unique<AppStore>();
    m_terminals = std::make_unique<TerminalManager>();
    m_services = std::make_unique<AppServices>(*m_store, *m_terminals);
    m_store->start();
    return true;
}

bool RealClaudeApp::request(QProcess &tool, const QString &prompt)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VARNEL_TASK"));
    env.insert(QStringLiteral("VARNEL_RPC"), Paths::rpc());
    tool.setProcessEnvironment(env);
    tool.start(BuildPaths::cliProgram(),
               {QStringLiteral("new"), QStringLiteral("--project"), QStringLiteral("loja"), QStringLiteral("--agent"),
                QStringLiteral("Claude Code"), prompt});
    // The app's bridge answers in this process: keep its events flowing.
    return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 60000);
}

void RealClaudeApp::finish()
{
    if (m_terminals && m_store) {
        for (const TaskItem &t : m_store->tasks())
            m_terminals->close(t.id);
    }
    if (m_store)
        m_store->waitForWrites();
    m_services.reset();
    m_terminals.reset();
    m_store.reset();
    m_claude.stopModel();
    // The agents write their settings as they quit: wait until no process
    // works in here any more before the folder goes.
    QTRY_VERIFY_WITH_TIMEOUT(processesWorkingIn(m_root.path()).isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_root.remove(), 10000);
}
