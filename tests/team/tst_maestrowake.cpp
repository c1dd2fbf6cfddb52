// Waking a Maestro when its subagents finish: report lines gathered until
// 3 seconds after the latest, typed as one team update once the Maestro is
// idle with a live terminal; reports it already looked at are taken out; the
// whole of it can be switched off. Runs over a real store, the real channels
// (their send path and commands) and the store's tick, with a set clock.

#include "support/BridgeRun.h"
#include "Channels/AgentChannels.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Team/MaestroWake.h"
#include "Team/TeamTurnEnds.h"
#include "support/FakeTerminals.h"

#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first six hex digits differ between the tasks, because report lines and commands name a task
// by them: kOlder appears as "aaaaaa" and kNewer as "bbbbbb". kOlder also sorts before kNewer, the
// order in which the comparisons of keys() list them.
const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kOlder = QUuid::fromString(QStringLiteral("aaaaaa00-0000-0000-0000-000000000001"));
const QUuid kNewer = QUuid::fromString(QStringLiteral("bbbbbb00-0000-0000-0000-000000000002"));
const QUuid kBusy = QUuid::fromString(QStringLiteral("cccccc00-0000-0000-0000-000000000003"));
const QUuid kOtherMaestro = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));
const QUuid kStranger = QUuid::fromString(QStringLiteral("dddddd00-0000-0000-0000-000000000004"));

// Starts with a space because it is glued straight onto the full stop of the list or of the
// sentence about who is still working.
const QString kClosing = QStringLiteral(" Veja com varnel read/diff <id> e siga o plano (atualize com varnel note).");

// files is derived from the line counts: turn(1, 12, 3) has one changed file, turn(1, 0, 0) has
// none. The latter is a step that exists but changed nothing, which reportLines tells apart from
// having no step.
Turn turn(qint64 index, qint64 added, qint64 deleted)
{
    Turn t;
    t.index = index;
    t.added = added;
    t.deleted = deleted;
    t.files = added + deleted > 0 ? 1 : 0;
    return t;
}

TestResult testRun(bool passed, const QString &command)
{
    TestResult result;
    result.passed = passed;
    result.command = command;
    return result;
}

// Other_Control covers the C0 codes, DEL and the C1 codes such as U+0085. U+2028 belongs to
// another category, so a test that cares about it has to look for it separately.
bool hasControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

class TestMaestroWake : public QObject
{
    Q_OBJECT

private:
    // One directory serves every test of the run; the store and the channels are rebuilt on it
    // each time.
    QTemporaryDir m_home;
    // Declared before the channels, which are built on a reference to it, so that members
    // destroyed in reverse order also let go of the channels first.
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<AgentChannels> m_channels;
    FakeTerminals m_terminals;
    const QDateTime m_start = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    // The store's clock reads this on each call, so changing it moves time without touching the
    // store.
    QDateTime m_now;

