// The real Claude Code (offline, against the scripted model), started by the
// app itself for a task whose agent profile says "ask": a file write waits
// for a permission request in the approvals folder and happens only once
// the user allows it. The task copy also shows the user's own status line
// through the app's status-line script.

#include "App/AppServices.h"
#include "Attention/DecisionAnswering.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/PersistedState.h"
#include "Terminal/TerminalManager.h"
#include "support/RealClaude.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>

#include <memory>

namespace {

// The processes whose working folder lies inside `root`.
QStringList processesWorkingIn(const QString &root)
{
    QStringList found;
    const QString canonical = QFileInfo(root).canonicalFilePath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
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

class AskAutonomyTest : public QObject
{
    Q_OBJECT

    // Short, so the session sockets' paths stay within the system's limit.
    QTemporaryDir m_root{QStringLiteral("/tmp/vak-XXXXXX")};
    RealClaude m_claude;
    std::unique_ptr<TempGitRepo> m_repo;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<TerminalManager> m_terminals;
    std::unique_ptr<AppServices> m_services;

    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }
    QString screen(const QUuid &id) const { return m_terminals->tail(id, 40).value_or(QString()); }

    QStringList requests() const
    {
        return QDir(Paths::approvals()).entryList({QStringLiteral("*.req")}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = RealClaude::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(m_root.isValid());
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
        QCoreApplication::setApplicationName(QStringLiteral("askautonomy"));
        Paths::ensure();
        QVERIFY(RealClaude::writeHome(home, {Paths::root()}));
        QVERIFY(m_claude.startModel(path(QStringLiteral("model")), QByteArray(R"({"rules": [
          {"match": "CRIE", "after_tool": false, "times": 1,
           "reply": [{"text": "Vou criar."},
                     {"tool_use": {"name": "Write", "input": {"file_path": "ola.txt", "content": "olá\n"}}}]},
          {"after_tool": true, "times": 1, "reply": [{"text": "Pronto, arquivo criado."}]}
        ]})")));
    }

    void writeWaitsForPermission()
    {
        m_repo = std::make_unique<TempGitRepo>();
        m_repo->writeFile(QStringLiteral("leia.txt"), "base\n");
        // The user's own status line, kept in the project.
        m_repo->writeFile(QStringLiteral(".claude/settings.json"),
                          QJsonDocument(QJsonObject{{"statusLine", QJsonObject{{"type", "command"},
                                                                              {"command", "printf 'LINHA-DO-USUARIO'"}}}})
                              .toJson());
        m_repo->commitAll(QStringLiteral("Base"));

        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Loja");
        project.path = m_repo->path();
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = QStringLiteral("Claude Code");
        claude.command = RealClaude::program();
        claude.autonomy = Autonomy::ask;
        claude.extraEnv = m_claude.environment().join(QLatin1Char('\n'));
        PersistedState state;
        state.projects = {project};
        state.profiles = {claude};
        state.selectedProjectID = project.id;
        QSaveFile f(Paths::state());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(state.encode());
        QVERIFY(f.commit());

        m_store = std::make_unique<AppStore>();
        m_terminals = std::make_unique<TerminalManager>();
        m_services = std::make_unique<AppServices>(*m_store, *m_terminals);
        m_store->start();

        // The request, handed in the way any terminal does.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VARNEL_TASK"));
        env.insert(QStringLiteral("VARNEL_RPC"), Paths::rpc());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(VARNEL_CLI_BIN),
                   {QStringLiteral("new"), QStringLiteral("--project"), QStringLiteral("loja"), QStringLiteral("--agent"),
                    QStringLiteral("Claude Code"), QStringLiteral("CRIE o arquivo ola.txt")});
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 60000);
        QCOMPARE(tool.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_store->tasks().size() == 1, 60000);
        const TaskItem task = m_store->tasks().first();
        const QString created = QDir(task.worktree).filePath(QStringLiteral("ola.txt"));

        // The user trusts the new copy when the app asks; the write then
        // waits on a request in the approvals folder, raised as a question.
        QDeadlineTimer deadline(120000);
        while (requests().isEmpty() && !deadline.hasExpired()) {
            for (const Decision &d : m_store->decisions())
                if (d.kind == Decision::Kind::trust)
                    DecisionAnswering::answer(*m_store, d, true, false);
            QTest::qWait(100);
        }
        QVERIFY2(!requests().isEmpty(), qPrintable(screen(task.id)));
        QFile request(QDir(Paths::approvals()).filePath(requests().first()));
        QVERIFY(request.open(QIODevice::ReadOnly));
        const QJsonObject asked = QJsonDocument::fromJson(request.readAll()).object();
        QCOMPARE(asked.value("tool_name").toString(), QStringLiteral("Write"));
        QVERIFY(requests().first().startsWith(task.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.')));
        auto approval = [&]() -> std::optional<Decision> {
            for (const Decision &d : m_store->decisions())
                if (d.kind == Decision::Kind::approval && d.taskID == task.id)
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(approval().has_value(), 30000);
        QVERIFY(!QFile::exists(created));

        DecisionAnswering::answer(*m_store, *approval(), true, false);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(created), qPrintable(screen(task.id)), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(requests().isEmpty(), 30000);
        // Back at its prompt, the user's own status line shows through the
        // app's script.
        QTRY_VERIFY2_WITH_TIMEOUT(screen(task.id).contains(QStringLiteral("LINHA-DO-USUARIO")),
                                  qPrintable(screen(task.id)), 60000);
    }

    void cleanupTestCase()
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
        QTRY_VERIFY_WITH_TIMEOUT(processesWorkingIn(m_root.path()).isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_root.remove(), 10000);
    }
};

QTEST_MAIN(AskAutonomyTest)
#include "tst_askautonomy.moc"
