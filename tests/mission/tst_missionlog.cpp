// The Maestro's mission log as it is recorded (its last 60 events per
// Maestro, only for real subagents of a Maestro) and the pulses on the lines
// between subagents and their Maestro, written by the team's permission and
// command channels. Runs over a real store and the real channels.

#include "support/BridgeRun.h"
#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Mission/MissionLog.h"
#include "Mission/StoreMission.h"
#include "Mission/TeamTraces.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Team/MaestroAsks.h"
#include "Team/TeamLog.h"
#include "support/FakeTeamChannels.h"
#include "support/FakeTerminals.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
// The first six digits, in lower case, form the "0f1e2d" that event texts begin with and that the
// read and diff commands take as id.
const QUuid kSub = QUuid::fromString(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
const QUuid kSibling = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));
const QUuid kOtherMaestro = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));
const QUuid kPlain = QUuid::fromString(QStringLiteral("44444444-4444-4444-4444-444444444444"));
const QUuid kChildOfPlain = QUuid::fromString(QStringLiteral("55555555-5555-5555-5555-555555555555"));
const QUuid kOrphan = QUuid::fromString(QStringLiteral("66666666-6666-6666-6666-666666666666"));
// Not in the store: it stands for a task that does not exist, and kOrphan names it as its parent.
const QUuid kUnknown = QUuid::fromString(QStringLiteral("77777777-7777-7777-7777-777777777777"));

MissionEvent numbered(int n)
{
    MissionEvent event;
    event.id = QStringLiteral("e%1").arg(n);
    event.date = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(n);
    event.kind = MissionEvent::Kind::question;
    event.text = QStringLiteral("evento %1").arg(n);
    return event;
}

} // namespace

