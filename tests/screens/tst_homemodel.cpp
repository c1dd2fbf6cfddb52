// The home composer's logic over a real store: the state a new home screen
// starts with, what each compose mode derives from it (target project,
// chosen agent, hint line, whether it may be sent), the text that leaves
// the composer, what a send asks of the store in every mode (real tasks in
// a real repository, terminals faked), requests the store refuses staying
// in the composer, run later and routines, and the "+" menu.

#include "Intake/LinkRoutes.h"
#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ModelColumn.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include "Home/ComposerPopups.h"
#include "Home/HomeModel.h"
#include "Home/PlusMenuModel.h"
#include "Intake/LinkIntake.h"

#include "Model/Recipe.h"
#include "Model/SavedPromptLibrary.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Writes an id the way the list slots of the model are given it in these tests: upper case and
// without braces.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Builds a profile of the given kind under a name of its own. Mentions are matched by name as well
// as by kind, so tests can have two profiles of one kind, such as Claude and Ana.
AgentProfile agent(const QString &name, AgentKind kind, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    p.enabled = enabled;
    return p;
}

} // namespace

// Each case gets a fresh store from init() and makes its own HomeModel over it. The model is a
// local of the test function, so it is gone before cleanup() destroys the store it points to.
class TestHomeModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Replaced by setUpStore() and left alone by cleanup(), so the repository outlives the store
    // whose project points into it.
    std::unique_ptr<TempGitRepo> repo;
    // Stands in for real terminals and records what was asked of them. It lives as long as the
    // test object, so init() has to clear it or a case would see the calls of the one before.
    FakeTerminals terminals;
    Project project;
    // Copies of the profiles handed to the store, kept for their ids. Changing one of them does
    // nothing until the list is passed to setProfiles() again.
    AgentProfile claude, codex, ana;

    // A store with one project in a real repository and three agents.
    void setUpStore()
    {
        store = std::make_unique<AppStore>();
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("loja");
        project.path = repo->path();
        store->catalog().setProjects({project});
        store->catalog().setSelectedProjectID(project.id);
        claude = agent(QStringLiteral("Claude"), AgentKind::claude);
        codex = agent(QStringLiteral("Codex"), AgentKind::codex);
        ana = agent(QStringLiteral("Ana"), AgentKind::claude);
        // The order matters to many cases: Claude is the first enabled profile, the one used when
        // none is chosen, and Ana comes last with Claude's kind, so the default race is Claude and
        // Codex.
        store->catalog().setProfiles({claude, codex, ana});
    }

    // A send that is accepted returns while its tasks are still being made. This spins the event
    // loop until the store has finished; the long limit leaves room for real git work in the
    // repository.
    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 60000);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        terminals.clear();
        // The saved prompts are shared by the whole process, so they are emptied here to keep one
        // case's prompts out of the next.
        SavedPromptLibrary::shared().setGlobal({});
        setUpStore();
    }

    void cleanup()
    {
        // Writes still under way are finished before the store goes, and before the next case
        // resets the environment.
        store->waitForWrites();
        store.reset();
    }

    void startsFromTheDefaults()
    {
        HomeModel home(store.get());
        QCOMPARE(home.prompt(), QString());
        QCOMPARE(home.modeText(), QStringLiteral("maestro"));
        QVERIFY(!home.planFirst());
        // Nothing is chosen explicitly at the start. The agent a send would use is worked out by
        // directProfile(), which falls back without setting profileID().
        QVERIFY(!home.profileID() && !home.recipe() && !home.issue() && !home.team());
        QVERIFY(home.raceIDs().isEmpty() && home.teamProfiles().isEmpty());
        QCOMPARE(home.popupIndex(), 0);
        QVERIFY(!home.popupClosedFor());
        QCOMPARE(home.introShown(), 3);
        QVERIFY(!home.showingIssues() && !home.showingRoutineSetup() && !home.hasGitHub());
        QCOMPARE(home.scheduledNote(), QString());
        // Only the four raw values are modes.
        home.setModeText(QStringLiteral("Race"));
        // "Race" with a capital is not the raw value "race", so the call is ignored and the mode
        // stays as it was.
        QCOMPARE(home.modeText(), QStringLiteral("maestro"));
    }

    void placeholder_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("agents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("maestro") << "maestro" << 0 << "Diga ao maestro o que você quer…";
        QTest::newRow("single") << "single" << 0 << "O que o agente deve fazer?";
        // A race needs at least two agents, so with none or one chosen the text still says 2; from
        // there on it says the real count.
        QTest::newRow("race of none") << "race" << 0 << "O mesmo pedido vai pra 2 agentes…";
        QTest::newRow("race of one") << "race" << 1 << "O mesmo pedido vai pra 2 agentes…";
        QTest::newRow("race of three") << "race" << 3 << "O mesmo pedido vai pra 3 agentes…";
        QTest::newRow("team") << "team" << 0 << "O pedido passa de etapa em etapa pela equipe…";
    }

    void placeholder()
    {
        QFETCH(QString, mode);
        QFETCH(int, agents);
        QFETCH(QString, expected);
        QCOMPARE(ComposeModes::placeholder(*ComposeModes::fromRaw(mode), agents), expected);
    }

    void targetProjectSkipsAClosedSelection()
    {
        Project closed = makeProject(QStringLiteral("velho"));
        closed.closed = true;
        Project other = makeProject(QStringLiteral("outro"));
        store->catalog().setProjects({closed, other});
        store->catalog().setSelectedProjectID(closed.id);
        HomeModel home(store.get());
        // The closed project is the selected one, yet the target is the first open project in the
        // list.
        QCOMPARE(home.projectName(), QStringLiteral("outro"));
        closed.closed = false;
        other.closed = true;
        store->catalog().setProjects({other});
        // With a prompt in place the missing project is the only thing left that can stop the
        // send.
        home.setPrompt(QStringLiteral("faça"));
        QVERIFY(!home.project());
        QVERIFY(!home.canSend());
    }

    void directProfileFallsBackToTheFirstEnabled()
    {
        HomeModel home(store.get());
        // No profile has been chosen, so this is the first enabled one in the catalog's order.
        QCOMPARE(home.directProfile()->id, claude.id);
        home.setProfileID(codex.id);
        QCOMPARE(home.directProfile()->id, codex.id);
        QVERIFY(home.planFirstHelp().startsWith(QStringLiteral("Codex não tem modo plano")));
        // An id the catalog does not know, as after a profile was removed, falls back in the same
        // way and does not leave the composer without an agent.
        home.setProfileID(QUuid::createUuid());
        QCOMPARE(home.directProfile()->id, claude.id);
        const AgentProfile shell = agent(QStringLiteral("Terminal"), AgentKind::shell);
        store->catalog().setProfiles({claude, shell});
        home.setProfileID(shell.id);
        // A plain shell has nothing to plan, so the toggle is hidden even though the shell can be
        // the chosen profile.
        QVERIFY(!home.planToggleShown());
        store->catalog().setProfiles({agent(QStringLiteral("Off"), AgentKind::claude, false)});
        // Disabled profiles are not used as the fallback, so with only one of those there is no
        // agent at all.
        QVERIFY(!home.directProfile());
    }

    void canSend_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("expected");
        // Spaces, tabs and line breaks alone do not make a request.
        QTest::newRow("blank") << "single" << " \n\t " << false << false;
        QTest::newRow("single") << "single" << "faça" << false << true;
        QTest::newRow("while creating") << "single" << "faça" << true << false;
        QTest::newRow("maestro") << "maestro" << "faça" << false << true;
        // The race and team rows choose no agents: entering the mode fills them in from the three
        // profiles of setUpStore().
        QTest::newRow("race with defaults") << "race" << "faça" << false << true;
        QTest::newRow("team with defaults") << "team" << "faça" << false << true;
    }

    void canSend()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prompt);
        QFETCH(bool, creating);
        QFETCH(bool, expected);
        HomeModel home(store.get());
        home.setModeText(mode);
        home.setPrompt(prompt);
        // The flag is set straight on the live state, so the case needs no real task under way to
        // see the composer blocked.
        store->live().setCreating(creating);
        QCOMPARE(home.canSend(), expected);
        // Running later exists for one agent and for the Maestro only. In the race and team rows
        // canSend() is true while canSchedule() must be false.
        QCOMPARE(home.canSchedule(), expected && (mode == u"single" || mode == u"maestro"));
    }

    void modeLine_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("profiles"); // kinds of the enabled profiles
        QTest::addColumn<bool>("planFirst");
        QTest::addColumn<int>("raceCount");
        QTest::addColumn<QString>("expected");
        // Plan first is on in this row and the line is still empty: the choice says nothing in
        // maestro mode.
        QTest::newRow("maestro") << "maestro" << "claude" << true << 0 << "";
        QTest::newRow("single, plan off") << "single" << "claude" << false << 0 << "";
        QTest::newRow("single claude")
            << "single" << "claude" << true << 0
            << "Plano primeiro: o agente lê e planeja sem editar; o plano aparece na ilha pra você aprovar.";
        // This agent has no plan mode the island can show, so the line tells the person to approve
        // by answering in the terminal.
        QTest::newRow("single gemini")
            << "single" << "gemini" << true << 0
            << "Plano primeiro: Gemini CLI recebe o pedido de planejar e esperar; aprove respondendo no terminal.";
        QTest::newRow("single shell") << "single" << "shell" << true << 0 << "";
        QTest::newRow("racing") << "race" << "claude,codex" << false << 2
                                << "Cada um trabalha na sua cópia; quando todos terminarem, você compara e fica com um.";
        // Two agents could race but only one is picked, so the line asks the person to choose. The
        // next row has a single agent fit for a race, as a shell does not count, and asks to
        // register more.
        QTest::newRow("race of one") << "race" << "claude,codex" << false << 1
                                     << "Disputa: escolha 2 ou 3 agentes pro mesmo pedido.";
        QTest::newRow("race, one callable") << "race" << "claude,shell" << false << 1
                                            << "Disputa: cadastre pelo menos 2 agentes em Agentes e contas.";
    }

    void modeLine()
    {
        QFETCH(QString, mode);
        QFETCH(QString, profiles);
        QFETCH(bool, planFirst);
        QFETCH(int, raceCount);
        QFETCH(QString, expected);
        QList<AgentProfile> list;
        // The raw kind also serves as the profile's name, and the order in the table becomes the
        // catalog's order.
        for (const QString &kind : profiles.split(QLatin1Char(',')))
            list.append(agent(kind, *agentKindFromRaw(kind)));
        store->catalog().setProfiles(list);
        HomeModel home(store.get());
        home.setPlanFirst(planFirst);
        home.setModeText(mode);
        QList<QUuid> race;
        for (int i = 0; i < raceCount; ++i)
            race.append(list.at(i).id);
        // Set after the mode, because entering race picks its own default agents; this puts the
        // row's number of racers in their place.
        home.setRaceIDs(race);
        QCOMPARE(home.modeLineText(), expected);
    }

    void enteringRaceAndTeamFillsDefaultsOnce()
    {
        const AgentProfile a = agent("A", AgentKind::claude), b = agent("B", AgentKind::claude),
                           c = agent("C", AgentKind::codex);
        store->catalog().setProfiles({a, b, c});
        HomeModel home(store.get());
        home.setModeText("race");
        // The default pair prefers different kinds: A is taken first, B is passed over because it
        // is a Claude too, and C completes the pair.
        QCOMPARE(home.raceIDs(), (QList<QUuid>{a.id, c.id}));
        store->catalog().setProfiles({a, b});
        HomeModel other(store.get());
        other.setModeText("race");
        // With just one kind around, the second agent of that kind fills the place.
        QCOMPARE(other.raceIDs(), (QList<QUuid>{a.id, b.id}));

        store->catalog().setProfiles({agent("Claude", AgentKind::claude), agent("Codex", AgentKind::codex)});
        HomeModel team(store.get());
        team.setModeText("team");
        QCOMPARE(team.teamID(), QStringLiteral("plan-build-review"));
        // The stages share two agents: Codex takes the middle one, so the work is reviewed by a
        // different agent from the one that did it.
        QCOMPARE(team.teamSummaryText(), QStringLiteral("Claude planeja → Codex implementa → Claude revisa"));
        QCOMPARE(team.modeLineText(), QStringLiteral("Equipe: Claude planeja → Codex implementa → Claude revisa"));
        team.chooseTeam("build-tests");
        team.setModeText("single");
        team.setModeText("team");
        // The defaults are filled in only when there is no team yet. Leaving the mode and coming
        // back keeps the person's choice.
        QCOMPARE(team.teamID(), QStringLiteral("build-tests"));
        // A team with fewer agents than stages has no summary.
        team.setTeamProfiles({store->catalog().profiles().first().id});
        QVERIFY(!team.teamSummary());
        QCOMPARE(team.modeLineText(), QString());
        team.setPrompt("faça");
        // The prompt is there and the mode is valid, so it is the incomplete team that blocks the
        // send.
        QVERIFY(!team.canSend());
    }

    void mentionsChooseTheAgents()
    {
        HomeModel home(store.get());
        home.setModeText("single");
        home.setPrompt("@codex arrume o login");
        // The mention is read as the prompt is set, with no send needed, and changes the chosen
        // agent at once.
        QCOMPARE(home.profileID(), std::optional<QUuid>(codex.id));
        // Having done its work, the mention is left out of the text the agent gets.
        QCOMPARE(home.outgoing(), QStringLiteral("arrume o login"));
        // The kind shared by Claude and Ana names the profile called Claude.
        home.setPrompt("@ana arrume");
        // Matched by name: Ana has the same kind as Claude, and the name decides.
        QCOMPARE(home.profileID(), std::optional<QUuid>(ana.id));
        const AgentProfile bia = agent("Bia", AgentKind::gemini), cris = agent("Cris", AgentKind::gemini);
        store->catalog().setProfiles({claude, codex, ana, bia, cris});
        home.setPrompt("@gemini arrume");
        // Two profiles are of this kind and neither is called Gemini, so the mention is ambiguous.
        // It chooses nobody and the earlier choice, Ana, stays.
        QCOMPARE(home.profileID(), std::optional<QUuid>(ana.id));

        home.setModeText("race");
        home.setPrompt("@codex @bia comparem");
        // In race mode the mentions together become the list of racers, in the order they were
        // written.
        QCOMPARE(home.raceIDs(), (QList<QUuid>{codex.id, bia.id}));
        QCOMPARE(home.outgoing(), QStringLiteral("comparem"));
        QCOMPARE(home.raceText(), QStringLiteral("Codex × Bia"));
        home.setPrompt("@codex só");
        // One mention is too few for a race, so it does not replace the two agents already chosen,
        // nor does it change the mode.
        QCOMPARE(home.raceIDs(), (QList<QUuid>{codex.id, bia.id}));
        QCOMPARE(home.modeText(), QStringLiteral("race"));
    }

    void outgoingText_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("expected");
        // The outer blanks go but the mention stays, because in this mode it is part of what the
        // Maestro is told.
        QTest::newRow("maestro keeps mentions") << "maestro" << " @codex faça " << "@codex faça";
        QTest::newRow("team keeps mentions") << "team" << "@codex faça" << "@codex faça";
        // The comma after the mention is removed along with it, so the request does not begin with
        // punctuation.
        QTest::newRow("single strips") << "single" << "@codex, faça" << "faça";
        // Taking the mention out would leave nothing to send, so the text is kept as typed.
        QTest::newRow("mentions only stay") << "single" << "@codex" << "@codex";
        // A shortcut is replaced by its full text, and whatever was typed after it follows below a
        // blank line.
        QTest::newRow("shortcut expanded") << "maestro" << "/explicar o login"
                                           << "Não altere nenhum arquivo. Leia o código desta parte e me explique "
                                              "como funciona: o caminho principal, as peças envolvidas e por que "
                                              "foi feito assim, citando arquivos e linhas. Termine com os pontos "
                                              "frágeis que você notou.\n\no login";
        // Once the shortcut is expanded the mention is no longer at the start of the text, so even
        // single mode leaves it in.
        QTest::newRow("shortcut then a mention is kept") << "single" << "/commit @codex"
                                                         << "Olhe as mudanças atuais e escreva uma mensagem de commit "
                                                            "clara (título curto + corpo explicando o porquê). Confira "
                                                            "antes se não ficou nada de depuração, segredo ou arquivo "
                                                            "temporário no diff, e faça o commit.\n\n@codex";
    }

    void outgoingText()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, expected);
        HomeModel home(store.get());
        // The mode goes in before the prompt, so the mentions are read under the rules of that
        // mode.
        home.setModeText(mode);
        home.setPrompt(prompt);
        QCOMPARE(home.outgoing(), expected);
    }

    void singleSendStartsATaskAndEmptiesTheComposer()
    {
        HomeModel home(store.get());
        home.setModeText("single");
        home.setPrompt("@codex arrume o login");
        home.setPlanFirst(true);
        home.setRecipeID(Recipe::all().first().id);
        bool stopped = false;
        // The model does not stop dictation itself but calls this hook. The flag shows that
        // sending while dictating reaches it, so late speech does not land in the emptied
        // composer.
        home.stopDictation = [&] { stopped = true; };
        home.setDictating(true);
        QSignalSpy sent(&home, &HomeModel::sent);
        QVERIFY(home.send());
        QVERIFY(stopped);
        // The composer is emptied as soon as the store accepts the request, before the task
        // exists; waitIdle() comes only later.
        QCOMPARE(home.prompt(), QString());
        QVERIFY(!home.recipe());
        QCOMPARE(sent.size(), 1);
        waitIdle();
        QCOMPARE(store->tasks().size(), 1);
        const TaskItem t = store->tasks().first();
        QCOMPARE(t.profileID, std::optional<QUuid>(codex.id));
        QCOMPARE(t.agent, AgentKind::codex);
        QCOMPARE(t.title, QStringLiteral("Arrume o login"));
        // The recipe is added below the request, after a blank line. The mention is already gone
        // from the first part, as in outgoing().
        QVERIFY(t.initialPrompt->startsWith(QStringLiteral("arrume o login\n\nComo fazer (")));
        // The mode and choices stay for the next request.
        QCOMPARE(home.modeText(), QStringLiteral("single"));
        // Only what belongs to this one request is cleared: the prompt and the recipe. How the
        // person likes to send stays.
        QVERIFY(home.planFirst());
    }

    void singleSendWithAnIssueTakesItsTitle()
    {
        HomeModel home(store.get());
        home.setModeText("single");
        home.attachIssue(42, "Login quebra", "https://github.com/a/b/issues/42", "Corpo");
        // Attaching an issue writes the whole prompt: a line naming the issue, a blank line and
        // then the issue's body.
        QCOMPARE(home.prompt(), QStringLiteral("Resolva a issue #42 do GitHub: Login quebra\n\nCorpo"));
        QVERIFY(home.send());
        // The issue leaves with the request, so the next one does not carry it.
        QVERIFY(!home.issue());
        waitIdle();
        // The title comes from the issue, number first, and not from the opening words of the
        // prompt.
        QCOMPARE(store->tasks().first().title, QStringLiteral("#42 Login quebra"));
        QCOMPARE(store->tasks().first().issue->number, 42);
    }

    void maestroSendHandsTheRequestOver()
    {
        HomeModel home(store.get());
        home.setPrompt("@codex organize o time");
        // No mode is set: a new composer starts in maestro mode.
        QVERIFY(home.send());
        waitIdle();
        QCOMPARE(store->tasks().size(), 1);
        QVERIFY(store->tasks().first().isMaestro());
        QCOMPARE(terminals.opened.size(), 1);
        // The text reaches the Maestro's terminal with its mention intact. The second value of
        // each recorded pair is the text the terminal was opened with.
        QCOMPARE(terminals.opened.first().second, std::optional<QString>(QStringLiteral("@codex organize o time")));
    }

    void raceSendMakesOneTaskPerAgent()
    {
        HomeModel home(store.get());
        home.setModeText("race");
        home.setRaceIDs({claude.id, codex.id});
        home.setPrompt("melhore o cache");
        QVERIFY(home.send());
        waitIdle();
        QCOMPARE(store->tasks().size(), 2);
        const TaskItem a = store->tasks().at(0), b = store->tasks().at(1);
        // Both tasks carry the same race id, which is what ties them together. It is checked to be
        // set first, since two missing ids would compare equal.
        QVERIFY(a.raceID && a.raceID == b.raceID);
        // The racers share one request, so the agent's name is added to tell the titles apart.
        QCOMPARE(a.title, QStringLiteral("Melhore o cache · Claude"));
        QCOMPARE(b.agent, AgentKind::codex);
    }

    void teamSendStartsTheFirstStage()
    {
        HomeModel home(store.get());
        home.setModeText("team");
        home.setPrompt("adicione busca");
        QVERIFY(home.send());
        waitIdle();
        // A team starts with one task even though it has three stages; the stages and the original
        // request are kept in its pipeline.
        QCOMPARE(store->tasks().size(), 1);
        const TaskItem t = store->tasks().first();
        QVERIFY(t.pipeline);
        QCOMPARE(t.pipeline->stages.size(), 3);
        QCOMPARE(t.pipeline->request, QStringLiteral("adicione busca"));
        QCOMPARE(t.title, QStringLiteral("Adicione busca · planeja"));
        // The agent is told which stage it is in before the request itself, while
        // pipeline->request keeps the text without that prefix.
        QVERIFY(t.initialPrompt->startsWith(QStringLiteral("[Etapa 1 de 3 · planeja] ")));
    }

    // A request the store cannot take stays in the composer with the reason.
    void refusedSendKeepsTheRequest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("gone"); // which agent is removed: 0 Claude, 1 Codex
        QTest::newRow("race whose agents went away") << "race" << 0;
        QTest::newRow("team whose first agent went away") << "team" << 0;
        QTest::newRow("team whose middle agent went away") << "team" << 1;
    }

    void refusedSendKeepsTheRequest()
    {
        QFETCH(QString, mode);
        QFETCH(int, gone);
        HomeModel home(store.get());
        home.setModeText(mode);
        home.setRaceIDs({claude.id, codex.id});
        // The recipe is there to show that a refused send leaves the choices in place too, not
        // just the text.
        home.setRecipeID(Recipe::all().first().id);
        home.setPrompt("não perca isto");
        // An agent is removed after it was chosen.
        store->catalog().setProfiles(gone == 0 ? QList<AgentProfile>{codex, ana} : QList<AgentProfile>{claude, ana});
        // A stage whose agent is gone shows a question mark in place of the name, so the person
        // can see what is missing.
        if (mode == u"team")
            QVERIFY(home.teamSummaryText().contains(QStringLiteral("? ")));
        // The composer still allows the send, because it does not look for agents that have gone.
        // The refusal comes from send() itself, at once, through its return value.
        QVERIFY(home.canSend());
        QVERIFY(!home.send());
        QCOMPARE(home.prompt(), QStringLiteral("não perca isto"));
        QVERIFY(home.recipe());
        QVERIFY(!home.sendError().isEmpty());
        // A refusal must leave nothing half done: no work under way and no task from the agents
        // that are still there.
        QVERIFY(!store->live().creating());
        QVERIFY(store->tasks().isEmpty());
        // Editing the request clears the reason.
        home.setPrompt("não perca isto!");
        QCOMPARE(home.sendError(), QString());
    }

    void aTaskThatCannotBeMadeGivesTheRequestBack()
    {
        Project broken = makeProject(QStringLiteral("sem-git"));
        // The folder is real but holds no git repository, so the request is accepted and fails
        // only when the task is being made.
        QDir().mkpath(scratch().filePath(QStringLiteral("sem-git")));
        broken.path = scratch().filePath(QStringLiteral("sem-git"));
        store->catalog().setProjects({broken});
        store->catalog().setSelectedProjectID(broken.id);
        HomeModel home(store.get());
        home.setModeText("single");
        home.setRecipeID(Recipe::all().first().id);
        home.setPrompt("@codex não perca isto");
        QVERIFY(home.send());
        // Emptied for now, as with any accepted send. The text comes back only after the failure
        // is known, which is why waitIdle() stands between the two checks.
        QCOMPARE(home.prompt(), QString());
        waitIdle();
        QVERIFY(store->navigation().errorMessage());
        // What returns is the text as it was typed, with its mention, and not the stripped text
        // meant for the agent. The person can send it again unchanged.
        QCOMPARE(home.prompt(), QStringLiteral("@codex não perca isto"));
        QVERIFY(home.recipe());
        QVERIFY(!home.sendError().isEmpty());
    }

    void sendWhileItMayNotDoesNothing()
    {
        HomeModel home(store.get());
        home.setPrompt("   ");
        QSignalSpy sent(&home, &HomeModel::sent);
        QVERIFY(!home.send());
        // A send that may not happen is a plain no: no signal, no lost blanks and no error to
        // show, unlike a request the store refuses.
        QCOMPARE(sent.size(), 0);
        QCOMPARE(home.prompt(), QStringLiteral("   "));
        QCOMPARE(home.sendError(), QString());
    }

    void runLaterRecordsTheRequest()
    {
        const QDateTime now(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::systemTimeZone());
        HomeModel home(store.get());
        // The model asks this hook for the time, so the case runs at a fixed 10:00 and does not
        // depend on when it is started.
        home.clock = [now] { return now; };
        home.setProfileID(codex.id);
        home.attachIssue(7, "Bug", "u", "");
        // Attaching the issue has just filled the prompt with its own text, so the wanted request
        // is written after it.
        home.setPrompt("rode os testes");
        home.setRecipeID(Recipe::all().first().id);
        const Schedule::Option later{QStringLiteral("Daqui a 1 hora"), now.addSecs(3600)};
        const Schedule::Option sooner{QStringLiteral("Cedo"), now.addSecs(60)};
        home.scheduleSend(later);
        QCOMPARE(home.prompt(), QString());
        QVERIFY(!home.issue() && !home.recipe());
        QCOMPARE(home.scheduledNote(), QStringLiteral("Agendado: Daqui a 1 hora"));
        home.setPrompt("segundo");
        // Due at the same moment as the first request, which lets the checks below see how a tie
        // is ordered.
        home.scheduleSend(later);
        home.setPrompt("primeiro");
        home.scheduleSend(sooner);
        const QList<ScheduledRequest> list = store->catalog().scheduled();
        // The list is kept by due time, not by the order of the calls: "primeiro" is due at 10:01
        // and comes first. The two due at 11:00 stay in the order they were added.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).prompt, QStringLiteral("primeiro"));
        // The recipe is worked into the text when the request is recorded, since the composer has
        // let go of it by the time it runs.
        QVERIFY(list.at(1).prompt.startsWith(QStringLiteral("rode os testes\n\nComo fazer (")));
        QCOMPARE(list.at(2).prompt, QStringLiteral("segundo"));
        QVERIFY(list.at(1).useMaestro);
        // The chosen agent is recorded even though the mode sends this request to the Maestro.
        QCOMPARE(list.at(1).profileID, std::optional<QUuid>(codex.id));
        // Without a repeat rule the request runs once; routines are the ones that have a rule.
        QVERIFY(!list.at(1).repeatRule);
        // Refused in race and team.
        home.setModeText("race");
        home.setPrompt("disputa");
        home.scheduleSend(later);
        QCOMPARE(store->catalog().scheduled().size(), 3);
        // As the request was not taken, the text must not be cleared.
        QCOMPARE(home.prompt(), QStringLiteral("disputa"));
        // The note goes away by itself.
        QTRY_COMPARE_WITH_TIMEOUT(home.scheduledNote(), QString(), 10000);
    }

    void routineRecordsOrKeepsTheRequest()
    {
        const QDateTime now(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::systemTimeZone());
        HomeModel home(store.get());
        home.clock = [now] { return now; };
        home.setModeText("single");
        home.setPrompt("relatório");
        RepeatRule none;
        none.kind = RepeatRule::Kind::weekdays;
        // A weekly rule with no day picked has no next run, so no routine can be made from it and
        // the request stays where it is.
        none.weekdays = {};
        QVERIFY(!home.createRoutine(none));
        QCOMPARE(home.prompt(), QStringLiteral("relatório"));
        QVERIFY(store->catalog().scheduled().isEmpty());
        // Left with its default values. The checks below compare its label and next run with those
        // of the map, so the two must mean the same rule: daily at 9:00.
        RepeatRule daily;
        // The other way in: the rule arrives as a map of plain values, the shape in which QML
        // hands it over.
        QVariantMap asSheet{{"kind", "daily"}, {"hour", 9}, {"minute", 0}};
        QVERIFY(home.createRoutine(QVariant(asSheet)));
        QCOMPARE(home.prompt(), QString());
        QCOMPARE(home.scheduledNote(), QStringLiteral("Rotina criada: ") + daily.label());
        const ScheduledRequest r = store->catalog().scheduled().first();
        QVERIFY(r.repeatRule);
        // Single mode, so the routine goes to the agent itself.
        QVERIFY(!r.useMaestro);
        // At 10:00 the daily 9:00 is already past, so the first run falls on the next day, 5 May
        // at 9:00.
        QCOMPARE(r.runAt, *daily.next(now, QTimeZone::systemTimeZone()));
    }

    void insertAt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "@";
        // A blank is put in after a letter so that the sign starts a word; glued to "oi" it would
        // read as part of it.
        QTest::newRow("after a letter") << "oi" << "oi @";
        QTest::newRow("after a blank") << "oi " << "oi @";
        // A line break already separates words, so no extra blank is added.
        QTest::newRow("after a line break") << "oi\n" << "oi\n@";
    }

    void insertAt()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, expected);
        HomeModel home(store.get());
        home.setPrompt(prompt);
        // Marks the suggestion list as closed for exactly this text. Asking for a mention must
        // lift that, or the list would not open for the sign just inserted.
        home.setPopupClosedFor(prompt);
        home.insertAt();
        QCOMPARE(home.prompt(), expected);
        QVERIFY(!home.popupClosedFor());
    }

    void draftsAndAttachmentsMoveIn()
    {
        store->navigation().setHomeDraft(QStringLiteral("rascunho antigo"));
        HomeModel home(store.get());
        QCOMPARE(home.prompt(), QStringLiteral("rascunho antigo"));
        // The draft is taken out of the navigation state as it moves in, so a composer made later
        // does not receive it again.
        QVERIFY(!store->navigation().homeDraft());
        store->navigation().setHomeAttach(QStringLiteral("/tmp/a.png"));
        // An attachment is different from a draft: it is added to what is already written, after a
        // blank, and asks nothing.
        QCOMPARE(home.prompt(), QStringLiteral("rascunho antigo /tmp/a.png"));
        QVERIFY(!store->navigation().homeAttach());
        // A draft while the composer holds text waits for the person.
        store->navigation().setHomeDraft(QStringLiteral("novo"));
        // The draft has left the navigation state and has not reached the prompt either: the
        // question is holding it until it is answered.
        QCOMPARE(home.prompt(), QStringLiteral("rascunho antigo /tmp/a.png"));
        QVERIFY(!store->navigation().homeDraft());
        QVERIFY(home.linkQuestion()->asking());
    }

    // A link only fills an empty composer (blanks count as empty); while the
    // person is writing, their text, project and agent stay until they
    // answer the question: replacing takes the link's request with its
    // project and agent, keeping drops it.
    void aLinkOnlyFillsAnEmptyComposer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("empty") << "" << "" << true;
        QTest::newRow("blanks only") << " \n " << "" << true;
        QTest::newRow("text, replaced") << "meu pedido pela metade" << "replace" << true;
        QTest::newRow("text, kept") << "meu pedido pela metade" << "keep" << false;
    }

    void aLinkOnlyFillsAnEmptyComposer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        const Project other = makeProject(QStringLiteral("outro"));
        store->catalog().setProjects({project, other});
        store->catalog().setSelectedProjectID(project.id);
        HomeModel home(store.get());
        // The composer starts with a mode, agent and project that differ from the link's, so a
        // change to any of them would show.
        home.setMode(ComposeMode::single);
        home.setProfileID(ana.id);
        home.setPrompt(typed);
        LinkDraftQuestion *question = home.linkQuestion();
        // Counts the openings and closings of the question, so that one which opened and closed
        // again unseen would be noticed.
        QSignalSpy asked(question, &LinkDraftQuestion::askingChanged);

        // The address is percent-encoded: "apague%20o%20rodap%C3%A9" arrives as "apague o rodapé".
        // The link asks to be sent with enviar=1 and still only offers a draft.
        LinkRoutes::open(*store, QUrl(QStringLiteral("varnel://novo?pedido=apague%20o%20rodap%C3%A9&enviar=1&projeto=outro"
                                             "&agente=codex")));
        QVERIFY(!store->navigation().homeDraft());
        if (answer.isEmpty()) {
            QVERIFY(!question->asking());
            QCOMPARE(asked.count(), 0);
        } else {
            // Nothing changed yet: the person's text, project and agent.
            QVERIFY(question->asking());
            QCOMPARE(home.prompt(), typed);
            QCOMPARE(home.projectName(), project.name);
            QCOMPARE(home.profileID(), std::optional<QUuid>(ana.id));
            QCOMPARE(question->title(), QStringLiteral("Um link trouxe um novo pedido"));
            QCOMPARE(question->message(),
                     QStringLiteral("Um link quer substituir o que você está escrevendo por um novo pedido. Substituir?"));
            // The person sees the link's full text and where it would go before deciding.
            QCOMPARE(question->offered(), QStringLiteral("apague o rodapé"));
            QCOMPARE(question->destination(), QStringLiteral("Vai pro projeto outro, com Codex."));
            QCOMPARE(question->replaceText(), QStringLiteral("Substituir"));
            QCOMPARE(question->keepText(), QStringLiteral("Manter o meu"));
            if (answer == QLatin1String("replace"))
                question->replace();
            else
                question->keep();
            QVERIFY(!question->asking());
            // One change when the question opened and one when it was answered.
            QCOMPARE(asked.count(), 2);
        }
        // The text, project and agent move together: after replacing, all three are the link's,
        // and after keeping, all three are the person's.
        QCOMPARE(home.prompt(), replaced ? QStringLiteral("apague o rodapé") : typed);
        QCOMPARE(home.projectName(), replaced ? other.name : project.name);
        QCOMPARE(home.profileID(), std::optional<QUuid>(replaced ? codex.id : ana.id));
        // Whatever the answer, no terminal was asked for anything. Sending remains the person's
        // own step.
        QVERIFY(terminals.calls.isEmpty());
    }

    // A newer link while the question is open takes the older one's place;
    // a plain draft link names no project, so none is announced.
    void aNewerLinkTakesTheQuestion()
    {
        HomeModel home(store.get());
        home.setPrompt(QStringLiteral("meu"));
        LinkRoutes::open(*store, QUrl(QStringLiteral("varnel://novo?pedido=primeiro&enviar=1&agente=maestro")));
        // The link names no project, so the selected one, loja, is announced.
        QCOMPARE(home.linkQuestion()->destination(), QStringLiteral("Vai pro projeto loja, com o maestro."));
        LinkRoutes::open(*store, QUrl(QStringLiteral("varnel://novo?pedido=segundo")));
        QCOMPARE(home.linkQuestion()->offered(), QStringLiteral("segundo"));
        // The older link's destination must go with it, or the question would announce a project
        // and agent that the new text did not ask for.
        QCOMPARE(home.linkQuestion()->destination(), QString());
        home.linkQuestion()->replace();
        QCOMPARE(home.prompt(), QStringLiteral("segundo"));
        // The dropped link's choices play no part; the composer is simply still in the mode it
        // started with.
        QCOMPARE(home.modeText(), QStringLiteral("maestro"));
    }

    // A link that asked to send leaves its project and agent for the draft:
    // the composer goes that way and waits for the person to send.
    void aLinkDraftTakesItsProjectAndAgent()
    {
        const Project other = makeProject(QStringLiteral("outro"));
        store->catalog().setProjects({project, other});
        store->catalog().setSelectedProjectID(project.id);
        HomeModel home(store.get());
        // The choice is left before the draft because it is the draft's arrival that makes the
        // composer take both. The other way round, the text would move in without its project and
        // agent.
        LinkIntake::of(*store).setHomeDraftChoice(other.id, codex.id);
        store->navigation().setHomeDraft(QStringLiteral("arrume o login"));
        QCOMPARE(home.prompt(), QStringLiteral("arrume o login"));
        QCOMPARE(home.projectName(), QStringLiteral("outro"));
        QCOMPARE(home.modeText(), QStringLiteral("single"));
        QCOMPARE(home.profileID(), std::optional<QUuid>(codex.id));
        // Used once: a later draft that brings no choice must not inherit this project.
        QVERIFY(!LinkIntake::of(*store).homeDraftProject());
        QVERIFY(terminals.calls.isEmpty());

        // Without an agent, the project's Maestro (into a composer emptied
        // again, so it does not ask).
        home.setPrompt(QString());
        LinkIntake::of(*store).setHomeDraftChoice(project.id, std::nullopt);
        store->navigation().setHomeDraft(QStringLiteral("planeje a semana"));
        QCOMPARE(home.projectName(), project.name);
        // The earlier draft had put the composer in single mode, so this shows that a choice
        // without an agent actively switches it back.
        QCOMPARE(home.modeText(), QStringLiteral("maestro"));
    }

    void plusMenuItems()
    {
        HomeModel home(store.get());
        PlusMenuModel *menu = home.plusMenu();
        // The testers stay attached while the menu is rebuilt below and check that the models
        // announce their row changes correctly.
        QAbstractItemModelTester items(menu->items());
        QAbstractItemModelTester recipes(menu->recipes());
        QAbstractItemModelTester times(menu->times());
        // Without GitHub and without routines those two entries are left out altogether, not shown
        // disabled.
        QCOMPARE(column(*menu->items(), "item"),
                 (QStringList{"recipe", "saved", "mention", "divider", "later"}));
        QCOMPARE(menu->help(), QStringLiteral("Receita, issue, pedido salvo e rodar depois"));
        home.setHasGitHub(true);
        ScheduledRequest routine;
        // It takes both a repeat rule and the current project's id to make this stand for one of
        // the project's routines.
        routine.projectID = project.id;
        routine.repeatRule = RepeatRule();
        store->catalog().setScheduled({routine});
        QCOMPARE(column(*menu->items(), "item"),
                 (QStringList{"recipe", "issue", "saved", "mention", "divider", "later", "routines"}));
        // Looks the row up by name on each call, because the entries that come and go shift the
        // positions of the others.
        const auto enabled = [&](const QString &name) {
            const int row = int(column(*menu->items(), "item").indexOf(name));
            return menu->items()->data(menu->items()->index(row), menu->items()->roleNames().key("enabled")).toBool();
        };
        // On an empty prompt the saved prompts can be opened, as they start with a slash at the
        // beginning, but there is nothing to run later. Once text is typed the two swap.
        QVERIFY(enabled("saved") && !enabled("later"));
        home.setPrompt("faça");
        QVERIFY(!enabled("saved") && enabled("later"));
        home.setModeText("race");
        // The prompt is still there, so it is race mode alone that rules out running later, and
        // the help text says so.
        QVERIFY(!enabled("later"));
        QCOMPARE(menu->help(), QStringLiteral("Receita, issue, pedido salvo (disputa e equipe não dão pra agendar)"));

        home.setPrompt("  ");
        menu->trigger("saved");
        // Blanks count as empty and are replaced, so the slash is the first character and opens
        // the list of shortcuts.
        QCOMPARE(home.prompt(), QStringLiteral("/"));
        QCOMPARE(home.popups()->kind(), QStringLiteral("slash"));
        menu->chooseRecipe(Recipe::all().at(1).id);
        // The recipe at index 1 is found checked in row 2, since the menu has one row ahead of the
        // recipes.
        QCOMPARE(column(*menu->recipes(), "checked").indexOf("true"), 2);
        menu->trigger("routines");
        QVERIFY(store->navigation().showingRoutines());
        // Without any usage known, only the fixed times.
        menu->rebuild();
        QVERIFY(!column(*menu->times(), "text").join(' ').contains(QStringLiteral("limite")));
        QVERIFY(menu->times()->count() >= 2);
    }

    void runLaterOffersTheLimitRenewalOfTheModesAgent()
    {
        const QDateTime now(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::systemTimeZone());
        HomeModel home(store.get());
        home.clock = [now] { return now; };
        UsageInfo usage;
        // The window renews 7200 seconds after the fixed clock, at 12:00, and that moment is
        // offered as a time to run.
        usage.shortWindow = UsageWindow{90, now.addSecs(7200)};
        // The Maestro's agent is the first enabled profile: Claude.
        store->live().setUsage({{claude.id, usage}});
        home.plusMenu()->rebuild();
        // The renewal time comes before the fixed ones. Its text is built with the same function
        // and the same clock, so the comparison does not hang on the wording.
        QCOMPARE(column(*home.plusMenu()->times(), "text"),
                 (QStringList{QStringLiteral("Quando o limite renovar (") + UsageInfo::resetText(now.addSecs(7200), now)
                                  + QStringLiteral(")"),
                              "Daqui a 1 hora", "Hoje às 22h", "Amanhã às 7h"}));
        // In single mode the chosen agent's usage counts: Codex has none.
        home.setModeText("single");
        home.setProfileID(codex.id);
        home.plusMenu()->rebuild();
        // Claude's usage is still known to the store but no longer matters, so the renewal entry
        // is gone.
        QCOMPARE(column(*home.plusMenu()->times(), "text"), (QStringList{"Daqui a 1 hora", "Hoje às 22h", "Amanhã às 7h"}));
        home.setPrompt("rode");
        // The number is a position in the list as last rebuilt: without the renewal entry, 2 is
        // the third fixed time, tomorrow at 7.
        home.plusMenu()->runLater(2);
        QCOMPARE(store->catalog().scheduled().first().label, QStringLiteral("Amanhã às 7h"));
        QVERIFY(!store->catalog().scheduled().first().useMaestro);
    }

    // The views make the model in QML over the app's store and bind to it.
    void viewsBindToItInQml()
    {
        // A model made in QML is given no store by the test, so the shared one has to be in place
        // before the component is created.
        AppStore::setShared(store.get());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The properties of the root mirror nested values of the model, so the checks below go
        // through real bindings and not through the C++ getters.
        component.setData(R"(
            import QtQuick
            import Varnel.Screens
            Item {
                property HomeModel home: HomeModel { mode: "race"; prompt: "@" }
                property string kind: home.popups.kind
                property int mentions: home.popups.mentions.count
                property int items: home.plusMenu.items.count
                property int racers: home.raceAgents.count
                property string placeholder: home.placeholder
                property string line: home.modeLine
            })",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("kind").toString(), QStringLiteral("mention"));
        // The lone "@" matches every profile of setUpStore(), which makes three.
        QCOMPARE(root->property("mentions").toInt(), 3);
        QCOMPARE(root->property("items").toInt(), 5);
        // Setting the mode from QML fills in the default racers just as setModeText() does.
        QCOMPARE(root->property("racers").toInt(), 2);
        QCOMPARE(root->property("placeholder").toString(), QStringLiteral("O mesmo pedido vai pra 2 agentes…"));
        QVERIFY(root->property("line").toString().startsWith(QStringLiteral("Cada um trabalha")));
        // The QML tree goes first: its model still uses the store, and it must also be gone before
        // the engine that made it.
        root.reset();
        AppStore::setShared(nullptr);
    }

    void listModelsFollowTheChoices()
    {
        HomeModel home(store.get());
        QAbstractItemModelTester race(home.raceAgents());
        QAbstractItemModelTester stages(home.teamStages());
        QAbstractItemModelTester choices(home.agentChoices());
        home.setModeText("race");
        QCOMPARE(column(*home.raceAgents(), "name"), (QStringList{"Claude", "Codex"}));
        home.toggleRaceProfile(idText(ana.id));
        // The second toggle undoes the first, so the two racers are back in their old order.
        home.toggleRaceProfile(idText(ana.id));
        QCOMPARE(column(*home.raceAgents(), "name"), (QStringList{"Claude", "Codex"}));
        home.toggleRaceProfile(idText(ana.id));
        const AgentProfile fourth = agent("Dani", AgentKind::gemini);
        store->catalog().setProfiles({claude, codex, ana, fourth});
        home.toggleRaceProfile(idText(fourth.id));
        // Ana took the third and last place. The toggle for Dani is ignored and does not push
        // anyone out.
        QCOMPARE(column(*home.raceAgents(), "name"), (QStringList{"Claude", "Codex", "Ana"}));
        // One entry for each profile in the catalog, with Dani shown as not taking part.
        QCOMPARE(column(*home.agentChoices(), "inRace"), (QStringList{"true", "true", "true", "false"}));
        home.setModeText("team");
        QCOMPARE(column(*home.teamStages(), "title"),
                 (QStringList{"1. planeja: Claude", "2. implementa: Codex", "3. revisa: Claude"}));
        // Stages count from 0, so this is the second one, shown as "2. implementa". The other two
        // keep their agent.
        home.setTeamProfile(1, idText(ana.id));
        QCOMPARE(column(*home.teamStages(), "name"), (QStringList{"Claude", "Ana", "Claude"}));
        store->catalog().setProfiles({codex, ana});
        // The stages keep the ids they were given. With Claude out of the catalog both of its
        // stages show a question mark, and no other agent is quietly put in its place.
        QCOMPARE(column(*home.teamStages(), "name"), (QStringList{"?", "Ana", "?"}));
    }
};

QTEST_MAIN(TestHomeModel)
#include "tst_homemodel.moc"
