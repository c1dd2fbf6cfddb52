// The step summary and its boxes as models: the words and numbers they
// show, which box shows what for which step, the screenshot comparison
// (pixels, files, stale results) and the rule of the delivery warnings.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include "Foundation/Paths.h"
#include "Preview/PixelDiff.h"
#include "Preview/StepShots.h"
#include "Review/StepBoxes/DeliveryWarningsModel.h"
#include "Review/StepBoxes/FlowsBoxModel.h"
#include "Review/StepBoxes/StepBoxTexts.h"
#include "Review/StepBoxes/StepSummaryModel.h"
#include "Review/StepBoxes/TestsBoxModel.h"
#include "Review/StepBoxes/VisualDiffModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace StoreTest;

namespace {

// Upper case without braces is the form that the screenshot folder and the picture key use, as
// shotLocation and aNewScreenshotIsReadAgain check.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// A page: a white picture with a dark block where `block` says.
QImage page(QSize size, QRect block = {})
{
    // A new QImage has undefined pixels, so it is filled before use. A null block leaves it plain
    // white, which the tests use as the unchanged page.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!block.isNull()) {
        // The painter ends with this block, before the image is returned; an image should not be
        // handed on while a painter is still active on it.
        QPainter p(&image);
        p.fillRect(block, QColor(20, 20, 20));
    }
    return image;
}

