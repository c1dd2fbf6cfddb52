// Two task copies (real git worktrees of one repository) whose steps each
// change 1,000 of its 1,500 files: the comparison of the two heads beside
// plain `git diff --stat` of the same heads, the comparison as it was
// worked out before (the three diffs one after the other, paths read from
// the patch headers), and on screen, offscreen: from the comparison screen
// being made to its file list's first frame with rows, and to the whole
// list in the model. Each figure is the median of several runs.

#include "Model/FileDiff.h"
#include "Steps/Snapshots.h"
#include "Store/AppStore.h"
#include "AppStyle.h"
#include "Compare/CompareModel.h"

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

namespace {

constexpr int fileCount = 1500;
constexpr int changedCount = 1000;
constexpr int runs = 7;

// Waits up to two minutes for the command. The output is trimmed so that a hash from rev-parse can
// go straight into another command's arguments.
QString git(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("git"), args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Makes the parent folders first, since opening a QFile doesn't create them. Opening with
// WriteOnly empties a file that exists, so a second call replaces the text whole.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

// Forty lines, with `change` added to the end of line `where`, counted from 1; a `where` of 0
// matches no line and gives the base text. For example body(7, " * 2", 5) makes the fifth line "
// valor_7_5 = calcular(pedido) * 2" and leaves the other 39 as they were.
QByteArray body(int file, const char *change, int where)
{
    QByteArray text;
    for (int line = 1; line <= 40; ++line) {
        text += "    valor_" + QByteArray::number(file) + "_" + QByteArray::number(line) + " = calcular(pedido)";
        if (line == where)
            text += change;
        text += '\n';
    }
    return text;
}

// Takes the list by value, so sorting leaves the caller's order alone. Seven runs give index 3,
// the fourth smallest; an even count gives the upper of the two middle values, and an empty list
// gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Wall time in milliseconds. The work returns nothing, so callers bring results out through
// variables captured by reference.
template<class F>
double timed(F work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: the folder goes only after the engine, the
    // store and the application have gone.
    QTemporaryDir scratch;
    // The environment is set before the application object exists, because Qt picks its platform
    // plugin in that constructor. The git processes started later inherit these values too, which
    // keeps the user's and the system's git settings out of the timings.
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    const QString repo = scratch.filePath(QStringLiteral("repo"));
    QDir().mkpath(repo);
    git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Bench")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("bench@example.com")});
    // Spreads the files over 30 folders, 50 in each: file 31 is "src/m1/arquivo 31.py". The names
    // hold a space, so the diffs have such paths to read. The task copies below must build the
    // same path from the same number, or they would add files instead of changing them.
    for (int i = 0; i < fileCount; ++i)
        writeFile(repo + QStringLiteral("/src/m%1/arquivo %2.py").arg(i % 30).arg(i), body(i, "", 0));
    git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")});
    const QString base = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});

