// The command palette over 2,000 tasks in 20 projects, with every command
// listed (a current project, a selected task), saved prompts and plan
// notes: the time from opening it to its first frame, and from each typed
// character to the rows being current (the model alone) and to the next
// frame drawn (the real palette in an offscreen window, keys sent as key
// events). Goals: open under 50 ms, a keystroke under 8 ms.
//
// The window figures count the work on the window's thread (the key, the
// rows, the next frame's layout and drawing), not the wait for the frame
// slot; the wall figure counts that too. VARNEL_BENCH_EACH=1 prints every
// keystroke; VARNEL_BENCH_MODEL_ONLY=1 stops after the model figures.

#include "BenchState.h"

#include "Palette/PaletteModel.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int projectCount = 20;

struct Figures
{
    QList<double> ms;
    void add(qint64 ns) { ms.append(double(ns) / 1e6); }
    double at(double q) const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(std::min<qsizetype>(s.size() - 1, qsizetype(q * (s.size() - 1) + 0.5)));
    }
    void print(const char *what) const
    {
        std::printf("%-46s n=%3lld  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, (long long)ms.size(), at(0.5),
                    at(0.95), at(1.0));
    }
};

void fill(AppStore &store)
{
    QList<Project> projects;
    for (int p = 0; p < projectCount; ++p) {
        Project project;
        project.name = QStringLiteral("projeto-%1").arg(p);
        project.path = QStringLiteral("/home/ana/projeto-%1").arg(p);
        SavedPrompt prompt;
        prompt.name = QStringLiteral("revisar-%1").arg(p);
        prompt.text = QStringLiteral("Revise o código do cupom e aponte o que falta testar.");
        project.savedPrompts = QList<SavedPrompt>{prompt};
        projects.append(project);
    }
    store.catalog().setProjects(projects);
    QList<TaskItem> tasks;
    tasks.reserve(BenchState::taskCount);
    for (int n = 0; n < BenchState::taskCount; ++n) {
        TaskItem t = BenchState::makeTask(projects.at(n % projectCount).id, n);
        if (n % 7 == 0)
            t.title = QStringLiteral("Corrigir a navegação do menu lateral %1").arg(n);
        if (n < projectCount) {
            t.maestroFlag = true;
            for (int k = 0; k < 5; ++k) {
                PlanNote note;
                note.text = QStringLiteral("Dividir o checkout em etapas e validar o cupom (%1)").arg(k);
                t.plan = t.plan.value_or(QList<PlanNote>{}) << note;
            }
        }
        tasks.append(t);
    }
    store.setTasks(tasks);
    store.catalog().setSelectedProjectID(projects.first().id);
    store.navigation().setSelectedTaskID(tasks.at(100).id);
}

const QStringList typed{QStringLiteral("implementar cupom desconto"), QStringLiteral("navegação menu"),
                        QStringLiteral("ação")};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    AppStore store;
    AppStore::setShared(&store);
    fill(store);
    std::printf("%d tasks in %d projects; every command listed\n\n", BenchState::taskCount, projectCount);

    // The model alone: made (the rows of the empty query), then each
    // character of the queries typed one after another.
    Figures made, keystroke;
    const int modelRounds = qEnvironmentVariableIsSet("VARNEL_BENCH_WINDOW_ONLY") ? 1 : 20;
    for (int round = 0; round < modelRounds; ++round) {
        store.navigation().setPaletteOpen(true);
        QElapsedTimer timer;
        timer.start();
        PaletteModel model(store, nullptr);
        made.add(timer.nsecsElapsed());
        for (const QString &query : typed) {
            for (qsizetype i = 1; i <= query.size(); ++i) {
                timer.restart();
                model.setQuery(query.left(i));
                keystroke.add(timer.nsecsElapsed());
            }
            model.setQuery(QString());
        }
    }
    Figures oneLetter;
    {
        PaletteModel model(store, nullptr);
        for (int round = 0; round < 50; ++round) {
            QElapsedTimer timer;
            timer.start();
            model.setQuery(round % 2 ? QStringLiteral("c") : QStringLiteral("o"));
            oneLetter.add(timer.nsecsElapsed());
        }
    }
    made.print("model: open (empty query rows)");
    keystroke.print("model: one typed character");
    oneLetter.print("model: one letter matching every task");

    if (qEnvironmentVariableIsSet("VARNEL_BENCH_MODEL_ONLY"))
        return 0;

    // The real palette in a window.
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    view.resize(1200, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/Varnel/Screens/Palette/PaletteLayer.qml")));
    if (view.status() != QQuickView::Ready) {
        std::printf("the palette did not load\n");
        return 1;
    }
    store.navigation().setPaletteOpen(false);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::printf("the window was not shown\n");
        return 1;
    }

    // Time spent on the window's thread: the key's handling (the field, the
    // model, the list's rows) plus the work of the next frame (laying out
    // the new rows, syncing, drawing), without the wait for the frame slot.
    qint64 frameStart = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&view, &QQuickWindow::afterAnimating, &view, [&] { frameStart = clock.nsecsElapsed(); });
    const auto untilFrame = [&](qint64 handledNs) {
        bool swapped = false;
        qint64 frameNs = 0;
        const auto c = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            swapped = true;
            frameNs = clock.nsecsElapsed() - frameStart;
        });
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(c);
        return handledNs + frameNs;
    };
    const auto settle = [&] { QTest::qWait(400); };

    Figures opened, framed, wall;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer timer;
        timer.start();
        store.navigation().setPaletteOpen(true);
        opened.add(untilFrame(timer.nsecsElapsed()));
        settle();
        for (const QString &query : typed) {
            QObject *paletteModel = nullptr;
            if (QObject *palette = view.rootObject()->findChild<QObject *>(QStringLiteral("palette")))
                paletteModel = palette->property("model").value<QObject *>();
            // When the rows are current (the end of the model's rebuild).
            qint64 resultsAt = 0;
            QMetaObject::Connection rc;
            if (paletteModel)
                rc = QObject::connect(static_cast<PaletteModel *>(paletteModel), &PaletteModel::resultsChanged, &view,
                                      [&] { resultsAt = timer.nsecsElapsed(); });
            for (const QChar c : query) {
                timer.restart();
                QTest::sendKeyEvent(QTest::Click, &view, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
                const qint64 handled = timer.nsecsElapsed();
                framed.add(untilFrame(handled));
                wall.add(timer.nsecsElapsed());
                if (qEnvironmentVariableIsSet("VARNEL_BENCH_EACH"))
                    std::printf("  %s: rows %.2f ms, handled %.2f ms, drawn %.2f ms\n", qPrintable(QString(c)),
                                resultsAt / 1e6, handled / 1e6, framed.ms.last());
            }
            QObject::disconnect(rc);
            // Clear the field for the next query.
            for (qsizetype i = 0; i < query.size(); ++i)
                QTest::keyClick(&view, Qt::Key_Backspace);
            settle();
        }
        store.navigation().setPaletteOpen(false);
        settle();
    }
    opened.print("window: open, made and first frame drawn");
    framed.print("window: typed character, handled and drawn");
    wall.print("window: typed character to frame shown (wall)");
    std::printf("\ngoals: open < 50 ms, keystroke < 8 ms\n");
    return 0;
}
