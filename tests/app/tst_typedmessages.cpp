// What the app types into a real Claude Code (offline, against the scripted
// model) is read as a request, never as one of its commands: a message that
// starts with "!" would run in Claude Code's shell mode, past its hooks and
// permissions. And once the agent has exited, its terminal is a login shell:
// a message is then refused, not run there. The store, its services, the
// session server, the bridge and the terminals are the app's own.

#include "Attention/DecisionAnswering.h"
#include "Channels/AppCommands.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"
#include "support/Prerequisites.h"
#include "support/RealClaudeApp.h"
#include "support/TempGitRepo.h"

#include "Foundation/ShellQuote.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <QCoroTask>

#include <memory>

class TypedMessagesTest : public QObject
{
    Q_OBJECT

    RealClaudeApp m_app{QStringLiteral("/tmp/vtm-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;

    QString modelLog() const
    {
        QFile f(m_app.path(QStringLiteral("model/requests.jsonl")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    CommandReply send(const QUuid &task, const QString &text)
    {
        const QJsonObject args{{QStringLiteral("id"), task.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("text"), text}};
        return QCoro::waitFor(AppCommands::run(QStringLiteral("send"), args));
    }

    // The person's side: the agent's folder-trust question is answered yes,
    // as from the island.
    bool waitFor(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const QList<Decision> pending = m_app.store().live().decisions();
            for (const Decision &d : pending)
                DecisionAnswering::answer(m_app.store(), d, true, false);
            if (done())
                return true;
            QTest::qWait(100);
        }
        return done();
    }

    // The last line of the terminal that shows anything.
    QString lastLine(const QUuid &task) const
    {
        const QStringList lines = m_app.screen(task).split(QLatin1Char('\n'));
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (!it->trimmed().isEmpty())
                return it->trimmed();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
        QVERIFY(m_app.prepare(QStringLiteral("typedmessages")));
        QVERIFY(m_app.startModel(QByteArray(R"({"rules": [
          {"match": "NÃO FAÇA NADA AGORA", "reply": [{"text": "Pronto, aguardando"}]},
          {"match": "SEGUNDA", "reply": [{"text": "Recebi a segunda"}]}
        ]})")));
    }

    void messagesAreRequestsAndNeverReachTheShell()
    {
        m_repo = std::make_unique<TempGitRepo>();
        m_repo->writeFile(QStringLiteral("leia.txt"), "oi\n");
        m_repo->commitAll(QStringLiteral("Base"));
        QVERIFY(m_app.start(m_repo->path()));

        QProcess tool;
        QVERIFY(m_app.request(tool, QStringLiteral("NÃO FAÇA NADA AGORA")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.store().tasks().size() == 1, 60000);
        const QUuid id = m_app.store().tasks().first().id;
        QVERIFY2(waitFor([&] { return m_app.screen(id).contains(QStringLiteral("Pronto, aguardando")); }, 120000),
                 qPrintable(m_app.screen(id)));

        // A message starting with "!" arrives as a request: Claude Code
        // runs no shell command for it.
        const QString marker = m_app.path(QStringLiteral("marcador"));
        const CommandReply bang = send(id, QStringLiteral("!touch ") + shellQuote(marker));
        QVERIFY2(bang.ok, qPrintable(bang.text));
        // An ordinary message after it arrives as a request; once the model
        // has it, Claude Code has dealt with the one before.
        const CommandReply plain = send(id, QStringLiteral("SEGUNDA mensagem"));
        QVERIFY2(plain.ok, qPrintable(plain.text));
        QTRY_VERIFY2_WITH_TIMEOUT(modelLog().contains(QStringLiteral("SEGUNDA mensagem")), qPrintable(m_app.screen(id)),
                                  120000);
        QVERIFY2(!QFile::exists(marker), qPrintable(m_app.screen(id)));
        QVERIFY2(modelLog().contains(QStringLiteral("[Varnel] !touch")), qPrintable(modelLog()));

        // The agent exits: the terminal is its login shell now, and a
        // message (a CI log line) is not typed there.
        QVERIFY2(waitFor([&] { return m_app.screen(id).contains(QStringLiteral("Recebi a segunda")); }, 120000),
                 qPrintable(m_app.screen(id)));
        QVERIFY(m_app.terminals().type(QStringLiteral("/exit"), id));
        QTRY_VERIFY2_WITH_TIMEOUT(m_app.screen(id).contains(QStringLiteral("/exit")), qPrintable(m_app.screen(id)), 30000);
        QVERIFY(m_app.terminals().type(QStringLiteral("\r"), id));
        QTRY_VERIFY2_WITH_TIMEOUT((lastLine(id).endsWith(QLatin1Char('$')) || lastLine(id).endsWith(QLatin1Char('#'))), qPrintable(m_app.screen(id)), 60000);
        const QString ran = m_app.path(QStringLiteral("rodou"));
        const CommandReply refused = send(id, QStringLiteral("echo $(touch %1)").arg(shellQuote(ran)));
        QVERIFY(!refused.ok);
        QVERIFY2(refused.text.contains(QStringLiteral("não está rodando")), qPrintable(refused.text));
        // Whatever was typed before this line has run once the shell made
        // the sentinel.
        const QString sentinel = m_app.path(QStringLiteral("depois"));
        QVERIFY(m_app.terminals().type(QStringLiteral("touch %1\r").arg(shellQuote(sentinel)), id));
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(sentinel), qPrintable(m_app.screen(id)), 30000);
        QVERIFY2(!QFile::exists(ran), qPrintable(m_app.screen(id)));
    }

    void cleanupTestCase() { m_app.finish(); }
};

QTEST_MAIN(TypedMessagesTest)
#include "tst_typedmessages.moc"
