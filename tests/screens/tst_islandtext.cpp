// The island's words and rules over a real store: the status line, the
// crew, the working phrase, the token readout, the clock, the empty line,
// the mode choice, the check shape, and the reading of dropped items off
// the main thread in drop order.

#include "store/StoreTestEnv.h"

#include "Attention/CheckShape.h"
#include "Attention/IslandDrop.h"
#include "Attention/IslandMode.h"
#include "Attention/IslandText.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace StoreTest;

// Rows come from the _data slots, and the slot of the same name checks one row at a time. The text
// cases put tasks in the store, set an activity in store->live() where the row has one, and
// compare what IslandText returns. The mode, check shape and drop cases take their input directly
// and leave the store alone. The drop cases also need the running event loop, since their results
// arrive later as a call on the main thread.
class IslandTextTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every row, so tasks and activities of one row cannot reach the next. It is null
    // between cleanup() and the next init().
    std::unique_ptr<AppStore> store;
    // The project that add() files its tasks under. It is made anew with each store, so an id
    // taken from it is good for the current row only.
    Project project;

    // Appends one task to the store and hands back the local copy, mostly for its id. Cases that
    // need the stored task look it up again with store->task(). Without a parent the task stands
    // alone; with one it counts as a sub-task of that id.
    TaskItem add(const QString &title, TaskStatus status, bool maestro = false,
                 std::optional<QUuid> parent = std::nullopt)
    {
        TaskItem t = makeTask(project.id, title, status);
        if (maestro)
            t.maestroFlag = true;
        t.parentID = parent;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        return t;
    }