    // Returns a copy: changing the result leaves the stored task as it was.
    TaskItem task(const QUuid &id) const { return m_store->task(id).value(); }
    // Counts from m_start, not from the current time: at(1) followed by at(2) is two seconds after
    // the start, not three. It only sets the clock; nothing is delivered until the test calls
    // tick().
    void at(int seconds) { m_now = m_start.addSecs(seconds); }
    // Changes the status without reporting anything to the wake, unlike finish().
    void setStatus(const QUuid &id, TaskStatus status)
    {
        m_store->update(id, [status](TaskItem &t) { t.status = status; });
    }
    // A subagent's turn ends with this status.
    void finish(const QUuid &id, TaskStatus status)
    {
        // The status is stored before the report, so the wake finds the task as the turn left it.
        setStatus(id, status);
        m_channels->wake().childFinished(id);
    }
    // Texts come back in the order they were submitted. The fake terminals record an attempt even
    // when submitReaches refuses it, so the size counts attempts, not arrivals.
    QStringList typedInto(const QUuid &id) const
    {
        QStringList out;
        for (const auto &[text, task] : m_terminals.submitted) {
            if (task == id)
                out.append(text);
        }
        return out;
    }
    // Builds the expected text: lines "a" and "b" give "a; b.", then the working sentence, then
    // the closing one. working must bring its own leading space and full stop; left empty, it adds
    // nothing.
    QString update(const QStringList &lines, const QString &working = {}) const
    {
        return QStringLiteral("[Varnel] Atualização da equipe: ") + lines.join(QStringLiteral("; ")) + QLatin1Char('.')
            + working + kClosing;
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first init(), so the environment variable and the test
    // paths are in place when the first store is created.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
    }

    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the tasks, reports or typed texts of another.
    void init()
    {
        m_now = m_start;
        m_store = std::make_unique<AppStore>();
        m_store->clock = [this] { return m_now; };
        // Set explicitly because every test but one needs waking on, and that one switches it off
        // halfway through.
        m_store->settings().setAutoWake(true);
        Project project;
        project.name = QStringLiteral("loja");
        project.path = m_home.filePath(QStringLiteral("loja"));
        m_store->catalog().setProjects({project});
        AgentProfile reviewer;
        reviewer.name = QStringLiteral("Revisora");
        reviewer.kind = AgentKind::codex;
        // Only kNewer uses this profile: its report line shows "Revisora" where kOlder, without a
        // profile, shows "Claude Code".
        m_store->catalog().setProfiles({reviewer});
        // minute places the task after 09:00, one hour before m_start: 1 gives 09:01 and 2 gives
        // 09:02. Tasks start out running, so a subagent counts as still working until a test
        // changes its status.
        auto make = [&](const QUuid &id, const QString &title, std::optional<QUuid> parent, int minute) {
            TaskItem t;
            t.id = id;
            t.projectID = project.id;
            t.title = title;
            t.agent = AgentKind::claude;
            t.worktree = m_home.filePath(title);
            t.status = TaskStatus::running;
            t.parentID = parent;
            t.createdAt = m_start.addSecs(-3600 + minute * 60);
            return t;
        };
        TaskItem maestro = make(kMaestro, QStringLiteral("maestro"), std::nullopt, 0);
        maestro.maestroFlag = true;
        // Idle, together with the terminal opened below, makes the Maestro ready to take an
        // update; tests that want it held back undo one of these conditions.
        maestro.status = TaskStatus::idle;
        TaskItem other = make(kOtherMaestro, QStringLiteral("outro"), std::nullopt, 0);
        other.maestroFlag = true;
        other.status = TaskStatus::idle;
        TaskItem older = make(kOlder, QStringLiteral("carrinho"), kMaestro, 1);
        // The source of the "+12 −3" in the expected updates. kNewer gets no steps and therefore
        // reports that it changed no files.
        older.turns = {turn(1, 12, 3)};
        TaskItem newer = make(kNewer, QStringLiteral("busca"), kMaestro, 2);
        newer.profileID = reviewer.id;
        TaskItem busy = make(kBusy, QStringLiteral("testes"), kMaestro, 3);
        // Running but without a parent: it must neither report to a Maestro nor be counted among
        // the subagents still working.
        TaskItem stranger = make(kStranger, QStringLiteral("solta"), std::nullopt, 4);
        // Newer first in the list: the update follows creation dates.
        m_store->setTasks({maestro, other, newer, older, busy, stranger});

        m_channels = std::make_unique<AgentChannels>(*m_store, m_home.filePath(QStringLiteral("rpc")),
                                                     m_home.filePath(QStringLiteral("approvals")));
        m_channels->install();
        m_terminals.clear();
        // Every task gets a live terminal, so a test about a closed one has to remove it itself.
        for (const QUuid &id : {kMaestro, kOtherMaestro, kOlder, kNewer, kBusy, kStranger})
            m_terminals.run(id);
    }

    // The channels go first because they were built on a reference to the store.
    void cleanup()
    {
        m_channels.reset();
        m_store.reset();
    }

