// Desktop notifications against a notification service on the test's own
// session bus: what is posted for questions, finished tasks and flashes,
// the buttons that answer, the click that opens the task, withdrawal when a
// question is answered elsewhere, and a desktop without the service.

#include "attention/FakeNotificationService.h"
#include "Store/Navigation.h"
#include "store/StoreTestEnv.h"
#include "support/FakeDesktopAlerts.h"
#include "support/FakeStoreServices.h"
#include "support/FakeTerminals.h"

#include "Attention/Notifier.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace StoreTest;

// Runs the Notifier between an AppStore and a fake org.freedesktop.Notifications service on the
// session bus. A test changes the store's decisions; the hooks set in init() pass new and answered
// questions to the Notifier, which records them in the Inbox and posts over D-Bus. The fake keeps
// what was posted and closed and can press a button, whose effect shows in the terminals, the
// store or the alerts. Bus traffic needs the event loop, so results are awaited with QTRY_COMPARE,
// and a missing post is checked after a short qWait. The content and text-cutting tests call
// Notifier's static functions directly.
class NotificationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<Inbox> inbox;
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<FakeNotificationService> service;
    // Whether the app counts as being in front. The notifier's appActive hook reads it when
    // called, so a test can flip it after init().
    bool active = false;
    FakeTerminals terminals;

    // Everything typed into the terminals, in order.
    QByteArray typed() const
    {
        QByteArray all;
        for (const auto &entry : terminals.typed)
            all += entry.first.toUtf8();
        return all;
    }
    FakeDesktopAlerts alerts;
    // A copy made in init(). Changes through store->update() don't show up here; store->task()
    // gives the current state.
    TaskItem task;

    Decision decision(Decision::Kind kind, const QString &text = QStringLiteral("Claude needs your permission to use Bash"))
    {
        return Decision::make(task.id, text, kind, QDateTime::currentDateTimeUtc());
    }

    // Raises a decision through the store, as the hook reader does.
    Decision raise(Decision::Kind kind)
    {
        const Decision d = decision(kind);
        // setDecisions() replaces the whole list, and a question missing from the new one counts
        // as answered. The old ones are carried over, or raising a second question would withdraw
        // the first.
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("Sem barramento de sessão D-Bus: rode os testes dentro de dbus-run-session.");
    }

    void init()
    {
        resetCase();
        // backgroundRunPostsNothing sets this and clears it at its end, but a failed check returns
        // before that. Clearing it here keeps one failure from silencing the cases that follow.
        qunsetenv("VARNEL_BACKGROUND");
        store = std::make_unique<AppStore>();
        inbox = std::make_unique<Inbox>(home() + QStringLiteral("/inbox.json"));
        notifier = std::make_unique<Notifier>(store.get(), inbox.get());
        active = false;
        notifier->appActive = [this] { return active; };
        service = std::make_unique<FakeNotificationService>();
        // A bus name has one owner at a time. If a desktop's own service holds it, posts would go
        // there instead of to the fake, so the case is skipped.
        if (!service->start())
            QSKIP("O nome org.freedesktop.Notifications já está em uso neste barramento.");

        FakeStoreServices &s = fakeAlerts(*store);
        Notifier *n = notifier.get();
        // The store's services are fakes; these hooks hand its requests to the notifier under
        // test. They capture a plain pointer, so no question may be raised or answered once
        // cleanup() has reset the notifier.
        s.notifyRequested = [n](const Decision &d, const std::optional<TaskItem> &t, const QString &agent,
                                std::optional<QUuid> viewing) { n->requested(d, t, agent, viewing); };
        s.notifyResolved = [n](const QList<QUuid> &ids) { n->resolved(ids); };

        task = makeTask(QUuid::createUuid(), QStringLiteral("Corrigir login"), TaskStatus::waiting);
        store->setTasks({task});

        terminals.clear();
        // The answer buttons work by typing into the task's terminal, so it needs a running one.
        terminals.run(task.id);
        alerts.clear();
        notifier->setup();
    }

    // The notifier goes first because it was given plain pointers to the store and the inbox. The
    // inbox stays until the next init() replaces it, when no notifier refers to it any more.
    void cleanup()
    {
        notifier.reset();
        service.reset();
        store.reset();
    }

    // One question has three effects: a desktop notification, an inbox entry and a phone alert.
    // The actions list is flat, each key followed by its label; "default" is the key for a click
    // on the notification itself.
    void permissionPostsWithButtons()
    {
        raise(Decision::Kind::permission);
        QTRY_COMPARE(service->posted.size(), 1);
        const FakeNotificationService::Posted p = service->posted.first();
        QCOMPARE(p.app, QStringLiteral("Varnel"));
        QCOMPARE(p.summary, QStringLiteral("Claude Code · Corrigir login precisa de você"));
        QCOMPARE(p.body, QStringLiteral("Claude needs your permission to use Bash"));
        QCOMPARE(p.actions, QStringList({"default", "Abrir", "varnel.approve", "Aprovar", "varnel.deny", "Negar"}));
        QCOMPARE(inbox->events().size(), 1);
        QCOMPARE(inbox->events().first().kind, InboxEvent::Kind::needsYou);
        QCOMPARE(alerts.phone, QStringList{QStringLiteral("needsYou Corrigir login")});
    }

    // A service that reads markup in bodies (most desktops' do) gets an
    // agent's words escaped: a hook target "<img src=...>" shows as written.
    void agentTextIsEscapedForAServiceThatReadsMarkup()
    {
        service->bodyMarkup = true;
        const QString text = QStringLiteral("Editar <img src=\"file:///tmp/x.png\"> & <b>x</b>");
        store->live().setDecisions({decision(Decision::Kind::permission, text)});
        QTRY_COMPARE(service->posted.size(), 1);
        // Each special character must be escaped exactly once. Escaping the ampersand after the
        // others would also change the ampersands of the entities just added.
        QCOMPARE(service->posted.first().body,
                 QStringLiteral("Editar &lt;img src=&quot;file:///tmp/x.png&quot;&gt; &amp; &lt;b&gt;x&lt;/b&gt;"));
    }

    // The press comes back over the bus, so the typed key is awaited. The decision list and the
    // status are then checked without waiting, so they must have changed by the time the key is
    // typed. Closing the notification is another bus call and is awaited again.
    void approveButtonAnswers()
    {
        const Decision d = raise(Decision::Kind::permission);
        QTRY_COMPARE(service->posted.size(), 1);
        QSignalSpy postedSpy(notifier.get(), &Notifier::posted);
        service->invoke(service->posted.first().id, QStringLiteral("varnel.approve"));
        QTRY_COMPARE(typed(), QByteArray("\r"));
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(store->task(task.id)->status, TaskStatus::running);
        // Answered: its notification is withdrawn.
        QTRY_COMPARE(service->closed, QList<uint>{service->posted.first().id});
        Q_UNUSED(d);
    }

    // Refusing types Escape (0x1b) where approving types a carriage return, and it leaves the task
    // idle instead of running. The button keys are the same as for a permission; the summary and
    // labels differ.
    void trustNoButtonRefuses()
    {
        raise(Decision::Kind::trust);
        QTRY_COMPARE(service->posted.size(), 1);
        QCOMPARE(service->posted.first().summary, QStringLiteral("Claude Code · Corrigir login quer confiar na pasta"));
        QCOMPARE(service->posted.first().actions,
                 QStringList({"default", "Abrir", "varnel.approve", "Confiar", "varnel.deny", "Não"}));
        service->invoke(service->posted.first().id, QStringLiteral("varnel.deny"));
        QTRY_COMPARE(typed(), QByteArray("\x1b"));
        QCOMPARE(store->task(task.id)->status, TaskStatus::idle);
    }

    void answeredElsewhereWithdrawsOnlyThatOne()
    {
        const Decision a = raise(Decision::Kind::permission);
        raise(Decision::Kind::permission);
        QTRY_COMPARE(service->posted.size(), 2);
        QCOMPARE(service->posted[0].hints.value("x-varnel-thread"), service->posted[1].hints.value("x-varnel-thread"));
        QList<Decision> rest = store->live().decisions();
        // Takes out the first question, as if it had been answered in the terminal. The second is
        // still listed, so its notification must stay.
        rest.removeFirst();
        store->live().setDecisions(rest);
        QTRY_COMPARE(service->closed.size(), 1);
        QCOMPARE(service->closed.first(), service->posted.first().id);
        Q_UNUSED(a);
    }

    // A press can arrive when the question is already gone. The notifier must still know which
    // task the notification belongs to, so it can open it, but must type nothing: a carriage
    // return sent now could answer something else the terminal is asking.
    void clickOpensTheTask()
    {
        const Decision d = raise(Decision::Kind::permission);
        QTRY_COMPARE(service->posted.size(), 1);
        store->live().setDecisions({}); // answered meanwhile: the buttons only open
        service->invoke(service->posted.first().id, QStringLiteral("varnel.approve"));
        QTRY_COMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        QCOMPARE(alerts.raised, 1);
        QVERIFY(typed().isEmpty());
        Q_UNUSED(d);
    }

    void aServiceThatNeverClosesCannotGrowTheList()
    {
        // Many questions, none of them closed by the service: only the newest
        // are remembered, and the newest still answer their buttons.
        const int count = int(Notifier::kRememberedMax) + 40;
        for (int i = 0; i < count; ++i)
            raise(Decision::Kind::permission);
        QTRY_COMPARE(service->posted.size(), count);
        // With kRememberedMax + 40 posted, the 40 oldest must have been forgotten.
        QTRY_COMPARE(notifier->rememberedCount(), Notifier::kRememberedMax);
        store->live().setDecisions({});
        // The oldest post is clicked before the newest. Messages from one sender arrive in order,
        // so once the newest has selected the task, the first click has been handled too; a raised
        // count of 1 shows that it did nothing.
        service->invoke(service->posted.first().id, QStringLiteral("default"));
        service->invoke(service->posted.last().id, QStringLiteral("default"));
        QTRY_COMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        QCOMPARE(alerts.raised, 1);
    }

    // Being in front holds back just the desktop notification; the inbox entry and the phone alert
    // still go out. The fixed wait gives a wrong post time to arrive, as a check made at once
    // could pass before the bus had delivered it.
    void frontmostPostsNothingButKeepsInbox()
    {
        active = true;
        raise(Decision::Kind::budget);
        QTest::qWait(200);
        QVERIFY(service->posted.isEmpty());
        QCOMPARE(inbox->events().size(), 1);
        QCOMPARE(inbox->events().first().kind, InboxEvent::Kind::budget);
        QCOMPARE(alerts.phone.size(), 1);
    }

    void demoDecisionPostsWithoutInbox()
    {
        store->update(task.id, [](TaskItem &t) { t.demo = true; });
        raise(Decision::Kind::browse);
        QTRY_COMPARE(service->posted.size(), 1);
        QVERIFY(inbox->events().isEmpty());
        // A flash of a demo task does nothing at all.
        notifier->flashed(IslandFlash::make(task.id, QStringLiteral("CI falhou"), IslandFlash::Kind::blocked,
                                            QDateTime::currentDateTimeUtc()),
                          store->task(task.id), QStringLiteral("Claude Code"), std::nullopt);
        QTest::qWait(200);
        QCOMPARE(service->posted.size(), 1);
        QVERIFY(inbox->events().isEmpty());
    }

    // Both flashes are recorded, but only the merge is posted. After the first post the test waits
    // 200 ms and counts again, since one for the comment could still be on its way.
    void flashes()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        notifier->flashed(IslandFlash::make(task.id, QStringLiteral("PR juntado"), IslandFlash::Kind::merged, now),
                          task, QStringLiteral("Claude Code"), std::nullopt);
        notifier->flashed(IslandFlash::make(task.id, QStringLiteral("Comentário novo no PR"),
                                            IslandFlash::Kind::blocked, now),
                          task, QStringLiteral("Claude Code"), std::nullopt);
        QTRY_COMPARE(service->posted.size(), 1);
        QTest::qWait(200);
        QCOMPARE(service->posted.size(), 1);
        QCOMPARE(service->posted.first().summary, QStringLiteral("Corrigir login · PR mergeado"));
        QCOMPARE(service->posted.first().body, QStringLiteral("O PR de Claude Code foi juntado."));
        QCOMPARE(inbox->events().size(), 2);
        QCOMPARE(inbox->events().at(1).text, QStringLiteral("PR mergeado"));
        QCOMPARE(inbox->events().at(0).kind, InboxEvent::Kind::comment);
    }

    // finished() posts and alerts the phone but records nothing in the inbox. With no question to
    // answer, opening the task is the one action offered.
    void finishedTask()
    {
        notifier->finished(task, QStringLiteral("Claude Code"), QStringLiteral("pronto pra revisar · +3 \u22121"));
        QTRY_COMPARE(service->posted.size(), 1);
        QCOMPARE(service->posted.first().summary, QStringLiteral("Claude Code terminou"));
        QCOMPARE(service->posted.first().body, QStringLiteral("Corrigir login · pronto pra revisar · +3 \u22121"));
        QCOMPARE(service->posted.first().actions, QStringList({"default", "Abrir"}));
        QVERIFY(inbox->events().isEmpty());
        QCOMPARE(alerts.phone, QStringList{QStringLiteral("finished Corrigir login")});
    }

    // The question is raised and withdrawn before the event loop handles any reply, so the
    // notifier has to cope with an answer to a post that then fails. The inbox entry doesn't
    // depend on the service and is checked at once.
    void withoutAServiceNothingFails()
    {
        service->stop();
        QElapsedTimer clock;
        clock.start();
        const Decision d = raise(Decision::Kind::permission);
        store->live().setDecisions({});
        QCOMPARE(inbox->events().size(), 1);
        // Let the failed calls come back; nothing is left waiting.
        QTest::qWait(300);
        QVERIFY(service->posted.isEmpty());
        Q_UNUSED(d);
    }

    // The variable is set after the notifier's setup() has run, so its value has to be looked up
    // afterwards, not remembered from then. The inbox entry is still made.
    void backgroundRunPostsNothing()
    {
        qputenv("VARNEL_BACKGROUND", "1");
        QVERIFY(!notifier->available());
        raise(Decision::Kind::permission);
        QTest::qWait(200);
        QVERIFY(service->posted.isEmpty());
        QCOMPARE(inbox->events().size(), 1);
        qunsetenv("VARNEL_BACKGROUND");
    }

    void contentTable_data()
    {
        QTest::addColumn<int>("kind");
        // A QVariant lets a row say "no detail" with an invalid value, for which contentTable()
        // leaves the decision's detail unset.
        QTest::addColumn<QVariant>("detail");
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("inboxText");
        QTest::newRow("approval without detail") << int(Decision::Kind::approval) << QVariant() << false
                                                 << "Claude Code · T precisa de você" << "Bash" << "Bash";
        QTest::newRow("approval with detail") << int(Decision::Kind::approval) << QVariant("rm -rf build") << false
                                              << "Claude Code · T precisa de você" << "Bash: rm -rf build"
                                              << "Bash: rm -rf build";
        QTest::newRow("browse") << int(Decision::Kind::browse) << QVariant("https://qt.io") << false
                                << "Claude Code · T quer abrir um site" << "https://qt.io"
                                << "Quer abrir https://qt.io";
        // The maestro flag replaces both the agent and the task name in the title, and the inbox
        // title becomes "Maestro" too.
        QTest::newRow("budget maestro") << int(Decision::Kind::budget) << QVariant() << true
                                        << "Maestro passou do orçamento" << "Bash" << "Bash";
        QTest::newRow("trust") << int(Decision::Kind::trust) << QVariant() << false
                               << "Claude Code · T quer confiar na pasta"
                               << "É uma cópia do seu projeto feita pelo Varnel." << "Quer confiar na pasta";
    }

    void contentTable()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, detail);
        QFETCH(bool, maestro);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, inboxText);
        TaskItem t = task;
        t.title = QStringLiteral("T");
        if (maestro)
            t.maestroFlag = true;
        Decision d = Decision::make(t.id, QStringLiteral("Bash"), Decision::Kind(kind), QDateTime::currentDateTimeUtc());
        if (detail.isValid())
            d.detail = detail.toString();
        const Notifier::Content c = Notifier::content(d, t, QStringLiteral("Claude Code"));
        QCOMPARE(c.title, title);
        QCOMPARE(c.body, body);
        const InboxEvent e = Notifier::inboxEvent(d, t, QStringLiteral("Claude Code"));
        QCOMPARE(e.text, inboxText);
        QCOMPARE(e.title, maestro ? QStringLiteral("Maestro") : QStringLiteral("T"));
    }

    // Each unit is one character on screen but takes a different number of QChars: 1 for the
    // letter, 2 for the accented e and for the emoji, 4 for the flag, and 8 for the family, which
    // is three surrogate pairs and two joiners.
    void inboxTextIsCut_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("ascii") << QStringLiteral("p");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("flag") << QStringLiteral("🇧🇷");
        QTest::newRow("family") << QStringLiteral("👩‍👩‍👧");
    }

    // The inbox keeps the first 240 characters the user sees, never half of one.
    void inboxTextIsCut()
    {
        QFETCH(QString, unit);
        Decision d = decision(Decision::Kind::permission, unit.repeated(300));
        // Counting QChars would fail here: 240 of them hold just 60 flags or 30 families, while
        // 240 whole units take 960 or 1920. The cut has to follow grapheme boundaries.
        QCOMPARE(Notifier::inboxEvent(d, task, QStringLiteral("Claude Code")).text, unit.repeated(240));
        d.text = unit.repeated(240);
        // Exactly 240 is still within the limit, so the text stays whole with nothing added.
        QCOMPARE(Notifier::inboxEvent(d, task, QStringLiteral("Claude Code")).text, unit.repeated(240));
        QCOMPARE(Notifier::inboxEvent(d, std::nullopt, QStringLiteral("Agente")).title, QStringLiteral("Tarefa"));
    }
};

QTEST_MAIN(NotificationsTest)
#include "tst_notifications.moc"
