// The real Claude Code (offline, against the scripted model), started by the
// app itself for a task whose agent profile says "ask": a file write waits
// for a permission request in the approvals folder and happens only once
// the user allows it. The task copy also shows the user's own status line
// through the app's status-line script.

#include "Attention/DecisionAnswering.h"
#include "Attention/Inbox.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "support/Prerequisites.h"
#include "support/RealClaudeApp.h"
#include "support/TempGitRepo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

class AskAutonomyTest : public QObject
{
    Q_OBJECT

    RealClaudeApp m_app{QStringLiteral("/tmp/vak-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;

    QStringList requests() const
    {
        return QDir(Paths::approvals()).entryList({QStringLiteral("*.req")}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
        QVERIFY(m_app.prepare(QStringLiteral("askautonomy")));
        QVERIFY(m_app.startModel(QByteArray(R"({"rules": [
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

        QVERIFY(m_app.start(m_repo->path(), Autonomy::ask));

        QProcess tool;
        QVERIFY(m_app.request(tool, QStringLiteral("CRIE o arquivo ola.txt")));
        QCOMPARE(tool.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.store().tasks().size() == 1, 60000);
        const TaskItem task = m_app.store().tasks().first();
        const QString created = QDir(task.worktree).filePath(QStringLiteral("ola.txt"));

        // The user trusts the new copy when the app asks; the write then
        // waits on a request in the approvals folder, raised as a question.
        QDeadlineTimer deadline(120000);
        while (requests().isEmpty() && !deadline.hasExpired()) {
            for (const Decision &d : m_app.store().live().decisions())
                if (d.kind == Decision::Kind::trust)
                    DecisionAnswering::answer(m_app.store(), d, true, false);
            QTest::qWait(100);
        }
        QVERIFY2(!requests().isEmpty(), qPrintable(m_app.screen(task.id)));
        QFile request(QDir(Paths::approvals()).filePath(requests().first()));
        QVERIFY(request.open(QIODevice::ReadOnly));
        const QJsonObject asked = QJsonDocument::fromJson(request.readAll()).object();
        QCOMPARE(asked.value("tool_name").toString(), QStringLiteral("Write"));
        QVERIFY(requests().first().startsWith(task.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.')));
        auto approval = [&]() -> std::optional<Decision> {
            for (const Decision &d : m_app.store().live().decisions())
                if (d.kind == Decision::Kind::approval && d.taskID == task.id)
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(approval().has_value(), 30000);
        QVERIFY(!QFile::exists(created));

        DecisionAnswering::answer(m_app.store(), *approval(), true, false);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(created), qPrintable(m_app.screen(task.id)), 60000);
        // The one request was one question in the inbox, whatever order the
        // agent's events and the request were read in.
        QStringList questions;
        for (const InboxEvent &e : Inbox::shared().events())
            if (e.kind == InboxEvent::Kind::needsYou && e.taskID == task.id && e.text != QStringLiteral("Quer confiar na pasta"))
                questions.append(e.text);
        QVERIFY2(questions.size() == 1, qPrintable(questions.join(QStringLiteral(" | "))));
        QTRY_VERIFY_WITH_TIMEOUT(requests().isEmpty(), 30000);
        // Back at its prompt, the user's own status line shows through the
        // app's script.
        QTRY_VERIFY2_WITH_TIMEOUT(m_app.screen(task.id).contains(QStringLiteral("LINHA-DO-USUARIO")),
                                  qPrintable(m_app.screen(task.id)), 60000);
    }

    void cleanupTestCase() { m_app.finish(); }
};

QTEST_MAIN(AskAutonomyTest)
#include "tst_askautonomy.moc"
