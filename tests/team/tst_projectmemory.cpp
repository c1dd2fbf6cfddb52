// The project memory: entries agents add with `varnel memory add` (made
// safe and kept short), the block every new agent of the project gets with
// its first request, and the lines the person sees and can take out.

#include "support/FakeStoreServices.h"
#include "support/BridgeRun.h"
#include "store/StoreTestEnv.h"

#include "Channels/BridgeCommands.h"
#include "Team/TeamTaskRequests.h"
#include "Lifecycle/TaskCreation.h"
#include "Team/ProjectMemory.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

const QString kBlock = QStringLiteral("Convenções e decisões deste projeto (memória do Varnel; siga sempre):\n");

std::optional<QString> optionalText(const QVariant &v)
{
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

} // namespace

class TestProjectMemory : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> m_store;
    Project m_project, m_other;

    void setMemory(const QUuid &project, const std::optional<QString> &memory)
    {
        m_store->catalog().editProjects([&](QList<Project> &projects) {
            for (Project &p : projects)
                if (p.id == project)
                    p.memory = memory;
        });
    }

    std::optional<QString> memoryOf(const QUuid &project) const { return m_store->project(project)->memory; }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        m_store = std::make_unique<AppStore>();
        m_project = makeProject(QStringLiteral("loja"));
        m_other = makeProject(QStringLiteral("blog"));
        m_store->catalog().setProjects({m_project, m_other});
    }

    void cleanup()
    {
        m_store.reset();
    }

    void addMemory_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QVariant>("after");
        const QVariant unset;
        QTest::newRow("a list line") << unset << "usamos pnpm" << QVariant("- usamos pnpm");
        QTest::newRow("blank memory") << QVariant(" \n\t\n") << "usamos pnpm" << QVariant("- usamos pnpm");
        QTest::newRow("appended") << QVariant("- usamos pnpm") << "  nada de any \n"
                                  << QVariant("- usamos pnpm\n- nada de any");
        QTest::newRow("a dash stays as written") << QVariant("- a") << "-nada de any" << QVariant("- a\n-nada de any");
        QTest::newRow("duplicate") << QVariant("x\n- usamos pnpm\ny") << "usamos pnpm"
                                   << QVariant("x\n- usamos pnpm\ny");
        QTest::newRow("blank ends trimmed first") << QVariant("\n\n- a\n\n") << "b" << QVariant("- a\n- b");
        QTest::newRow("several lines, whole") << QVariant("- usamos pnpm") << "usamos pnpm\nsempre"
                                              << QVariant("- usamos pnpm\n- usamos pnpm\nsempre");
        QTest::newRow("blank entry") << QVariant("- a") << " \n " << QVariant("- a");
        QTest::newRow("blank entry, unset memory") << unset << "" << unset;
        // What an agent writes is cleaned before anyone else's agent reads it.
        QTest::newRow("escape sequences lose their escape")
            << unset << "usamos\x1b[31m pnpm\x07\x7f" << QVariant("- usamos[31m pnpm");
        QTest::newRow("C1 controls dropped") << unset << QString::fromUtf8("a\xc2\x9b" "b") << QVariant("- ab");
        QTest::newRow("direction overrides dropped")
            << unset << QString::fromUtf8("usamos \xe2\x80\xaepnpm\xe2\x81\xa6") << QVariant("- usamos pnpm");
        QTest::newRow("line breaks made plain") << unset << "a\r\nb\rc\u2028d" << QVariant("- a\nb\nc\nd");
        QTest::newRow("tabs made blanks") << unset << "a\tb" << QVariant("- a b");
        QTest::newRow("only controls") << QVariant("- a") << "\x1b\x07" << QVariant("- a");
    }

    // Saving and the Maestro's instruction files follow every change, and
    // only a change.
    void addMemory()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, entry);
        QFETCH(QVariant, after);
        QTemporaryDir maestroFolder;
        TaskItem maestro = makeTask(m_project.id, QStringLiteral("maestro"), TaskStatus::idle);
        maestro.maestroFlag = true;
        maestro.worktree = maestroFolder.path();
        m_store->setTasks({maestro});
        fakeAccounts(*m_store).maestroBrief = [](const Project &p, const QList<AgentProfile> &,
                                              const std::optional<AgentProfile> &) {
            return QStringLiteral("# Maestro\n") + p.memory.value_or(QStringLiteral("(vazia)"));
        };
        setMemory(m_project.id, optionalText(before));

        const ProjectMemory::Added added = ProjectMemory::addMemory(*m_store, m_project.id, entry);

        const bool changes = before != after;
        QCOMPARE(added, changes ? ProjectMemory::Added::added : ProjectMemory::Added::unchanged);
        QCOMPARE(memoryOf(m_project.id), optionalText(after));
        QCOMPARE(memoryOf(m_other.id), std::optional<QString>());
        m_store->waitForWrites();
        QCOMPARE(QFile::exists(statePath()), changes);
        QFile brief(maestroFolder.filePath(QStringLiteral("CLAUDE.md")));
        QCOMPARE(brief.exists(), changes);
        if (changes) {
            QVERIFY(brief.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(brief.readAll()), "# Maestro\n" + after.toString());
        }
    }

    void unknownProjectChangesNothing()
    {
        QCOMPARE(ProjectMemory::addMemory(*m_store, QUuid::createUuid(), QStringLiteral("usamos pnpm")),
                 ProjectMemory::Added::unchanged);
        m_store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
    }

    // An agent cannot flood what every later agent is told.
    void sizeCaps()
    {
        const QString longest = QString(ProjectMemory::maxEntryChars - 2, QLatin1Char('a'));
        QCOMPARE(ProjectMemory::addMemory(*m_store, m_project.id, longest), ProjectMemory::Added::added);
        QCOMPARE(ProjectMemory::addMemory(*m_store, m_project.id, longest + QLatin1Char('b')),
                 ProjectMemory::Added::tooLong);
        QVERIFY(ProjectMemory::refusal(ProjectMemory::Added::tooLong));

        setMemory(m_project.id, QString(ProjectMemory::maxMemoryChars - 10, QLatin1Char('x')));
        QCOMPARE(ProjectMemory::addMemory(*m_store, m_project.id, QStringLiteral("1234567")),
                 ProjectMemory::Added::added); // newline + "- " + 7 = 10
        const QString full = *memoryOf(m_project.id);
        QCOMPARE(full.size(), ProjectMemory::maxMemoryChars);
        QCOMPARE(ProjectMemory::addMemory(*m_store, m_project.id, QStringLiteral("b")), ProjectMemory::Added::full);
        QCOMPARE(*memoryOf(m_project.id), full);
        QVERIFY(ProjectMemory::refusal(ProjectMemory::Added::full));
        QVERIFY(!ProjectMemory::refusal(ProjectMemory::Added::added));
        QVERIFY(!ProjectMemory::refusal(ProjectMemory::Added::unchanged));
    }

    void withMemory_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QVariant>("memory");
        QTest::addColumn<QString>("expected");
        const QVariant memory("\n- usamos pnpm\n");
        const QString block = kBlock + "- usamos pnpm";
        QTest::newRow("codex") << int(AgentKind::codex) << "faça x" << memory << "faça x\n\n" + block;
        QTest::newRow("gemini") << int(AgentKind::gemini) << "faça x" << memory << "faça x\n\n" + block;
        QTest::newRow("opencode") << int(AgentKind::opencode) << "faça x" << memory << "faça x\n\n" + block;
        QTest::newRow("custom") << int(AgentKind::custom) << "faça x" << memory << "faça x\n\n" + block;
        QTest::newRow("shell") << int(AgentKind::shell) << "faça x" << memory << "faça x\n\n" + block;
        QTest::newRow("prompt kept untrimmed") << int(AgentKind::codex) << " faça x\n" << memory
                                               << " faça x\n\n\n" + block;
        QTest::newRow("claude unchanged") << int(AgentKind::claude) << "faça x" << memory << "faça x";
        QTest::newRow("empty prompt stays empty") << int(AgentKind::codex) << " \n" << memory << " \n";
        QTest::newRow("blank memory") << int(AgentKind::codex) << "faça x" << QVariant(" \n\t") << "faça x";
        QTest::newRow("no memory") << int(AgentKind::codex) << "faça x" << QVariant() << "faça x";
    }

    void withMemory()
    {
        QFETCH(int, agent);
        QFETCH(QString, prompt);
        QFETCH(QVariant, memory);
        QFETCH(QString, expected);
        Project p = m_project;
        p.memory = optionalText(memory);
        QCOMPARE(ProjectMemory::withMemory(prompt, p, AgentKind(agent)), expected);
    }

    // A new task gets its own project's memory, never another project's,
    // made for real in a git repository.
    void aNewTaskGetsItsOwnProjectsMemory()
    {
        TempGitRepo repo;
        FakeTerminals terminals;
        TeamTaskRequests requests(*m_store);
        TaskRequests::install(&requests);
        m_store->catalog().editProjects([&](QList<Project> &projects) {
            projects[0].path = repo.path();
            projects[0].memory = QStringLiteral("- usamos pnpm");
            projects[1].memory = QStringLiteral("- segredo do blog");
        });
        std::optional<TaskItem> made;
        const Project project = *m_store->project(m_project.id);
        const QString title("Login");
        const QString request("corrija o login");
        auto job = [&]() -> QCoro::Task<> {
            made = co_await TaskCreation::makeTask(m_store.get(), project, title, AgentKind::codex, std::nullopt,
                                                   request, std::nullopt, std::nullopt, false);
        };
        job();
        QVERIFY(QTest::qWaitFor([&] { return made.has_value(); }, 60000));
        const QString expected = QStringLiteral("corrija o login\n\n") + kBlock + QStringLiteral("- usamos pnpm");
        QCOMPARE(made->initialPrompt, std::optional<QString>(expected));
        QCOMPARE(made->pendingPrompt, std::optional<QString>(expected));
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened.first().second, std::optional<QString>(expected));
    }

    // Through the command bridge: the calling task's project gets the
    // entry, and a refused entry is told as not kept.
    void fromAnAgent()
    {
        FakeTerminals terminals;
        TaskItem mine = makeTask(m_project.id, QStringLiteral("carrinho"), TaskStatus::running);
        TaskItem theirs = makeTask(m_other.id, QStringLiteral("post"), TaskStatus::running);
        m_store->setTasks({mine, theirs});
        StoreProjectMemory memory(*m_store);
        BridgeCommands commands(*m_store);
        commands.services().memory = &memory;

        QCOMPARE(runCommand(commands, "memory", {{"text", "usamos pnpm"}}, mine.id),
                 (CommandReply{true, "Anotado na memória do projeto loja. Todo agente novo recebe isso."}));
        QCOMPARE(memoryOf(m_project.id), std::optional<QString>("- usamos pnpm"));
        QCOMPARE(memoryOf(m_other.id), std::optional<QString>());
        QCOMPARE(runCommand(commands, "memory", {}, theirs.id),
                 (CommandReply{true, "A memória do projeto está vazia. Registre com: varnel memory add \"<convenção ou "
                                     "decisão>\""}));
        QCOMPARE(runCommand(commands, "memory", {}, mine.id), (CommandReply{true, "- usamos pnpm"}));

        const CommandReply tooLong =
            runCommand(commands, "memory", {{"text", QString(ProjectMemory::maxEntryChars + 1, QLatin1Char('a'))}}, mine.id);
        QVERIFY(!tooLong.ok);
        QCOMPARE(tooLong.text, *ProjectMemory::refusal(ProjectMemory::Added::tooLong));
        QCOMPARE(memoryOf(m_project.id), std::optional<QString>("- usamos pnpm"));
    }
};

QTEST_GUILESS_MAIN(TestProjectMemory)
#include "tst_projectmemory.moc"
