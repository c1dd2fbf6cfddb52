// Which account a request starts on when its own is near the plan limit,
// the note that says so, and the request that waits for the limit to renew:
// decided alone, through the store, and on the paths that start requests
// (the composer's send and the schedule runner, and an agent's spawn).

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"

#include "Channels/BridgeCommands.h"
#include "Team/TeamTaskRequests.h"
#include "Lifecycle/Schedules.h"
#include "Lifecycle/TaskCreation.h"
#include "Team/AccountChoice.h"
#include "support/FakeCommandServices.h"
#include "support/FakeTerminals.h"

#include <QFile>
#include <QtTest>

using namespace StoreTest;

// Lets an AccountPick be stored in a QVariant.
Q_DECLARE_METATYPE(AccountPick)

namespace {

// 2026-12-16 is a Wednesday.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());

// A usage record from a short form: "-" none, "95" the five-hour window at
// 95 percent renewing in two hours, "past95" one whose renewal has passed,
// "50/92" the five-hour and the weekly window.
std::optional<UsageInfo> usage(const QString &form)
{
    if (form == QLatin1String("-"))
        return std::nullopt;
    UsageInfo info;
    const QStringList parts = form.split(QLatin1Char('/'));
    auto window = [](QString text) {
        UsageWindow w;
        // "past99" loses its first four letters and becomes 99 percent with a renewal at 09:59, a
        // minute before kNow. Without the prefix the renewal is at 12:00.
        const bool past = text.startsWith(QLatin1String("past"));
        if (past)
            text.remove(0, 4);
        w.usedPercent = text.toDouble();
        w.resetsAt = past ? kNow.addSecs(-60) : kNow.addSecs(7200);
        return w;
    };
    info.shortWindow = window(parts[0]);
    // With a single part the weekly window stays as UsageInfo sets it up, so "95" describes only
    // the five-hour one.
    if (parts.size() > 1)
        info.week = window(parts[1]);
    return info;
}

AgentProfile account(const QString &name, AgentKind kind = AgentKind::claude, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    // A new id on each call: the same roster parsed twice gives unrelated accounts, so ids must be
    // taken from the Accounts value the test works with.
    p.id = QUuid::createUuid();
    p.name = name;
    p.enabled = enabled;
    return p;
}

// "A:95,B:40,C:-:codex,D:0:off": name, usage, then optional kind and "off".
struct Accounts
{
    QList<AgentProfile> profiles;
    QMap<QUuid, UsageInfo> usage;

    QUuid idOf(const QString &name) const
    {
        for (const AgentProfile &p : profiles)
            if (p.name == name)
                return p.id;
        // An unknown name gives a null id, so a mistyped expectation does not match a real
        // account.
        return {};
    }
};

Accounts accounts(const QString &roster)
{
    Accounts a;
    for (const QString &item : roster.split(QLatin1Char(','))) {
        const QStringList f = item.split(QLatin1Char(':'));
        // The words "codex" and "off" are looked for in every field, so they may come in either
        // order after the usage, and neither can serve as an account name.
        const AgentKind kind = f.contains(QLatin1String("codex")) ? AgentKind::codex : AgentKind::claude;
        const AgentProfile p = account(f[0], kind, !f.contains(QLatin1String("off")));
        a.profiles.append(p);
        // "-" leaves the account out of the map altogether, which is different from an entry at 0
        // percent.
        if (const auto u = usage(f[1]))
            a.usage.insert(p.id, *u);
    }
    return a;
}

// A task that is ready at once (what a made task would be).
QCoro::Task<TaskItem> ready(TaskItem task)
{
    // The task is taken by value, so the coroutine holds its own copy however long the caller
    // waits.
    co_return task;
}

} // namespace