private Q_SLOTS:
    // Qt Test calls this once, ahead of the first init(), so no AppStore is constructed before the
    // process is isolated.
    void initTestCase() { isolateProcess(); }

    // Qt Test calls this before every data row, not only once per slot. The order matters:
    // resetCase() runs while no store exists, then the store is built, then it learns the project
    // that the tasks will name.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    // Runs after a failed row too, so the next resetCase() never meets a live store.
    void cleanup() { store.reset(); }

    void maestroLine_data()
    {
        QTest::addColumn<QString>("status");
        // Comma-separated, in the order they are added. An empty string means no sub-tasks at all.
        QTest::addColumn<QString>("kids"); // statuses of the sub-tasks
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("line");

        // A running Maestro speaks for itself: its own activity wins although a sub-task is
        // running as well.
        QTest::newRow("running with activity") << "running" << "running" << "Lendo arquivos" << "Lendo arquivos";
        QTest::newRow("running without activity") << "running" << "running,running" << "" << "Pensando";
        // Once the Maestro waits, its activity "x" is ignored and the running sub-tasks are
        // counted. The one in review is left out, so three sub-tasks give 2.
        QTest::newRow("waiting, two of three run") << "waiting" << "running,running,review" << "x"
                                                   << "2 agentes trabalhando";
        QTest::newRow("waiting, one runs") << "waiting" << "running,waiting,idle" << "" << "1 agente trabalhando";
        // Sub-tasks exist but none is running, so the line turns to the user instead of reporting
        // 0 agents.
        QTest::newRow("waiting, none runs") << "waiting" << "waiting,review" << "" << "Esperando você";
        QTest::newRow("idle, no sub-tasks") << "idle" << "" << "" << "Pronto pro seu pedido";
    }

    void maestroLine()
    {
        QFETCH(QString, status);
        QFETCH(QString, kids);
        QFETCH(QString, activity);
        QFETCH(QString, line);

        const TaskItem maestro = add(QStringLiteral("maestro"), *taskStatusFromRaw(status), true);
        int n = 0;
        // SkipEmptyParts matters for the empty row: a plain split of "" yields one empty status,
        // and dereferencing its parsed value would not be valid.
        for (const QString &kid : kids.split(u',', Qt::SkipEmptyParts))
            add(QStringLiteral("kid%1").arg(n++), *taskStatusFromRaw(kid), false, maestro.id);
        // An empty column leaves the task without any activity entry, so those rows cover a
        // missing activity, not a blank one.
        if (!activity.isEmpty())
            store->live().setActivity({{maestro.id, activity}});
        QCOMPARE(IslandText::line(*store->task(maestro.id), *store), line);
    }

    void taskLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QList<qint64>>("steps"); // indexes
        // Steps with an index up to this one are inherited from the task it was forked from; later
        // ones are its own. 0 means the task is no fork.
        QTest::addColumn<qint64>("forkPoint");
        QTest::addColumn<QString>("line");

        // The status line shows the activity as it stands. The closing ellipsis belongs to
        // IslandText::phrase, not to this line.
        QTest::newRow("running, activity unchanged") << "running" << "Rodando testes" << QList<qint64>{} << 0LL
                                                     << "Rodando testes";
        QTest::newRow("running, no steps") << "running" << "" << QList<qint64>{} << 0LL
                                           << "Trabalhando \u00b7 passo 1";
        // The step shown is the one in progress, one past the finished ones: steps 1, 2 and 3 are
        // done, so it reads 4.
        QTest::newRow("running after step 3") << "running" << "" << QList<qint64>{1, 2, 3} << 0LL
                                              << "Trabalhando \u00b7 passo 4";
        QTest::newRow("waiting") << "waiting" << "Lendo" << QList<qint64>{} << 0LL << "Precisa da sua permissão";
        // With the fork at 2, only step 3 is the task's own, giving +12 and 3 removed. Counting
        // the inherited steps too would read +212 and 103 removed. The sign before the removed
        // lines is U+2212, not a hyphen.
        QTest::newRow("review counts own steps only") << "review" << "" << QList<qint64>{1, 2, 3} << 2LL
                                                      << "Pronto pra revisar \u00b7 +12 \u22123";
        QTest::newRow("review without changes") << "review" << "" << QList<qint64>{} << 0LL
                                                << "Pronto pra revisar \u00b7 +0 \u22120";
        QTest::newRow("idle, no steps") << "idle" << "" << QList<qint64>{} << 0LL << "Esperando seu pedido";
        QTest::newRow("idle, one step") << "idle" << "" << QList<qint64>{1} << 0LL << "Parado \u00b7 1 passo";
        // Unlike the change totals in review, the idle count takes in inherited steps: index 1 is
        // inherited, index 2 is own, and the line says 2.
        QTest::newRow("idle, inherited steps count") << "idle" << "" << QList<qint64>{1, 2} << 1LL
                                                     << "Parado \u00b7 2 passos";
    }

    void taskLine()
    {
        QFETCH(QString, status);
        QFETCH(QString, activity);
        QFETCH(QList<qint64>, steps);
        QFETCH(qint64, forkPoint);
        QFETCH(QString, line);

        TaskItem t = makeTask(project.id, QStringLiteral("login"), *taskStatusFromRaw(status));
        // Inherited steps get the far larger 100 and 50, so a single one leaking into the totals
        // shows at once.
        for (qint64 index : steps)
            t.turns.append(index > forkPoint ? makeTurn(index, 12, 3) : makeTurn(index, 100, 50));
        // The origin id is random and belongs to no task in the store, so the line has to come
        // from the fork point alone.
        if (forkPoint > 0)
            t.forkedFrom = ForkInfo{QUuid::createUuid(), forkPoint};
        store->setTasks({t});
        if (!activity.isEmpty())
            store->live().setActivity({{t.id, activity}});
        QCOMPARE(IslandText::line(t, *store), line);
    }

    // Both lists keep the store's order, so the expected ids are written in the order the tasks
    // were added: a and d here, then elsewhere from the second project.
    void crew()
    {
        const TaskItem maestro = add(QStringLiteral("maestro"), TaskStatus::waiting, true);
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running, false, maestro.id);
        add(QStringLiteral("b"), TaskStatus::waiting, false, maestro.id);
        add(QStringLiteral("c"), TaskStatus::review, false, maestro.id);
        const TaskItem d = add(QStringLiteral("d"), TaskStatus::running, false, maestro.id);
        const Project other = makeProject(QStringLiteral("outro"));
        // setProjects takes the whole list, so the first project is passed again beside the new
        // one.
        store->catalog().setProjects({project, other});
        TaskItem elsewhere = makeTask(other.id, QStringLiteral("e"), TaskStatus::running);
        // Running like the others, so that only its archived flag can keep it off the lists. The
        // Maestro below is likewise running and is left out for its flag alone.
        TaskItem archived = makeTask(other.id, QStringLiteral("f"), TaskStatus::running);
        archived.archived = true;
        TaskItem runningMaestro = makeTask(other.id, QStringLiteral("g"), TaskStatus::running);
        runningMaestro.maestroFlag = true;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << elsewhere << archived << runningMaestro; });

        // Compares by id and position, which keeps the checks clear of the other task fields and
        // makes a failure short to read.
        const auto ids = [](const QList<TaskItem> &tasks) {
            QList<QUuid> out;
            for (const TaskItem &t : tasks)
                out << t.id;
            return out;
        };
        // A Maestro's crew: its running sub-tasks.
        QCOMPARE(ids(IslandText::crew(*store->task(maestro.id), *store)), (QList<QUuid>{a.id, d.id}));
        // Any other task's: the other running non-Maestro tasks of every project.
        QCOMPARE(ids(IslandText::crew(a, *store)), (QList<QUuid>{d.id, elsewhere.id}));
        // The compact view's others follow the second rule even for a Maestro.
        QCOMPARE(ids(IslandText::othersRunning(*store->task(maestro.id), *store)),
                 (QList<QUuid>{a.id, d.id, elsewhere.id}));
    }

    void activityPhrase_data()
    {
        // Separates no activity at all from an activity whose text is blank; both end in the same
        // phrase, but they reach it by different input.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("phrase");

        QTest::newRow("missing") << false << "" << "Pensando\u2026";
        QTest::newRow("only blanks and breaks") << true << "  \n\t \r\n" << "Pensando\u2026";
        QTest::newRow("letter") << true << "  Lendo arquivos \n" << "Lendo arquivos\u2026";
        // The text already ends in a dot, so nothing is added. The same goes for an ellipsis, a
        // bang, a question mark and a colon.
        QTest::newRow("three dots") << true << "Aguarde..." << "Aguarde...";
        QTest::newRow("ellipsis") << true << "Lendo\u2026" << "Lendo\u2026";
        QTest::newRow("bang") << true << "Pronto!" << "Pronto!";
        QTest::newRow("question") << true << "Posso? " << "Posso?";
        QTest::newRow("colon") << true << "Rodando:" << "Rodando:";
        QTest::newRow("digit") << true << "Passo 3" << "Passo 3\u2026";
        // A closing parenthesis does not count as an ender, so the ellipsis follows it, as it does
        // after a letter or a digit.
        QTest::newRow("parenthesis") << true << "Testes (2)" << "Testes (2)\u2026";
        // This emoji takes two UTF-16 units in a QString, so looking at the last QChar alone would
        // see half a character.
        QTest::newRow("emoji") << true << "Feito \U0001F389" << "Feito \U0001F389\u2026";
        // The last character as read: a dot carrying a mark, or a question
        // mark drawn as an emoji, is no longer a plain ender.
        QTest::newRow("dot with a mark") << true << "Feito.\u0301" << "Feito.\u0301\u2026";
        QTest::newRow("emoji question mark") << true << "Posso?\uFE0F" << "Posso?\uFE0F\u2026";
        // U+2028 is a line separator. It has to be trimmed with the other breaks before the last
        // character is judged, or the colon would not be found at the end.
        QTest::newRow("breaks around an ender") << true << "\r\n  Rodando testes: \u2028" << "Rodando testes:";
    }

    void activityPhrase()
    {
        QFETCH(bool, present);
        QFETCH(QString, activity);
        QFETCH(QString, phrase);
        QCOMPARE(IslandText::phrase(present ? std::optional<QString>(activity) : std::nullopt), phrase);
    }

    void taskPhrase_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<int>("crew");
        QTest::addColumn<QString>("phrase");

        QTest::newRow("running maestro uses its activity") << "running" << true << 2 << "Compilando\u2026";
        QTest::newRow("maestro in review, crew of one") << "review" << true << 1 << "1 agente trabalhando";
        QTest::newRow("waiting maestro, crew of three") << "waiting" << true << 3 << "3 agentes trabalhando";
        // The phrase does report an empty crew as 0, and in the plural; IslandText::line has other
        // words for a Maestro with nobody running.
        QTest::newRow("idle maestro, empty crew") << "idle" << true << 0 << "0 agentes trabalhando";
        // A crew is given here as well, yet a task that is no Maestro keeps to its own activity.
        QTest::newRow("ordinary waiting task") << "waiting" << false << 2 << "Compilando\u2026";
    }

    void taskPhrase()
    {
        QFETCH(QString, status);
        QFETCH(bool, maestro);
        QFETCH(int, crew);
        QFETCH(QString, phrase);

        const TaskItem t = add(QStringLiteral("t"), *taskStatusFromRaw(status), maestro);
        store->live().setActivity({{t.id, QStringLiteral("Compilando")}});
        // These members are never put in the store. The count has to come from the list handed in,
        // since counting running sub-tasks in the store would find none.
        QList<TaskItem> members;
        for (int i = 0; i < crew; ++i)
            members << makeTask(project.id, QStringLiteral("m%1").arg(i), TaskStatus::running);
        QCOMPARE(IslandText::phrase(t, members, *store), phrase);
    }

    void tokens_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");

        // Counts below zero read as zero instead of showing a minus sign.
        QTest::newRow("negative") << -5LL << "\u21930";
        QTest::newRow("zero") << 0LL << "\u21930";
        QTest::newRow("999") << 999LL << "\u2193999";
        QTest::newRow("1 000") << 1000LL << "\u21931k";
        QTest::newRow("1 499") << 1499LL << "\u21931k";
        // Thousands are rounded to the nearest whole, halves upward: 1 499 gives 1k and 1 500
        // gives 2k.
        QTest::newRow("1 500 rounds away") << 1500LL << "\u21932k";
        QTest::newRow("12 345") << 12345LL << "\u219312k";
        QTest::newRow("999 499") << 999499LL << "\u2193999k";
        // Rounded to thousands this would be 1000k, so the change to millions starts here and not
        // at 1 000 000. One less, 999 499, still rounds to 999k.
        QTest::newRow("999 500") << 999500LL << "\u21931M";
        // Millions keep one decimal, with a comma: 1,04 rounds to 1,0 and the ",0" is dropped,
        // while 2,34 stays as 2,3.
        QTest::newRow("1 040 000 drops ,0") << 1040000LL << "\u21931M";
        QTest::newRow("2 000 000") << 2000000LL << "\u21932M";
        QTest::newRow("2 340 000") << 2340000LL << "\u21932,3M";
        QTest::newRow("12 345 678") << 12345678LL << "\u219312,3M";
    }

    void tokens()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(IslandText::tokens(count), text);
    }

    void clock_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");

        // A start time ahead of the clock gives negative seconds, which read as zero.
        QTest::newRow("future") << -30LL << "00:00";
        QTest::newRow("zero") << 0LL << "00:00";
        QTest::newRow("59") << 59LL << "00:59";
        QTest::newRow("3 599") << 3599LL << "59:59";
        QTest::newRow("3 600") << 3600LL << "1:00:00";
        // Hours do not roll over into days: 90 061 is 25 x 3 600 plus 61 seconds, so 25:01:01. The
        // hour is neither shown below 3 600 seconds nor padded to two digits.
        QTest::newRow("90 061") << 90061LL << "25:01:01";
    }

    void clock()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(IslandText::clock(seconds), text);
    }

    void emptyLine_data()
    {
        QTest::addColumn<QString>("tasks"); // statuses; "archived" for an archived task
        QTest::addColumn<QString>("line");

        QTest::newRow("no tasks") << "" << "Pronto quando você estiver";
        // Archived tasks count as not there, so the line is the same as for an empty store.
        QTest::newRow("only archived") << "archived,archived" << "Pronto quando você estiver";
        QTest::newRow("one review") << "review,idle" << "1 tarefa pronta pra revisar";
        QTest::newRow("three reviews") << "review,review,review" << "3 tarefas prontas pra revisar";
        QTest::newRow("none in review") << "idle,archived" << "Nenhum agente trabalhando agora";
    }

    void emptyLine()
    {
        QFETCH(QString, tasks);
        QFETCH(QString, line);
        int n = 0;
        for (const QString &kind : tasks.split(u',', Qt::SkipEmptyParts)) {
            // An archived task is given the review status on purpose: if its flag were ignored, it
            // would turn up in the count of tasks to review.
            TaskItem t = makeTask(project.id, QStringLiteral("t%1").arg(n++),
                                  kind == u"archived" ? TaskStatus::review : *taskStatusFromRaw(kind));
            t.archived = kind == u"archived";
            store->editTasks([&](QList<TaskItem> &all) { all.append(t); });
        }
        QCOMPARE(IslandText::emptyLine(*store), line);
    }

    void mode_data()
    {
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("mode");

        QTest::newRow("nothing") << "" << "empty";
        // The rows fix an order of precedence: decision, then hidden, then dropping, then the
        // task's own modes. Every fact that could win is set together with the one that must.
        QTest::newRow("decision beats hiding") << "decision,hide,active,task" << "decision";
        // Hiding takes both the setting and the app being active. With the setting alone, the next
        // row falls through to compact.
        QTest::newRow("hidden while active") << "hide,active,task,dropping" << "hidden";
        QTest::newRow("hide set, app in background") << "hide,task" << "compact";
        QTest::newRow("drag of files") << "dropping,task,hovering" << "dropping";
        QTest::newRow("drag over an empty island") << "dropping" << "dropping";
        // Hovering expands only when there is a task to show. Dropping, by contrast, works on an
        // empty island.
        QTest::newRow("hovering an empty island") << "hovering" << "empty";
        QTest::newRow("hovering a task") << "task,hovering,running" << "expanded";
        QTest::newRow("running") << "task,running" << "working";
        // A Maestro that is not running itself still counts as working while its crew is not
        // empty. For an ordinary task the crew changes nothing.
        QTest::newRow("maestro with crew") << "task,maestro,crew" << "working";
        QTest::newRow("maestro without crew") << "task,maestro" << "compact";
        QTest::newRow("crew of an ordinary task") << "task,crew" << "compact";
    }

    void mode()
    {
        QFETCH(QString, facts);
        QFETCH(QString, mode);
        const QStringList f = facts.split(u',', Qt::SkipEmptyParts);
        IslandSituation s;
        s.decisionShown = f.contains(u"decision");
        s.hideWhenActive = f.contains(u"hide");
        s.appActive = f.contains(u"active");
        s.dropping = f.contains(u"dropping");
        s.hasTask = f.contains(u"task");
        s.hovering = f.contains(u"hovering");
        s.taskRunning = f.contains(u"running");
        s.taskMaestro = f.contains(u"maestro");
        // The only inverted fact: a row without "crew" means an empty crew.
        s.crewEmpty = !f.contains(u"crew");
        QCOMPARE(islandModeName(chooseIslandMode(s)), mode);
    }

    void checkShape_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QList<QPointF>>("points");

        // This square makes the fractions readable: 0 and 0.52, 0.38 and 0.92, 1 and 0.10 of width
        // and height. In the next row the middle point is 10 + 0.38 x 40 = 25.2 and 10 + 0.92 x 20
        // = 28.4.
        QTest::newRow("100 x 100") << QRectF(0, 0, 100, 100)
                                   << QList<QPointF>{{0, 52}, {38, 92}, {100, 10}};
        QTest::newRow("40 x 20 at 10,10") << QRectF(10, 10, 40, 20)
                                          << QList<QPointF>{{10, 20.4}, {25.2, 28.4}, {50, 12}};
        // With no width or height the three points fall together on the corner.
        QTest::newRow("empty") << QRectF(5, 5, 0, 0) << QList<QPointF>{{5, 5}, {5, 5}, {5, 5}};
    }

    void checkShape()
    {
        QFETCH(QRectF, rect);
        QFETCH(QList<QPointF>, points);
        const QList<QPointF> got = CheckShape::points(rect);
        // Checked first, since the loop below indexes both lists up to 2.
        QCOMPARE(got.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Values such as 25.2 have no exact binary form, so the points are compared within an
            // absolute tolerance, which also holds at 0.
            QVERIFY2(qAbs(got[i].x() - points[i].x()) < 1e-9 && qAbs(got[i].y() - points[i].y()) < 1e-9,
                     qPrintable(QStringLiteral("point %1: %2,%3").arg(i).arg(got[i].x()).arg(got[i].y())));
        }
    }

    // Reads that end last-first still arrive in drop order, once, on the
    // main thread; the reads themselves ran elsewhere.
    void dropPathsKeepDropOrder()
    {
        // The three reads wait on each other, so they need three workers at
        // once; a two-core machine's pool has only two.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int workers = pool->maxThreadCount();
        pool->setMaxThreadCount(std::max(workers, 3));
        // The pool is shared by the whole process. The guard puts its size back even when a check
        // below returns early.
        const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(workers); });
        // The semaphores turn the reads round: the first waits for the second, and the second
        // waits for the third.
        QSemaphore first;
        QSemaphore second;
        QThread *const main = QThread::currentThread();
        // Sized up front, so each read fills its own slot and none has to grow a list that other
        // threads are using.
        QList<QThread *> readers(3);
        const QList<IslandDrop::Loader> loaders{
            [&]() -> std::optional<QUrl> {
                if (!first.tryAcquire(1, 30000)) // bounded: a fault fails, never hangs the pool
                    return std::nullopt;
                readers[0] = QThread::currentThread();
                return QUrl::fromLocalFile(QStringLiteral("/tmp/um.txt"));
            },
            [&]() -> std::optional<QUrl> {
                if (!second.tryAcquire(1, 30000))
                    return std::nullopt;
                readers[1] = QThread::currentThread();
                first.release();
                return QUrl::fromLocalFile(QStringLiteral("/tmp/dois.txt"));
            },
            [&]() -> std::optional<QUrl> {
                readers[2] = QThread::currentThread();
                second.release();
                return QUrl::fromLocalFile(QStringLiteral("/tmp/três.txt"));
            },
        };
        QObject context;
        QList<QStringList> calls;
        QThread *calledOn = nullptr;
        IslandDrop::loadPaths(loaders, &context, [&](const QStringList &paths) {
            calls << paths;
            calledOn = QThread::currentThread();
        });
        // Spins the event loop while it waits. A plain compare would run before the call has been
        // delivered to the main thread.
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls.first(), (QStringList{"/tmp/um.txt", "/tmp/dois.txt", "/tmp/três.txt"}));
        QCOMPARE(calledOn, main);
        for (QThread *reader : readers)
            QVERIFY(reader != main);
        // One more round of events, so that a second call still in the queue would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(calls.size(), 1);
    }

    // Of seven entries three survive: the path with a blank, the folder, and the same path again.
    // Duplicates are kept, and neither an empty loader nor one that throws stops the entries after
    // it.
    void dropPathsSkipWhatIsNoFile()
    {
        QTemporaryDir dir;
        const QList<IslandDrop::Loader> loaders{
            [] { return std::optional<QUrl>(QUrl(QStringLiteral("https://example.com/a.txt"))); },
            [] { return std::optional<QUrl>(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))); },
            IslandDrop::Loader(), // offers no address
            []() -> std::optional<QUrl> { return std::nullopt; }, // a read that fails
            []() -> std::optional<QUrl> { throw std::runtime_error("falhou"); },
            [&] { return std::optional<QUrl>(QUrl::fromLocalFile(dir.path())); }, // a folder
            [] { return std::optional<QUrl>(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))); },
        };
        QObject context;
        QList<QStringList> calls;
        IslandDrop::loadPaths(loaders, &context, [&](const QStringList &paths) { calls << paths; });
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls.first(), (QStringList{"/tmp/a b.txt", dir.path(), "/tmp/a b.txt"}));
    }

    // The caller gets its one answer, an empty list, both when nothing dropped is a local file and
    // when nothing was dropped at all.
    void dropWithNoFileStillAnswersOnce()
    {
        QObject context;
        QList<QStringList> calls;
        IslandDrop::loadPaths(IslandDrop::loaders({QUrl(QStringLiteral("https://example.com"))}), &context,
                              [&](const QStringList &paths) { calls << paths; });
        IslandDrop::loadPaths({}, &context, [&](const QStringList &paths) { calls << paths; });
        QVERIFY(calls.isEmpty()); // never before the caller's turn ends
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls, (QList<QStringList>{{}, {}}));
    }

    // The context bounds the life of the callback: once it is destroyed, a read that is still
    // under way ends without calling anyone.
    void dropForAGoneContextCallsNothing()
    {
        bool called = false;
        auto context = std::make_unique<QObject>();
        IslandDrop::loadPaths(IslandDrop::loaders({QUrl::fromLocalFile(QStringLiteral("/tmp/x"))}), context.get(),
                              [&](const QStringList &) { called = true; });
        context.reset();
        // Waits for the read to end, so that anything it posts is already queued. The second
        // processEvents() then delivers what the first one may have posted.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }
};

QTEST_MAIN(IslandTextTest)
#include "tst_islandtext.moc"
