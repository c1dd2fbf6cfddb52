// Team recipes, their default agents, the stage prompts of a pipeline, and
// the requests a race or a pipeline refuses before anything starts.

#include "store/StoreTestEnv.h"

#include "Model/PlanFirst.h"
#include "Team/TeamRecipe.h"
#include "Team/TeamStarts.h"

#include <QtTest>

using namespace StoreTest;

namespace {

// Builds an in-memory profile. The tests compare agents by the id that ofKind() gives the profile,
// or by this name.
AgentProfile agent(const QString &name, AgentKind kind, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    p.enabled = enabled;
    return p;
}

// Builds a pipeline standing at stage `index` of the three-stage recipe, so 0 is the plan and 2
// the review. The first field of each stage is a fresh random id that matches no profile, so the
// prompt tests need neither a store nor agents.
Pipeline pipelineAt(qint64 index)
{
    Pipeline p;
    const TeamRecipe recipe = *TeamRecipe::byId("plan-build-review");
    for (const TeamRecipe::Stage &s : recipe.stages)
        p.stages.append(PipelineStage{QUuid::createUuid(), s.role, s.instruction});
    p.index = index;
    p.request = QStringLiteral("adicione busca");
    return p;
}

} // namespace

class TestTeamStarts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, and init() before each test and each data
    // row.
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void recipesInOrder()
    {
        QStringList ids, titles;
        for (const TeamRecipe &r : TeamRecipe::all()) {
            ids.append(r.id);
            titles.append(r.title);
        }
        QCOMPARE(ids, (QStringList{"plan-build-review", "build-review", "build-tests"}));
        QCOMPARE(titles.first(), QStringLiteral("Planeja → implementa → revisa"));
        const TeamRecipe full = *TeamRecipe::byId("plan-build-review");
        const TeamRecipe shortOne = *TeamRecipe::byId("build-review");
        // mid(1) drops the planning stage: what is left must equal the short recipe in every
        // compared field, so a change to one recipe's build or review stage has to be made in the
        // other too.
        QCOMPARE(shortOne.stages, full.stages.mid(1));
        for (const TeamRecipe &r : TeamRecipe::all())
            for (const TeamRecipe::Stage &s : r.stages)
                QVERIFY(s.instruction.startsWith(QStringLiteral("Etapa de ")));
        QVERIFY(!TeamRecipe::byId("nada"));
    }

    void defaultTeam_data()
    {
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QString>("profiles"); // name:kind[:off]
        QTest::addColumn<QStringList>("expected");
        // A is switched off and T is a shell, so only B and C can be picked. Planning and review
        // then go to C, the Claude left, and building goes to B, the Codex.
        const QString mixed = "A:claude:off,T:shell,B:codex,C:claude";
        QTest::newRow("preferred kinds") << "plan-build-review" << mixed << QStringList{"C", "B", "C"};
        QTest::newRow("build and tests") << "build-tests" << mixed << QStringList{"B", "C"};
        QTest::newRow("one agent for all") << "plan-build-review" << "G:gemini" << QStringList{"G", "G", "G"};
        // With no usable agent the team is empty, not a list with gaps.
        QTest::newRow("only terminals") << "build-review" << "T:shell,A:claude:off" << QStringList{};
        // With no Claude to review, X takes both stages: the list order decides, and Y is not
        // brought in for variety.
        QTest::newRow("first of two codex") << "build-review" << "X:codex,Y:codex" << QStringList{"X", "X"};
    }

    void defaultTeam()
    {
        QFETCH(QString, recipe);
        QFETCH(QString, profiles);
        QFETCH(QStringList, expected);
        QList<AgentProfile> list;
        for (const QString &entry : profiles.split(',')) {
            const QStringList parts = entry.split(':');
            // A third part of any text switches the agent off: "A:claude:off" splits into 3 parts,
            // "B:codex" into 2.
            list.append(agent(parts.at(0), *agentKindFromRaw(parts.at(1)), parts.size() < 3));
        }
        QStringList names;
        const TeamRecipe chosen = *TeamRecipe::byId(recipe);
        // Ids become names in stage order. An id that matches no profile adds no name, so the
        // comparison fails on the shorter list.
        for (const QUuid &id : TeamStarts::defaultTeam(list, chosen.stages))
            for (const AgentProfile &p : list)
                if (p.id == id)
                    names.append(p.name);
        QCOMPARE(names, expected);
    }

    void stagePrompts()
    {
        const QString first = TeamStarts::stagePrompt(pipelineAt(0), QStringLiteral("ignorada"));
        QVERIFY(first.startsWith(QStringLiteral("[Etapa 1 de 3 · planeja] Etapa de planejamento:")));
        QVERIFY(first.contains(QStringLiteral("\n\nPedido: adicione busca")));
        QVERIFY(!first.contains(QStringLiteral("respondeu")));
        QVERIFY(first.endsWith(QStringLiteral("(Quando terminar, resuma o que fez: o Varnel passa a sua resposta pra "
                                              "próxima etapa.)")));

        // The outer spaces must go before counting: 2999 letters plus the accented one make 3000,
        // and "b" falls off. The accented letter is followed by a combining mark, so a cut by
        // QChar would lose that mark.
        const QString reply = QStringLiteral("  ") + QString(2999, QLatin1Char('a')) + QStringLiteral("é\u0301b  ");
        const QString last = TeamStarts::stagePrompt(pipelineAt(2), reply);
        QVERIFY(last.startsWith(QStringLiteral("[Etapa 3 de 3 · revisa] ")));
        // Cut at 3000 whole characters: the accented letter stays whole.
        QVERIFY(last.endsWith(QStringLiteral("O que a etapa anterior (implementa) respondeu:\n")
                              + QString(2999, QLatin1Char('a')) + QStringLiteral("é\u0301")));
        // A reply of blanks only counts as no reply, so the heading for it is left out.
        QVERIFY(!TeamStarts::stagePrompt(pipelineAt(1), QStringLiteral(" \n ")).contains(QStringLiteral("respondeu")));
    }

    void planFirstHelp()
    {
        QCOMPARE(PlanFirst::help(std::nullopt),
                 QStringLiteral("O agente escreve um plano e espera você aprovar antes de editar."));
        QVERIFY(PlanFirst::help(AgentKind::claude).startsWith(QStringLiteral("O Claude abre no modo plano")));
        QCOMPARE(PlanFirst::help(AgentKind::opencode),
                 QStringLiteral("OpenCode não tem modo plano: o pedido ganha uma instrução pra escrever o plano e "
                                "esperar. Você aprova respondendo no terminal."));
    }

    void refusalsStartNothing()
    {
        AppStore store;
        const Project p = makeProject(QStringLiteral("loja"));
        store.catalog().setProjects({p});
        const AgentProfile a = agent("A", AgentKind::claude), b = agent("B", AgentKind::codex);
        store.catalog().setProfiles({a, b});
        // Each refused call has one thing wrong and the rest valid: here an unknown project, next
        // a race with a single agent.
        QVERIFY(!TeamStarts::createRace(store, QUuid::createUuid(), "x", {a, b}));
        QVERIFY(!TeamStarts::createRace(store, p.id, "x", {a}));
        const TeamRecipe recipe = *TeamRecipe::byId("build-review");
        // Two stages need two agents: first one id is missing, then one id is unknown, then the
        // project is.
        QVERIFY(!TeamStarts::startPipeline(store, p.id, "x", recipe, {a.id}));
        QVERIFY(!TeamStarts::startPipeline(store, p.id, "x", recipe, {QUuid::createUuid(), b.id}));
        QVERIFY(!TeamStarts::startPipeline(store, QUuid::createUuid(), "x", recipe, {a.id, b.id}));
        // A refusal has to come before any work: no creation under way and no task left in the
        // store.
        QVERIFY(!store.live().creating());
        QVERIFY(store.tasks().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTeamStarts)
#include "tst_teamstarts.moc"
