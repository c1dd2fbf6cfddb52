// End to end, the way the running app does it: a request on a real
// repository, handed in with the varnel tool, becomes a task, the real Claude Code (offline, against the
// scripted model) writes and changes files over two replies, each reply is
// kept as a step, and the task is rewound to its first step and forked from
// its second. The store, its services, the session server, the hook script
// and the terminals are the app's own; only the model is scripted.

#include "App/AppServices.h"
#include "Attention/DecisionAnswering.h"
#include "Foundation/Paths.h"
#include "Steps/StepJobs.h"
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
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString lower(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toLower(); }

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

class AgentStepsTest : public QObject
{
    Q_OBJECT

    // Short, so the session sockets' paths stay within the system's limit.
    QTemporaryDir m_root{QStringLiteral("/tmp/vas-XXXXXX")};
    RealClaude m_claude;
    std::unique_ptr<TempGitRepo> m_repo;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<TerminalManager> m_terminals;
    std::unique_ptr<AppServices> m_services;

    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    QString screen(const QUuid &id) const { return m_terminals->tail(id, 40).value_or(QString()); }

    // What the model was asked, one request a line.
    QString modelLog() const { return QString::fromUtf8(readFile(path(QStringLiteral("model/requests.jsonl")))); }

    QString diagnosis(const QUuid &id) const
    {
        const std::optional<TaskItem> t = m_store->task(id);
        const QString status = t ? rawText(t->status) : QStringLiteral("sem tarefa");
        return QStringLiteral("status %1, passos %2, erro: %3\ntela:\n%4")
            .arg(status)
            .arg(t ? t->turns.size() : -1)
            .arg(m_store->errorMessage().value_or(QString()), screen(id));
    }

    // The user's side while an agent works: a folder-trust or permission
    // question raised by the app is answered yes, as from the island.
    void answerQuestions()
    {
        const QList<Decision> pending = m_store->decisions();
        for (const Decision &d : pending)
            DecisionAnswering::answer(*m_store, d, true, false);
    }

