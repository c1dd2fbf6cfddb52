// The one answer path for every kind of decision: keys typed into the
// agent's terminal (a real terminal engine with a menu program behind it),
// answers handed to their owners, the short answered banner, and answers
// that cannot be delivered reported as failures.

#include "attention/FakeAgentTerminal.h"
#include "Store/Navigation.h"
#include "store/StoreTestEnv.h"
#include "support/FakeDecisionOwners.h"
#include "support/FakeTerminals.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionAnswering.h"
#include "Attention/TerminalWatch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace StoreTest;

// Builds a new store and terminal for each case, adds one waiting task, raises a decision on it
// and hands that to DecisionAnswering::answer. The checks then look at the bytes typed, the task's
// status, the decisions still open, the banner and the navigation error. addTask() must run before
// raise() and task(), because both work on the taskID it stores. Approving a trust question types
// its keys some time after answer() returns, so those cases wait, while most others compare
// straight after the call.
class AnswersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Recorder rec;
    std::unique_ptr<FakeAgentTerminal> term;
    FakeTerminals terminals;
    FakeDecisionOwners owners;
    QUuid taskID;
    QStringList handed;

    // Replaces the whole task list and the terminal table, so the store holds one task and its
    // terminal is the engine inside term. init() must have created both the store and term first.
    QUuid addTask(AgentKind agent = AgentKind::claude, std::optional<QString> initial = std::nullopt)
    {
        TaskItem t = makeTask(QUuid::createUuid(), QStringLiteral("tarefa"), TaskStatus::waiting);
        t.agent = agent;
        t.initialPrompt = initial;
        taskID = t.id;
        store->setTasks({t});
        terminals.clear();
        terminals.run(taskID, &term->engine());
        return t.id;
    }

    // Appends to the open decisions, so a case can hold two at once. The returned decision is a
    // copy: changing it does not change the one in the store.
    Decision raise(Decision::Kind kind)
    {
        const Decision d = Decision::make(taskID, QStringLiteral("Quer rodar make"), kind,
                                          QDateTime::currentDateTimeUtc());
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    TaskItem task() const { return *store->task(taskID); }

    // Gives nullopt once the banner has gone, because the variant then no longer holds a
    // DecisionAnswer. Cases can therefore test banner() as a yes or no.
    std::optional<DecisionAnswer> banner() const
    {
        const QVariant v = store->live().answered();
        if (!v.canConvert<DecisionAnswer>())
            return std::nullopt;
        return v.value<DecisionAnswer>();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        // Cases compare the whole of term->input, so bytes left over from an earlier case would
        // fail them.
        term = std::make_unique<FakeAgentTerminal>();
        handed.clear();
        owners.clear();
        // Plays the budget owner: it notes the answer and takes the decision off the list itself.
        // The bool is formatted as a number, so a refusal is recorded as "budget 0".
        owners.onBudget = [this](const Decision &d, bool approve) {
            handed.append(QStringLiteral("budget %1").arg(approve));
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
    }

    // The store goes first, while the terminal and the fakes it was used with are still alive.
    void cleanup() { store.reset(); }

    void permission_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("status");
        QTest::newRow("allow") << true << QByteArray("\r") << int(TaskStatus::running);
        QTest::newRow("deny") << false << QByteArray("\x1b") << int(TaskStatus::idle);
    }

    void permission()
    {
        QFETCH(bool, approve);
        QFETCH(QByteArray, typed);
        QFETCH(int, status);
        addTask();
        const Decision d = raise(Decision::Kind::permission);
        DecisionAnswering::answer(*store, d, approve, true); // always has no effect here
        QCOMPARE(term->input, typed);
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(int(task().status), status);
        // A refusal leaves an avatar moment for the task and an approval leaves none, hence the
        // negation.
        QCOMPARE(store->live().avatarMoments().contains(taskID), !approve);
        QVERIFY(banner());
        QCOMPARE(banner()->approve, approve);
        // Nothing here dismisses the banner; it has to expire by itself within the macro's default
        // wait.
        QTRY_VERIFY(!banner());
    }

    void closedTerminalIsAFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("approve");
        QTest::newRow("permission allow") << int(Decision::Kind::permission) << true;
        QTest::newRow("permission deny") << int(Decision::Kind::permission) << false;
        QTest::newRow("trust refuse") << int(Decision::Kind::trust) << false;
        QTest::newRow("trust approve") << int(Decision::Kind::trust) << true;
    }

    void closedTerminalIsAFailure()
    {
        QFETCH(int, kind);
        QFETCH(bool, approve);
        addTask();
        // The task stays in the store and only its terminal disappears, so the answer has nowhere
        // to type its keys.
        terminals.running.remove(taskID);
        const Decision d = raise(Decision::Kind(kind));
        DecisionAnswering::answer(*store, d, approve, false);
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(DecisionAnswering::closedTerminalMessage()));
        // The question stays open and the task keeps waiting, so the user can answer again. The
        // banner appears even for this failed answer.
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(task().status, TaskStatus::waiting);
        QVERIFY(banner());
    }

    void secondBannerOutlivesTheFirstTimer()
    {
        addTask();
        const Decision a = raise(Decision::Kind::permission);
        const Decision b = raise(Decision::Kind::permission);
        DecisionAnswering::answer(*store, a, true, false);
        QTest::qWait(400);
        DecisionAnswering::answer(*store, b, false, false);
        const QUuid second = banner()->id;
        // At the check the first banner would be about 750 ms old and the second about 350 ms. The
        // case proves something only while a banner lives longer than 350 ms and less than 750 ms.
        QTest::qWait(350); // the first timer has fired by now
        QVERIFY(banner());
        QCOMPARE(banner()->id, second);
        QTRY_VERIFY(!banner());
    }

    void approvalWritesTheHookAnswer()
    {
        addTask();
        const QString request = home() + QStringLiteral("/approvals/") + taskID.toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(".1.2");
        QDir().mkpath(home() + QStringLiteral("/approvals"));
        Decision d = raise(Decision::Kind::approval);
        d.request = request;
        d.plan = QStringLiteral("1. mudar o login");
        // raise() stored the decision without its request and plan, so the list is replaced with
        // the completed copy.
        store->live().setDecisions({d});
        DecisionAnswering::answer(*store, d, true, false);
        QVERIFY(store->live().decisions().isEmpty());
        QVERIFY(!banner()); // plans get no banner
        // The answer lands beside the request, at the same path plus ".res", and must be on disk
        // when answer() returns.
        QFile res(request + QStringLiteral(".res"));
        QVERIFY(res.open(QIODevice::ReadOnly));
        QVERIFY(res.readAll().contains("allow"));
        QVERIFY(!store->navigation().errorMessage());
    }

    void undeliverableApprovalIsReported()
    {
        addTask();
        Decision d = raise(Decision::Kind::approval);
        // This folder is not created, so the answer file cannot be opened. Unlike an answer to a
        // closed terminal, the decision is still removed from the list.
        d.request = home() + QStringLiteral("/no-such-folder/req");
        store->live().setDecisions({d});
        DecisionAnswering::answer(*store, d, false, false);
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->live().decisions().isEmpty());
    }

    void browseAndBudgetGoToTheirOwners()
    {
        addTask();
        const Decision browse = raise(Decision::Kind::browse);
        bool waited = false;
        // The flag starts false and takes the answer's value, so approving proves both that the
        // callback ran and what it received. A refusal would look the same as no call.
        store->waitForBrowseAnswer(browse.id, [&](bool approve) { waited = approve; });
        DecisionAnswering::answer(*store, browse, true, false);
        QVERIFY(waited);
        const Decision budget = raise(Decision::Kind::budget);
        DecisionAnswering::answer(*store, budget, false, false);
        QCOMPARE(handed, QStringList{QStringLiteral("budget 0")});
        QVERIFY(store->live().decisions().isEmpty());
        QVERIFY(term->input.isEmpty());
    }

    void trustMovesTheHighlightThenConfirms()
    {
        addTask();
        // The highlight starts on option 1, "No, exit", so approving takes one up arrow to reach
        // option 0 and then Enter.
        term->showMenu({QStringLiteral(" Do you trust the files in this folder?"), QString()},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 1);
        const Decision d = raise(Decision::Kind::trust);
        DecisionAnswering::answer(*store, d, true, false);
        // Decided at once, before any key.
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(task().status, TaskStatus::running);
        QTRY_COMPARE(term->confirmed, 0);
        QCOMPARE(term->input, QByteArray("\x1b[A\r"));
    }

    void trustArrowsFallBackToText()
    {
        addTask();
        // The terminal believes the program wants normal arrows (as after a
        // re-attach that lost the mode), but it only follows the other form:
        // the keyboard's arrow and the same as text do not move the
        // highlight, the other form does.
        term->followsNormalArrows = false;
        term->showMenu({QStringLiteral(" Do you trust the files in this folder?")},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 1, false);
        DecisionAnswering::answer(*store, raise(Decision::Kind::trust), true, false);
        QTRY_COMPARE_WITH_TIMEOUT(term->confirmed, 0, 5000);
        // The first two arrows are the keyboard's and the same bytes as text, and neither moves
        // the highlight. The third form moves it from 1 to 0, and only then is Enter sent.
        QCOMPARE(term->input, QByteArray("\x1b[A\x1b[A\x1bOA\r"));
    }

    // A busy machine: the menu follows an arrow only after the next look at
    // the screen. Pressed again then, the arrow would wrap past the answer
    // and the Enter would pick "No, exit".
    void trustWaitsForASlowMenu()
    {
        addTask();
        term->readsAfterMs = 700;
        term->wraps = true;
        term->showMenu({QStringLiteral(" Do you trust the files in this folder?")},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 1);
        DecisionAnswering::answer(*store, raise(Decision::Kind::trust), true, false);
        // Waits for any choice and compares it afterwards, so a wrong pick is reported by its
        // index instead of as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(term->confirmed != -1, 10000);
        QCOMPARE(term->confirmed, 0);
        QCOMPARE(term->input, QByteArray("\x1b[A\r"));
    }

    // The menu stays on screen until the agent redraws. Read in that time,
    // the answered question must not come back: answered again, its Enter
    // would fall on the next menu's first option ("No, exit").
    void trustAnsweredIsNotAskedAgainBeforeTheRedraw()
    {
        addTask();
        term->readsAfterMs = 900;
        // The highlight is already on "Yes, proceed", so the expected input is a single Enter with
        // no arrow.
        term->showMenu({QStringLiteral(" Do you trust the files in this folder?")},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 0);
        DecisionAnswering::answer(*store, raise(Decision::Kind::trust), true, false);
        QVERIFY(DecisionAnswering::isAnsweringTrust(taskID));
        // The menu is still on screen at this point, so an unguarded check would find the same
        // question and raise it again.
        TerminalWatch::checkTrustPrompt(*store, task());
        QVERIFY(store->live().decisions().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(term->confirmed, 0, 5000);
        QTRY_VERIFY(!DecisionAnswering::isAnsweringTrust(taskID));
        TerminalWatch::checkTrustPrompt(*store, task());
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(term->input, QByteArray("\r"));
    }

    // Escape needs no highlight to be moved, so the key is expected as soon as answer() returns.
    void trustRefusalTypesEscape()
    {
        addTask();
        term->showMenu({QStringLiteral(" Do you trust the files in this folder?")},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 0);
        DecisionAnswering::answer(*store, raise(Decision::Kind::trust), false, false);
        QCOMPARE(term->input, QByteArray("\x1b"));
        QCOMPARE(task().status, TaskStatus::idle);
    }

    void codexRequestIsTypedAfterTrust_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("typed");
        QTest::newRow("codex ready") << int(AgentKind::codex) << "› Ask Codex to do anything" << true;
        QTest::newRow("codex working") << int(AgentKind::codex) << "• Working (2s)" << false;
        QTest::newRow("claude never") << int(AgentKind::claude) << "> " << false;
    }

    void codexRequestIsTypedAfterTrust()
    {
        QFETCH(int, agent);
        QFETCH(QString, screen);
        QFETCH(bool, typed);
        addTask(AgentKind(agent), QStringLiteral("corrija o login"));
        term->showLines({screen}); // the prompt already left the screen
        DecisionAnswering::answer(*store, raise(Decision::Kind::trust), true, false);
        // A fixed wait is needed because two rows expect no typing: a retrying compare would pass
        // at once on the still empty input.
        QTest::qWait(3700);
        QCOMPARE(term->input, typed ? QByteArray("corrija o login\r") : QByteArray());
        // With codex the stored prompt is gone in both rows, even when the screen showed it
        // working and nothing was typed. With claude it stays.
        QCOMPARE(task().initialPrompt.has_value(), AgentKind(agent) == AgentKind::claude);
    }
};

QTEST_MAIN(AnswersTest)
#include "tst_answers.moc"
