// The first request reaches the agent even when the agent first asks
// whether its folder can be trusted: with the real Claude Code (offline,
// against the scripted model) on folders it has never trusted, a request
// handed to the project's Maestro and one that starts an ordinary task each
// wait behind the folder question, the user answers "Confiar" from the app,
// and the model is then asked the request without anyone pressing a key in
// the terminal.

#include "Attention/DecisionAnswering.h"
#include "Lifecycle/Schedules.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"
#include "support/RealClaudeApp.h"
#include "support/TempGitRepo.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

class TrustFirstRequestTest : public QObject
{
    Q_OBJECT

    RealClaudeApp m_app{QStringLiteral("/tmp/vtf-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;

    // What the model was asked, one request a line.
    QString modelLog() const
    {
        QFile f(m_app.path(QStringLiteral("model/requests.jsonl")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The user's side: every folder question the app raises is answered
    // "Confiar", as from the island, until the model has heard `words` or
    // the time is up. Answers the trust texts the app showed.
    QStringList trustUntilHeard(const QString &words, int ms)
    {
        QStringList shown;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !modelLog().contains(words)) {
            const QList<Decision> pending = m_app.store().live().decisions();
            for (const Decision &d : pending) {
                if (d.kind != Decision::Kind::trust)
                    continue;
                shown.append(d.text);
                DecisionAnswering::answer(m_app.store(), d, true, false);
            }
            QTest::qWait(100);
        }
        return shown;
    }

    std::optional<TaskItem> taskWhere(const std::function<bool(const TaskItem &)> &pick) const
    {
        for (const TaskItem &t : m_app.store().tasks())
            if (pick(t))
                return t;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = RealClaude::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(m_app.prepare(QStringLiteral("trustfirstrequest")));
        // Claude Code has trusted no folder yet: the Maestro's folder, the
        // project and each task copy are asked about.
        QVERIFY(RealClaude::writeHome(m_app.path(QStringLiteral("home")), {}));
        QVERIFY(m_app.startModel(QByteArray(R"({"rules": [
          {"first_user": "PEDIDO-DO-MAESTRO", "reply": [{"text": "Maestro recebeu."}]},
          {"first_user": "PEDIDO-DA-TAREFA", "reply": [{"text": "Tarefa recebida."}]}
        ]})")));
        m_repo = std::make_unique<TempGitRepo>();
        QVERIFY(m_app.start(m_repo->path()));
        // As the window does: the page of the task opened shows its
        // terminal, which starts the agent when it is not running yet.
        connect(&m_app.store(), &AppStore::selectedTaskChanged, this, [this] {
            if (const std::optional<TaskItem> shown = m_app.store().selectedTask())
                m_app.terminals().view(TerminalTask{shown->id, shown->worktree});
        });
    }

    void maestroGetsItsFirstRequest()
    {
        const QUuid project = m_app.store().catalog().projects().first().id;
        MaestroHandOff::sendToMaestro(m_app.store(), project, QStringLiteral("PEDIDO-DO-MAESTRO: organize o time"),
                                      std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(taskWhere([](const TaskItem &t) { return t.isMaestro(); }).has_value(), 30000);
        const TaskItem maestro = *taskWhere([](const TaskItem &t) { return t.isMaestro(); });

        const QStringList shown = trustUntilHeard(QStringLiteral("PEDIDO-DO-MAESTRO"), 120000);
        QVERIFY2(modelLog().contains(QStringLiteral("PEDIDO-DO-MAESTRO")), qPrintable(m_app.screen(maestro.id)));
        QVERIFY2(!shown.isEmpty(), "Claude Code did not ask about the Maestro's folder");
        // The Maestro's folder is its own, and the project the user's: no copy.
        QVERIFY2(shown.first().endsWith(QStringLiteral("É a pasta do Maestro, feita pelo Varnel, com as instruções dele.")),
                 qPrintable(shown.first()));
        for (const QString &text : shown)
            QVERIFY2(!text.contains(QStringLiteral("cópia")), qPrintable(text));
    }

    void taskGetsItsFirstRequest()
    {
        QProcess tool;
        QVERIFY(m_app.request(tool, QStringLiteral("PEDIDO-DA-TAREFA: crie um arquivo")));
        QCOMPARE(tool.exitCode(), 0);
        auto ordinary = [](const TaskItem &t) { return !t.isMaestro(); };
        QTRY_VERIFY_WITH_TIMEOUT(taskWhere(ordinary).has_value(), 60000);
        const TaskItem task = *taskWhere(ordinary);

        const QStringList shown = trustUntilHeard(QStringLiteral("PEDIDO-DA-TAREFA"), 120000);
        QVERIFY2(modelLog().contains(QStringLiteral("PEDIDO-DA-TAREFA")), qPrintable(m_app.screen(task.id)));
        QVERIFY2(!shown.isEmpty(), "Claude Code did not ask about the task copy");
        QVERIFY2(shown.first().endsWith(QStringLiteral("É uma cópia do seu projeto feita pelo Varnel.")),
                 qPrintable(shown.first()));
    }

    void cleanupTestCase() { m_app.finish(); }
};

QTEST_MAIN(TrustFirstRequestTest)
#include "tst_trustfirstrequest.moc"