void writeShot(const QUuid &task, qint64 index, const QImage &image)
{
    // A failed QVERIFY in a helper leaves the helper, not the test, so the test runs on to its own
    // checks after the failure is recorded.
    const QString path = StepShots::shot(task, index);
    // QImage::save does not create folders, and a new task has none yet.
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// The texts and the pixel comparison are tested as plain functions. The models are tested the way
// a view would use them: a test puts a task with steps into the store, sets the task id and the
// step id on the model, and reads its properties or rows. Later store updates must reach the model
// without setting the ids again. Screenshots are loaded off the main thread, so those tests wait
// with the QTRY macros instead of checking at once.
class StepBoxesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    // Made again by init() for every case. Tests that need a folder or a command change a copy and
    // hand that to the catalog, so this one stays as it was.
    Project project;

    TaskItem add(TaskItem task)
    {
        // Appends to the tasks that are there. The returned task is the caller's own copy and does
        // not follow later store updates.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both settings here hold for the whole process, so they are made once, before the first
        // store exists.
        isolateProcess();
        // Test commands run through a plain shell, not the account's own.
        qputenv("SHELL", "/bin/sh");
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        // The step models are built without a store argument, so the shared store has to be in
        // place before a test creates one.
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so that it does not point
        // at a dead store in between.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // ---- Texts ----

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("line");
        // Rounding half to even would give 2 here and 4 for 3.5. Expecting 3 and 4 pins down
        // rounding half upward.
        QTest::newRow("2.5 rounds up") << 2.5 << "npm test · 3 s";
        QTest::newRow("0.4 rounds down") << 0.4 << "npm test · 0 s";
        QTest::newRow("3.5 rounds up") << 3.5 << "npm test · 4 s";
        QTest::newRow("long run, no grouping") << 12345.0 << "npm test · 12345 s";
        // A value that no 64-bit integer can hold leaves the duration out and keeps the command.
        // That covers NaN, infinity and 1e19, which is above the largest signed value of about
        // 9.22e18; casting such a double to an integer is undefined in C++.
        QTest::newRow("not a number") << std::nan("") << "npm test";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "npm test";
        QTest::newRow("beyond 64 bits") << 1e19 << "npm test";
    }
    void durations()
    {
        QFETCH(double, seconds);
        // QTEST compares with the named column of the current row, so the expected text needs no
        // QFETCH.
        QTEST(StepBoxTexts::testRunLine(QStringLiteral("npm test"), seconds), "line");
    }

    void screenChange_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("calm");
        QTest::newRow("identical") << 0.0 << "nada mudou na tela" << true;
        // 0.0009 is 0.09 percent, below the limit of 0.001, and counts as no change.
        QTest::newRow("just under a tenth of a percent") << 0.0009 << "nada mudou na tela" << true;
        // 0.1 percent would round to 0, and "0% changed" would contradict itself, so from the
        // limit upward the text says at least 1.
        QTest::newRow("a tenth of a percent shows 1") << 0.001 << "1% da tela mudou" << false;
        QTest::newRow("0.4 percent shows 1") << 0.004 << "1% da tela mudou" << false;
        // 0.025 is 2.5 percent and becomes 3; rounding half to even would say 2.
        QTest::newRow("half rounds away from zero") << 0.025 << "3% da tela mudou" << false;
        QTest::newRow("37 percent") << 0.37 << "37% da tela mudou" << false;
        QTest::newRow("everything") << 1.0 << "100% da tela mudou" << false;
        QTest::newRow("not a number") << std::nan("") << "nada mudou na tela" << true;
    }
    void screenChange()
    {
        QFETCH(double, fraction);
        QTEST(StepBoxTexts::screenChange(fraction), "text");
        // The text and the calm flag come from two functions that must switch at the same limit.
        // Otherwise a step could say that nothing changed and still look like a change.
        QTEST(StepBoxTexts::screenUnchanged(fraction), "calm");
    }

    // The detected command is project text: it is shown, never interpreted.
    void suggestionEscapesTheCommand()
    {
        // The code tags are added by the function and stay as markup; the escaping applies to the
        // command between them.
        QCOMPARE(StepBoxTexts::suggestionMarkup(QStringLiteral("npm test")),
                 QStringLiteral("Dá pra rodar <code>npm test</code> a cada passo."));
        QCOMPARE(StepBoxTexts::suggestionMarkup(QStringLiteral("<img src=x> && make")),
                 QStringLiteral("Dá pra rodar <code>&lt;img src=x&gt; &amp;&amp; make</code> a cada passo."));
    }

    // ---- Step summary ----

    void summary_data()
    {
        QTest::addColumn<QString>("kind");
        // The optional fields travel as QVariant so that a row can tell "not set" (an invalid
        // variant) from "set but empty" (a valid empty string).
        QTest::addColumn<QVariant>("prompt");
        QTest::addColumn<QVariant>("summary");
        QTest::addColumn<QVariant>("restoredFrom");
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("promptShown");
        QTest::addColumn<bool>("replyShown");
        QTest::addColumn<QString>("restoreNote");
        QTest::addColumn<bool>("barShown");

        const QVariant none;
        QTest::newRow("agent with prompt and reply")
            << "agent" << QVariant("Corrige o login") << QVariant("Feito.") << none << 2 << false
            << "Corrige o login" << true << true << "" << true;
        // An empty prompt is treated like none and the title falls back to a fixed text. An empty
        // reply that is set still opens the reply part, unlike the unset one in the next row.
        QTest::newRow("agent, empty prompt, empty reply still shown")
            << "agent" << QVariant("") << QVariant("") << none << 1 << false
            << "Resposta do agente" << false << true << "" << true;
        // With 0 files the title says that nothing changed, and the bar is hidden.
        QTest::newRow("agent without changes")
            << "agent" << none << none << none << 0 << false << "Resposta sem mudanças" << false << false << ""
            << false;
        QTest::newRow("manual step: summary is the title, no reply")
            << "manual" << none << QVariant("Desfez um trecho") << none << 1 << false << "Desfez um trecho" << false
            << false << "" << true;
        // The summary "algo" appears neither as title nor as reply; the title is made from the
        // file count, 3.
        QTest::newRow("auto step with a summary: no reply")
            << "auto" << none << QVariant("algo") << none << 3 << false << "Mudou 3 arquivos" << false << false
            << "" << true;
        // The number comes from restoredFrom, and the summary "nota" is not used for the title or
        // shown as a reply.
        QTest::newRow("restore")
            << "restore" << none << QVariant("nota") << QVariant(3) << 1 << false << "Voltou pro passo 3" << false
            << false << "Aqui você voltou os arquivos pro passo 3." << true;
        // A missing restoredFrom reads as step 0 instead of hiding the note. The row also carries
        // a review, which shows that the second opinion does not depend on an agent step.
        QTest::newRow("restore without its step")
            << "restore" << none << none << none << 1 << true << "Voltou pro passo 0" << false << false
            << "Aqui você voltou os arquivos pro passo 0." << true;
    }
    void summary()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, prompt);
        QFETCH(QVariant, summary);
        QFETCH(QVariant, restoredFrom);
        QFETCH(int, files);
        QFETCH(bool, review);

        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        // Step number 4 with no added and no deleted lines, which gives the badge "Passo 4" and
        // the two zero counts below.
        Turn turn = makeTurn(4, 0, 0);
        turn.kind = *turnKindFromRaw(kind);
        // The field is touched when the variant is valid and not otherwise, so an unset column
        // leaves the step as makeTurn built it.
        if (prompt.isValid())
            turn.prompt = prompt.toString();
        if (summary.isValid())
            turn.summary = summary.toString();
        if (restoredFrom.isValid())
            turn.restoredFrom = restoredFrom.toLongLong();
        turn.files = files;
        if (review)
            turn.review = StepReview{QStringLiteral("Codex"), QStringLiteral("Parece bom."), {}};
        task.turns = {turn};
        add(task);

        StepSummaryModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(turn.idText());
        QVERIFY(model.shown());
        QCOMPARE(model.badge(), QStringLiteral("Passo 4"));
        QCOMPARE(model.addedText(), QStringLiteral("+0"));
        // The sign is U+2212, the real minus, not the hyphen of the keyboard; a plain "-0" would
        // fail.
        QCOMPARE(model.deletedText(), QStringLiteral("\u22120"));
        QTEST(model.title(), "title");
        QTEST(model.promptShown(), "promptShown");
        QTEST(model.replyShown(), "replyShown");
        QTEST(model.restoreNote(), "restoreNote");
        QTEST(model.barShown(), "barShown");
        QCOMPARE(model.restoreShown(), kind == QLatin1String("restore"));
        QCOMPARE(model.reviewShown(), review);
        if (review)
            QCOMPARE(model.reviewLabel(), QStringLiteral("Segunda opinião · Codex"));
    }

    // The latest step's badge turns grey once a newer step is saved; a step
    // that goes away hides the card.
    void summaryFollowsTheStore()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        const Turn first = makeTurn(1, 12345, 3);
        task.turns = {first};
        add(task);
        StepSummaryModel model;
        // The id is given in lower case on purpose: the model must find the task by the id's
        // value, not by comparing its text.
        model.setTaskId(idText(task.id).toLower());
        model.setTurnId(first.idText());
        QVERIFY(model.latest());
        // Five digits without a thousands separator, here and in the label below.
        QCOMPARE(model.addedText(), QStringLiteral("+12345"));
        QCOMPARE(model.barLabel(), QStringLiteral("12345 linhas adicionadas, 3 removidas"));

        // Created after both ids are set, so the one signal counted below belongs to the added
        // step.
        QSignalSpy changed(&model, &StepSummaryModel::changed);
        store->update(task.id, [](TaskItem &t) { t.turns.append(makeTurn(2, 1, 1)); });
        QCOMPARE(changed.count(), 1);
        QVERIFY(!model.latest());
        QVERIFY(model.shown());

        // Step 2 is still in the task, but the step the model was given is gone. It must hide
        // instead of moving on to the one that is left.
        store->update(task.id, [](TaskItem &t) { t.turns.removeFirst(); });
        QVERIFY(!model.shown());
    }

    // ---- Tests box ----

    void testsState_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<int>("files");
        QTest::addColumn<QVariant>("runTests");
        QTest::addColumn<bool>("detectable");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("state");

        const QVariant unset;
        // The rows show an order of precedence. A saved result comes first, on any step; then a
        // run, on the latest step; then the suggestion, which needs the latest step, changed
        // files, runTests not on, a detected command and a known project.
        QTest::newRow("a result wins over a run") << true << true << true << 1 << unset << true << true << "result";
        QTest::newRow("an older step's result") << true << false << false << 1 << unset << true << true << "result";
        QTest::newRow("running on the latest step") << false << true << true << 1 << unset << true << true << "running";
        // The run is recorded for the task, not for a step, so an older step must not claim it.
        QTest::newRow("running, older step: nothing") << false << true << false << 1 << unset << true << true << "";
        QTest::newRow("suggestion") << false << false << true << 1 << unset << true << true << "suggestion";
        // Switched off and not set are treated alike; the next row shows that switched on takes
        // the suggestion away.
        QTest::newRow("suggestion with runTests off") << false << false << true << 1 << QVariant(false) << true << true
                                                      << "suggestion";
        QTest::newRow("runTests on: no suggestion") << false << false << true << 1 << QVariant(true) << true << true
                                                    << "";
        // From here on each row takes the plain "suggestion" row and breaks one of its conditions.
        QTest::newRow("no changed files: nothing") << false << false << true << 0 << unset << true << true << "";
        QTest::newRow("nothing detected: nothing") << false << false << true << 1 << unset << false << true << "";
        QTest::newRow("project gone: nothing") << false << false << true << 1 << unset << true << false << "";
        QTest::newRow("older step, no result: nothing") << false << false << false << 1 << unset << true << true << "";
    }
    void testsState()
    {
        QFETCH(bool, result);
        QFETCH(bool, running);
        QFETCH(bool, latest);
        QFETCH(int, files);
        QFETCH(QVariant, runTests);
        QFETCH(bool, detectable);
        QFETCH(bool, withProject);

        // A folder of its own per case: detection answers are remembered.
        QTemporaryDir folder;
        // The package file with a test script is what makes a command detectable. The QFile goes
        // out of scope at the end of this block, which writes and closes it before the model
        // looks.
        if (detectable) {
            QFile pkg(folder.filePath(QStringLiteral("package.json")));
            QVERIFY(pkg.open(QIODevice::WriteOnly));
            pkg.write(R"({"scripts": {"test": "vitest"}})");
        }
        Project p = project;
        p.path = folder.path();
        if (runTests.isValid())
            p.runTests = runTests.toBool();
        // Without the project the catalog is empty, while the task still carries the project's id.
        store->catalog().setProjects(withProject ? QList<Project>{p} : QList<Project>{});

        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        Turn shown = makeTurn(1, 2, 0);
        shown.files = files;
        // A failed run of 2.5 seconds; the run line below shows it rounded, as 3 s.
        if (result)
            shown.tests = TestResult{false, QStringLiteral("npm test"), 2.5, QStringLiteral("FAIL x"), {}};
        task.turns = {shown};
        // A second step makes the one on screen an older step.
        if (!latest)
            task.turns.append(makeTurn(2, 1, 0));
        add(task);
        if (running)
            store->live().editTesting([&](QSet<QUuid> &s) { s.insert(task.id); });

        TestsBoxModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(shown.idText());
        QTEST(model.state(), "state");
        QCOMPARE(model.latest(), latest);
        if (model.state() == QLatin1String("result")) {
            QCOMPARE(model.headline(), QStringLiteral("Testes falharam"));
            QCOMPARE(model.symbol(), QStringLiteral("xmark.octagon.fill"));
            QCOMPARE(model.runLine(), QStringLiteral("npm test · 3 s"));
            // Even when the result takes the box, running() still tells whether a new run is under
            // way, as in the first row.
            QCOMPARE(model.running(), running);
        }
        if (model.state() == QLatin1String("suggestion"))
            QCOMPARE(model.suggestion(), QStringLiteral("Dá pra rodar <code>npm test</code> a cada passo."));
    }

    // A run started from the box moves it to the running line, then to the
    // result; the output toggles; "Ajustes" opens the project's settings.
    void testsActions()
    {
        QTemporaryDir folder;
        QFile pkg(folder.filePath(QStringLiteral("package.json")));
        QVERIFY(pkg.open(QIODevice::WriteOnly));
        pkg.write(R"({"scripts": {"test": "vitest"}})");
        // Closed by hand because the object lives until the end of the test. The text could
        // otherwise still sit in its buffer when the model reads the file.
        pkg.close();
        Project p = project;
        p.path = folder.path();
        // The project's own command is what runs, so the test needs no npm. The package file is
        // there as well, for the detection behind the suggestion.
        p.testCommand = QStringLiteral("echo tudo certo");
        store->catalog().setProjects({p});
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        // The task works in the same temporary folder, which exists until the test ends and so
        // outlasts the run.
        task.worktree = folder.path();
        const Turn turn = makeTurn(1, 2, 0);
        task.turns = {turn};
        add(task);

        TestsBoxModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(turn.idText());
        QCOMPARE(model.state(), QStringLiteral("suggestion"));
        model.openSettings();
        QCOMPARE(store->navigation().editingProjectID(), std::optional<QUuid>(project.id));

        model.run();
        // Checked without waiting: run() must have set the running state by the time it returns.
        QCOMPARE(model.state(), QStringLiteral("running"));
        // The command runs in a process of its own, so the event loop has to turn until the result
        // is there; the wait gives up after 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(model.state(), QStringLiteral("result"), 20000);
        QVERIFY(model.passed());
        QCOMPARE(model.headline(), QStringLiteral("Testes passaram"));
        // echo ends its line with a newline, which the shown output no longer has.
        QCOMPARE(model.output(), QStringLiteral("tudo certo"));

        QCOMPARE(model.toggleText(), QStringLiteral("Ver saída"));
        model.toggleOutput();
        QVERIFY(model.expanded());
        QCOMPARE(model.toggleText(), QStringLiteral("Esconder"));
    }

    // ---- Flows box ----

    void flows()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        Turn none = makeTurn(1, 1, 0);
        Turn empty = makeTurn(2, 1, 0);
        // An empty list of flows is not the same as an unset one, but both must hide the box.
        empty.flows = QList<FlowResult>{};
        Turn three = makeTurn(3, 1, 0);
        three.flows = QList<FlowResult>{{QStringLiteral("Login"), true, QStringLiteral("4 passos ok")},
                                        {QStringLiteral("Carrinho"), false, QStringLiteral("Erro no console: x")},
                                        {QStringLiteral("Busca"), true, QStringLiteral("1 passo ok")}};
        task.turns = {none, empty, three};
        add(task);

        FlowsBoxModel model;
        // Attached before the first id is set, so the tester also watches the rows change as the
        // model goes from step to step.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(idText(task.id));
        model.setTurnId(none.idText());
        QVERIFY(!model.shown());
        model.setTurnId(empty.idText());
        QVERIFY(!model.shown());
        model.setTurnId(three.idText());
        QVERIFY(model.shown());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(1).data(FlowsBoxModel::NameRole).toString(), QStringLiteral("Carrinho"));
        QCOMPARE(model.index(1).data(FlowsBoxModel::SymbolRole).toString(), QStringLiteral("xmark.circle.fill"));
        QCOMPARE(model.index(0).data(FlowsBoxModel::SymbolRole).toString(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(model.index(2).data(FlowsBoxModel::MessageRole).toString(), QStringLiteral("1 passo ok"));

        // A new result for the same flows changes the rows in place.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // turns[2] is the step on screen and flow 1 is the one that failed. One dataChanged and no
        // reset means that a view can keep its rows and repaint.
        store->update(task.id, [](TaskItem &t) { (*t.turns[2].flows)[1].passed = true; });
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.index(1).data(FlowsBoxModel::PassedRole).toBool());
    }

    // ---- Screenshots ----

    void shotLocation()
    {
        // The id is parsed from lower case and comes out in upper case in the folder name. On a
        // case-sensitive file system another spelling would be another folder.
        const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
        QCOMPARE(StepShots::shot(id, 7),
                 QDir(Paths::root()).filePath(QStringLiteral("previews/0F8FAD5B-D9CB-469F-A165-70867728950E/7.png")));
    }

    void pixelDiff_data()
    {
        QTest::addColumn<QSize>("beforeSize");
        QTest::addColumn<QRect>("beforeBlock");
        QTest::addColumn<QSize>("afterSize");
        QTest::addColumn<QRect>("afterBlock");
        QTest::addColumn<double>("fraction");

        QTest::newRow("identical") << QSize(640, 480) << QRect() << QSize(640, 480) << QRect() << 0.0;
        // The block covers 320 of 640 columns, so half of the picture.
        QTest::newRow("left half changed") << QSize(640, 480) << QRect() << QSize(640, 480) << QRect(0, 0, 320, 480)
                                           << 0.5;
        QTest::newRow("all changed") << QSize(320, 100) << QRect() << QSize(320, 100) << QRect(0, 0, 320, 100) << 1.0;
        // The older picture is brought from 320x320 to 320x160 first. The block then covers 160 of
        // 320 columns, which is 0.5 again.
        QTest::newRow("before stretched to the after's shape")
            << QSize(320, 320) << QRect() << QSize(320, 160) << QRect(0, 0, 160, 160) << 0.5;
    }
    void pixelDiff()
    {
        QFETCH(QSize, beforeSize);
        QFETCH(QRect, beforeBlock);
        QFETCH(QSize, afterSize);
        QFETCH(QRect, afterBlock);
        QFETCH(double, fraction);
        const std::optional<PixelDiff::Result> result =
            PixelDiff::compare(page(beforeSize, beforeBlock), page(afterSize, afterBlock), 48);
        QVERIFY(result);
        // Compared within 0.01, as the result is a measured share and need not match the ratio to
        // the last digit.
        QVERIFY2(std::abs(result->fraction - fraction) < 0.01, qPrintable(QString::number(result->fraction)));
        QCOMPARE(result->overlay.size(), afterSize);
        // The block itself is grey, with red equal to green, so red leading green by more than 40
        // can come only from the marking. Without a block the overlay keeps the white of the page.
        if (!afterBlock.isNull()) {
            // A changed cell is painted red over the dark block.
            const QColor c = result->overlay.pixelColor(afterBlock.center());
            QVERIFY2(c.red() > c.green() + 40, qPrintable(c.name()));
        } else {
            QCOMPARE(result->overlay.pixelColor(10, 10), QColor(Qt::white));
        }
    }

    void pixelDiffWithoutPicture()
    {
        // A missing picture on either side gives no result, which differs from a fraction of 0 for
        // two equal pictures.
        QVERIFY(!PixelDiff::compare(QImage(), page({10, 10}), 48));
        QVERIFY(!PixelDiff::compare(page({10, 10}), QImage(), 48));
    }

    // Steps 2 and 4 have screenshots, 3 has none: step 4 is compared with
    // step 2; step 2, the first, shows its picture without comparison.
    void comparesWithTheNearestEarlierShot()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("site"));
        task.turns = {makeTurn(1, 1, 0), makeTurn(2, 1, 0), makeTurn(3, 1, 0), makeTurn(4, 1, 0)};
        add(task);
        writeShot(task.id, 2, page({400, 300}));
        // The block fills 200 of 400 columns, hence the 50% expected below.
        writeShot(task.id, 4, page({400, 300}, QRect(0, 0, 200, 300)));

        // The search goes back past step 3, which has no file, and stops at step 2.
        QCOMPARE(StepShots::previousShot(task, task.turns[3]), std::optional<QString>(StepShots::shot(task.id, 2)));
        // The only earlier step is 1, which has no screenshot either, so there is nothing to
        // compare with.
        QCOMPARE(StepShots::previousShot(task, task.turns[1]), std::nullopt);

        VisualDiffModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(task.turns[3].idText());
        // The pictures are read and compared in the background; the checks after this line rely on
        // the finished result.
        QTRY_VERIFY(model.changeShown());
        QVERIFY(model.shown());
        QVERIFY(model.pickerShown());
        QCOMPARE(model.changeText(), QStringLiteral("50% da tela mudou"));
        QVERIFY(!model.changeCalm());
        QCOMPARE(model.shotPath(), StepShots::shot(task.id, 4));

        // The mode stays when the step changes; step 2 has nothing before it.
        model.setMode(2);
        // The point lies in the changed left half, where the plain screenshot has a red value of
        // 20. A value above 100 shows that this mode draws the marked picture.
        QCOMPARE(model.picture().pixelColor(100, 150).red() > 100, true);
        // The next check also waits for "-2-" in the key, the part that names the step, so a
        // leftover state of step 4 cannot satisfy it.
        model.setTurnId(task.turns[1].idText());
        QTRY_VERIFY(model.shown() && !model.pickerShown() && model.key().contains(QLatin1String("-2-")));
        QTRY_VERIFY(!model.changeShown());
        // With nothing to compare the picker is hidden, but the chosen mode is kept for the next
        // step that has a comparison.
        QCOMPARE(model.mode(), 2);
        QCOMPARE(model.pictureWidth(), 400);

        // A step without a screenshot draws nothing.
        model.setTurnId(task.turns[2].idText());
        QTRY_VERIFY(!model.shown());
    }

    void identicalShotsAreCalm()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("site"));
        task.turns = {makeTurn(1, 1, 0), makeTurn(2, 1, 0)};
        add(task);
        // Both pictures carry the same block, so the calm result comes from equal content and not
        // from two blank pages.
        writeShot(task.id, 1, page({300, 200}, QRect(10, 10, 50, 50)));
        writeShot(task.id, 2, page({300, 200}, QRect(10, 10, 50, 50)));
        VisualDiffModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(task.turns[1].idText());
        QTRY_VERIFY(model.changeShown());
        QCOMPARE(model.changeText(), QStringLiteral("nada mudou na tela"));
        QVERIFY(model.changeCalm());
    }

    // Only real files of the previews folder are read: not a link planted
    // there (to a file of a task copy, say), not an oversized file, not a
    // link in place of the task's folder.
    void readsOnlyRegularFilesOfThePreviewsFolder_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::newRow("link to a picture elsewhere") << "fileLink";
        QTest::newRow("oversized file") << "huge";
        QTest::newRow("task folder is a link") << "folderLink";
        QTest::newRow("not a picture") << "text";
    }
    void readsOnlyRegularFilesOfThePreviewsFolder()
    {
        QFETCH(QString, plant);
        TaskItem task = makeTask(project.id, QStringLiteral("site"));
        task.turns = {makeTurn(1, 1, 0)};
        add(task);
        QTemporaryDir elsewhere;
        // A valid picture, so when a link to it is refused, the reason is the link and not the
        // content.
        const QString outside = elsewhere.filePath(QStringLiteral("shot.png"));
        QVERIFY(page({50, 50}).save(outside, "PNG"));
        const QString path = StepShots::shot(task.id, 1);
        const QString folder = QFileInfo(path).path();
        if (plant == QLatin1String("folderLink")) {
            // The parent alone is created, since the link made below has to take the name of the
            // task's folder itself.
            QDir().mkpath(QFileInfo(folder).path());
            // Copied under the name of step 1, so that the path through the linked folder ends at
            // a real, readable picture.
            QVERIFY(QFile::copy(outside, elsewhere.filePath(QStringLiteral("1.png"))));
            QVERIFY(QFile::link(elsewhere.path(), folder));
        } else {
            QDir().mkpath(folder);
            if (plant == QLatin1String("fileLink")) {
                QVERIFY(QFile::link(outside, path));
            } else if (plant == QLatin1String("huge")) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // One byte over the limit. resize() fills the file with zeros, which would not
                // decode as a picture anyway, so it is the previousShot check below that shows the
                // size being refused.
                QVERIFY(f.resize(StepShots::maxFileBytes + 1));
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // The file closes at the end of this block, so the text is on disk before it is
                // loaded.
                f.write("no picture here");
            }
        }
        // load() answers all four cases with a null image. The check after it uses a step 2 that
        // is not in the task, so that step 1 is the earlier one being looked for.
        QVERIFY(StepShots::load(task.id, 1).isNull());
        // A file that is there but no picture still counts as there.
        QCOMPARE(StepShots::previousShot(task, makeTurn(2, 0, 0)).has_value(), plant == QLatin1String("text"));

        VisualDiffModel model;
        // Made before the ids are set, so that the signal of the background read is not missed.
        QSignalSpy changed(&model, &VisualDiffModel::changed);
        model.setTaskId(idText(task.id));
        model.setTurnId(task.turns[0].idText());
        // A file that is there is read (off the main thread) and refused;
        // anything else is refused at once.
        if (plant == QLatin1String("text"))
            QTRY_VERIFY(changed.count() > 0);
        // For the refused files this is checked without waiting, as nothing was started that could
        // still deliver a picture.
        QVERIFY(!model.shown());
    }

    // A new screenshot of the step on screen is re-read; results of runs
    // that were superseded meanwhile never replace the newest one.
    void aNewScreenshotIsReadAgain()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("site"));
        task.turns = {makeTurn(1, 1, 0), makeTurn(2, 1, 0)};
        add(task);
        // Both steps start as the same white page, so the first comparison finds no change.
        writeShot(task.id, 1, page({320, 100}));
        writeShot(task.id, 2, page({320, 100}));
        VisualDiffModel model;
        model.setTaskId(idText(task.id));
        model.setTurnId(task.turns[1].idText());
        QTRY_VERIFY(model.changeShown());
        QCOMPARE(model.changeText(), QStringLiteral("nada mudou na tela"));

        // Several versions in a row; only the last picture counts.
        writeShot(task.id, 2, page({320, 100}, QRect(0, 0, 32, 100)));
        // Raising the version is what tells the model that the file was written again. This
        // picture changes 32 of 320 columns, so its result would be 10%.
        store->live().setPreviewVersion(store->live().previewVersion() + 1);
        // The same file is replaced while the first reading may still be going on; now the whole
        // page is changed.
        writeShot(task.id, 2, page({320, 100}, QRect(0, 0, 320, 100)));
        store->live().setPreviewVersion(store->live().previewVersion() + 1);
        QTRY_COMPARE(model.changeText(), QStringLiteral("100% da tela mudou"));
        // The key is made of the task id, the step (2) and the preview version (2, after two
        // raises).
        QCOMPARE(model.key(), idText(task.id) + QStringLiteral("-2-2"));
        // Gives a late result of the superseded reading time to arrive; the text must still say
        // 100% afterwards.
        QTest::qWait(50);
        QCOMPARE(model.changeText(), QStringLiteral("100% da tela mudou"));
    }

    // ---- Delivery warnings ----

    void warningsGrade_data()
    {
        QTest::addColumn<QString>("kinds"); // one letter a warning: s, d, b, e
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("none") << "" << false << "" << "";
        // Two kinds that do not block, so the milder header and the eye are used.
        QTest::newRow("debug and a big file") << "dbd" << false << "Vale um segundo olhar" << "eye";
        // A single environment file among four debug findings is enough to block, wherever it
        // stands in the list.
        QTest::newRow("an environment file among debug leftovers")
            << "ddedd" << true << "Antes de levar, confira isto" << "exclamationmark.shield.fill";
        QTest::newRow("a secret") << "s" << true << "Antes de levar, confira isto" << "exclamationmark.shield.fill";
    }
    void warningsGrade()
    {
        QFETCH(QString, kinds);
        QList<DeliveryWarning> list;
        for (const QChar k : kinds) {
            DeliveryWarning w;
            // Any letter other than s, d and b becomes an environment file, so a mistyped row
            // would not be noticed here.
            w.kind = k == u's' ? DeliveryWarning::Kind::secret
                : k == u'd'    ? DeliveryWarning::Kind::debug
                : k == u'b'    ? DeliveryWarning::Kind::bigFile
                               : DeliveryWarning::Kind::envFile;
            w.file = QStringLiteral("src/a.ts");
            list.append(w);
        }
        // The static function and the model's blocksNow() are held to the same column, so the two
        // cannot drift apart.
        QTEST(DeliveryWarningsModel::blocks(list), "blocks");
        DeliveryWarningsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setWarnings(list);
        QCOMPARE(model.shown(), !list.isEmpty());
        QTEST(model.blocksNow(), "blocks");
        QTEST(model.header(), "header");
        QTEST(model.symbol(), "symbol");
        // These lists are shorter than the row limit, so each warning has its row.
        QCOMPARE(model.rowCount(), int(list.size()));
    }

    void warningRows_data()
    {
        // The kind is passed as an int and cast back in the test, which spares the enum a
        // registration as a column type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("line");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::newRow("secret on line 12") << int(DeliveryWarning::Kind::secret) << QVariant(12) << "token do GitHub"
                                           << "Parece um segredo" << "src/app.ts:12";
        // A seven-digit line number must come out without separators, so that "file:line" keeps
        // its usual form.
        QTest::newRow("debug on line 1234567, no grouping")
            << int(DeliveryWarning::Kind::debug) << QVariant(1234567) << "console.log" << "Sobrou depuração"
            << "src/app.ts:1234567";
        // Without a line the location is the bare file name, with no colon behind it.
        QTest::newRow("big file, no line") << int(DeliveryWarning::Kind::bigFile) << QVariant() << "12 MB"
                                           << "Arquivo grande" << "src/app.ts";
        QTest::newRow("environment file, no line") << int(DeliveryWarning::Kind::envFile) << QVariant()
                                                   << "arquivo de ambiente indo pro git" << "Arquivo de ambiente"
                                                   << "src/app.ts";
    }
    void warningRows()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, line);
        QFETCH(QString, detail);
        DeliveryWarning w;
        w.kind = DeliveryWarning::Kind(kind);
        w.file = QStringLiteral("src/app.ts");
        if (line.isValid())
            w.line = line.toInt();
        w.detail = detail;
        DeliveryWarningsModel model;
        // Goes in through the QVariant setter, while the other tests use setWarnings(). The same
        // warning is given twice for the key check at the end.
        model.setWarningsValue(QVariant::fromValue(QList<DeliveryWarning>{w, w}));
        QCOMPARE(model.rowCount(), 2);
        QTEST(model.index(0).data(DeliveryWarningsModel::TitleRole).toString(), "title");
        QCOMPARE(model.index(0).data(DeliveryWarningsModel::DetailRole).toString(), detail);
        QTEST(model.index(0).data(DeliveryWarningsModel::LocationRole).toString(), "location");
        // Equal warnings (two tasks of one title in a combined list) still
        // get rows of their own.
        QVERIFY(model.index(0).data(DeliveryWarningsModel::KeyRole) != model.index(1).data(DeliveryWarningsModel::KeyRole));
    }

    // More findings than rows: every secret and environment file is listed,
    // first, and the count of the others left out is said.
    void warningsCapNeverHidesASecret()
    {
        QList<DeliveryWarning> list;
        // 45 debug findings, then one environment file and one secret at the very end, make 47.
        // Cutting the list at the limit in its given order would drop the two that matter.
        for (int i = 0; i < 45; ++i)
            list.append({DeliveryWarning::Kind::debug, QStringLiteral("a.js"), i + 1, QStringLiteral("console.log")});
        list.append({DeliveryWarning::Kind::envFile, QStringLiteral(".env"), std::nullopt,
                     QStringLiteral("arquivo de ambiente indo pro git")});
        list.append({DeliveryWarning::Kind::secret, QStringLiteral("b.js"), 3, QStringLiteral("chave da AWS")});
        DeliveryWarningsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setWarnings(list);
        QVERIFY(model.blocksNow());
        QCOMPARE(model.rowCount(), DeliveryWarningsModel::maxRows);
        // The secret was added after the environment file but is listed before it, so the rows are
        // ordered by kind and not by input.
        QCOMPARE(model.index(0).data(DeliveryWarningsModel::TitleRole).toString(), QStringLiteral("Parece um segredo"));
        QCOMPARE(model.index(1).data(DeliveryWarningsModel::TitleRole).toString(), QStringLiteral("Arquivo de ambiente"));
        QCOMPARE(model.index(2).data(DeliveryWarningsModel::LocationRole).toString(), QStringLiteral("a.js:1"));
        // 47 findings less the 40 rows leave 7.
        QCOMPARE(model.moreText(), QStringLiteral("Mais 7 avisos"));

        // Only blocking findings beyond the cap: all shown, nothing left out.
        QList<DeliveryWarning> secrets;
        // 42 secrets are two more than the limit of 40. Findings that block are exempt from it, so
        // the row count may go past maxRows.
        for (int i = 0; i < 42; ++i)
            secrets.append({DeliveryWarning::Kind::secret, QStringLiteral("c.js"), i + 1, QStringLiteral("token")});
        // The same model is filled again with the tester still attached, so the change from the
        // mixed list to this one is checked too.
        model.setWarnings(secrets);
        QCOMPARE(model.rowCount(), 42);
        // The text about left-out warnings from the first list must be gone, not merely say 0.
        QCOMPARE(model.moreText(), QString());
    }
};

// Unlike the guiless main of the state groups test, this starts a GUI application when Qt's GUI
// module is linked, which suits tests that paint and compare pictures.
QTEST_MAIN(StepBoxesTest)
#include "tst_stepboxes.moc"
