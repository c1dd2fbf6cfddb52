// End to end, the way the running app does it: a request on a real
// repository, handed in with the varnel tool, becomes a task, the real Claude Code (offline, against the
// scripted model) writes and changes files over two replies, each reply is
// kept as a step, and the task is rewound to its first step and forked from
// its second. The store, its services, the session server, the hook script
// and the terminals are the app's own; only the model is scripted.

#include "Attention/DecisionAnswering.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Terminal/TerminalManager.h"
#include "support/Prerequisites.h"
#include "support/RealClaudeApp.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

} // namespace

class AgentStepsTest : public QObject
{
    Q_OBJECT

    RealClaudeApp m_app{QStringLiteral("/tmp/vas-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;

    // What the model was asked, one request a line.
    QString modelLog() const { return QString::fromUtf8(readFile(m_app.path(QStringLiteral("model/requests.jsonl")))); }

    QString diagnosis(const QUuid &id) const
    {
        const std::optional<TaskItem> t = m_app.store().task(id);
        const QString status = t ? rawText(t->status) : QStringLiteral("sem tarefa");
        return QStringLiteral("status %1, passos %2, erro: %3\ntela:\n%4")
            .arg(status)
            .arg(t ? t->turns.size() : -1)
            .arg(m_app.store().navigation().errorMessage().value_or(QString()), m_app.screen(id));
    }

    // The user's side while an agent works: a folder-trust or permission
    // question raised by the app is answered yes, as from the island.
    void answerQuestions()
    {
        const QList<Decision> pending = m_app.store().live().decisions();
        for (const Decision &d : pending)
            DecisionAnswering::answer(m_app.store(), d, true, false);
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
        REQUIRE_PREREQUISITE(RealClaude::missing());
        QVERIFY(m_app.prepare(QStringLiteral("agentsteps")));
        // Paths are relative: the agent works in its task copy.
        QVERIFY(m_app.startModel(QByteArray(R"({"rules": [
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

        QVERIFY(m_app.start(m_repo->path()));
        QCOMPARE(m_app.store().catalog().projects().size(), 1);

        // The request, handed in from any terminal with the varnel tool and
        // served by the app's own bridge.
        QProcess tool;
        QVERIFY(m_app.request(tool, QStringLiteral("CRIE a saudação e as notas")));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Criei a tarefa com Claude Code em Loja."));
        QCOMPARE(tool.exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_app.store().tasks().size() == 1,
                                  qPrintable(m_app.store().navigation().errorMessage().value_or(QString())), 60000);
        const TaskItem made = m_app.store().tasks().first();
        QVERIFY(made.branch.startsWith(QStringLiteral("varnel/")));
        QCOMPARE(made.baseCommit, base);
        const QString copy = made.worktree;
        QVERIFY(QFileInfo(copy).isDir());

        // First reply: two new files, kept as step 1.
        QVERIFY2(waitFor([&] { return m_app.store().task(made.id)->turns.size() == 1; }, 120000),
                 qPrintable(diagnosis(made.id)));
        TaskItem task = *m_app.store().task(made.id);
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
        QVERIFY(QCoro::waitFor(m_app.terminals().submit(QStringLiteral("MUDE a saudação"), made.id)));
        QVERIFY2(waitFor([&] { return m_app.store().task(made.id)->turns.size() == 2; }, 120000),
                 qPrintable(diagnosis(made.id)));
        task = *m_app.store().task(made.id);
        const Turn two = task.turns.at(1);
        QCOMPARE(two.index, 2);
        QCOMPARE(two.parent, one.commit);
        QCOMPARE(two.prompt.value_or(QString()), QStringLiteral("MUDE a saudação"));
        QCOMPARE(two.files, 1);
        QCOMPARE(readFile(QDir(copy).filePath(QStringLiteral("ola.txt"))), QByteArray("olá, mundo\n"));

        // Rewind to step 1: the change is undone, the rewind is a step of
        // its own, and the agent is told (without Enter) in its terminal.
        Steps::restore(m_app.store(), made.id, 1);
        QVERIFY2(waitFor([&] { return m_app.store().task(made.id)->turns.size() == 3 && m_app.store().live().busy().isEmpty(); },
                         60000),
                 qPrintable(diagnosis(made.id)));
        task = *m_app.store().task(made.id);
        const Turn back = task.turns.at(2);
        QCOMPARE(back.kind, TurnKind::restore);
        QCOMPARE(back.restoredFrom.value_or(0), 1);
        QCOMPARE(back.parent, two.commit);
        QCOMPARE(readFile(QDir(copy).filePath(QStringLiteral("ola.txt"))), QByteArray("olá\n"));
        QCOMPARE(git(copy, {QStringLiteral("rev-parse"), back.commit + QStringLiteral("^{tree}")}),
                 git(copy, {QStringLiteral("rev-parse"), one.commit + QStringLiteral("^{tree}")}));
        QTRY_VERIFY2_WITH_TIMEOUT(m_app.screen(made.id).simplified().contains(QStringLiteral("Voltei os arquivos")),
                                  qPrintable(m_app.screen(made.id)), 15000);

        // Fork from step 2: a new task on its own branch and copy, with the
        // files of step 2 and steps 1 and 2, whose agent starts briefed.
        Steps::fork(m_app.store(), made.id, 2);
        QVERIFY2(waitFor([&] { return m_app.store().tasks().size() == 2; }, 60000),
                 qPrintable(m_app.store().navigation().errorMessage().value_or(QString())));
        TaskItem fork = m_app.store().tasks().last();
        QCOMPARE(fork.title, QStringLiteral("CRIE a saudação e as notas · derivada do passo 2"));
        QCOMPARE(fork.baseCommit, two.commit);
        QCOMPARE(fork.turns.size(), 2);
        QCOMPARE(fork.turns.at(1).commit, two.commit);
        QVERIFY(fork.branch.contains(QStringLiteral("-fork-t2")));
        QCOMPARE(m_app.store().navigation().selectedTaskID(), std::optional<QUuid>(fork.id));
        QCOMPARE(readFile(QDir(fork.worktree).filePath(QStringLiteral("ola.txt"))), QByteArray("olá, mundo\n"));
        QCOMPARE(readFile(QDir(fork.worktree).filePath(QStringLiteral("notas/ideias.md"))),
                 QByteArray("# Ideias\n- primeira\n"));

        // The fork's agent answers its briefing; that reply is its step 3.
        QVERIFY2(waitFor([&] { return m_app.store().task(fork.id)->turns.size() == 3; }, 120000),
                 qPrintable(diagnosis(fork.id)));
        fork = *m_app.store().task(fork.id);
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
        QCOMPARE(m_app.store().task(made.id)->turns.size(), 3);
    }

    void cleanupTestCase() { m_app.finish(); }
};

QTEST_MAIN(AgentStepsTest)
#include "tst_agentsteps.moc"
