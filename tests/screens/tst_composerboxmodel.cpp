// The composer box's and the chip row's own words and choices over a
// fixture store with a home composer.

#include "store/StoreTestEnv.h"

#include "Home/ChipRowModel.h"
#include "Home/ComposerBoxModel.h"
#include "Home/HomeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

AgentProfile profile(const QString &name, AgentKind kind, bool enabled = true)
{
    AgentProfile p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.kind = kind;
    p.enabled = enabled;
    return p;
}

// Writes an id without braces and in capitals, the form in which the tests below hand agents to
// the chips.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Gives the titles in row order, so one comparison checks the wording, the number of rows and
// their order.
QStringList labels(const ChoiceListModel *m)
{
    QStringList out;
    for (const ChoiceListModel::Choice &c : m->rows())
        out.append(c.title);
    return out;
}

} // namespace

// Works on the models alone, with no page. Each HomeModel is given the store directly, so nothing
// is shared across the process, and the box or chips are then attached with setHome.
class ComposerBoxModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Project project;
    AgentProfile claude = profile(u"Claude"_s, AgentKind::claude);
    AgentProfile codex = profile(u"Codex"_s, AgentKind::codex);
    AgentProfile gemini = profile(u"Gemini"_s, AgentKind::gemini);
    AgentProfile shell = profile(u"Terminal"_s, AgentKind::shell);
    // Shares Claude's kind but is switched off, so a list that filtered by kind alone would
    // wrongly show it.
    AgentProfile off = profile(u"Antigo"_s, AgentKind::claude, false);

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        store->catalog().setSelectedProjectID(project.id);
        store->catalog().setProfiles({claude, codex, gemini, shell, off});
    }

    // The models are locals of each test and are gone by now, so none outlives the store it reads.
    void cleanup() { store.reset(); }

    // Qt Test runs this first, then calls the test of the same name once for each row. The column
    // names must match those fetched there. A plan wins over an account, and with neither the
    // detail is empty.
    void detailIsThePlanElseTheAgentOfAnAccount_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("detail");
        QTest::newRow("plan and account") << u"Max"_s << u"eu@x.com"_s << u"Max"_s;
        QTest::newRow("account only") << QString() << u"eu@x.com"_s << u"Claude Code"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }

    void detailIsThePlanElseTheAgentOfAnAccount()
    {
        QFETCH(QString, plan);
        QFETCH(QString, account);
        QFETCH(QString, detail);
        // A copy is changed, so the shared profile keeps its blank plan and account for the other
        // tests.
        AgentProfile p = claude;
        p.plan = plan;
        p.account = account;
        QCOMPARE(ComposerBoxModel::detail(p), detail);
    }

    void tokensAndDictationPrefix()
    {
        HomeModel home(store.get());
        ComposerBoxModel box;
        box.setHome(&home);
        QVERIFY(!box.hasIssue());
        home.attachIssue(42, u"Login quebra"_s, u"https://github.com/a/b/issues/42"_s, QString());
        QCOMPARE(box.issueText(), u"#42"_s);
        QCOMPARE(box.issueHelp(), u"Issue #42: Login quebra"_s);
        // Read after the issue is attached, so the comparison covers whatever text the prompt held
        // at that moment.
        const QString typed = home.prompt();
        box.removeIssue();
        QVERIFY(!box.hasIssue());
        QCOMPARE(home.prompt(), typed);      // taking the token away keeps the text

        home.setPrompt(u"  \n corrigir  o login \n"_s);
        box.beginDictation();
        // Blank space in front is dropped, the space and line break at the end become one space,
        // and the double space inside stays. The words heard are put straight after this prefix.
        QCOMPARE(home.promptBeforeDictation(), u"corrigir  o login "_s);
        box.heard(u"agora"_s);
        QCOMPARE(home.prompt(), u"corrigir  o login agora"_s);
        home.setPrompt(u" \n "_s);
        box.beginDictation();
        // A prompt of blanks alone leaves an empty prefix, without the joining space, so the words
        // heard do not start with a gap.
        QCOMPARE(home.promptBeforeDictation(), QString());
        box.heard(u"só isto"_s);
        QCOMPARE(home.prompt(), u"só isto"_s);

        // Sending stops dictation; a result that comes in later is dropped,
        // so the sent request does not come back.
        box.endDictation();
        // Emptying the prompt plays the part of a send. Dictation is ended first, and from then on
        // heard must leave the prompt alone.
        home.setPrompt(QString());
        box.heard(u"só isto, de novo"_s);
        QCOMPARE(home.prompt(), QString());

        QCOMPARE(box.placeholder(), home.placeholder());
        box.setListening(true);
        QCOMPARE(box.placeholder(), u"Ouvindo…"_s);
        QCOMPARE(box.micHelp(), u"Parar de ouvir"_s);
        // The help follows the compose mode. No mode has been set yet, so this is the wording for
        // the mode a new HomeModel starts in.
        QCOMPARE(box.sendHelp(), u"Mandar pro maestro"_s);
        home.setModeText(u"single"_s);
        QCOMPARE(box.sendHelp(), u"Criar tarefa"_s);
    }

    void chipsFollowTheComposer()
    {
        HomeModel home(store.get());
        ChipRowModel chips;
        chips.setHome(&home);
        // The testers watch the four lists from here on and fail the test if a change breaks the
        // item model rules, so they are made before the store and modes are altered.
        QAbstractItemModelTester t1(chips.enabledProfiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(chips.callableProfiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t3(chips.stages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t4(chips.openProjects(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(chips.projectText(), u"loja"_s);
        QCOMPARE(labels(chips.openProjects()), QStringList{u"loja"_s});
        QVERIFY(!chips.hasClosedProjects());
        QVERIFY(!chips.showsBranch());
        // No agents at all.
        store->catalog().setProfiles({});
        QCOMPARE(chips.maestroText(), u"Escolher maestro"_s);
        QCOMPARE(chips.crewText(), u"Cadastrar agentes"_s);
        QCOMPARE(chips.crewHelp(), u"Cadastrar agentes e contas"_s);
        QCOMPARE(chips.singleText(), u"Escolher agente"_s);
        store->catalog().setProfiles({claude, codex, gemini, shell, off});
        store->catalog().setMaestroProfileID(claude.id);
        QCOMPARE(chips.maestroText(), u"Maestro · Claude"_s);
        // Five profiles are in the store. The disabled one is left out and the terminal counts,
        // which makes four.
        QCOMPARE(chips.crewText(), u"4 na equipe"_s);
        QCOMPARE(chips.crewHelp(), u"Equipe: Claude, Codex, Gemini, Terminal"_s);

        // Menus: every enabled profile for one agent, no terminal in a race.
        QCOMPARE(labels(chips.enabledProfiles()), (QStringList{u"Claude"_s, u"Codex"_s, u"Gemini"_s, u"Terminal"_s}));
        QCOMPARE(labels(chips.callableProfiles()), (QStringList{u"Claude"_s, u"Codex"_s, u"Gemini"_s}));

        home.setModeText(u"single"_s);
        chips.chooseAgent(idText(shell.id));
        QCOMPARE(chips.singleText(), u"Terminal"_s);
        QVERIFY(!chips.showsPlanToggle());
        chips.chooseAgent(idText(codex.id));
        // Codex gets the toggle even though its help says it has no plan mode, while a plain
        // terminal gets none.
        QVERIFY(chips.showsPlanToggle());
        QVERIFY(chips.planHelp().startsWith(u"Codex não tem modo plano"_s));
        chips.togglePlanFirst();
        QVERIFY(home.planFirst());

        // A race takes at most three agents.
        home.setModeText(u"race"_s);
        home.setRaceIDs({});
        QCOMPARE(chips.raceText(), u"Escolher agentes"_s);
        chips.toggleRacer(idText(claude.id));
        // One agent is not yet a race, so the chip keeps its invitation until a second one joins.
        QCOMPARE(chips.raceText(), u"Escolher agentes"_s);
        chips.toggleRacer(idText(codex.id));
        QCOMPARE(chips.raceText(), u"Claude × Codex"_s);
        QCOMPARE(chips.raceKinds(), (QStringList{u"claude"_s, u"codex"_s}));
        chips.toggleRacer(idText(gemini.id));
        const AgentProfile fourth = profile(u"Quarto"_s, AgentKind::opencode);
        // setProfiles replaces the whole list, so the earlier agents are given again beside the
        // fourth.
        store->catalog().setProfiles({claude, codex, gemini, shell, off, fourth});
        chips.toggleRacer(idText(fourth.id));
        // With three racers in, the fourth toggle changes nothing: it is neither added nor swapped
        // for another.
        QCOMPARE(home.raceIDs(), (QList<QUuid>{claude.id, codex.id, gemini.id}));
        QVERIFY(chips.callableProfiles()->rows().at(0).checked);
        chips.toggleRacer(idText(codex.id));
        chips.toggleRacer(idText(fourth.id));
        // Taking Codex out frees a place, and the fourth agent joins at the end: Claude, Gemini,
        // Quarto.
        QCOMPARE(home.raceIDs(), (QList<QUuid>{claude.id, gemini.id, fourth.id}));

        // A team recipe, its stages and one stage's agent.
        home.setModeText(u"team"_s);
        chips.chooseTeam(u"build-review"_s);
        QCOMPARE(chips.teamText(), u"Implementa → revisa"_s);
        QVERIFY(chips.showsStages());
        QCOMPARE(labels(chips.stages()), (QStringList{u"1. implementa: Codex"_s, u"2. revisa: Claude"_s}));
        // Stages count from zero here but from one in their labels, so 1 changes the stage shown
        // as "2." and leaves the first with its default agent.
        chips.chooseStageAgent(1, idText(gemini.id));
        QCOMPARE(labels(chips.stages()), (QStringList{u"1. implementa: Codex"_s, u"2. revisa: Gemini"_s}));
        chips.singleMode();
        QCOMPARE(home.modeText(), u"single"_s);
    }
};

QTEST_MAIN(ComposerBoxModelTest)
#include "tst_composerboxmodel.moc"
