// A 10,000-line file with 1,000 changed lines shown offscreen in the changes
// screen and scrolled from top to bottom: the time from the step's diff
// text being read to the first rows on screen, to the whole-file document,
// and each scrolled frame's time (median, 95th percentile, worst).

#include "Review/Changes/ChangesModel.h"
#include "Review/Changes/DiffCardModel.h"
#include "DiffDoc/DiffDoc.h"
#include "Model/FileDiff.h"
#include "Store/AppStore.h"
#include "AppStyle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int lineCount = 10000;
constexpr int changeEvery = 10;

QString git(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("git"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void writeFile(const QString &path, bool changed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray text;
    for (int i = 1; i <= lineCount; ++i) {
        if (changed && i % changeEvery == 0)
            text += "    total = calcular_desconto(pedido, cupom_" + QByteArray::number(i) + ", taxa * 2);\n";
        else
            text += "    total = calcular_desconto(pedido, cupom_" + QByteArray::number(i) + ", taxa);\n";
    }
    f.write(text);
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qsizetype(p * double(values.size() - 1)));
}

// The time this thread has run, in ms: on a shared machine the wall
// clock also counts the time other programs held the processor.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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

    const QString repo = scratch.filePath(QStringLiteral("repo"));
    QDir().mkpath(repo);
    git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Bench")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("bench@example.com")});
    writeFile(repo + QStringLiteral("/pedido.py"), false);
    git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")});
    const QString base = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    writeFile(repo + QStringLiteral("/pedido.py"), true);
    git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("passo")});
    const QString step = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});

    AppStore store;
    AppStore::setShared(&store);
    TaskItem task;
    task.title = QStringLiteral("desconto");
    task.agent = AgentKind::claude;
    task.worktree = repo;
    task.baseCommit = base;
    Turn turn;
    turn.index = 1;
    turn.commit = step;
    turn.parent = base;
    turn.added = lineCount / changeEvery;
    turn.deleted = lineCount / changeEvery;
    turn.files = 1;
    task.turns = {turn};
    store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });

    // The app's own style, installed before any QML as the app does.
    AppStyle::install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const QByteArray qml = "import QtQuick\nimport Varnel.Screens\nWindow { width: 1200; height: 800; visible: true\n"
                           "  ChangesPage { objectName: \"page\"; anchors.fill: parent; taskId: \""
        + task.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\" } }";
    engine.loadData(qml);
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the changes screen could not be made\n");
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *page = engine.rootObjects().first()->findChild<QQuickItem *>(QStringLiteral("page"));
    auto *changes = page ? page->findChild<ChangesModel *>() : nullptr;
    auto *list = engine.rootObjects().first()->findChild<QQuickItem *>(QStringLiteral("diffList"));
    if (!changes || !list) {
        std::fprintf(stderr, "the diff list was not found\n");
        return 1;
    }

    // From the moment the step's diff text has been read (the file list
    // arrives) to the first frame with rows, and to the whole-file document.
    QElapsedTimer clock;
    double listedCpu = 0;
    double firstRowsCpu = -1;
    bool listed = false;
    double firstRowsMs = -1;
    QObject::connect(changes, &ChangesModel::filesChanged, changes, [&] {
        if (!listed && changes->fileCount() > 0) {
            listed = true;
            clock.start();
            listedCpu = threadCpuMs();
        }
    });
    double quickBuiltMs = -1;
    QObject::connect(changes->card(), &DiffCardModel::aboutToInstall, changes, [&] {
        if (listed && quickBuiltMs < 0)
            quickBuiltMs = double(clock.nsecsElapsed()) / 1e6;
    });
    double quickDocMs = -1;
    QObject::connect(changes->card(), &DiffCardModel::documentInstalled, changes, [&] {
        if (listed && quickDocMs < 0)
            quickDocMs = double(clock.nsecsElapsed()) / 1e6;
    });
    // Where the first frame with rows spent its time: from the frame's
    // start (animations advanced) to the end of polish (rows made and
    // placed), of the sync to the scene graph, and of the drawing.
    double frameStart = -1, polished = -1, synced0 = -1, rendered = -1;
    double firstStart = -1, firstPolished = -1, firstSynced = -1, firstRendered = -1;
    const auto now = [&] { return listed ? double(clock.nsecsElapsed()) / 1e6 : -1.0; };
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] { frameStart = now(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { polished = now(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] { synced0 = now(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [&] { rendered = now(); }, Qt::DirectConnection);
    // What the first frame with rows had to make.
    int firstRowsMade = 0;
    int firstObjects = 0;
    QList<double> startFrames; // every frame until the whole-file document
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (listed && !changes->card()->docReady())
            startFrames.append(double(clock.nsecsElapsed()) / 1e6);
        if (listed && firstRowsMs < 0 && list->property("count").toInt() > 0) {
            firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
            firstRowsCpu = threadCpuMs() - listedCpu;
            firstStart = frameStart;
            firstPolished = polished;
            firstSynced = synced0;
            firstRendered = rendered;
            auto *content = list->property("contentItem").value<QQuickItem *>();
            firstRowsMade = content ? int(content->childItems().size()) : 0;
            if (content) {
                for (QQuickItem *row : content->childItems())
                    firstObjects += 1 + int(row->findChildren<QObject *>().size());
            }
        }
    });
    QElapsedTimer limit;
    limit.start();
    while (firstRowsMs < 0 && limit.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window->requestUpdate();
    }
    while (!changes->card()->docReady() && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6;

    // Each scrolled frame is drawn offscreen by grabWindow(), which lays the
    // scene out (polish: rows made, reused and placed), hands it to the scene
    // graph (sync), draws the whole window in software and reads the picture
    // back. The window's own signals split that time: "scene" is everything
    // up to the end of the sync, what a real window would do on the GUI
    // thread before its render thread draws; "grab" is the whole call.
    QList<double> frames;
    QList<double> scenes;
    QElapsedTimer frame;
    double synced = -1;
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                     [&] { synced = double(frame.nsecsElapsed()) / 1e6; }, Qt::DirectConnection);
    const auto scrollTo = [&](double y) {
        synced = -1;
        frame.restart();
        list->setProperty("contentY", y);
        window->grabWindow();
        const double whole = double(frame.nsecsElapsed()) / 1e6;
        frames.append(whole);
        scenes.append(synced >= 0 ? synced : whole);
    };
    const double top = list->property("originY").toDouble() - list->property("topMargin").toDouble();
    double y = top;
    scrollTo(y);
    int steps = 0;
    while (steps < 20000) {
        const double end = list->property("contentHeight").toDouble() + list->property("originY").toDouble()
            + list->property("bottomMargin").toDouble() - list->property("height").toDouble();
        if (y >= end)
            break;
        y = std::min(end, y + 120);
        scrollTo(y);
        ++steps;
    }

    // The quick document alone, built again here on this thread.
    QElapsedTimer building;
    building.start();
    const DiffDoc rebuilt(changes->fileList().first().path, changes->fileList().first().lines, false, false);
    const double buildMs = double(building.nsecsElapsed()) / 1e6;
    std::printf("building the quick document (%lld lines) alone: %.1f ms\n", qint64(rebuilt.lines().size()), buildMs);
    std::printf("file of %d lines, %d changed; %d display rows\n", lineCount, lineCount / changeEvery,
                list->property("count").toInt());
    std::printf("quick document built, before it goes to the card: %.1f ms\n", quickBuiltMs);
    std::printf("first document in the card (rows laid out) after the step's diff was read: %.1f ms\n", quickDocMs);
    std::printf("first rows after the step's diff was read: %.1f ms\n", firstRowsMs);
    std::printf("  of which the window's thread ran: %.1f ms\n", firstRowsCpu);
    std::printf("  that frame: started %.1f, polished %.1f (%.1f ms), synced %.1f (%.1f ms), drawn %.1f (%.1f ms)\n",
                firstStart, firstPolished, firstPolished - firstStart, firstSynced, firstSynced - firstPolished,
                firstRendered, firstRendered - firstSynced);
    std::printf("rows made for that frame: %d (objects in them: %d)\n", firstRowsMade, firstObjects);
    std::printf("whole-file document shown after: %.1f ms\n", wholeMs);
    QStringList frameTimes;
    for (double t : startFrames)
        frameTimes << QString::number(t, 'f', 0);
    std::printf("frames drawn before it: %s\n", qPrintable(frameTimes.join(QStringLiteral(", "))));
    std::printf("scrolled frames: %lld\n", qint64(frames.size()));
    std::printf("  scene only (polish and sync, no drawing): median %.2f ms, p95 %.2f ms, worst %.2f ms\n",
                percentile(scenes, 0.5), percentile(scenes, 0.95), percentile(scenes, 1.0));
    std::printf("  with the grab (software draw of the whole window and read-back): median %.2f ms, p95 %.2f ms, "
                "worst %.2f ms\n",
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0));
    AppStore::setShared(nullptr);
    return 0;
}