    bool waitFor(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            answerQuestions();
            if (done())
                return true;
            QTest::qWait(100);
        }
        return done();
    }

    QString git(const QString &folder, const QStringList &args) const { return m_repo->git(args, folder).trimmed(); }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = RealClaude::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(m_root.isValid());

        // Everything the app and the agent read or write stays in here: the
        // data folder, the settings, and the home the login shell and Claude
        // Code start from.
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
        QCoreApplication::setApplicationName(QStringLiteral("agentsteps"));
        Paths::ensure();
        // Task copies live under the data folder, made later: trusting it
        // spares each copy the folder-trust question.
        QVERIFY(RealClaude::writeHome(home, {Paths::root()}));

        // Paths are relative: the agent works in its task copy.
        QVERIFY(m_claude.startModel(path(QStringLiteral("model")), QByteArray(R"({"rules": [
          {"match": "NÃO FAÇA NADA AGORA", "after_tool": false,
           "reply": [{"text": "Pronto, aguardando"}]},
          {"match": "CRIE", "after_tool": false, "times": 1,
           "reply": [{"text": "Vou criar os dois arquivos."},
                     {"tool_use": {"name": "Write", "input": {"file_path": "ola.txt", "content": "olá\n"}}},
                     {"tool_use": {"name": "Write", "input": {"file_path": "notas/ideias.md", "content": "# Ideias\n- primeira\n"}}}]},
          {"after_tool": true, "times": 1,
           "reply": [{"text": "Criei ola.txt e notas/ideias.md."}]},
          {"match": "MUDE", "after_tool": false, "times": 1,
           "reply": [{"text": "Vou mudar a saudação."},
                     {"tool_use": {"name": "Edit", "input": {"file_path": "ola.txt", "old_string": "olá", "new_string": "olá, mundo"}}}]},
          {"after_tool": true, "times": 1,
           "reply": [{"text": "Mudei a saudação para olá, mundo."}]}
        ]})")));
    }

    void requestBecomesStepsThenRewindAndFork()
    {
        m_repo = std::make_unique<TempGitRepo>();
        m_repo->writeFile(QStringLiteral("src/app.txt"), "versão 1\n");
        const QString base = m_repo->commitAll(QStringLiteral("Base"));

        // The state the app finds at start: one project and the Claude
        // account, with the model's address in its extra environment.
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Loja");
        project.path = m_repo->path();
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = QStringLiteral("Claude Code");
        claude.command = RealClaude::program();
        claude.extraEnv = m_claude.environment().join(QLatin1Char('\n'));
        PersistedState state;
        state.projects = {project};
        state.profiles = {claude};
        state.selectedProjectID = project.id;
        QSaveFile f(QDir(Paths::root()).filePath(QStringLiteral("state.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(state.encode());
        QVERIFY(f.commit());

        m_store = std::make_unique<AppStore>();
        m_terminals = std::make_unique<TerminalManager>();
        m_services = std::make_unique<AppServices>(*m_store, *m_terminals);
        m_store->start();
        QCOMPARE(m_store->projects().size(), 1);

        // The request, handed in from any terminal with the varnel tool and
        // served by the app's own bridge.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VARNEL_TASK"));
        env.insert(QStringLiteral("VARNEL_RPC"), Paths::rpc());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(VARNEL_CLI_BIN),
                   {QStringLiteral("new"), QStringLiteral("--project"), QStringLiteral("loja"), QStringLiteral("--agent"),
                    QStringLiteral("Claude Code"), QStringLiteral("CRIE a saudação e as notas")});
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 60000);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Criei a tarefa com Claude Code em Loja."));
        QCOMPARE(tool.exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_store->tasks().size() == 1, qPrintable(m_store->errorMessage().value_or(QString())), 60000);
        const TaskItem made = m_store->tasks().first();
        QVERIFY(made.branch.startsWith(QStringLiteral("varnel/")));
        QCOMPARE(made.baseCommit, base);
        const QString copy = made.worktree;
        QVERIFY(QFileInfo(copy).isDir());

        // First reply: two new files, kept as step 1.
        QVERIFY2(waitFor([&] { return m_store->task(made.id)->turns.size() == 1; }, 120000),
                 qPrintable(diagnosis(made.id)));
        TaskItem task = *m_store->task(made.id);
        const Turn one = task.turns.at(0);
        QCOMPARE(one.index, 1);
        QCOMPARE(one.kind, TurnKind::agent);
        QCOMPARE(one.parent, base);
        QCOMPARE(one.prompt.value_or(QString()), QStringLiteral("CRIE a saudação e as notas"));
        QCOMPARE(one.summary.value_or(QString()), QStringLiteral("Criei ola.txt e notas/ideias.md."));
        QCOMPARE(one.files, 2);
        QCOMPARE(one.added, 3);
        QCOMPARE(task.status, TaskStatus::review);
        QCOMPARE(task.lastMessage.value_or(QString()), one.summary.value_or(QString()));
        QCOMPARE(git(copy, {QStringLiteral("rev-parse"), QStringLiteral("refs/varnel/%1/1").arg(lower(made.id))}),
                 one.commit);
        QCOMPARE(git(copy, {QStringLiteral("show"), one.commit + QStringLiteral(":ola.txt")}), QStringLiteral("olá"));
        // The task's own branch and index are the user's: untouched.
        QCOMPARE(git(copy, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}), base);
        QVERIFY(git(copy, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}).isEmpty());

        // Second reply, asked in the task's terminal: one file changed.
        QVERIFY(QCoro::waitFor(m_terminals->submit(QStringLiteral("MUDE a saudação"), made.id)));
        QVERIFY2(waitFor([&] { return m_store->task(made.id)->turns.size() == 2; }, 120000),
                 qPrintable(diagnosis(made.id)));
        task = *m_store->task(made.id);
        const Turn two = task.turns.at(1);
        QCOMPARE(two.index, 2);
        QCOMPARE(two.parent, one.commit);
        QCOMPARE(two.prompt.value_or(QString()), QStringLiteral("MUDE a saudação"));
        QCOMPARE(two.files, 1);
        QCOMPARE(readFile(QDir(copy).filePath(QStringLiteral("ola.txt"))), QByteArray("olá, mundo\n"));

        // Rewind to step 1: the change is undone, the rewind is a step of
        // its own, and the agent is told (without Enter) in its terminal.
        Steps::restore(*m_store, made.id, 1);
        QVERIFY2(waitFor([&] { return m_store->task(made.id)->turns.size() == 3 && m_store->busy().isEmpty(); }, 60000),
                 qPrintable(diagnosis(made.id)));
        task = *m_store->task(made.id);
        const Turn back = task.turns.at(2);
        QCOMPARE(back.kind, TurnKind::restore);
        QCOMPARE(back.restoredFrom.value_or(0), 1);
        QCOMPARE(back.parent, two.commit);
        QCOMPARE(readFile(QDir(copy).filePath(QStringLiteral("ola.txt"))), QByteArray("olá\n"));
        QCOMPARE(git(copy, {QStringLiteral("rev-parse"), back.commit + QStringLiteral("^{tree}")}),
                 git(copy, {QStringLiteral("rev-parse"), one.commit + QStringLiteral("^{tree}")}));
        QTRY_VERIFY2_WITH_TIMEOUT(screen(made.id).simplified().contains(QStringLiteral("Voltei os arquivos")),
                                  qPrintable(screen(made.id)), 15000);

        // Fork from step 2: a new task on its own branch and copy, with the
        // files of step 2 and steps 1 and 2, whose agent starts briefed.
        Steps::fork(*m_store, made.id, 2);
        QVERIFY2(waitFor([&] { return m_store->tasks().size() == 2; }, 60000), qPrintable(m_store->errorMessage().value_or(QString())));
        TaskItem fork = m_store->tasks().last();
        QCOMPARE(fork.title, QStringLiteral("CRIE a saudação e as notas · fork do passo 2"));
        QCOMPARE(fork.baseCommit, two.commit);
        QCOMPARE(fork.turns.size(), 2);
        QCOMPARE(fork.turns.at(1).commit, two.commit);
        QVERIFY(fork.branch.contains(QStringLiteral("-fork-t2")));
        QCOMPARE(m_store->selectedTaskID(), std::optional<QUuid>(fork.id));
        QCOMPARE(readFile(QDir(fork.worktree).filePath(QStringLiteral("ola.txt"))), QByteArray("olá, mundo\n"));
        QCOMPARE(readFile(QDir(fork.worktree).filePath(QStringLiteral("notas/ideias.md"))),
                 QByteArray("# Ideias\n- primeira\n"));

        // The fork's agent answers its briefing; that reply is its step 3.
        QVERIFY2(waitFor([&] { return m_store->task(fork.id)->turns.size() == 3; }, 120000),
                 qPrintable(diagnosis(fork.id)));
        fork = *m_store->task(fork.id);
        const Turn forkThree = fork.turns.at(2);
        QCOMPARE(forkThree.index, 3);
        QCOMPARE(forkThree.parent, two.commit);
        QCOMPARE(forkThree.files, 0);
        QCOMPARE(fork.status, TaskStatus::idle);
        QCOMPARE(git(fork.worktree,
                     {QStringLiteral("rev-parse"), QStringLiteral("refs/varnel/%1/3").arg(lower(fork.id))}),
                 forkThree.commit);
        const QString log = modelLog();
        QVERIFY2(log.contains(QStringLiteral("fork da tarefa")), qPrintable(log.right(2000)));

        // The source task is where the rewind left it.
        QCOMPARE(readFile(QDir(copy).filePath(QStringLiteral("ola.txt"))), QByteArray("olá\n"));
        QCOMPARE(m_store->task(made.id)->turns.size(), 3);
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
        // The agents write their settings as they quit: wait until no
        // process works in here any more before the folder goes.
        QTRY_VERIFY_WITH_TIMEOUT(processesWorkingIn(m_root.path()).isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_root.remove(), 10000);
    }
};

QTEST_MAIN(AgentStepsTest)
#include "tst_agentsteps.moc"
