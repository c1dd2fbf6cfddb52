// The status item's counts and sentence, and the panel's summary parts:
// the larger of decisions and waiting tasks (never their sum), archived and
// sample tasks left out, singular and plural words.

#include "store/StoreTestEnv.h"
#include "Tray/MenuBarStatus.h"

#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// "r" running, "w" waiting, "v" review, "i" idle; "R"/"W" archived
// running/waiting; "d"/"D" sample running/waiting.
QList<TaskItem> tasksOf(const QString &codes)
{
    QList<TaskItem> tasks;
    const QUuid project = QUuid::createUuid();
    for (const QChar c : codes) {
        TaskItem t = makeTask(project, u"t"_s);
        // Case is dropped here, so R and W get the status of r and w. D passes through running as
        // well and is changed to waiting further down. Any letter not listed gives an idle task.
        switch (c.toLower().unicode()) {
        case 'r': case 'd': t.status = TaskStatus::running; break;
        case 'w': t.status = TaskStatus::waiting; break;
        case 'v': t.status = TaskStatus::review; break;
        default: t.status = TaskStatus::idle; break;
        }
        if (c == u'R' || c == u'W')
            t.archived = true;
        if (c == u'd' || c == u'D') {
            t.demo = true;
            if (c == u'D')
                t.status = TaskStatus::waiting;
        }
        tasks.append(t);
    }
    return tasks;
}

} // namespace

// Each case writes its tasks as a string of letters for tasksOf, while the number of decisions is
// passed separately and need not match the tasks.
class MenuBarStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<int>("decisions");
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("needsYou");
        QTest::addColumn<QString>("description");
        QTest::newRow("nothing") << u""_s << 0 << 0 << 0 << u"Varnel"_s;
        QTest::newRow("one running") << u"r"_s << 0 << 1 << 0 << u"Varnel · 1 agente trabalhando"_s;
        // Two decisions and one waiting task give the larger number, 2, where a sum would say 3.
        QTest::newRow("max not sum") << u"rrrw"_s << 2 << 3 << 2
                                     << u"Varnel · 3 agentes trabalhando · 2 pedidos esperando você"_s;
        // With no decisions the waiting tasks decide alone: the larger of 0 and 4 is 4.
        QTest::newRow("waiting tasks only") << u"wwww"_s << 0 << 0 << 4 << u"Varnel · 4 pedidos esperando você"_s;
        QTest::newRow("one waiting") << u"w"_s << 1 << 0 << 1 << u"Varnel · 1 pedido esperando você"_s;
        // A count of zero drops its part of the sentence, so with nothing to tell only the name is
        // left.
        QTest::newRow("archived and sample left out") << u"RWdD"_s << 0 << 0 << 0 << u"Varnel"_s;
        QTest::newRow("review and idle change nothing") << u"vvivr"_s << 0 << 1 << 0
                                                        << u"Varnel · 1 agente trabalhando"_s;
        // The only task is a sample and counts for nothing, yet the three decisions do: they are
        // taken as given, without looking for their tasks in the list.
        QTest::newRow("decisions of unlisted tasks") << u"D"_s << 3 << 0 << 3 << u"Varnel · 3 pedidos esperando você"_s;
    }

    void counts()
    {
        QFETCH(QString, tasks);
        QFETCH(int, decisions);
        const MenuBarStatus status = MenuBarStatus::of(tasksOf(tasks), decisions);
        QTEST(status.running, "running");
        QTEST(status.needsYou, "needsYou");
        QTEST(status.description(), "description");
    }

    // An absent sample flag counts; a false one too.
    void absentDemoFlagCounts()
    {
        QList<TaskItem> tasks = tasksOf(u"rr"_s);
        // The flag is optional, so absent and false are separate states; only true leaves a task
        // out.
        tasks[0].demo.reset();
        tasks[1].demo = false;
        QCOMPARE(MenuBarStatus::of(tasks, 0).running, 2);
    }

    void equalCountsCompareEqual()
    {
        // Different tasks, same counts. "rw" has one running and one waiting task; in "vriD" the
        // sample does not count, but the one decision makes needsYou 1 as well. Equality looks at
        // the result and not at the tasks behind it.
        QCOMPARE(MenuBarStatus::of(tasksOf(u"rw"_s), 0), MenuBarStatus::of(tasksOf(u"vriD"_s), 1));
        QVERIFY(!(MenuBarStatus::of(tasksOf(u"r"_s), 0) == MenuBarStatus::of(tasksOf(u"rr"_s), 0)));
    }

    void summary_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("review");
        QTest::addColumn<QStringList>("parts");
        // Parts with a zero count are left out, so an idle panel gets an empty list and not three
        // zeros.
        QTest::newRow("all zero") << 0 << 0 << 0 << QStringList();
        QTest::newRow("2 1 3") << 2 << 1 << 3
                               << QStringList{u"2 rodando"_s, u"1 precisa de você"_s, u"3 prontas"_s};
        // "rodando" is the same for one and for many, while "precisa" and "pronta" take their
        // plural from 2 on.
        QTest::newRow("1 2 1") << 1 << 2 << 1
                               << QStringList{u"1 rodando"_s, u"2 precisam de você"_s, u"1 pronta"_s};
        // Numbers are written without a thousands separator, whatever the locale.
        QTest::newRow("no grouping") << 1200 << 0 << 0 << QStringList{u"1200 rodando"_s};
        QTest::newRow("review only") << 0 << 0 << 1 << QStringList{u"1 pronta"_s};
    }

    void summary()
    {
        QFETCH(int, running);
        QFETCH(int, waiting);
        QFETCH(int, review);
        QTEST(MenuBarText::summary(running, waiting, review), "parts");
    }
};

QTEST_GUILESS_MAIN(MenuBarStatusTest)
#include "tst_menubarstatus.moc"
