// A task with 500 steps (two of them fork points) and its step dock shown
// offscreen: the time to the dock's first frame (the first dock of the run,
// which also loads the dock's types, and ten more made afterwards), then
// the pointer moved across every mark, page by page of the scrolling row,
// and twenty new steps, one drawn frame each: each frame's time on the
// window's thread (median, 95th percentile, worst), and how many passed
// 16 ms.

#include "Foundation/IdText.h"
#include "Store/AppStore.h"
#include "AppStyle.h"
#include "Timeline/TimelineModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int stepCount = 500;

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qsizetype(p * double(values.size() - 1)));
}

// The time this thread has run, in ms: on a shared machine the wall clock
// also counts the time other programs held the processor.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Frames
{
    QList<double> wall;
    QList<double> cpu;
    QList<double> scene;
    QList<double> cause;

    void print(const char *what) const
    {
        const auto over = std::count_if(wall.begin(), wall.end(), [](double t) { return t > 16.0; });
        const auto overCpu = std::count_if(cpu.begin(), cpu.end(), [](double t) { return t > 16.0; });
        std::printf("%s: %lld frames\n", what, qint64(wall.size()));
        std::printf("  wall, whole frame with the software draw and read-back: median %.2f ms, p95 %.2f ms, worst "
                    "%.2f ms, over 16 ms: %lld\n",
                    percentile(wall, 0.5), percentile(wall, 0.95), percentile(wall, 1.0), qint64(over));
        std::printf("  window's thread CPU for the same: median %.2f ms, p95 %.2f ms, worst %.2f ms, over 16 ms: %lld\n",
                    percentile(cpu, 0.5), percentile(cpu, 0.95), percentile(cpu, 1.0), qint64(overCpu));
        std::printf("  scene only (input, polish and sync, no drawing): median %.2f ms, p95 %.2f ms, worst %.2f ms\n",
                    percentile(scene, 0.5), percentile(scene, 0.95), percentile(scene, 1.0));
        std::printf("  of which the input or the store's change itself: median %.2f ms, worst %.2f ms\n",
                    percentile(cause, 0.5), percentile(cause, 1.0));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    AppStore store;
    AppStore::setShared(&store);
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("loja");
    store.catalog().setProjects({project});
    TaskItem task;
    task.projectID = project.id;
    task.title = QStringLiteral("cupom");
    task.agent = AgentKind::claude;
    task.status = TaskStatus::review;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-2);
    for (int i = 1; i <= stepCount; ++i) {
        Turn t;
        t.index = i;
        t.commit = QStringLiteral("%1").arg(i, 40, 10, QLatin1Char('a'));
        t.date = start.addSecs(qint64(i) * 37 + (i % 7) * 60);
        t.kind = i % 25 == 0 ? TurnKind::restore : i % 10 == 0 ? TurnKind::manual : TurnKind::agent;
        t.aiTitle = QStringLiteral("Ajusta o cálculo do desconto, parte %1").arg(i);
        t.summary = QStringLiteral("Mudei o cálculo e os testes do passo %1.").arg(i);
        t.added = i % 40;
        t.deleted = i % 13;
        t.files = i % 4;
        if (i % 9 == 0) {
            TestResult r;
            r.passed = i % 2 == 0;
            t.tests = r;
        }
        task.turns.append(t);
    }
    QList<TaskItem> tasks{task};
    for (qint64 at : {120, 380}) {
        TaskItem fork = task;
        fork.id = QUuid::createUuid();
        fork.turns = task.turns.mid(0, at);
        fork.forkedFrom = ForkInfo{task.id, at};
        tasks.append(fork);
    }
    store.editTasks([&](QList<TaskItem> &all) { all = tasks; });

    // The model alone: the rows of 500 steps worked out and listed.
    {
        QElapsedTimer alone;
        alone.start();
        TimelineModel m;
        m.setTaskId(IdText::of(task.id));
        std::printf("the model of %d steps alone: %.1f ms\n", m.stepCount(), double(alone.nsecsElapsed()) / 1e6);
        alone.restart();
        store.update(task.id, [&](TaskItem &t) { t.title += QStringLiteral(" "); });
        std::printf("the model following a change of the task alone: %.1f ms\n", double(alone.nsecsElapsed()) / 1e6);
    }

    AppStyle::install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // A component that imports the screens once, so the first frame below
    // is the dock's own and not the loading of the module's types.
    engine.loadData("import QtQuick\nimport Varnel.Screens\nWindow { width: 200; height: 100 }");

    const QByteArray qml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                           "Window { width: 1200; height: 300; visible: true; color: Theme.panel\n"
                           "  TimelineDock { objectName: \"dock\"; anchors.bottom: parent.bottom; anchors.bottomMargin: 16;"
                           " anchors.horizontalCenter: parent.horizontalCenter; taskId: \""
        + IdText::of(task.id).toUtf8() + "\" } }";
    // From the start of the load to the first frame the window swaps, the
    // event loop running as the app's would.
    const auto firstFrame = [&](double &wallMs, double &cpuMs, double &madeMs) -> QQuickWindow * {
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = threadCpuMs();
        engine.loadData(qml);
        madeMs = double(clock.nsecsElapsed()) / 1e6;
        auto *w = qobject_cast<QQuickWindow *>(engine.rootObjects().last());
        bool swapped = false;
        QMetaObject::Connection c = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] {
            if (!swapped) {
                swapped = true;
                wallMs = double(clock.nsecsElapsed()) / 1e6;
                cpuMs = threadCpuMs() - cpu0;
            }
        }, Qt::DirectConnection);
        while (!swapped && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(c);
        return w;
    };
    double firstMs = 0, firstCpu = 0, madeMs = 0;
    auto *window = firstFrame(firstMs, firstCpu, madeMs);
    if (engine.rootObjects().size() < 2 || !window) {
        std::fprintf(stderr, "the dock could not be made\n");
        return 1;
    }
    const QImage firstPicture = window->grabWindow();

    // The same again, ten times, each in a window of its own: the dock's
    // types are loaded now, as they are for every task screen after the
    // first.
    QList<double> againWall, againCpu;
    for (int i = 0; i < 10; ++i) {
        double wall = 0, cpu = 0, made = 0;
        QQuickWindow *again = firstFrame(wall, cpu, made);
        againWall.append(wall);
        againCpu.append(cpu);
        // Gone at once, model and all, so it does not follow the store below.
        delete again;
    }
    std::printf("a dock made again (10 times): first frame median %.1f ms, worst %.1f ms; window's thread CPU median "
                "%.1f ms, worst %.1f ms\n",
                percentile(againWall, 0.5), percentile(againWall, 1.0), percentile(againCpu, 0.5),
                percentile(againCpu, 1.0));

    auto *list = window->findChild<QQuickItem *>(QStringLiteral("dockMarks"));
    auto *dock = window->findChild<QQuickItem *>(QStringLiteral("dock"));
    QObject *model = dock ? dock->property("model").value<QObject *>() : nullptr;
    if (!list || !model) {
        std::fprintf(stderr, "the marks were not found\n");
        return 1;
    }
    std::printf("task with %d steps, %d marks made for the first frame\n", stepCount,
                int(list->property("contentItem").value<QQuickItem *>()->childItems().size()));
    std::printf("dock made (components created): %.1f ms\n", madeMs);
    // BENCH_PICTURE=<file.png> keeps the first frame, to see what was measured.
    if (qEnvironmentVariableIsSet("BENCH_PICTURE"))
        firstPicture.save(qEnvironmentVariable("BENCH_PICTURE"));
    std::printf("first frame drawn: %.1f ms after the load began (window's thread CPU %.1f ms)\n", firstMs, firstCpu);

    double synced = -1;
    QElapsedTimer frame;
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                     [&] { synced = double(frame.nsecsElapsed()) / 1e6; }, Qt::DirectConnection);
    const auto drawn = [&](Frames &into, const std::function<void()> &cause) {
        synced = -1;
        const double c0 = threadCpuMs();
        frame.restart();
        cause();
        into.cause.append(double(frame.nsecsElapsed()) / 1e6);
        window->grabWindow();
        const double whole = double(frame.nsecsElapsed()) / 1e6;
        into.wall.append(whole);
        into.cpu.append(threadCpuMs() - c0);
        into.scene.append(synced >= 0 ? synced : whole);
    };
    const auto moveTo = [&](QPointF scenePoint) {
        QMouseEvent move(QEvent::MouseMove, scenePoint, scenePoint, window->mapToGlobal(scenePoint), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    };

    // Page by page from the first mark: scroll the row to the page, then
    // the pointer over each mark of it in turn.
    Frames hovers;
    Frames scrolls;
    int hovered = 0;
    const int perPage = int(list->width() / 28);
    for (int first = 0; first < stepCount; first += perPage) {
        drawn(scrolls, [&] { list->setProperty("contentX", double(first) * 28 + list->property("originX").toDouble()); });
        const double contentX = list->property("contentX").toDouble() - list->property("originX").toDouble();
        for (int row = first; row < std::min(stepCount, first + perPage); ++row) {
            const QPointF inList(double(row) * 28 + 14 - contentX, list->height() / 2);
            const QPointF at = list->mapToScene(inList);
            drawn(hovers, [&] { moveTo(at); });
            if (model->property("hoveredRow").toInt() == row)
                ++hovered;
        }
    }
    std::printf("marks hovered (the card showed the mark's step): %d of %d\n", hovered, stepCount);
    hovers.print("hover frames");
    scrolls.print("row scroll frames (one per page of marks)");

    // New steps while the dock is up, twenty of them: one mark comes in
    // each time.
    Frames added;
    for (int n = 1; n <= 20; ++n) {
        drawn(added, [&] {
            store.update(task.id, [&](TaskItem &t) {
                Turn next = t.turns.last();
                next.id = QUuid::createUuid();
                next.index = stepCount + n;
                next.date = next.date.addSecs(60);
                t.turns.append(next);
            });
        });
    }
    added.print("frames after a new step");
    AppStore::setShared(nullptr);
    return 0;
}
