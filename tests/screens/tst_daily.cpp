// The day's summary sheet over a fixture store: its tiles, agents, tasks
// and pending lists, one store change keeping the rows, the day's tokens
// read from a Claude transcript off the window's thread, the report following
// the day's end while the sheet is open, and the real sheet: copying,
// opening a task, the empty day and Escape.

#include "store/StoreTestEnv.h"
#include "support/ClaudeFolder.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Daily/DailySummaryModel.h"
#include "Reports/DailyText.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// A wall-clock time in December 2026, where the 18th is the Friday most cases take as today. The
// zone is looked up at each call, so TZ has to be set before the first one.
QDateTime local(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone::systemTimeZone());
}

Turn step(qint64 index, const QDateTime &date, qint64 added, qint64 deleted)
{
    Turn t;
    t.index = index;
    t.date = date;
    t.added = added;
    t.deleted = deleted;
    return t;
}

// Returns the visible items of that name from top to bottom. The item tree promises no screen
// order, so they are sorted by their height in the scene; callers rely on it when they compare
// rows in sequence or click the one at index 2.
QList<QQuickItem *> visibleNamed(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            found.append(item);
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return found;
}

} // namespace

// The transcript is written once for the whole run, while the store, project, profiles and three
// tasks are rebuilt before each case. Cases either build DailySummaryModel directly, choosing its
// token reader, or load the real sheet, which works on the shared store.
class DailyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Project project;
    AgentProfile claude;
    AgentProfile codex;
    // What the store takes for the present. The clock set in init reads this member at every call,
    // so a case changes the day by assigning it before it builds a model or a sheet.
    QDateTime now;
    QTemporaryDir scratch;
    ClaudeFolder claudeFolder;
    // The login task's copy, whose transcript Claude Code keeps.
    const QString loginCopy = QStringLiteral("/tmp/varnel-test/login");
    // Filled in by initTestCase and handed to the login task in every init.
    QString transcript;
    // The store is given copies of these. A case uses them for their ids; a change made through
    // the store does not show up here.
    TaskItem login, docs, fix;

    // Every task is created on 10 December, before the days under test, so its lifetime token
    // total can't be taken for the day's. Reads project.id, so the project must be set first.
    TaskItem task(const QString &title, QList<Turn> turns, const AgentProfile &profile)
    {
        TaskItem t;
        t.id = QUuid::createUuid();
        t.projectID = project.id;
        t.title = title;
        t.createdAt = local(10, 9);
        t.turns = std::move(turns);
        t.profileID = profile.id;
        t.agent = profile.kind;
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The day ends at midnight in Berlin here, an hour before UTC's.
        qputenv("TZ", "Europe/Berlin");
        // The C library picks up the changed TZ only through this call. The comparison below
        // confirms that Qt resolves the same zone, on which every expected day rests.
        tzset();
        StoreTest::isolateProcess();
        QCOMPARE(QTimeZone::systemTimeZone().id(), QByteArrayLiteral("Europe/Berlin"));

        // A Claude transcript: one answer yesterday, two today.
        transcript = claudeFolder.transcriptFor(loginCopy);
        QFile file(transcript);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Appends one assistant entry as a single line of JSON. The timestamp is written in UTC,
        // so a reader has to convert it to local time to find the day it belongs to.
        const auto answer = [&](const char *id, const QDateTime &when, int in, int out) {
            const QJsonObject usage{{u"input_tokens"_s, in}, {u"output_tokens"_s, out}};
            const QJsonObject entry{{u"type"_s, u"assistant"_s},
                                    {u"timestamp"_s, when.toUTC().toString(Qt::ISODateWithMs)},
                                    {u"message"_s, QJsonObject{{u"id"_s, QLatin1String(id)}, {u"usage"_s, usage}}}};
            file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        };
        answer("m1", local(17, 23, 30), 90000, 1000);
        // Half past midnight in Berlin is 23:30 UTC on the 17th. Cutting the days at UTC midnight
        // would lose these 11400 tokens from the 18th.
        answer("m2", local(18, 0, 30), 11000, 400);
        answer("m3", local(18, 10, 0), 600, 34);
    }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        project = Project();
        project.name = u"loja"_s;
        project.path = StoreTest::home();
        store->catalog().setProjects({project});
        claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude"_s;
        codex = AgentProfile::ofKind(AgentKind::codex);
        codex.name = u"Codex"_s;
        store->catalog().setProfiles({claude, codex});
        now = local(18, 15);
        store->clock = [this] { return now; };

        // Only the steps of the 18th count for the summary: 12 + 4 = 16 lines added and 3 + 1 = 4
        // deleted. The step of the 17th, with its 9 and 9, must stay out.
        login = task(u"Consertar o login"_s, {step(1, local(17, 22), 9, 9), step(2, local(18, 9), 12, 3), step(3, local(18, 11), 4, 1)}, claude);
        login.status = TaskStatus::review;
        login.worktree = loginCopy;
        login.transcriptPath = transcript;
        // 90000 + 1000 from yesterday plus 11000 + 400 + 600 + 34 from today. If this total were
        // shown as the day's count, the token checks would fail.
        login.tokens = 103034; // all of it, yesterday included
        docs = task(u"Atualizar a documentação"_s, {step(1, local(18, 10), 30, 0)}, codex);
        docs.deliveredAt = local(18, 12);
        docs.prURL = u"https://github.com/o/loja/pull/12"_s;
        fix = task(u"Corrigir o cache"_s, {step(1, local(18, 13), 2, 2)}, codex);
        fix.status = TaskStatus::waiting;
        store->setTasks({login, docs, fix});
        // The sheet cases pass no store to the QML, so the shared one must be in place before a
        // screen is loaded.
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so it never points at a
        // dead object.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void theReportAndItsTexts()
    {
        // With an empty reader nothing reads the transcript, so the token figures stay at the dash
        // for the whole case.
        DailySummaryModel model(store.get(), {});
        DailyEntriesModel *entries = model.entries();
        // Follows the model's signals from here on and fails the case if rows, indexes or
        // notifications contradict each other, including during the update below.
        QAbstractItemModelTester tester(entries, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.dayText(), u"sexta-feira, 18 de dezembro"_s);
        // Two steps from the login task and one each from the other two; the login step of the
        // 17th is not counted.
        QCOMPARE(model.stepsValue(), u"4"_s);
        QCOMPARE(model.stepsLabel(), u"passos"_s);
        QCOMPARE(model.tasksValue(), u"3"_s);
        QCOMPARE(model.deliveredValue(), u"1"_s);
        // No day count read yet, and none of them was created today.
        QCOMPARE(model.tokensValue(), u"–"_s);
        QCOMPARE(entries->rowCount(), 3);
        QCOMPARE(entries->data(entries->index(0), DailyEntriesModel::TitleRole).toString(), u"Consertar o login"_s);
        QCOMPARE(entries->data(entries->index(0), DailyEntriesModel::SubtitleRole).toString(), u"loja · Claude"_s);
        QCOMPARE(entries->data(entries->index(0), DailyEntriesModel::AddedRole).toString(), u"16"_s);
        QCOMPARE(entries->data(entries->index(1), DailyEntriesModel::BadgeRole).toString(), u"delivered"_s);
        // Taken to the project: it says so, not that it waits for a review.
        QCOMPARE(entries->data(entries->index(1), DailyEntriesModel::StatusTextRole).toString(), u"No projeto"_s);
        // The login task waits for review and the cache task waits for an answer. The delivered
        // one is no longer pending.
        QCOMPARE(model.pending()->rowCount(), 2);
        DailyAgentsModel *agents = model.agents();
        QCOMPARE(agents->rowCount(), 2);
        QCOMPARE(agents->data(agents->index(0), DailyAgentsModel::NameRole).toString(), u"Claude"_s);
        QCOMPARE(agents->data(agents->index(0), DailyAgentsModel::StepsRole).toString(), u"2 passos"_s);
        QCOMPARE(agents->data(agents->index(1), DailyAgentsModel::TasksRole).toString(), u"2 tarefas"_s);
        QCOMPARE(agents->data(agents->index(1), DailyAgentsModel::TokensRole).toString(), u"–"_s);

        // A new step of one task is one change of its row.
        QSignalSpy changed(entries, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(entries, &QAbstractItemModel::rowsInserted);
        // The signals are checked right after this call with no event loop in between, so the
        // model has to follow the store synchronously. A rebuilt list would show up as inserted
        // rows or as more than one change.
        store->update(fix.id, [&](TaskItem &t) { t.turns.append(step(2, local(18, 14), 1, 0)); });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(model.stepsValue(), u"5"_s);
    }

    void theDaysTokensComeFromTheTranscriptOffTheWindowsThread()
    {
        QThread *main = QThread::currentThread();
        bool offMain = true;
        DailySummaryModel model(store.get(), [&](const QList<DailyReports::TokenSource> &sources, const QDateTime &from,
                                                 const QDateTime &to) {
            // Once false it stays false, so a single read on the window's thread is enough to fail
            // the case, however many reads there are.
            offMain = offMain && QThread::currentThread() != main;
            return DailyReports::readDayTokens(sources, from, to);
        });
        // Waiting runs this thread's event loop, which lets the result of the background read
        // reach the model.
        QVERIFY(QTest::qWaitFor([&] { return model.report().tokens() > 0; }, 10000));
        QVERIFY(offMain);
        // 11000 + 400 + 600 + 34; yesterday's 91000 are left out. The tile rounds it to thousands.
        QCOMPARE(model.report().tokens(), 12034);
        QCOMPARE(model.tokensValue(), u"12 mil"_s);
    }

    void theReportFollowsTheDaysEnd()
    {
        // Two seconds before midnight, with the clock running.
        QElapsedTimer running;
        running.start();
        const QDateTime start = local(18, 23, 59, 58);
        // The clock moves on in real time from the start, so midnight comes about two seconds in.
        // The long limit below only leaves room for a slow machine.
        store->clock = [&] { return start.addMSecs(running.elapsed()); };
        DailySummaryModel model(store.get(), {});
        QCOMPARE(model.dayText(), u"sexta-feira, 18 de dezembro"_s);
        QCOMPARE(model.tasksValue(), u"3"_s);
        QVERIFY(QTest::qWaitFor([&] { return model.dayText() == u"sábado, 19 de dezembro"_s; }, 15000));
        // No task has a step on the 19th, so the three tasks of the day before must be gone, and
        // zero steps still takes the plural label.
        QVERIFY(model.empty());
        QCOMPARE(model.stepsLabel(), u"passos"_s);
    }

    void theSheet()
    {
        // Set by hand so that the end of the case can see the sheet turn it off.
        store->navigation().setShowingDaily(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Daily/DailyPane.qml"_s), {560, 640}));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"dailyEntry"_s).size() == 3; }, u"three tasks"_s));
        // The rows are there before the tokens, which are read in the background, so the tile gets
        // a wait of its own. The copied text below needs that figure too.
        QVERIFY(screen.waitUntil([&] {
            return screen.item(u"dailyTokens"_s)->property("value").toString() == u"12 mil"_s; }, u"the day's tokens"_s));
        QCOMPARE(visibleNamed(screen, u"dailyPendingEntry"_s).size(), 2);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"daily"_s, u"three"_s));

        // Each row's dot says what its status text says: the task taken to
        // the project reads "No projeto" on both.
        QStringList dots;
        for (QQuickItem *row : visibleNamed(screen, u"dailyEntry"_s)) {
            QQuickItem *dot = nullptr;
            for (QQuickItem *item : ItemTree::descendants(row))
                if (item->objectName() == u"dailyStatusDot"_s)
                    dot = item;
            QVERIFY(dot);
            // Qt Quick keeps an item's Accessible properties in an attached child object. It is
            // found by class name, and its name property is what a screen reader gets.
            const QObjectList children = dot->children();
            const auto attached = std::find_if(children.cbegin(), children.cend(),
                                               [](QObject *c) { return c->inherits("QQuickAccessibleAttached"); });
            QVERIFY(attached != children.cend());
            dots.append((*attached)->property("name").toString());
        }
        QCOMPARE(dots, (QStringList{u"Pronto pra revisar"_s, u"No projeto"_s, u"Precisa de você"_s}));

        QVERIFY(screen.click(u"dailyCopy"_s));
        // The label changes once the copy is made, so the clipboard is read only after it.
        QVERIFY(screen.waitUntil([&] { return screen.item(u"dailyCopy"_s)->property("text") == u"Copiado"_s; }, u"Copiado"_s));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(u"Resumo do dia — sexta-feira, 18 de dezembro\n4 passos · 3 tarefas · 1 levada pro projeto · 12 mil tokens"_s));
        QVERIFY(copied.contains(u"- Atualizar a documentação (loja · Codex): +30 −0, parado, levada pro projeto, PR https://github.com/o/loja/pull/12"_s));
        QVERIFY(copied.endsWith(u"Ficou pendente\n- Consertar o login (Claude): pronto pra revisar\n- Corrigir o cache (Codex): precisa de você"_s));

        // Rows are sorted from the top, so index 2 is the cache task. Opening a task both selects
        // it and closes the sheet.
        QVERIFY(screen.click(visibleNamed(screen, u"dailyEntry"_s)[2]));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(fix.id));
        QVERIFY(!store->navigation().showingDaily());
    }

    void anEmptyDay()
    {
        // No step and no transcript entry falls on the 25th. The clock has to move before the
        // sheet loads, so that it opens on the empty day.
        now = local(25, 9);
        store->navigation().setShowingDaily(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Daily/DailyPane.qml"_s), {560, 640}));
        QVERIFY(screen.item(u"dailyNothing"_s));
        QVERIFY(!screen.item(u"dailyCopy"_s)->isEnabled());
        QCOMPARE(screen.item(u"dailyTokens"_s)->property("value").toString(), u"–"_s);
        QVERIFY(screen.render(u"daily"_s, u"empty"_s));
        // Escape closes the sheet and, unlike a click on a row, leaves no task selected.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(!store->navigation().showingDaily());
        QVERIFY(!store->navigation().selectedTaskID());
    }
};

QTEST_MAIN(DailyTest)
#include "tst_daily.moc"