    // A forkedAt of -1 means the task is no fork. For a fork, steps up to that index are
    // inherited: forked at 1, only step 2 counts (+5 −1); forked at 2, none is its own and the
    // text is the one for no steps. Status travels as an int and is cast back in the test.
    void reportLines_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<Turn>>("turns");
        QTest::addColumn<int>("forkedAt");
        QTest::addColumn<QString>("state");

        const QList<Turn> two = {turn(1, 10, 2), turn(2, 5, 1)};
        QTest::newRow("running") << int(TaskStatus::running) << two << -1
                                 << QStringLiteral("respondeu e continua trabalhando");
        QTest::newRow("waiting") << int(TaskStatus::waiting) << two << -1
                                 << QStringLiteral("parou esperando o usuário aprovar algo");
        QTest::newRow("review sums own steps")
            << int(TaskStatus::review) << two << -1 << QStringLiteral("terminou e está pronta pra revisar (+15 −3)");
        QTest::newRow("review of a fork counts its own steps only")
            << int(TaskStatus::review) << two << 1 << QStringLiteral("terminou e está pronta pra revisar (+5 −1)");
        QTest::newRow("idle without own steps")
            << int(TaskStatus::idle) << QList<Turn>{} << -1 << QStringLiteral("terminou sem mudar arquivos");
        QTest::newRow("fork without own steps")
            << int(TaskStatus::idle) << two << 2 << QStringLiteral("terminou sem mudar arquivos");
        // A step that changed no line still counts as a step, so the zero totals are shown instead
        // of the words for no changed files.
        QTest::newRow("idle whose steps changed no line")
            << int(TaskStatus::idle) << QList<Turn>{turn(1, 0, 0)} << -1 << QStringLiteral("terminou (+0 −0)");
        // Numbers must not pick up a locale's digit grouping. The minus in the expected texts is
        // the sign U+2212, not a hyphen.
        QTest::newRow("thousands stay plain digits")
            << int(TaskStatus::idle) << QList<Turn>{turn(1, 12345, 6789)} << -1
            << QStringLiteral("terminou (+12345 −6789)");
    }

    void reportLines()
    {
        QFETCH(int, status);
        QFETCH(QList<Turn>, turns);
        QFETCH(int, forkedAt);
        QFETCH(QString, state);
        TaskItem t = task(kOlder);
        t.status = TaskStatus(status);
        t.turns = turns;
        if (forkedAt >= 0)
            t.forkedFrom = ForkInfo{kNewer, forkedAt};
        // The agent's name is passed in by the caller, so this checks the wording alone; the
        // choice between profile and agent name is covered by the delivered updates.
        QCOMPARE(MaestroWake::line(t, QStringLiteral("Claude Code")),
                 QStringLiteral("aaaaaa \"carrinho\" (Claude Code) ") + state);
    }

    // The command is named only when the tests failed.
    void reportLinesTellTheLastTests_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("tail");
        QTest::newRow("passed") << true << QStringLiteral(", testes passaram");
        QTest::newRow("failed") << false << QStringLiteral(", TESTES FALHARAM (npm test)");
    }

    void reportLinesTellTheLastTests()
    {
        QFETCH(bool, passed);
        QFETCH(QString, tail);
        TaskItem t = task(kOlder);
        t.status = TaskStatus::review;
        t.turns = {turn(1, 1, 0), turn(2, 2, 0)};
        // The result sits on the last step alone, while the line totals still add up both steps: 1
        // + 2 gives +3.
        t.turns.last().tests = testRun(passed, QStringLiteral("npm test"));
        QCOMPARE(MaestroWake::line(t, QStringLiteral("Codex")),
                 QStringLiteral("aaaaaa \"carrinho\" (Codex) terminou e está pronta pra revisar (+3 −0)") + tail);
    }

    // A count of zero or below leaves the sentence out; one takes the singular and larger counts
    // the plural.
    void updateMessages_data()
    {
        QTest::addColumn<int>("working");
        QTest::addColumn<QString>("middle");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("negative") << -1 << QString();
        QTest::newRow("one") << 1 << QStringLiteral(" Ainda tem 1 subagente trabalhando.");
        QTest::newRow("three") << 3 << QStringLiteral(" Ainda tem 3 subagentes trabalhando.");
    }

    void updateMessages()
    {
        QFETCH(int, working);
        QFETCH(QString, middle);
        // The line break inside "b\nc" must come out as a space, since the whole update is typed
        // as a single line.
        QCOMPARE(MaestroWake::message({QStringLiteral("a"), QStringLiteral("b\nc")}, working),
                 QStringLiteral("[Varnel] Atualização da equipe: a; b c.") + middle + kClosing);
    }

    void closeFinishesArriveAsOneUpdateInCreationOrder()
    {
        // The newer subagent finishes first, the older one 2 seconds later.
        finish(kNewer, TaskStatus::idle);
        at(1);
        m_store->tick();
        at(2);
        finish(kOlder, TaskStatus::review);
        // The second report at 2 seconds restarts the wait. At 3 seconds the first report is old
        // enough but the latest is only 1 second old, and at 4 only 2; the update is due at 5.
        for (int s : {3, 4}) {
            at(s);
            m_store->tick();
            QVERIFY2(typedInto(kMaestro).isEmpty(), "typed before 3 seconds after the latest report");
        }
        at(5);
        m_store->tick();
        // kOlder leads although it reported last, because it was created at 09:01 and kNewer at
        // 09:02. Only kBusy is counted as working: kStranger is running too, but belongs to no
        // team.
        QCOMPARE(typedInto(kMaestro),
                 QStringList{update({QStringLiteral("aaaaaa \"carrinho\" (Claude Code) terminou e está pronta pra "
                                                    "revisar (+12 −3)"),
                                     QStringLiteral("bbbbbb \"busca\" (Revisora) terminou sem mudar arquivos")},
                                    QStringLiteral(" Ainda tem 1 subagente trabalhando."))});
        // Delivery itself marks the Maestro as running and sets its activity text, which also
        // holds back later updates until its turn ends.
        QCOMPARE(task(kMaestro).status, TaskStatus::running);
        QCOMPARE(m_store->live().activity().value(kMaestro), QStringLiteral("Vendo o que a equipe fez"));
        QVERIFY(MaestroWake::reportQueue(*m_store).waiting.isEmpty());
        // Delivered once: the Maestro is running its update now.
        at(9);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
    }

    // The report at 1 second takes the place of the one at 0, so a single line is typed, with the
    // failed tests, and the wait runs to 4 seconds. kNewer and kBusy are still running, hence the
    // count of 2.
    void latestReportOfASubagentReplacesItsOlderOne()
    {
        finish(kOlder, TaskStatus::review);
        at(1);
        // Its tests failed after the step: reported again.
        m_store->update(kOlder, [](TaskItem &t) {
            t.turns.last().tests = testRun(false, QStringLiteral("make check"));
        });
        finish(kOlder, TaskStatus::review);
        at(4);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro),
                 QStringList{update({QStringLiteral("aaaaaa \"carrinho\" (Claude Code) terminou e está pronta pra "
                                                    "revisar (+12 −3), TESTES FALHARAM (make check)")},
                                    QStringLiteral(" Ainda tem 2 subagentes trabalhando."))});
    }

    // Each row names one obstacle that alone must keep the update back, although the report itself
    // is due at 4 seconds.
    void maestroThatCannotTakeItHoldsTheReports_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("running") << QStringLiteral("running");
        QTest::newRow("waiting") << QStringLiteral("waiting");
        QTest::newRow("decision pending") << QStringLiteral("decision");
        QTest::newRow("terminal closed") << QStringLiteral("closed");
        QTest::newRow("terminal opened 5 s ago") << QStringLiteral("fresh");
        QTest::newRow("terminal opened exactly 10 s ago") << QStringLiteral("ten");
    }

    void maestroThatCannotTakeItHoldsTheReports()
    {
        QFETCH(QString, hold);
        finish(kOlder, TaskStatus::idle);
        at(4);
        if (hold == QLatin1String("running"))
            setStatus(kMaestro, TaskStatus::running);
        if (hold == QLatin1String("waiting"))
            setStatus(kMaestro, TaskStatus::waiting);
        if (hold == QLatin1String("decision"))
            m_store->live().setDecisions({Decision::make(kMaestro, QStringLiteral("Quer rodar um comando"),
                                                  Decision::Kind::approval, m_now)});
        if (hold == QLatin1String("closed"))
            m_terminals.running.remove(kMaestro);
        if (hold == QLatin1String("fresh"))
            m_terminals.openedAts.insert(kMaestro, m_now.addSecs(-5));
        // The limit is exclusive: at 4 seconds this terminal is exactly 10 seconds old and still
        // has to wait. At 5 seconds it is 11 seconds old and gets the update.
        if (hold == QLatin1String("ten"))
            m_terminals.openedAts.insert(kMaestro, m_now.addSecs(-10));
        m_store->tick();
        QVERIFY(typedInto(kMaestro).isEmpty());
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).size(), 1);

        // At the first tick at which it can, it gets the update (a terminal
        // opened more than 10 seconds before).
        setStatus(kMaestro, TaskStatus::review);
        m_store->live().setDecisions({});
        m_terminals.running.insert(kMaestro);
        // The terminal opened 5 seconds before the first tick is 16 seconds old at 15, past the
        // limit.
        at(hold == QLatin1String("ten") ? 5 : 15);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
        QVERIFY(typedInto(kMaestro).first().contains(QStringLiteral("aaaaaa \"carrinho\"")));
    }

    void whatTheMaestroLookedAtIsNoNews_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("read") << QStringLiteral("read");
        QTest::newRow("diff") << QStringLiteral("diff");
        QTest::newRow("status of varnel wait") << QStringLiteral("status");
    }

    void whatTheMaestroLookedAtIsNoNews()
    {
        QFETCH(QString, command);
        finish(kOlder, TaskStatus::review);
        finish(kNewer, TaskStatus::idle);
        const QString older = kOlder.toString(QUuid::WithoutBraces).left(6);
        // status takes a list under "ids", read and diff a single "id"; all accept the six-digit
        // short form.
        const QJsonObject args = command == QLatin1String("status")
            ? QJsonObject{{QStringLiteral("ids"), QJsonArray{older}}}
            : QJsonObject{{QStringLiteral("id"), older}};
        runCommand(m_channels->commands(), command, args, kMaestro);
        // Looking at one subagent removes its report alone; the other must stay queued.
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).keys(), QList<QUuid>{kNewer});

        // The only report left is looked at too: nothing is typed.
        const QString newer = kNewer.toString(QUuid::WithoutBraces).left(6);
        runCommand(m_channels->commands(), QStringLiteral("read"), {{QStringLiteral("id"), newer}}, kMaestro);
        // Once the last report goes, the Maestro's entry disappears from the queue as well, rather
        // than staying behind empty.
        QVERIFY(!MaestroWake::reportQueue(*m_store).waiting.contains(kMaestro));
        // Well past the 3 seconds, so silence here cannot be mistaken for an update that is still
        // waiting.
        at(10);
        m_store->tick();
        QVERIFY(typedInto(kMaestro).isEmpty());
    }

    // The subagent goes on working after this report, so reading it now does not settle the news:
    // the report stays queued, unlike that of a finished one.
    void runningSubagentReadIsStillNews()
    {
        finish(kOlder, TaskStatus::running);
        const QString older = kOlder.toString(QUuid::WithoutBraces).left(6);
        runCommand(m_channels->commands(), QStringLiteral("read"), {{QStringLiteral("id"), older}}, kMaestro);
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).keys(), QList<QUuid>{kOlder});
    }

    void switchedOffQueuesNothingButStillPulses()
    {
        finish(kOlder, TaskStatus::idle);
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).size(), 1);
        m_store->settings().setAutoWake(false);
        finish(kNewer, TaskStatus::idle);
        const IdPulseMap pulses = m_store->live().orchestraPulses();
        // The pulse is recorded whether waking is on or off, so kNewer has one although its report
        // was never queued.
        QCOMPARE(pulses.keys(), (QList<QUuid>{kOlder, kNewer}));
        QCOMPARE(pulses.value(kNewer).direction, OrchestraPulse::Direction::toMaestro);
        QCOMPARE(pulses.value(kNewer).date, m_now);
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).size(), 1);
        // What was queued before is dropped at the next tick, never typed.
        at(10);
        m_store->tick();
        QVERIFY(MaestroWake::reportQueue(*m_store).waiting.isEmpty());
        // Switching back on and ticking again shows that the old report was discarded, not merely
        // held while waking was off.
        m_store->settings().setAutoWake(true);
        at(20);
        m_store->tick();
        QVERIFY(typedInto(kMaestro).isEmpty());
    }

    void onlyTeamMembersOfALiveMaestroReport_data()
    {
        QTest::addColumn<QString>("who");
        QTest::newRow("no parent") << QStringLiteral("stranger");
        QTest::newRow("a Maestro itself") << QStringLiteral("maestro");
        QTest::newRow("archived subagent") << QStringLiteral("archived");
        QTest::newRow("demo subagent") << QStringLiteral("demo");
        QTest::newRow("archived Maestro") << QStringLiteral("archivedMaestro");
        QTest::newRow("parent not a Maestro") << QStringLiteral("plainParent");
        QTest::newRow("unknown task") << QStringLiteral("unknown");
    }

    // Starts from kOlder, whose report would be accepted, and breaks one condition per row.
    void onlyTeamMembersOfALiveMaestroReport()
    {
        QFETCH(QString, who);
        QUuid id = kOlder;
        if (who == QLatin1String("stranger"))
            id = kStranger;
        if (who == QLatin1String("maestro"))
            id = kMaestro;
        if (who == QLatin1String("archived"))
            m_store->update(kOlder, [](TaskItem &t) { t.archived = true; });
        if (who == QLatin1String("demo"))
            m_store->update(kOlder, [](TaskItem &t) { t.demo = true; });
        if (who == QLatin1String("archivedMaestro"))
            m_store->update(kMaestro, [](TaskItem &t) { t.archived = true; });
        if (who == QLatin1String("plainParent"))
            m_store->update(kOlder, [](TaskItem &t) { t.parentID = kStranger; });
        if (who == QLatin1String("unknown"))
            id = QUuid::createUuid();
        // Called directly instead of through finish(), because the unknown id has no task whose
        // status could be set.
        m_channels->wake().childFinished(id);
        // Checks the whole queue, not just kMaestro's entry, so a report filed under the wrong
        // parent, such as kStranger, would show up too.
        QVERIFY(MaestroWake::reportQueue(*m_store).waiting.isEmpty());
    }

    // Of the three subagents, kOlder has finished, kNewer waits and counts, and kBusy runs but is
    // archived, which leaves 1. Archiving happens after the report, so the count has to be taken
    // at delivery.
    void stillWorkingCountsWaitingNotArchivedChildren()
    {
        finish(kOlder, TaskStatus::idle);
        setStatus(kNewer, TaskStatus::waiting);
        setStatus(kBusy, TaskStatus::running);
        at(4);
        m_store->update(kBusy, [](TaskItem &t) { t.archived = true; });
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
        QVERIFY(typedInto(kMaestro).first().contains(QStringLiteral(" Ainda tem 1 subagente trabalhando.")));
    }

    void goneMaestroOrSubagent()
    {
        finish(kOlder, TaskStatus::idle);
        finish(kNewer, TaskStatus::idle);
        // A forgotten subagent's report is left out.
        m_store->editTasks([](QList<TaskItem> &tasks) {
            tasks.removeIf([](const TaskItem &t) { return t.id == kNewer; });
        });
        at(4);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
        QVERIFY(!typedInto(kMaestro).first().contains(QStringLiteral("busca")));

        // An archived Maestro's reports are dropped.
        setStatus(kMaestro, TaskStatus::idle);
        finish(kOlder, TaskStatus::idle);
        m_store->update(kMaestro, [](TaskItem &t) { t.archived = true; });
        at(10);
        m_store->tick();
        QVERIFY(MaestroWake::reportQueue(*m_store).waiting.isEmpty());
        // Still the one update from before. The second report, made at 4 seconds, would have been
        // due at 7.
        QCOMPARE(typedInto(kMaestro).size(), 1);
    }

    void everyTurnEndWakes()
    {
        // The end of a turn reaches the wake by either path: the turn ends
        // the step saving and the idle check of agents without hook events
        // tell, and the wake itself.
        TeamTurnEnds ends(*m_store, &m_channels->wake());
        TurnEnds::install(&ends);
        setStatus(kOlder, TaskStatus::idle);
        TurnEnds::current().childFinished(kOlder);
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).keys(), QList<QUuid>{kOlder});
        setStatus(kNewer, TaskStatus::idle);
        m_channels->wake().childFinished(kNewer);
        // Both reports end up in the same queue for the same Maestro, whichever way they came in.
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).size(), 2);
    }

    // Titles and test commands are free text that ends up typed into a terminal, where a carriage
    // return acts as Enter and an escape code as a key or command. Such characters have to be gone
    // before the update is sent.
    void hostileReportStaysOneLineOfText()
    {
        m_store->update(kOlder, [](TaskItem &t) {
            t.title = QStringLiteral("x\r\n\x1b[2J\x03rm -rf ~\rvarnel allow p1\x7f\u0085\u2028fim");
            t.turns.last().tests = testRun(false, QStringLiteral("make\ntest\x1b[A\r"));
        });
        finish(kOlder, TaskStatus::review);
        at(4);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
        const QString typed = typedInto(kMaestro).first();
        QVERIFY2(!hasControl(typed), qPrintable(typed));
        QVERIFY(!typed.contains(QChar::LineSeparator));
        // A run of breaks becomes one space, so "\r\n" gives one and DEL, U+0085 and U+2028
        // together give one. ESC and \x03 vanish without a space, leaving the harmless "[2J" as
        // plain text.
        QVERIFY(typed.contains(QStringLiteral("\"x [2Jrm -rf ~ varnel allow p1 fim\"")));
        // The trailing "\r" also becomes a space and is not trimmed, hence the gap before the
        // bracket.
        QVERIFY(typed.contains(QStringLiteral("TESTES FALHARAM (make test[A )")));
    }

    void updateThatDoesNotArriveIsKept()
    {
        finish(kOlder, TaskStatus::idle);
        at(4);
        // The fake still records the text but reports that it did not reach the terminal.
        m_terminals.submitReaches = [](const QString &, const QUuid &) { return false; };
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 1);
        // Nothing reached the Maestro: it is not working, the report waits.
        QCOMPARE(task(kMaestro).status, TaskStatus::idle);
        QVERIFY(!m_store->live().activity().contains(kMaestro));
        QCOMPARE(MaestroWake::reportQueue(*m_store).waiting.value(kMaestro).keys(), QList<QUuid>{kOlder});

        m_terminals.submitReaches = nullptr;
        // One second after the failed attempt is enough: the report was already due, and failing
        // does not start a new 3-second wait.
        at(5);
        m_store->tick();
        QCOMPARE(typedInto(kMaestro).size(), 2);
        // Nothing changed in the team between the attempts, so the second text must equal the
        // first.
        QCOMPARE(typedInto(kMaestro)[1], typedInto(kMaestro)[0]);
        QCOMPARE(task(kMaestro).status, TaskStatus::running);
        QVERIFY(MaestroWake::reportQueue(*m_store).waiting.isEmpty());
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestMaestroWake)
#include "tst_maestrowake.moc"