    // Two task copies, each changing 1,000 files its own way.
    QStringList heads;
    QStringList copies;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString copy = scratch.filePath(QStringLiteral("copia-") + name);
        git(repo, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("varnel/") + name, copy});
        for (int i = 0; i < changedCount; ++i)
            writeFile(copy + QStringLiteral("/src/m%1/arquivo %2.py").arg(i % 30).arg(i),
                      body(i, name == u"a" ? " * 2" : " + 1", name == u"a" ? 5 : 30));
        // The -a option stages changed files that git already tracks, which is enough here because
        // no file is new.
        git(copy, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("passo")});
        heads << git(copy, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        copies << copy;
    }

    // Plain git: the diff stat of the two heads.
    QList<double> stat;
    // Worktrees of one repository share their objects, so the first copy can resolve the second
    // copy's head as well.
    for (int i = 0; i < runs; ++i)
        stat << timed([&] { git(copies[0], {QStringLiteral("diff"), QStringLiteral("--stat"), heads[0], heads[1]}); });

    // As it was: merge-base, then three diffs one after the other.
    QList<double> before;
    qsizetype beforeFiles = 0;
    for (int i = 0; i < runs; ++i) {
        before << timed([&] {
            const QString mb = Git::run({QStringLiteral("merge-base"), heads[0], heads[1]}, copies[0]).trimmed();
            const QList<FileDiff> l = DiffParser::parse(Snapshots::diffText(copies[0], mb, heads[0]), 4000);
            const QList<FileDiff> r = DiffParser::parse(Snapshots::diffText(copies[0], mb, heads[1]), 4000);
            const QList<FileDiff> b = DiffParser::parse(Snapshots::diffText(copies[0], heads[0], heads[1]), 4000);
            // Assigned, not added up, so after all the runs it holds the count of one run.
            beforeFiles = l.size() + r.size() + b.size();
        });
    }

    // Now: the comparison the screen loads.
    QList<double> now;
    qsizetype nowFiles = 0;
    for (int i = 0; i < runs; ++i) {
        now << timed([&] {
            const Snapshots::Comparison c = Snapshots::compare(copies[0], heads[0], heads[1]);
            nowFiles = c.left.size() + c.right.size() + c.between.size();
        });
    }

    // On screen: the comparison screen over two tasks of the store.
    AppStore store;
    // Set before the engine loads the screen: the QML below names the two tasks only by their ids,
    // and the tasks themselves are in this store.
    AppStore::setShared(&store);
    QList<TaskItem> tasks;
    for (int k = 0; k < 2; ++k) {
        TaskItem t;
        t.title = k == 0 ? QStringLiteral("Dobrar os valores") : QStringLiteral("Somar um aos valores");
        t.agent = k == 0 ? AgentKind::claude : AgentKind::codex;
        t.worktree = copies[k];
        t.baseCommit = base;
        // One turn from the base to the head, so the screen's tasks hold the same commits that
        // were timed above.
        Turn turn;
        turn.index = 1;
        turn.commit = heads[k];
        turn.parent = base;
        t.turns = {turn};
        tasks << t;
    }
    store.editTasks([&](QList<TaskItem> &list) { list = tasks; });
    AppStyle::install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));

    QList<double> firstRows;
    QList<double> listedAt;
    QList<double> wholeList;
    // A mean, unlike the medians around it: each run adds its time divided by the number of runs.
    double made = 0;
    int rowsShown = 0;
    for (int i = 0; i < runs; ++i) {
        const QByteArray qml = "import QtQuick\nimport Varnel.Screens\nWindow { width: 1200; height: 800; visible: true\n"
                               "  CompareView { objectName: \"view\"; anchors.fill: parent; taskA: \""
            + tasks[0].id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"; taskB: \""
            + tasks[1].id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\" } }";
        QElapsedTimer clock;
        // Started before the QML is loaded, so the times below include making the window and its
        // items.
        clock.start();
        engine.loadData(qml);
        made += double(clock.nsecsElapsed()) / 1e6 / runs;
        // The engine appends each new root object to its list, so the last one is this run's
        // window.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().last());
        auto *view = window ? window->findChild<QQuickItem *>(QStringLiteral("view")) : nullptr;
        auto *model = view ? view->findChild<CompareModel *>() : nullptr;
        if (!model) {
            std::fprintf(stderr, "the comparison screen could not be made\n");
            return 1;
        }
        // A value of -1 means not seen yet. The handlers below write each time only while it is
        // negative, so later signals can't move it.
        double first = -1;
        double listed = -1;
        double whole = -1;
        // The model can signal more than once, first with a partial comparison and then with the
        // whole. `listed` takes the first data of either kind and `whole` the first that isn't
        // partial; if the first data is already whole, the same signal sets both.
        QObject::connect(model, &CompareModel::dataChanged, model, [&] {
            if (listed < 0 && model->data())
                listed = double(clock.nsecsElapsed()) / 1e6;
            if (whole < 0 && model->data() && !model->partial())
                whole = double(clock.nsecsElapsed()) / 1e6;
        });
        // The signal can come from Qt's render thread. Giving the window as context makes the
        // handler run on the window's own thread, where its items may be read.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (first >= 0)
                return;
            // Looked up again on each frame until it has rows, since the list need not exist when
            // the first frames are drawn.
            auto *list = window->findChild<QQuickItem *>(QStringLiteral("compareFileRows"));
            if (list && list->property("count").toInt() > 0) {
                first = double(clock.nsecsElapsed()) / 1e6;
                rowsShown = model->files()->rowCount();
            }
        });
        QElapsedTimer limit;
        limit.start();
        // There is no need to wait for `listed`: the handler that sets `whole` has set it by then.
        // The limit ends the wait after two minutes.
        while ((first < 0 || whole < 0) && limit.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // A scene where nothing changes draws no new frame, so one is asked for on each pass
            // to make the row check run again.
            window->requestUpdate();
        }
        firstRows << first;
        listedAt << listed;
        wholeList << whole;
        // The connections go with the window and its model. They hold references to this pass's
        // variables, so they must not outlast it.
        delete engine.rootObjects().last();
        QCoreApplication::processEvents();
    }

    std::printf("two task copies of %d files, each step changing %d of them\n", fileCount, changedCount);
    std::printf("git diff --stat of the two heads: %.1f ms\n", median(stat));
    std::printf("comparison as before (three diffs one after the other, %lld file entries): %.1f ms\n",
                qint64(beforeFiles), median(before));
    // The divisor is kept at 0.001 or more, so a median of zero can't cause a division by zero.
    std::printf("comparison now (three diffs side by side, NUL-separated paths, %lld file entries): %.1f ms"
                " (%.2f x git diff --stat)\n",
                qint64(nowFiles), median(now), median(now) / std::max(0.001, median(stat)));
    std::printf("on screen, from the screen being made (making it took %.1f ms of that):\n", made);
    std::printf("  the file list in the model %.1f ms, its first frame with rows %.1f ms (%d rows)\n",
                median(listedAt), median(firstRows), rowsShown);
    std::printf("  the whole comparison (every file's lines) in the model %.1f ms (%.2f x git diff --stat)\n",
                median(wholeList), median(wholeList) / std::max(0.001, median(stat)));
    return 0;
}