// Runs each case on a new store whose clock is fixed at kNow, in UTC, so the expected times in the
// rows are exact. pickAccount tests the bare decision with no store data. The other cases seat
// their accounts in the store first and then read the result from the returned value, the waiting
// list, the notice or the reply.
class TestAccountChoice : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> m_store;
    // Built on a reference to *m_store, so it must be destroyed first. Declaring it after the
    // store gives that order even without cleanup().
    std::unique_ptr<TeamTaskRequests> m_requests;
    Project m_project;

    // Puts the roster's accounts and usage in the store and returns them, so the test can refer to
    // the same ids.
    Accounts seat(const QString &roster)
    {
        Accounts a = accounts(roster);
        m_store->catalog().setProfiles(a.profiles);
        m_store->live().setUsage(a.usage);
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The notices show local clock times, and the expected ones are written in UTC.
        qputenv("TZ", "UTC");
        isolateProcess();
    }

    void init()
    {
        resetCase();
        m_store = std::make_unique<AppStore>();
        m_requests = std::make_unique<TeamTaskRequests>(*m_store);
        // Only the pointer is handed over: m_requests keeps the ownership and has to live as long
        // as the case runs.
        TaskRequests::install(m_requests.get());
        // Everything that asks the store for the time gets 10:00, so "in two hours" is 12:00 on
        // every run.
        m_store->clock = [] { return kNow; };
        m_project = makeProject(QStringLiteral("loja"));
        m_store->catalog().setProjects({m_project});
    }

    void cleanup()
    {
        // The requests go before the store they refer to.
        m_requests.reset();
        m_store.reset();
    }

    // The chosen account is always "A".
    void pickAccount_data()
    {
        QTest::addColumn<QString>("roster");
        QTest::addColumn<QString>("expected"); // keep, full, or the account switched to

        // With no usage data there is nothing to compare with the limit, so A stays even though B
        // is free.
        QTest::newRow("no usage data stays") << "A:-,B:0" << "keep";
        QTest::newRow("under the limit stays") << "A:89.9,B:0" << "keep";
        // The limit is inclusive: 89.9 stays and 90 moves on. The next two rows check the same
        // edge for the account being switched to.
        QTest::newRow("exactly 90 looks elsewhere") << "A:90,B:10" << "B";
        QTest::newRow("another at exactly 90 is not eligible") << "A:95,B:90" << "full";
        QTest::newRow("another at 89.9 is") << "A:95,B:89.9" << "B";
        QTest::newRow("least used wins") << "A:95,B:40,C:20" << "C";
        QTest::newRow("equal use keeps list order") << "A:95,B:20,C:20" << "B";
        // D has no record and is taken as 0 percent, which beats C at 20.
        QTest::newRow("no data counts as 0") << "A:95,B:40,C:20,D:-" << "D";
        // Each of the others is ruled out for a different reason: B is disabled, C is of another
        // kind and D is itself over 90.
        QTest::newRow("disabled and other kinds never") << "A:95,B:0:off,C:0:codex,D:91" << "full";
        QTest::newRow("only account of its kind") << "A:95,C:0:codex" << "full";
        // A's 99 percent belongs to a window that renewed a minute ago, so it no longer counts
        // against A.
        QTest::newRow("own windows all renewed stays") << "A:past99,B:0" << "keep";
        QTest::newRow("a renewed candidate counts as 0") << "A:95,B:30,C:past99" << "C";
        // The fuller window decides: 50 and 92 make 92, which is over the limit, so B at 40 is
        // used.
        QTest::newRow("the weekly window counts") << "A:50/92,B:40" << "B";
        // Only the renewed window is dropped. The weekly one at 91 still holds A over the limit.
        QTest::newRow("a renewed window is left out") << "A:past99/91,B:40" << "B";
    }

    void pickAccount()
    {
        QFETCH(QString, roster);
        QFETCH(QString, expected);
        const Accounts a = accounts(roster);
        // The candidates include the chosen account itself, as they would in the store's list. The
        // limit of 90 and the time are passed in, so nothing here depends on settings or the
        // clock.
        const AccountPick pick = AccountChoice::pickAccount(a.profiles.first(), a.profiles, a.usage, 90, kNow);
        const AccountPick want = expected == QLatin1String("keep") ? AccountPick::keep()
            : expected == QLatin1String("full")                    ? AccountPick::allFull()
                                                                   : AccountPick::switchTo(a.idOf(expected));
        QCOMPARE(pick, want);
    }

    void resolveAccount_data()
    {
        QTest::addColumn<QString>("roster");
        QTest::addColumn<bool>("autoSwitch");
        QTest::addColumn<QString>("used"); // the account used, or "" for none
        QTest::addColumn<QString>("note");

        // With automatic switching off even 99 percent keeps A, and no note is given.
        QTest::newRow("setting off stays at 99") << "A:99,B:0" << false << "A" << "";
        QTest::newRow("under the limit") << "A:50,B:0" << true << "A" << "";
        // The note shows a whole percentage: 93.5 becomes 94, and 90.4 in the next row becomes 90.
        QTest::newRow("switch rounds half up") << "A:93.5,B:10" << true << "B" << "A está em 94% do limite: usei B.";
        QTest::newRow("switch rounds down") << "A:90.4,B:10" << true << "B" << "A está em 90% do limite: usei B.";
        // With no account to use there is no note either. The caller decides what happens:
        // startTask queues the request, while a spawn goes ahead with a warning.
        QTest::newRow("every account full") << "A:95,B:97" << true << "" << "";
    }

    void resolveAccount()
    {
        QFETCH(QString, roster);
        QFETCH(bool, autoSwitch);
        QFETCH(QString, used);
        QFETCH(QString, note);
        const Accounts a = seat(roster);
        m_store->settings().setAutoSwitchAccounts(autoSwitch);
        const AccountChoice::Resolved r = AccountChoice::resolveAccount(*m_store, a.profiles.first());
        // A missing profile is compared as an empty name, which is how the "every account full"
        // row expects it.
        QCOMPARE(r.profile ? r.profile->name : QString(), used);
        QCOMPARE(r.note.value_or(QString()), note);
    }

    void startText_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("text");
        // 10:00 plus three and a half hours is still the same day, so the time stands alone. The
        // next row falls on Thursday and gets the weekday in front.
        QTest::newRow("later today") << kNow.addSecs(3 * 3600 + 30 * 60) << "13:30";
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 12, 17), QTime(9, 5), QTimeZone::utc()) << "qui. 09:05";
    }

    void startText()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, text);
        QCOMPARE(AccountChoice::startText(start, kNow, QTimeZone::utc()), text);
    }

    // The waiting request starts at the earliest renewal still ahead of a
    // window used at 60 percent or more, else in an hour.
    void queueUntilReset_data()
    {
        QTest::addColumn<QString>("usage"); // "short@minutes/week@minutes", minutes from now
        QTest::addColumn<QDateTime>("runAt");
        QTest::addColumn<QString>("time");
        // 210 minutes after 10:00 is 13:30. The weekly window also passes 60 percent but renews
        // later, so it loses.
        QTest::newRow("five-hour window renews today") << "95@210/70@3000" << kNow.addSecs(210 * 60) << "13:30";
        // 1395 minutes are 23 hours and 15 minutes, which gives 09:15 on Thursday, ahead of the
        // five-hour window at 2000 minutes.
        QTest::newRow("weekly renews first") << "95@2000/70@1395" << kNow.addSecs(1395 * 60) << "qui. 09:15";
        // The first window has already renewed, and the weekly one at 40 percent is too little
        // used to wait for, even though it renews in 30 minutes. That leaves the one-hour
        // fallback.
        QTest::newRow("window under 60 ignored") << "95@-5/40@30" << kNow.addSecs(3600) << "11:00";
        QTest::newRow("renewal already past") << "95@-5" << kNow.addSecs(3600) << "11:00";
        QTest::newRow("no usage known") << "" << kNow.addSecs(3600) << "11:00";
    }

    void queueUntilReset()
    {
        QFETCH(QString, usage);
        QFETCH(QDateTime, runAt);
        QFETCH(QString, time);
        AgentProfile codex = account(QStringLiteral("Codex"), AgentKind::codex);
        m_store->catalog().setProfiles({codex});
        // The row without usage leaves the store with no record at all for the account, not an
        // empty one.
        if (!usage.isEmpty()) {
            UsageInfo info;
            const QStringList parts = usage.split(QLatin1Char('/'));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QStringList f = parts[i].split(QLatin1Char('@'));
                UsageWindow w{f[0].toDouble(), kNow.addSecs(f[1].toLongLong() * 60)};
                (i == 0 ? info.shortWindow : info.week) = w;
            }
            m_store->live().setUsage({{codex.id, info}});
        }
        // Around requests already waiting: an earlier one, one at the very
        // same time (it stays first) and a later one.
        auto other = [&](const QDateTime &at, const QString &label) {
            ScheduledRequest r;
            r.projectID = m_project.id;
            r.prompt = label;
            r.runAt = at;
            r.label = label;
            return r;
        };
        // Handed over out of time order, so the order checked below cannot come from the order of
        // insertion alone.
        m_store->catalog().setScheduled({other(runAt.addSecs(60), "depois"), other(runAt.addSecs(-60), "antes"),
                               other(runAt, "junto")});

        AccountChoice::queueUntilReset(*m_store, QStringLiteral("corrija o login"), m_project.id, codex);

        QStringList order;
        for (const ScheduledRequest &r : m_store->catalog().scheduled())
            order << r.label;
        QCOMPARE(order, (QStringList{"antes", "junto", "quando o limite renovar", "depois"}));
        // Index 2 is the new request only because the order was just checked. A failed QCOMPARE
        // leaves the function before this line.
        const ScheduledRequest queued = m_store->catalog().scheduled().at(2);
        QCOMPARE(queued.prompt, QStringLiteral("corrija o login"));
        QCOMPARE(queued.projectID, m_project.id);
        QCOMPARE(queued.profileID, std::optional<QUuid>(codex.id));
        QCOMPARE(queued.runAt, runAt);
        // The waiting request is a plain one-off: no maestro, no repetition, never run and not
        // paused.
        QVERIFY(!queued.useMaestro);
        QVERIFY(!queued.repeatRule);
        QVERIFY(!queued.lastRun);
        QVERIFY(!queued.paused);
        QCOMPARE(m_store->navigation().homeNotice().value_or(QString()),
                 "Todas as contas Codex passaram de 90% do limite: o pedido começa sozinho às " + time + ".");
        // The state file can lag behind the store, so pending writes must finish before it is
        // read.
        m_store->waitForWrites();
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.readAll().contains("quando o limite renovar"));
    }

    // The composer's send (and the requests from outside, which take the
    // same path): with every account of the kind full, no task is made and
    // the request waits.
    void aFullAccountQueuesTheRequest()
    {
        // B is empty but of another kind, so it cannot take over and the claude accounts count as
        // full.
        const Accounts a = seat(QStringLiteral("A:95,B:0:codex"));
        std::optional<TaskCreation::Started> started;
        const QString title("Login");
        const QString request("corrija o login");
        // The lambda has a name because its captures live in the lambda object and not in the
        // coroutine. It must outlast the coroutine, which a temporary would not.
        auto job = [&]() -> QCoro::Task<> {
            started = co_await TaskCreation::startTask(m_store.get(), m_project.id, title, a.profiles.first(),
                                                       AgentKind::claude, request, std::nullopt, false);
        };
        job();
        // Runs the event loop while the coroutine finishes, and fails after five seconds instead
        // of hanging.
        QVERIFY(QTest::qWaitFor([&] { return started.has_value(); }, 5000));
        QVERIFY(started->queued);
        QVERIFY(!started->task);
        QVERIFY(m_store->tasks().isEmpty());
        // The creating state must not be left on when the request ends up in the queue.
        QVERIFY(!m_store->live().creating());
        QCOMPARE(m_store->catalog().scheduled().size(), 1);
        QCOMPARE(m_store->catalog().scheduled().first().label, QStringLiteral("quando o limite renovar"));
        QCOMPARE(m_store->catalog().scheduled().first().profileID, std::optional<QUuid>(a.profiles.first().id));
        // A's window renews two hours after 10:00, hence 12:00.
        QCOMPARE(m_store->navigation().homeNotice().value_or(QString()),
                 QStringLiteral("Todas as contas Claude Code passaram de 90% do limite: o pedido começa sozinho às 12:00."));
    }

    // A waiting request that comes due while every account is still full
    // waits again, decided afresh.
    void aDueRequestStillFullWaitsAgain()
    {
        const Accounts a = seat(QStringLiteral("A:95"));
        ScheduledRequest due;
        due.projectID = m_project.id;
        due.prompt = QStringLiteral("corrija o login");
        due.profileID = a.profiles.first().id;
        // One second before the store's clock, so the runner sees it as due.
        due.runAt = kNow.addSecs(-1);
        due.label = AccountChoice::waitLabel();
        m_store->catalog().setScheduled({due});

        Schedules::runDueSchedules(*m_store);

        // The list holds one request both before and after, so its size proves nothing. The
        // changed id shows that the old request was replaced by a new one.
        QVERIFY(QTest::qWaitFor([&] { return m_store->catalog().scheduled().size() == 1
                                          && m_store->catalog().scheduled().first().id != due.id; }, 5000));
        const ScheduledRequest again = m_store->catalog().scheduled().first();
        // The new start is worked out again from A's usage, whose window renews at 12:00, and not
        // from the old time.
        QCOMPARE(again.runAt, kNow.addSecs(7200));
        QCOMPARE(again.prompt, due.prompt);
        QVERIFY(m_store->tasks().isEmpty());
    }

    // An agent's spawn asks for the account too: a switch is told in the
    // reply; with every account full the task starts on the requested one
    // with a warning.
    void spawnUsesTheChosenAccount_data()
    {
        QTest::addColumn<QString>("roster");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("line");
        QTest::newRow("switched") << "A:93.5,B:10" << "B" << "A está em 94% do limite: usei B.";
        // Unlike the composer, a spawn with every account full still starts on A, the account
        // asked for.
        QTest::newRow("every account full")
            << "A:95,B:96" << "A" << "Todas as contas Claude Code passaram de 90% do limite; a tarefa pode parar no meio.";
        QTest::newRow("room left") << "A:20,B:10" << "A" << "";
    }

    void spawnUsesTheChosenAccount()
    {
        QFETCH(QString, roster);
        QFETCH(QString, used);
        QFETCH(QString, line);
        seat(roster);
        FakeTerminals terminals;
        TaskItem maestro = makeTask(m_project.id, QStringLiteral("maestro"), TaskStatus::running);
        // The spawn below is sent in the name of this task.
        maestro.maestroFlag = true;
        m_store->setTasks({maestro});

        // The account is chosen through the task requests installed above.
        FakeCommandServices services;
        BridgeCommands commands(*m_store);
        QString madeOn;
        // Stands in for making the task: it records the account the command settled on and answers
        // at once with a finished TaskItem.
        services.onMakeTask = [&](CommandTaskMaker::NewTask order) {
            madeOn = order.profile.name;
            TaskItem t = makeTask(m_project.id, order.title, TaskStatus::running);
            t.profileID = order.profile.id;
            return ready(t);
        };
        services.serve(commands);
        std::optional<CommandReply> reply;
        const QString command("spawn");
        // The agent is given by the account's name, so "A" is always the one asked for, whatever
        // account is used in the end.
        const QJsonObject args{{"agent", "A"}, {"title", "login"}, {"prompt", "corrija o login"}};
        // Captures by reference, so command, args and reply must stay in scope until the wait
        // below ends.
        auto job = [&]() -> QCoro::Task<> { reply = co_await commands.handle(command, args, maestro.id); };
        job();
        QVERIFY(QTest::qWaitFor([&] { return reply.has_value(); }, 5000));
        QVERIFY2(reply->ok, qPrintable(reply->text));
        QCOMPARE(madeOn, used);
        const QStringList lines = reply->text.split(QLatin1Char('\n'));
        if (line.isEmpty()) {
            // With room left the reply must not mention the limit at all, not merely lack one
            // exact line.
            QVERIFY(!reply->text.contains(QStringLiteral("limite")));
        } else {
            // The note has to be a line of its own, and the reply may hold other lines around it.
            QVERIFY2(lines.contains(line), qPrintable(reply->text));
        }
        // A spawn never joins the waiting list, not even with every account full.
        QVERIFY(m_store->catalog().scheduled().isEmpty());
    }
};

// Runs on a QCoreApplication: no display is needed, but there is an event loop for the waits
// above.
QTEST_GUILESS_MAIN(TestAccountChoice)
#include "tst_accountchoice.moc"