// Runs each test, and each data row, on a store, channels and seven tasks built anew by init().
// The files on disk last for the whole run, so init() also has to remove what an earlier test left
// there.
class TestMissionLog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<AgentChannels> m_channels;
    std::unique_ptr<FakeTeamChannels> m_team;
    FakeTerminals m_terminals;
    // What the store's clock returns. No test moves it, so two equal recordings share their date
    // and differ by id alone.
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

    QString approvals() const { return m_home.filePath(QStringLiteral("approvals")); }
    QList<MissionEvent> recorded(const QUuid &maestro) { return MissionLog::of(*m_store).events(maestro); }

    // A permission request file of the task, as the hook leaves it.
    QString requestFile(const QUuid &task, int n)
    {
        // The identity is the path without .req, ending in
        // 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.100.1 for kSub and 1. That is what gate() and
        // askUser() receive; the file itself stays empty.
        const QString identity = approvals() + QLatin1Char('/') + task.toString(QUuid::WithoutBraces)
            + QStringLiteral(".100.") + QString::number(n);
        QFile file(identity + QStringLiteral(".req"));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        return identity;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Switches QStandardPaths to its test locations, so paths taken from it are not the
        // person's own. Both lines run before the first init(), hence before the first store of
        // the run.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
    }

    void init()
    {
        // Requests and the lasting team log are files and outlast the store. Left in place,
        // earlier entries would break exact counts, such as the two entries asksAreLoggedAndPulsed
        // expects.
        QDir(approvals()).removeRecursively();
        QDir().mkpath(approvals());
        QFile::remove(TeamLog::defaultFile());
        m_store = std::make_unique<AppStore>();
        m_store->clock = [this] { return m_now; };
        m_store->settings().setTeamActsAlone(true);
        Project project;
        project.name = QStringLiteral("loja");
        project.path = m_home.filePath(QStringLiteral("loja"));
        m_store->catalog().setProjects({project});
        // Builds one task of the project with its own worktree folder. Creation is dated 09:59:00,
        // a minute before the clock, so the tasks are older than whatever a test records.
        auto make = [&](const QUuid &id, const QString &title, std::optional<QUuid> parent, bool maestro) {
            TaskItem t;
            t.id = id;
            t.projectID = project.id;
            t.title = title;
            t.createdAt = m_now.addSecs(-60);
            t.worktree = m_home.filePath(title);
            QDir().mkpath(t.worktree);
            t.status = maestro ? TaskStatus::idle : TaskStatus::running;
            t.parentID = parent;
            if (maestro)
                t.maestroFlag = true;
            return t;
        };
        // Two Maestros, one with two subagents and one with none, then the cases outside a team: a
        // task without a parent, a child of that ordinary task, and one whose parent is not in
        // this list.
        m_store->setTasks({make(kMaestro, QStringLiteral("maestro"), std::nullopt, true),
                           make(kSub, QStringLiteral("carrinho"), kMaestro, false),
                           make(kSibling, QStringLiteral("busca"), kMaestro, false),
                           make(kOtherMaestro, QStringLiteral("outro"), std::nullopt, true),
                           make(kPlain, QStringLiteral("comum"), std::nullopt, false),
                           make(kChildOfPlain, QStringLiteral("filha"), kPlain, false),
                           make(kOrphan, QStringLiteral("órfã"), kUnknown, false)});
        m_channels = std::make_unique<AgentChannels>(*m_store, m_home.filePath(QStringLiteral("rpc")), approvals());
        m_channels->install();
        m_terminals.clear();
        for (const QUuid &id : {kMaestro, kSub, kSibling, kOtherMaestro})
            m_terminals.run(id);
        // Nothing is typed into the Maestro.
        m_team = std::make_unique<FakeTeamChannels>(m_channels->teamChannels());
        m_team->onType = [](const QUuid &, const QString &) {};
        m_channels->useTeamChannels(m_team.get());
    }

    void cleanup()
    {
        AppCommandRunner::install(nullptr);
        // The channels were built on the store, so they go first. They were given a plain pointer
        // to the fake, and m_team keeps it alive until the next init() replaces it.
        m_channels.reset();
        m_store.reset();
    }

    void keepsTheLastSixtyPerMaestro()
    {
        // A log on its own, without a store, fed one event more than the limit: with 61 recorded,
        // e1 goes and e2 to e61 remain.
        MissionLog log;
        QSignalSpy changed(&log, &MissionLog::changed);
        for (int n = 1; n <= 61; ++n)
            log.record(kMaestro, numbered(n));
        log.record(kOtherMaestro, numbered(100));

        const QList<MissionEvent> events = log.events(kMaestro);
        QCOMPARE(events.size(), 60);
        QCOMPARE(events.first().id, QStringLiteral("e2"));
        QCOMPARE(events.last().id, QStringLiteral("e61"));
        QCOMPARE(log.events(kOtherMaestro).size(), 1);
        QVERIFY(log.events(kUnknown).isEmpty());
        // One change per recording, the trimming included.
        QCOMPARE(changed.size(), 62);
        // Index 60 is the 61st recording, the one that pushes e1 out. It signals once, with the
        // Maestro's id as argument, and not a second time for the removal.
        QCOMPARE(changed.at(60).at(0).value<QUuid>(), kMaestro);
        QCOMPARE(changed.last().at(0).value<QUuid>(), kOtherMaestro);
        // 61 recordings plus 1 for the other Maestro: the revision counts over the whole log, not
        // per Maestro.
        QCOMPARE(log.revision(), 62);
    }

    void theStoreOwnsOneLogThatStartsEmpty()
    {
        MissionLog &first = MissionLog::of(*m_store);
        QCOMPARE(&MissionLog::of(*m_store), &first);
        QVERIFY(first.allEvents().isEmpty());
        // Both stores exist at the same time, so different addresses really mean two logs and not
        // reused memory.
        AppStore another;
        QVERIFY(&MissionLog::of(another) != &first);
        QVERIFY(MissionLog::of(another).allEvents().isEmpty());
    }

    void recordsASubagentsEventUnderItsMaestro()
    {
        // The blanks at both ends are deliberate: the comparisons below expect text and verb to
        // keep them, so trimming in logMission would fail here.
        const QString text = QStringLiteral("  perguntou: posso apagar?  ");
        logMission(*m_store, kSub, MissionEvent::Kind::question, text);
        logMission(*m_store, kSub, MissionEvent::Kind::question, text);

        const QList<MissionEvent> events = recorded(kMaestro);
        QCOMPARE(events.size(), 2);
        const MissionEvent &event = events.first();
        QCOMPARE(event.kind, MissionEvent::Kind::question);
        QCOMPARE(event.taskID, std::optional<QUuid>(kSub));
        QCOMPARE(event.date, m_now);
        // The text is the subagent's six-digit tag, a space and the untouched message, while verb
        // holds the message alone.
        QCOMPARE(event.text, QStringLiteral("0f1e2d ") + text);
        QCOMPARE(event.verb, std::optional<QString>(text));
        QVERIFY(!event.step);
        QVERIFY(!QUuid::fromString(event.id).isNull());
        QCOMPARE(event.id, event.id.toUpper());
        // Equal texts, still two events.
        QVERIFY(events.at(0).id != events.at(1).id);
        QVERIFY(recorded(kOtherMaestro).isEmpty());
    }

    void recordsNothingOutsideAMaestrosTeam_data()
    {
        QTest::addColumn<QUuid>("task");
        QTest::newRow("unknown task") << kUnknown;
        QTest::newRow("the Maestro itself") << kMaestro;
        QTest::newRow("task without a parent") << kPlain;
        QTest::newRow("parent is an ordinary task") << kChildOfPlain;
        // kOrphan has a parent id, but no task in the store carries it, so having a parent id is
        // not enough.
        QTest::newRow("parent is gone") << kOrphan;
    }

    void recordsNothingOutsideAMaestrosTeam()
    {
        QFETCH(QUuid, task);
        // Spying from before the call also catches an event that is recorded and then dropped,
        // which an empty log alone would not show.
        QSignalSpy changed(&MissionLog::of(*m_store), &MissionLog::changed);
        logMission(*m_store, task, MissionEvent::Kind::allowed, QStringLiteral("liberado"));
        QVERIFY(MissionLog::of(*m_store).allEvents().isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void kindsAndSymbols_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("plan") << "plan" << "list.bullet.clipboard";
        QTest::newRow("created") << "created" << "plus.circle";
        QTest::newRow("finished") << "finished" << "checkmark.circle";
        QTest::newRow("question") << "question" << "questionmark.bubble";
        QTest::newRow("permission") << "permission" << "hand.raised";
        QTest::newRow("escalated") << "escalated" << "arrow.up.forward.circle";
        QTest::newRow("allowed") << "allowed" << "checkmark.shield";
        QTest::newRow("denied") << "denied" << "xmark.shield";
        QTest::newRow("waiting") << "waiting" << "hourglass";
        QTest::newRow("delivered") << "delivered" << "arrow.triangle.merge";
    }

    void kindsAndSymbols()
    {
        QFETCH(QString, raw);
        QFETCH(QString, symbol);
        // The raw name has to survive the trip to a kind and back. Case counts: "PLAN" is not read
        // as "plan" and gives an empty optional.
        const std::optional<MissionEvent::Kind> kind = missionKindFromRaw(raw);
        QVERIFY(kind);
        QCOMPARE(rawText(*kind), raw);
        MissionEvent event;
        event.kind = *kind;
        QCOMPARE(event.symbol(), symbol);
        QVERIFY(!missionKindFromRaw(raw.toUpper()));
    }

    // What the screen reads: the live team's arrivals and the recorded
    // events, under the store's agent names.
    void storeLogOfAMaestro()
    {
        logMission(*m_store, kSub, MissionEvent::Kind::question, QStringLiteral("perguntou: e agora?"));
        m_store->update(kSibling, [](TaskItem &t) { t.archived = true; });
        const TaskItem maestro = *m_store->task(kMaestro);
        // An archived subagent's part of the story stays in the log.
        const QList<MissionEvent> log = Mission::logOf(*m_store, maestro, 40);
        // One event belongs to kSibling, one is the creation of kSub and the last is the question.
        // Only the question was logged by this test; the others come from the tasks themselves.
        QCOMPARE(log.size(), 3);
        QCOMPARE(std::count_if(log.cbegin(), log.cend(), [](const MissionEvent &e) { return e.taskID == kSibling; }), 1);
        QVERIFY(std::any_of(log.cbegin(), log.cend(), [&](const MissionEvent &e) {
            return e.kind == MissionEvent::Kind::created
                && e.text == QStringLiteral("0f1e2d criado com %1: carrinho").arg(m_store->agentName(*m_store->task(kSub)));
        }));
        QCOMPARE(log.last().kind, MissionEvent::Kind::question);
        QCOMPARE(Mission::logOf(*m_store, maestro, 1).size(), 1);
        // This Maestro has no subagents, and its own creation is not an event of its log.
        QVERIFY(Mission::logOf(*m_store, *m_store->task(kOtherMaestro), 40).isEmpty());
    }

    void pulseOnlyOnASubagent()
    {
        // A Maestro, a task without a parent and an unknown id have no line to a Maestro, so these
        // calls must leave the map empty.
        for (const QUuid &task : {kMaestro, kPlain, kUnknown})
            pulse(*m_store, task, OrchestraPulse::Direction::toMaestro);
        QVERIFY(m_store->live().orchestraPulses().isEmpty());

        pulse(*m_store, kSub, OrchestraPulse::Direction::toMaestro);
        const OrchestraPulse first = m_store->live().orchestraPulses().value(kSub);
        QCOMPARE(first.direction, OrchestraPulse::Direction::toMaestro);
        QCOMPARE(first.date, m_now);
        QVERIFY(!first.id.isNull());

        // The same direction at the same moment is still a new pulse.
        pulse(*m_store, kSub, OrchestraPulse::Direction::toMaestro);
        // Pulses are kept by subagent, one each: the second replaces the first. As the clock
        // stands still, the fresh id is what marks it as new.
        QCOMPARE(m_store->live().orchestraPulses().size(), 1);
        const OrchestraPulse second = m_store->live().orchestraPulses().value(kSub);
        QCOMPARE(second.date, first.date);
        QVERIFY(second.id != first.id);

        pulse(*m_store, kSub, OrchestraPulse::Direction::toAgent);
        QCOMPARE(m_store->live().orchestraPulses().value(kSub).direction, OrchestraPulse::Direction::toAgent);
    }

    // An ask and its answer: both reach the mission log and the lasting team
    // log, and pulse the line up, then down.
    void asksAreLoggedAndPulsed()
    {
        ApprovalRequest push;
        push.tool = QStringLiteral("Bash");
        push.title = QStringLiteral("Quer rodar um comando");
        push.raw = QStringLiteral("git push");
        // gate() returns true although nobody has allowed the push yet: the request has become an
        // ask to the Maestro. A pass without asking returns true as well, as with Read in
        // gatePassesGoToTheTeamLogOnly.
        QVERIFY(m_channels->asks().gate(push, kSub, requestFile(kSub, 1)));
        QCOMPARE(m_store->live().orchestraPulses().value(kSub).direction, OrchestraPulse::Direction::toMaestro);

        // The first ask on fresh channels is p1. The last argument is the caller, here the Maestro
        // whose subagent asked.
        const CommandReply reply = m_channels->asks().answer(QStringLiteral("allow"), QStringLiteral("p1"), std::nullopt,
                                                             kMaestro);
        QVERIFY2(reply.ok, qPrintable(reply.text));
        QCOMPARE(m_store->live().orchestraPulses().value(kSub).direction, OrchestraPulse::Direction::toAgent);

        const QList<MissionEvent> events = recorded(kMaestro);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).kind, MissionEvent::Kind::permission);
        // The title goes into the sentence in lower case. Only the start is compared, so whatever
        // follows the title is left open.
        QVERIFY(events.at(0).verb->startsWith(QStringLiteral("pediu permissão (p1): quer rodar um comando")));
        QCOMPARE(events.at(1).kind, MissionEvent::Kind::allowed);
        QCOMPARE(events.at(1).verb, std::optional<QString>(QStringLiteral("pedido p1 liberado pelo maestro")));

        const QList<TeamLog::Entry> lasting = TeamLog::read(TeamLog::defaultFile());
        QCOMPARE(lasting.size(), 2);
        QCOMPARE(lasting.at(1).kind, QStringLiteral("allowed"));
    }

    void gatePassesGoToTheTeamLogOnly()
    {
        ApprovalRequest read;
        read.tool = QStringLiteral("Read");
        read.title = QStringLiteral("Quer usar Read");
        read.raw = QStringLiteral("/etc/hosts");
        QVERIFY(m_channels->asks().gate(read, kSub, requestFile(kSub, 1)));

        ApprovalRequest push;
        push.tool = QStringLiteral("Bash");
        push.title = QStringLiteral("Quer rodar um comando");
        push.raw = QStringLiteral("git push");
        m_channels->askUser(push, kSibling, requestFile(kSibling, 2));
        // The push is the only open decision, so first() is the right one; the list must not be
        // empty for this call.
        const Decision decision = m_store->live().decisions().first();
        // With both flags false the answer is recorded as denied.
        m_channels->answerApproval(decision, false, false);

        // The gate's pass is kept in the team log only: the mission log shows
        // what the person and the Maestro decided.
        const QList<MissionEvent> events = recorded(kMaestro);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).kind, MissionEvent::Kind::waiting);
        QCOMPARE(events.at(0).verb, std::optional<QString>(QStringLiteral("precisa da sua permissão: quer rodar um comando")));
        QCOMPARE(events.at(1).kind, MissionEvent::Kind::denied);
        QCOMPARE(events.at(1).taskID, std::optional<QUuid>(kSibling));
        const QList<TeamLog::Entry> lasting = TeamLog::read(TeamLog::defaultFile());
        // Pass, waiting and denial make three entries here against two in the mission log. The
        // pass comes first, its title wholly in lower case ("Read" becomes "read") and followed by
        // the raw text.
        QCOMPARE(lasting.size(), 3);
        QCOMPARE(lasting.at(0).text, QStringLiteral("liberado sem perguntar: quer usar read: /etc/hosts"));
    }

    // Reading or diffing a subagent pulses its line toward the Maestro only
    // when the Maestro itself looks; a sibling's look leaves it alone.
    void readPulsesOnlyForItsMaestro_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QUuid>("caller");
        QTest::addColumn<bool>("pulsed");
        QTest::newRow("read by its Maestro") << "read" << kMaestro << true;
        QTest::newRow("diff by its Maestro") << "diff" << kMaestro << true;
        QTest::newRow("read by a sibling") << "read" << kSibling << false;
        QTest::newRow("diff by a sibling") << "diff" << kSibling << false;
    }

    void readPulsesOnlyForItsMaestro()
    {
        QFETCH(QString, command);
        QFETCH(QUuid, caller);
        QFETCH(bool, pulsed);
        // The six-digit tag is enough to name kSub. A sibling's command has to succeed too, so a
        // missing pulse comes from who is looking and not from a refused command.
        const CommandReply reply = runCommand(m_channels->commands(), command, {{QStringLiteral("id"), QStringLiteral("0f1e2d")}},
                                       caller);
        QVERIFY2(reply.ok, qPrintable(reply.text));
        QCOMPARE(m_store->live().orchestraPulses().contains(kSub), pulsed);
        if (pulsed)
            QCOMPARE(m_store->live().orchestraPulses().value(kSub).direction, OrchestraPulse::Direction::toMaestro);
    }
};

QTEST_GUILESS_MAIN(TestMissionLog)
#include "tst_missionlog.moc"
