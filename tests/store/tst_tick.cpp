// The one-second tick's cadences (driven by calling tick() directly), the
// start-up sequence, and the refreshes of usage, plans and briefs.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeStoreServices.h"
#include "support/FakeTerminals.h"

#include "Store/EventOffsets.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {
AgentSearch searchFinding(const QList<AgentSearch::Found> &found)
{
    AgentSearch search;
    search.found = found;
    return search;
}
} // namespace

class TickTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    QStringList log;

    // The fakes append to log as the store calls them, so one list shows the order of the work as
    // well as what was done. Cases replace single fakes afterwards; the rest keep recording.
    void recordTickWork()
    {
        FakeStoreServices &s = fakeServices(*store);
        s.readEvents = [this](const TaskItem &t) { log.append(QStringLiteral("events ") + t.title); };
        s.pollCodex = [this](const TaskItem &t) {
            log.append(QStringLiteral("codex ") + t.title);
            // The answer decides whether tick() also checks the task for idleness: true for the
            // codex task, which then gets no idle check, false for the gemini one, which does.
            return t.agent == AgentKind::codex && t.title == QStringLiteral("codexFound");
        };
        s.checkIdle = [this](const TaskItem &t) { log.append(QStringLiteral("idle ") + t.title); };
        s.checkTrustPrompt = [this](const TaskItem &t) { log.append(QStringLiteral("trust ") + t.title); };
        s.deliverWakes = [this] { log.append(QStringLiteral("wakes")); };
        s.runDueSchedules = [this] { log.append(QStringLiteral("schedules")); };
        s.checkBudgets = [this] { log.append(QStringLiteral("budgets")); };
        s.watchPullRequests = [this] { log.append(QStringLiteral("prs")); };
        // Adds nothing to log: the reads may finish after tick() has returned, which is why
        // cadences() waits for its count, so an entry here would have no fixed place in the
        // compared lists.
        s.readUsage = [this](const AgentProfile &) {
            return std::optional<UsageInfo>();
        };
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        log.clear();
        store = std::make_unique<AppStore>();
        recordTickWork();
    }

    // Qt Test also runs this after a failed case, so the store is gone before the next
    // resetCase().
    void cleanup() { store.reset(); }

    // Whole lists are compared, so they also prove what is absent: nothing for the archived task,
    // no idle check where codex polling succeeded. Each task's work is finished before the next
    // task's starts, and wakes, schedules and budgets follow all the tasks.
    void perTaskWorkByKind()
    {
        const QUuid p = QUuid::createUuid();
        TaskItem claude = makeTask(p, QStringLiteral("claude"));
        TaskItem codex = makeTask(p, QStringLiteral("codexFound"));
        codex.agent = AgentKind::codex;
        TaskItem gemini = makeTask(p, QStringLiteral("gemini"));
        gemini.agent = AgentKind::gemini;
        TaskItem archived = makeTask(p, QStringLiteral("archived"));
        archived.archived = true;
        store->setTasks({claude, codex, gemini, archived});

        store->tick();
        QCOMPARE(log, (QStringList{QStringLiteral("events claude"), QStringLiteral("codex codexFound"),
                                   QStringLiteral("codex gemini"), QStringLiteral("idle gemini"),
                                   QStringLiteral("wakes"), QStringLiteral("schedules"),
                                   QStringLiteral("budgets")}));
        // Cleared so that the second tick stands alone. It differs from the first by the trust
        // checks, which come after the other work of each task.
        log.clear();
        store->tick();
        QCOMPARE(log, (QStringList{QStringLiteral("events claude"), QStringLiteral("trust claude"),
                                   QStringLiteral("codex codexFound"), QStringLiteral("trust codexFound"),
                                   QStringLiteral("codex gemini"), QStringLiteral("idle gemini"),
                                   QStringLiteral("trust gemini"), QStringLiteral("wakes"),
                                   QStringLiteral("schedules"), QStringLiteral("budgets")}));
    }

    void cadences()
    {
        int usageReads = 0;
        AgentProfile profile;
        store->catalog().setProfiles({profile});
        fakeServices(*store).readUsage = [&usageReads](const AgentProfile &) {
            ++usageReads;
            return std::optional<UsageInfo>();
        };
        // Starts at 1 to run level with tickCount(): pull requests are due at 60 and 120, and the
        // check holds their absence on the other 118 ticks too.
        for (int i = 1; i <= 120; ++i) {
            log.clear();
            store->tick();
            QCOMPARE(store->tickCount(), i);
            QCOMPARE(log.contains(QStringLiteral("prs")), i % 60 == 0);
            if (i == 60) // after the budget check of the same tick
                QCOMPARE(log.last(), QStringLiteral("prs"));
        }
        // Two refreshes in 120 ticks, with one profile to read in each. The reads needn't have
        // finished when the loop ends, so the count is retried until it fits.
        QTRY_COMPARE(usageReads, 2);
    }

    // Each tick's event reading moves the offset to 99, so the number in the file tells when it
    // was captured: 42 if before the reading of that tick, 99 if after, or if a later tick had
    // written it again.
    void offsetsSavedEveryFifthTickAsTheyWereBeforeIt()
    {
        const QUuid id = QUuid::createUuid();
        store->setEventOffset(id, 42);
        fakeServices(*store).readEvents = [this, id](const TaskItem &) { store->setEventOffset(id, 99); };
        store->setTasks({makeTask(QUuid::createUuid(), QStringLiteral("a"))});
        for (int i = 0; i < 4; ++i)
            store->tick();
        store->saveOffsetsNow(); // waits for writes already queued
        // Ticks 1 to 4 have left 99. With 42 back in place and the file gone, tick 5 is the one
        // that has to create it, and it must save 42 before its own reading sets 99; ticks 6 to 8
        // must leave the file alone.
        store->setEventOffset(id, 42);
        QFile::remove(EventOffsets::path());
        for (int i = 0; i < 4; ++i)
            store->tick(); // ticks 5..8
        store->gitQueue(); // keep the store alive while the file thread writes
        QTRY_VERIFY(QFile::exists(EventOffsets::path()));
        QTRY_COMPARE(EventOffsets::load().value(id), quint64(42));
    }

    void usageIsReplacedOnlyWhenItChanged()
    {
        AgentProfile a;
        AgentProfile b;
        store->catalog().setProfiles({a, b});
        UsageInfo info;
        info.week = UsageWindow{40.0, std::nullopt};
        fakeServices(*store).readUsage = [&](const AgentProfile &p) {
            // Profile b has no usage, so it must be missing from the map rather than present with
            // an empty entry; the comparison with keys() below checks that.
            return p.id == a.id ? std::optional<UsageInfo>(info) : std::nullopt;
        };
        QSignalSpy spy(store.get(), &AppStore::usageChanged);
        store->refreshUsage();
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(store->live().usage().keys(), QList<QUuid>{a.id});
        store->refreshUsage();
        // No signal is expected, so there is nothing to wait for; the pause gives the second
        // refresh time to deliver a wrong one.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    void refreshPlansKeepsTypedAccountsAndSavesOnChange()
    {
        AgentProfile typed;
        typed.account = QStringLiteral("eu@exemplo.com");
        AgentProfile empty;
        store->catalog().setProfiles({typed, empty});
        // The same answer for both profiles: the account is filled in where it was empty and left
        // alone where one was typed, while the plan is taken even beside a typed account.
        fakeServices(*store).detectPlan = [](const AgentProfile &) {
            return AgentAccounts::PlanInfo{QStringLiteral("Max"), QStringLiteral("outro@exemplo.com")};
        };
        store->refreshPlans();
        QCOMPARE(store->catalog().profiles()[0].account, QStringLiteral("eu@exemplo.com"));
        QCOMPARE(store->catalog().profiles()[0].plan, QStringLiteral("Max"));
        QCOMPARE(store->catalog().profiles()[1].account, QStringLiteral("outro@exemplo.com"));
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));
        // The first save is on disk by now, so with the file removed its return would mean that
        // the second refresh saved again.
        QFile::remove(statePath());
        store->refreshPlans(); // nothing new: nothing saved
        store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
    }

    void maestroBriefsGoIntoLiveMaestroFolders()
    {
        QTemporaryDir work;
        Project p = makeProject(QStringLiteral("p"));
        TaskItem m = makeTask(p.id, QStringLiteral("m"));
        m.maestroFlag = true;
        m.worktree = work.path();
        TaskItem archived = m;
        archived.id = QUuid::createUuid();
        archived.archived = true;
        archived.worktree = work.filePath(QStringLiteral("old"));
        // The folder has to exist: otherwise the missing CLAUDE.md at the end would prove nothing
        // about archived tasks.
        QDir().mkpath(archived.worktree);
        store->catalog().setProjects({p});
        store->setTasks({m, archived});
        fakeServices(*store).maestroBrief = [](const Project &project, const QList<AgentProfile> &,
                                            const std::optional<AgentProfile> &) {
            return QStringLiteral("# Maestro de ") + project.name;
        };
        store->refreshMaestroBriefs();
        for (const char *name : {"CLAUDE.md", "AGENTS.md", "GEMINI.md"}) {
            QFile f(work.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("# Maestro de p"));
        }
        QVERIFY(!QFile::exists(QDir(archived.worktree).filePath(QStringLiteral("CLAUDE.md"))));
    }

    // The Maestro's agent writes in its folder: a link it plants there is
    // replaced by the brief, never written through.
    void maestroBriefNeverFollowsAPlantedLink()
    {
        QTemporaryDir work, outside;
        const QString target = outside.filePath(QStringLiteral("bashrc"));
        {
            // The block closes the file, so its text is on disk before the link is made and the
            // brief is written.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("export PATH=/usr/bin\n");
        }
        QVERIFY(QFile::link(target, work.filePath(QStringLiteral("CLAUDE.md"))));
        Project p = makeProject(QStringLiteral("p"));
        TaskItem m = makeTask(p.id, QStringLiteral("m"));
        m.maestroFlag = true;
        m.worktree = work.path();
        store->catalog().setProjects({p});
        store->setTasks({m});
        fakeServices(*store).maestroBrief = [](const Project &, const QList<AgentProfile> &,
                                            const std::optional<AgentProfile> &) { return QStringLiteral("# Maestro"); };
        store->refreshMaestroBriefs();
        // Three things are needed together: an unchanged target rules out writing through the
        // link, a plain file rules out a link left in place, and the text rules out a brief that
        // was simply skipped.
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("export PATH=/usr/bin\n"));
        QVERIFY(!QFileInfo(work.filePath(QStringLiteral("CLAUDE.md"))).isSymLink());
        QFile brief(work.filePath(QStringLiteral("CLAUDE.md")));
        QVERIFY(brief.open(QIODevice::ReadOnly));
        QCOMPARE(brief.readAll(), QByteArray("# Maestro"));
    }

    void startUpRunsInOrder()
    {
        Project p = makeProject(QStringLiteral("p"));
        AgentProfile profile;
        {
            // A second store writes the state that start() will find, and it is destroyed before
            // that. The saved profile matters: with one present, start-up doesn't look for agents,
            // so "detect" must not turn up in the log.
            AppStore writer;
            writer.catalog().setProjects({p});
            writer.catalog().setProfiles({profile});
            writer.save();
        }
        FakeStoreServices &s = fakeServices(*store);
        s.writeHookScript = [this] { log.append(QStringLiteral("hook")); };
        s.writeStatusLineScript = [this] { log.append(QStringLiteral("statusline")); };
        FakeTerminals terminals;
        // The fake terminals write to the same list; "live" and "reattach" come from them, so
        // their place among the other steps is checked too.
        terminals.log = &log;
        s.detectAgents = [this] {
            log.append(QStringLiteral("detect"));
            return AgentSearch();
        };
        s.detectPlan = [this](const AgentProfile &) {
            log.append(QStringLiteral("plans"));
            return AgentAccounts::PlanInfo();
        };
        s.reloadWallpaper = [this] { log.append(QStringLiteral("wallpaper")); };
        store->start(false);
        QCOMPARE(log, (QStringList{QStringLiteral("hook"), QStringLiteral("statusline"),
                                   QStringLiteral("live"), QStringLiteral("reattach"), QStringLiteral("plans"),
                                   QStringLiteral("wallpaper")}));
        QVERIFY(QDir(home()).exists(QStringLiteral("events")));
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(p.id));
    }

    void firstStartDetectsAgents()
    {
        fakeServices(*store).detectAgents = [] {
            // Codex comes first in the answer so that the order of the profiles can be checked and
            // the Maestro can't be right merely by being the first profile.
            return searchFinding({{AgentKind::codex, QStringLiteral("/u/codex"), QStringLiteral("0.9"),
                                   AgentSearch::Source::loginShell},
                                  {AgentKind::claude, QStringLiteral("/a/claude"), QStringLiteral("2.0"),
                                   AgentSearch::Source::application}});
        };
        // No state is saved yet, so start() has no profiles to load and runs the detection, whose
        // result comes in later.
        store->start(false);
        QTRY_VERIFY(!store->live().detecting());
        QCOMPARE(store->catalog().profiles().size(), 2);
        QCOMPARE(store->catalog().profiles()[0].name, QStringLiteral("Codex"));
        QCOMPARE(store->catalog().profiles()[0].strengths, QStringLiteral("implementar tarefas bem definidas, testes"));
        QCOMPARE(store->catalog().profiles()[1].version, QStringLiteral("2.0"));
        // The Maestro is the first Claude profile.
        QCOMPARE(store->catalog().maestroProfileID(), std::optional<QUuid>(store->catalog().profiles()[1].id));
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));

        // Found again: the matching profile only gets its version.
        fakeServices(*store).detectAgents = [] {
            // Claude alone is found this time: the Codex profile must stay, so the count remains
            // 2, and the version goes from 2.0 to 2.1.
            return searchFinding({{AgentKind::claude, QStringLiteral("/a/claude"), QStringLiteral("2.1"),
                                   AgentSearch::Source::application}});
        };
        store->detectAgents();
        QTRY_VERIFY(!store->live().detecting());
        QCOMPARE(store->catalog().profiles().size(), 2);
        QCOMPARE(store->catalog().profiles()[1].version, QStringLiteral("2.1"));
        // Waits for the save of the new version, which could otherwise land after the removal
        // below and look like a save by the third detection.
        store->waitForWrites();

        // The same agents found again: nothing new, nothing saved.
        QFile::remove(statePath());
        store->detectAgents();
        QTRY_VERIFY(!store->live().detecting());
        store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
    }

    // Not an error: the store keeps what the detection looked at and says
    // no agent is there; a later detection that finds one clears it.
    void nothingFoundOnFirstStartSaysSo()
    {
        AgentSearch none;
        none.shell = QStringLiteral("/bin/bash");
        none.loginPath = QStringLiteral("/usr/bin:/bin");
        none.appPath = QStringLiteral("/opt/x:/usr/bin");
        fakeServices(*store).detectAgents = [none] { return none; };
        store->start(false);
        QTRY_VERIFY(!store->live().detecting());
        QVERIFY(store->live().agentsMissing());
        QVERIFY(!store->navigation().errorMessage());
        // The whole record is compared, so the shell and both paths must come through as the
        // detection gave them, though no agent was found.
        QCOMPARE(store->live().agentSearch(), std::optional<AgentSearch>(none));

        fakeServices(*store).detectAgents = [] {
            return searchFinding({{AgentKind::claude, QStringLiteral("/opt/x/claude"), QStringLiteral("2.1"),
                                   AgentSearch::Source::application}});
        };
        // The detection is repeated on the same store, so this shows the mark being cleared rather
        // than a fresh store without it.
        store->detectAgents();
        QTRY_VERIFY(!store->live().detecting());
        QVERIFY(!store->live().agentsMissing());
        QCOMPARE(store->catalog().profiles().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TickTest)
#include "tst_tick.moc"
