/*
 * Checks how projects and agent profiles are read from JSON and written back. The two follow
 * opposite policies: a project with a known key of the wrong type is refused as a whole, whereas a
 * profile replaces a bad field by a default and fails only when the value is not an object. Row
 * tests feed small JSON texts through JsonText::parse(), and the round trip tests fill an object,
 * count the keys of toJson() and expect fromJson() to give an equal object. The last test fixes
 * the texts and the order of the agent kinds.
 */
#include "Model/AgentProfile.h"
#include "Model/JsonFields.h"
#include "Model/Project.h"
#include "model/JsonText.h"

#include <QTest>

namespace {

// Holds the three required keys and is left without its closing brace on purpose, so that
// readProject() can append more keys.
const QByteArray kProject = "{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','name':'loja','path':'/home/ana/loja'";

// Completes the base project with extra keys and reads it. The comma is added only when there is
// something to follow it: "'cor':'azul'" becomes a fourth key, and an empty text leaves just the
// three.
std::optional<Project> readProject(const QByteArray &extra)
{
    return Project::fromJson(JsonText::parse(kProject + (extra.isEmpty() ? QByteArray() : "," + extra) + "}"));
}

} // namespace

class TestProjectProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalProjectHasNoSettings()
    {
        const std::optional<Project> p = readProject({});
        QVERIFY(p);
        // Settings that were not given are left out when writing, so an untouched project stays at
        // three keys.
        QCOMPARE(JsonText::keys(p->toJson()), QStringList({"id", "name", "path"}));
        // An absent setting has a meaning of its own, and not the same one for each: tests are
        // off, sharing of dependencies is on.
        QVERIFY(!p->runsTests());
        QVERIFY(p->sharesDependencies());
        // Not set differs from set to an empty list, which projectSettingsMeaning() checks.
        QVERIFY(!p->denyRules);
        QVERIFY(!p->isClosed());
        QCOMPARE(p->environmentFileName(), QStringLiteral(".env.local"));
    }

    void projectReading_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("readable");
        // One setting of the wrong type makes the whole project unreadable.
        QTest::newRow("runTests text") << QByteArray("'runTests':'sim'") << false;
        // Null counts as not set, so it passes where a wrong type does not.
        QTest::newRow("runTests null") << QByteArray("'runTests':null") << true;
        // A single item that is not text spoils the list, and with it the project.
        QTest::newRow("denyRules with number") << QByteArray("'denyRules':['rm -rf',1]") << false;
        QTest::newRow("autoReviewer not uuid") << QByteArray("'autoReviewer':'codex'") << false;
        // Budgets are whole numbers; a fraction is refused and not rounded.
        QTest::newRow("budget fraction") << QByteArray("'budgetMinutes':2.5") << false;
        // A saved prompt needs id, name and text; one incomplete entry refuses the project.
        QTest::newRow("saved prompt without text") << QByteArray("'savedPrompts':[{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','name':'x'}]") << false;
        QTest::newRow("saved prompts complete") << QByteArray("'savedPrompts':[{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','name':'x','text':'y'}]") << true;
        // Unknown keys are passed over, so they do not stop a project from being read.
        QTest::newRow("unknown key") << QByteArray("'cor':'azul'") << true;
    }
    void projectReading()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, readable);
        QCOMPARE(readProject(extra).has_value(), readable);
    }

    void projectRequiresItsIdentity_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each row lacks or spoils one of the three keys and is otherwise valid, so a failure
        // points at that key.
        QTest::newRow("no name") << QByteArray("{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','path':'/p'}");
        QTest::newRow("no path") << QByteArray("{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','name':'n'}");
        QTest::newRow("no id") << QByteArray("{'name':'n','path':'/p'}");
        QTest::newRow("name number") << QByteArray("{'id':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','name':1,'path':'/p'}");
    }
    void projectRequiresItsIdentity()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!Project::fromJson(JsonText::parse(json)));
    }

    void projectSettingsMeaning()
    {
        // The doubled backslash puts the escape \n in the JSON text, and the parser turns it into
        // a real line break. The copyFiles value therefore has several lines: one with blanks
        // around it, an empty one, a comment and another path.
        Project p = *readProject("'shareDeps':false,'runTests':true,'denyRules':[],'envFile':'  \\n',"
                                 "'copyFiles':'  .env\\n\\n# comentário\\nconfig/local.json  \\n'");
        QVERIFY(!p.sharesDependencies());
        QVERIFY(p.runsTests());
        // The list is present and empty, which must not collapse into not set.
        QVERIFY(p.denyRules && p.denyRules->isEmpty());
        // A name made of blanks and a line break counts as none, so the default applies.
        QCOMPARE(p.environmentFileName(), QStringLiteral(".env.local"));
        // Lines are trimmed, then empty ones and those starting with # are dropped, which leaves
        // two paths.
        QCOMPARE(p.filesToCopy(), QStringList({".env", "config/local.json"}));
    }

    void fullProjectRoundTrips()
    {
        // Gives a value to each optional setting, because one left unset would not be written and
        // its round trip would go unchecked.
        Project p;
        p.name = QStringLiteral("Loja");
        p.path = QStringLiteral("/home/ana/Loja Ação");
        // False is a value to be written, not the same as absent. The empty allowRules and the
        // false runFlows below check the same thing.
        p.demo = false;
        p.runTests = true;
        p.testCommand = QStringLiteral("npm test");
        p.previewCommand = QStringLiteral("npm run dev -- --port $PORT");
        p.shareDeps = true;
        p.denyRules = QStringList{QStringLiteral("Bash(rm -rf:*)")};
        p.allowRules = QStringList{};
        p.autoReviewer = QUuid::createUuid();
        p.memory = QStringLiteral("Use pnpm.\nTestes em vitest.");
        p.budgetMinutes = 30;
        p.budgetTokens = 2000000;
        p.envLines = QStringLiteral("API=http://localhost");
        p.envFile = QStringLiteral(".env");
        p.copyFiles = QStringLiteral(".env");
        p.runFlows = false;
        p.savedPrompts = QList<SavedPrompt>{{QUuid::createUuid(), QStringLiteral("deploy"), QStringLiteral("Faça o deploy")}};
        p.closed = true;
        const QJsonObject json = p.toJson();
        // The id, name and path plus the 17 settings assigned above. A new setting must be given a
        // value here and raise this number.
        QCOMPARE(json.size(), 20);
        QCOMPARE(*Project::fromJson(json), p);
    }

    void emptyProfileTakesEveryDefault()
    {
        // No key is required here, unlike in a project; a missing id is made up on reading.
        const std::optional<AgentProfile> p = AgentProfile::fromJson(QJsonObject());
        QVERIFY(p);
        QVERIFY(!p->id.isNull());
        QCOMPARE(p->kind, AgentKind::custom);
        QCOMPARE(p->name, QStringLiteral("Outra CLI"));
        QCOMPARE(p->command, QString());
        QCOMPARE(p->maxParallel, 2);
        QCOMPARE(p->autonomy, Autonomy::ask);
        QVERIFY(p->enabled);
        QVERIFY(p->account.isEmpty() && p->plan.isEmpty() && p->strengths.isEmpty()
                && p->configDir.isEmpty() && p->extraEnv.isEmpty() && p->version.isEmpty());
        // Without a stored id every reading gives a new one.
        QVERIFY(AgentProfile::fromJson(QJsonObject())->id != p->id);
        // Fails because the value is a number: an object is the one thing a profile insists on.
        QVERIFY(!AgentProfile::fromJson(QJsonValue(3)));
    }

    void profileFieldDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("maxParallel");
        QTest::addColumn<QString>("autonomy");
        QTest::addColumn<bool>("enabled");
        // The kind supplies the name and command when the JSON has none.
        QTest::newRow("codex") << QByteArray("{'kind':'codex'}") << "Codex" << "codex" << qint64(2) << "ask" << true;
        QTest::newRow("gemini") << QByteArray("{'kind':'gemini'}") << "Gemini CLI" << "gemini" << qint64(2) << "ask" << true;
        // An unknown kind does not fail: it is read as custom, with the name and empty command of
        // that kind.
        QTest::newRow("unknown kind") << QByteArray("{'kind':'cursor'}") << "Outra CLI" << "" << qint64(2) << "ask" << true;
        QTest::newRow("shell") << QByteArray("{'kind':'shell'}") << "Terminal" << "" << qint64(2) << "ask" << true;
        // Zero and negative numbers are raised to 1, whereas a larger number such as 5 is kept.
        QTest::newRow("max zero") << QByteArray("{'maxParallel':0}") << "Outra CLI" << "" << qint64(1) << "ask" << true;
        QTest::newRow("max negative") << QByteArray("{'maxParallel':-4}") << "Outra CLI" << "" << qint64(1) << "ask" << true;
        QTest::newRow("max five") << QByteArray("{'maxParallel':5}") << "Outra CLI" << "" << qint64(5) << "ask" << true;
        // A text is not converted to a number. The field falls back to 2, which shows that a wrong
        // type gives the default and not the lower limit.
        QTest::newRow("max text") << QByteArray("{'maxParallel':'5'}") << "Outra CLI" << "" << qint64(2) << "ask" << true;
        QTest::newRow("autonomy edits") << QByteArray("{'autonomy':'edits'}") << "Outra CLI" << "" << qint64(2) << "edits" << true;
        QTest::newRow("autonomy unknown") << QByteArray("{'autonomy':'sempre'}") << "Outra CLI" << "" << qint64(2) << "ask" << true;
        QTest::newRow("enabled null") << QByteArray("{'enabled':null}") << "Outra CLI" << "" << qint64(2) << "ask" << true;
        QTest::newRow("enabled false") << QByteArray("{'enabled':false}") << "Outra CLI" << "" << qint64(2) << "ask" << false;
        // An empty command is a stored value and is kept; the default of the kind fills in only
        // when the key is absent.
        QTest::newRow("own name and blank command") << QByteArray("{'kind':'claude','name':'Ana','command':''}") << "Ana" << "" << qint64(2) << "ask" << true;
    }
    void profileFieldDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QString, command);
        QFETCH(qint64, maxParallel);
        QFETCH(QString, autonomy);
        QFETCH(bool, enabled);
        const std::optional<AgentProfile> p = AgentProfile::fromJson(JsonText::parse(json));
        QVERIFY(p);
        QCOMPARE(p->name, name);
        QCOMPARE(p->command, command);
        QCOMPARE(p->maxParallel, maxParallel);
        // Compared as text, so the rows can use the same words as the JSON.
        QCOMPARE(p->autonomyText(), autonomy);
        QCOMPARE(p->enabled, enabled);
    }

    void profileRoundTripsWithAllThirteenKeys()
    {
        // Starts with the id, kind, name and command from ofKind(); the nine assignments below
        // complete the thirteen fields.
        AgentProfile p = AgentProfile::ofKind(AgentKind::claude);
        p.account = QStringLiteral("ana@exemplo.com");
        p.plan = QStringLiteral("Max");
        p.strengths = QStringLiteral("front-end");
        p.configDir = QStringLiteral("/home/ana/.claude-trabalho");
        p.extraEnv = QStringLiteral("FOO=1");
        p.maxParallel = 4;
        p.autonomy = Autonomy::edits;
        p.enabled = false;
        p.version = QStringLiteral("2.0.1");
        const QJsonObject json = p.toJson();
        // A profile is written in full, so the count does not depend on which fields are empty,
        // unlike with a project.
        QCOMPARE(json.size(), 13);
        QCOMPARE(json.value("kind").toString(), QStringLiteral("claude"));
        // Ids are written in upper case without braces. QUuid gives lower case, hence the
        // conversion.
        QCOMPARE(json.value("id").toString(), p.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(*AgentProfile::fromJson(json), p);
    }

    void briefSummaryAndKindTable()
    {
        AgentProfile p = AgentProfile::ofKind(AgentKind::claude);
        // Without a plan there is just the label of the kind, with no separator left hanging.
        QCOMPARE(p.briefSummary(), QStringLiteral("Claude Code"));
        p.plan = QStringLiteral("Max");
        QCOMPARE(p.briefSummary(), QStringLiteral("Claude Code · plano Max"));
        QStringList labels;
        QStringList raws;
        // Walks the kinds in their listed order, so the two comparisons below fix the order along
        // with the texts.
        for (AgentKind k : allAgentKinds()) {
            labels.append(label(k));
            raws.append(rawText(k));
        }
        QCOMPARE(labels, QStringList({"Claude Code", "Codex", "Gemini CLI", "OpenCode", "Outra CLI", "Terminal"}));
        QCOMPARE(raws, QStringList({"claude", "codex", "gemini", "opencode", "custom", "shell"}));
        QVERIFY(acceptsInitialPrompt(AgentKind::gemini));
        QVERIFY(!acceptsInitialPrompt(AgentKind::opencode));
        // Raw texts are matched with regard to case: "claude" is a kind, "Claude" is not. The same
        // goes for the autonomy words.
        QVERIFY(!agentKindFromRaw(QStringLiteral("Claude")));
        QVERIFY(!autonomyFromRaw(QStringLiteral("Edits")));
    }
};

QTEST_GUILESS_MAIN(TestProjectProfile)
#include "tst_projectprofile.moc"
