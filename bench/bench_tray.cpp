// The status item's count after a decision appears: from the store change
// (a new pending decision) to the tray icon holding its new picture, with
// 100 and 2,000 tasks in the store, through the event loop as in the app.
// Beside it: a store change that leaves the counts alone (one count pass,
// no drawing), and the open panel's model following the same change.

#include "Store/AppStore.h"
#include "TrayPanel/TrayIconState.h"
#include "TrayPanel/TrayPanelModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int rounds = 200;

QList<TaskItem> makeTasks(int count, const QUuid &project)
{
    QList<TaskItem> tasks;
    for (int n = 0; n < count; ++n) {
        TaskItem t;
        t.projectID = project;
        t.title = QStringLiteral("Implementar o cupom de desconto no checkout %1").arg(n);
        t.agent = AgentKind::claude;
        t.status = n % 7 == 0 ? TaskStatus::running : n % 5 == 0 ? TaskStatus::review : TaskStatus::idle;
        t.createdAt = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC).addSecs(n * 60);
        tasks.append(t);
    }
    return tasks;
}

struct Figures
{
    QList<double> ms;
    void add(qint64 ns) { ms.append(double(ns) / 1e6); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(q * ms.size()))); };
        std::printf("%-58s median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what, at(0.5), at(0.95), ms.last());
    }
};

void run(int taskCount)
{
    AppStore store;
    const QUuid project = QUuid::createUuid();
    store.setTasks(makeTasks(taskCount, project));
    const QUuid asking = store.tasks().first().id;

    QSystemTrayIcon tray;
    TrayIconState state(&store);
    QElapsedTimer clock;
    qint64 took = -1;
    QObject::connect(&state, &TrayIconState::changed, &tray, [&] {
        tray.setIcon(state.icon());
        tray.setToolTip(state.toolTip());
        took = clock.nsecsElapsed();
    });
    state.setActive(true);

    Figures appear, same, panel;
    for (int i = 0; i < rounds; ++i) {
        // A decision appears: the count of things waiting changes.
        took = -1;
        clock.start();
        store.live().setDecisions(store.live().decisions() + QList<Decision>{
                               Decision::make(asking, QStringLiteral("Quer rodar make"), Decision::Kind::permission,
                                              QDateTime::currentDateTimeUtc())});
        while (took < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        appear.add(took);
        if (store.live().decisions().size() > 50)
            store.live().setDecisions({});
        QCoreApplication::processEvents();
    }

    for (int i = 0; i < rounds; ++i) {
        // A task in review goes idle and back: the counts stay.
        const int drawn = state.drawings();
        QList<TaskItem> tasks = store.tasks();
        TaskItem &t = tasks[5];
        t.status = t.status == TaskStatus::review ? TaskStatus::idle : TaskStatus::review;
        clock.start();
        store.setTasks(tasks);
        QCoreApplication::processEvents();
        same.add(clock.nsecsElapsed());
        if (state.drawings() != drawn)
            std::printf("unexpected redraw\n");
    }

    {
        TrayPanelModel model(&store);
        for (int i = 0; i < rounds; ++i) {
            clock.start();
            store.live().setDecisions(store.live().decisions() + QList<Decision>{
                                   Decision::make(asking, QStringLiteral("Quer rodar make"),
                                                  Decision::Kind::permission, QDateTime::currentDateTimeUtc())});
            panel.add(clock.nsecsElapsed());
            if (store.live().decisions().size() > 50)
                store.live().setDecisions({});
            QCoreApplication::processEvents();
        }
    }

    std::printf("%d tasks, %d rounds each\n", taskCount, rounds);
    appear.print("  decision appears -> tray icon has its new picture");
    same.print("  counts unchanged (review <-> idle): no drawing");
    panel.print("  open panel's model follows a new decision");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::printf("Tray count update (goal: under 50 ms from the store change to the new picture)\n");
    run(100);
    run(2000);
    return 0;
}
