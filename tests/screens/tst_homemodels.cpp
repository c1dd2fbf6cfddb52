// The home page's rules over a real store: which status line wins and how
// long a notice stays, the suggestion rows with their icons, ages and
// tooltips, the summary parts following the counts, the card's offers and
// the intro's trigger, and the checkout facts looked up for the project.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeMenuServices.h"
#include "support/ModelColumn.h"
#include "support/TempGitRepo.h"

#include "Home/ComposeModeListModel.h"
#include "Home/HomePageModel.h"
#include "Home/HomeSuggestionListModel.h"
#include "Home/HomeSummaryModel.h"
#include "Home/StatusLineModel.h"
#include "Main/AppMenus.h"
#include "Model/SavedPromptLibrary.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Project ids reach the models as text: setProjectId and reopenProject are given this upper-case
// form without braces, so every test that picks a project goes through here.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The fixed "now" of every test. Ages are built by subtracting from it, so a task created at noon
// minus 3 * 3600 seconds reads "3h" whatever the machine's clock says. Being in UTC, it doesn't
// depend on the local time zone either.
const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and does so
// again for each row of a _data() table. So every test and every row gets its own store, and no
// test may count on what another left in it.
class HomeModelsTest : public QObject
{
    Q_OBJECT

private:
    // The models take this as a raw pointer and are locals of the tests, so they are gone before
    // cleanup() resets the store. A model kept in a member would outlive the store it points to.
    std::unique_ptr<AppStore> store;
    // The default project, made anew by init(). Tests that need it closed or with prompts change a
    // copy with the same id, so the model still matches it while this one stays open and plain.
    Project loja;

    // Gives back the caller's copy, not the stored task. Later changes made through
    // store->update() don't show in it; use it for its id.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    // The order counts: the state outside the store is reset before the store is built, and the
    // clock is set before any test makes a model. The saved prompt library is shared by the whole
    // process, so it is emptied here too: a failed check leaves a test early, and a global prompt
    // set by it would otherwise take a row in the next test's suggestions.
    void init()
    {
        resetCase();
        SavedPromptLibrary::shared().setGlobal({});
        store = std::make_unique<AppStore>();
        store->clock = [] { return noon; };
        loja = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({loja});
    }

    // Runs after a failed test as well, so the store never carries over.
    void cleanup() { store.reset(); }

    // ---- Status line ----

    void statusPriority_data()
    {
        // The first five columns are inputs, the last four the expected result. The text shown has
        // no column, because the test works it out from the kind.
        QTest::addColumn<QString>("dictation");
        QTest::addColumn<QString>("notice"); // "-" for none
        QTest::addColumn<QString>("scheduled");
        QTest::addColumn<QString>("modeLine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("closable");

        QTest::newRow("dictation error beats everything")
            << "Microfone ocupado." << "Troquei de conta." << "Agendado." << "Vai pro maestro" << "maestro"
            << "dictation" << "mic.slash" << "red" << false;
        QTest::newRow("notice next, with its close button")
            << "" << "Troquei de conta." << "Agendado." << "Vai pro maestro" << "maestro"
            << "notice" << "arrow.triangle.swap" << "amber" << true;
        // An empty string is a notice that is present, not a missing one. That is why the table
        // needs "-" to say there is none.
        QTest::newRow("an empty notice is still a notice")
            << "" << "" << "Agendado." << "" << "maestro" << "notice" << "arrow.triangle.swap" << "amber" << true;
        // The mode is race, yet the symbol is the schedule's: the mode only picks the symbol once
        // the mode line itself is what shows.
        QTest::newRow("scheduled note next")
            << "" << "-" << "Agendado pra 22h." << "Vai pro maestro" << "race"
            << "scheduled" << "clock.badge.checkmark" << "green" << false;
        QTest::newRow("maestro mode line") << "" << "-" << "" << "Vai pro maestro" << "maestro"
                                           << "mode" << "wand.and.stars" << "text4" << false;
        QTest::newRow("single mode line has the clipboard")
            << "" << "-" << "" << "Codex faz sozinho" << "single" << "mode" << "list.bullet.clipboard" << "text4" << false;
        QTest::newRow("race mode line") << "" << "-" << "" << "Disputa entre 2" << "race"
                                        << "mode" << "flag.2.crossed" << "text4" << false;
        QTest::newRow("team mode line") << "" << "-" << "" << "Equipe" << "team"
                                        << "mode" << "person.3.sequence" << "text4" << false;
        // A mode is set here but its line is empty, so nothing shows: kind, symbol and color are
        // all empty. The mode alone never makes a line.
        QTest::newRow("nothing") << "" << "-" << "" << "" << "team" << "" << "" << "" << false;
    }
    void statusPriority()
    {
        QFETCH(QString, dictation);
        QFETCH(QString, notice);
        QFETCH(QString, scheduled);
        QFETCH(QString, modeLine);
        QFETCH(QString, mode);
        if (notice != QLatin1String("-"))
            store->navigation().setHomeNotice(notice);
        // Built after the notice was set, so the model has to pick up a notice already waiting in
        // the store, not only later changes.
        StatusLineModel line(store.get());
        line.setDictationError(dictation);
        line.setScheduledNote(scheduled);
        line.setModeLine(modeLine);
        line.setMode(mode);
        QTEST(line.kind(), "kind");
        QTEST(line.symbol(), "symbol");
        QTEST(line.color(), "color");
        QTEST(line.closable(), "closable");
        // Taken from the actual kind, which is sound because the check above has already compared
        // that kind with the table and leaves the test if it differs. For a "scheduled" row the
        // text must be that row's scheduled input, and for no kind it must be empty.
        const QString expectedText = line.kind() == QLatin1String("dictation") ? dictation
            : line.kind() == QLatin1String("notice")                          ? notice
            : line.kind() == QLatin1String("scheduled")                       ? scheduled
            : line.kind() == QLatin1String("mode")                            ? modeLine
                                                                              : QString();
        QCOMPARE(line.text(), expectedText);
    }

    // A refused request's reason comes after a dictation error and before
    // any notice.
    void sendErrorPlace()
    {
        store->navigation().setHomeNotice(QStringLiteral("Troquei de conta."));
        StatusLineModel line(store.get());
        line.setSendError(QStringLiteral("Escolha pelo menos dois agentes pra disputa."));
        QCOMPARE(line.kind(), QStringLiteral("sendError"));
        QCOMPARE(line.color(), QStringLiteral("red"));
        QCOMPARE(line.text(), QStringLiteral("Escolha pelo menos dois agentes pra disputa."));
        line.setDictationError(QStringLiteral("Microfone ocupado."));
        QCOMPARE(line.kind(), QStringLiteral("dictation"));
        // Empty strings withdraw both errors. The notice was only covered by them, never dropped,
        // so it comes back into view.
        line.setDictationError(QString());
        line.setSendError(QString());
        QCOMPARE(line.kind(), QStringLiteral("notice"));
    }

    // The button must clear the notice in the store, not just hide it in this model. The mode line
    // set beforehand shows that the next status in rank takes over right away.
    void closeButtonClearsTheNotice()
    {
        store->navigation().setHomeNotice(QStringLiteral("Troquei de conta."));
        StatusLineModel line(store.get());
        line.setModeLine(QStringLiteral("Vai pro maestro"));
        QCOMPARE(line.kind(), QStringLiteral("notice"));
        line.closeNotice();
        QCOMPARE(store->navigation().homeNotice(), std::nullopt);
        QCOMPARE(line.kind(), QStringLiteral("mode"));
    }

    // A notice lives 8 seconds from when it appeared; another notice gets
    // its own wait and is not cleared by the first one's.
    void noticeLifetime()
    {
        // Here the model exists before the notice, so the wait has to start from the store's
        // change.
        StatusLineModel line(store.get());
        QVERIFY(!line.noticeTimerRunning());
        store->navigation().setHomeNotice(QStringLiteral("Primeiro aviso."));
        QVERIFY(line.noticeTimerRunning());
        QCOMPARE(StatusLineModel::noticeLifetimeMs, 8000);

        store->navigation().setHomeNotice(QStringLiteral("Segundo aviso."));
        QVERIFY(line.noticeTimerRunning());
        // Called directly, so the test doesn't have to sit through the 8000 ms. It clears the
        // notice that is current at that moment, the second one.
        line.noticeWaitEnded();
        QCOMPARE(store->navigation().homeNotice(), std::nullopt);
        QVERIFY(!line.noticeTimerRunning());
    }

    void noticeReplacedDuringTheWaitStays()
    {
        StatusLineModel line(store.get());
        store->navigation().setHomeNotice(QStringLiteral("Primeiro aviso."));
        // Cleared by hand, then a new one: the old wait must not clear it.
        store->navigation().setHomeNotice(std::nullopt);
        // Clearing the notice stops its wait at once. The next notice then starts one of its own.
        QVERIFY(!line.noticeTimerRunning());
        store->navigation().setHomeNotice(QStringLiteral("Outro aviso."));
        QVERIFY(line.noticeTimerRunning());
        QCOMPARE(line.text(), QStringLiteral("Outro aviso."));
    }

    // The wait hangs on the notice being in the store, not on it being visible. Otherwise a notice
    // covered by a dictation error would turn up, long out of date, once the error went away.
    void noticeHiddenByDictationStillTimesOut()
    {
        StatusLineModel line(store.get());
        line.setDictationError(QStringLiteral("Microfone ocupado."));
        store->navigation().setHomeNotice(QStringLiteral("Troquei de conta."));
        QCOMPARE(line.kind(), QStringLiteral("dictation"));
        QVERIFY(line.noticeTimerRunning());
        line.noticeWaitEnded();
        QCOMPARE(store->navigation().homeNotice(), std::nullopt);
    }

    void leavingThePageClearsAWaitingNotice()
    {
        store->navigation().setHomeNotice(QStringLiteral("Troquei de conta."));
        {
            // The inner block ends the model's life as leaving the page would. Its destructor
            // clears the notice because the wait was still running.
            StatusLineModel line(store.get());
            QVERIFY(line.noticeTimerRunning());
        }
        QCOMPARE(store->navigation().homeNotice(), std::nullopt);

        // A notice that came after the page went away is left for the next.
        store->navigation().setHomeNotice(QStringLiteral("Outro aviso."));
        QCOMPARE(store->navigation().homeNotice(), std::optional(QStringLiteral("Outro aviso.")));
    }

    // ---- Suggestions ----

    void suggestionRows()
    {
        // The older task goes in first and the newer second, so the expected order below, newest
        // first, can't come from plain insertion order.
        TaskItem older = makeTask(loja.id, QStringLiteral("a"));
        older.initialPrompt = QStringLiteral("corrigir o login do admin");
        older.createdAt = noon.addSecs(-3 * 3600);
        add(older);
        TaskItem newer = makeTask(loja.id, QStringLiteral("b"));
        newer.initialPrompt = QStringLiteral("escrever testes do carrinho");
        newer.createdAt = noon.addSecs(-5);
        add(newer);

        HomeSuggestionListModel model(store.get());
        // Checks the model's own consistency on each change it signals and reports trouble as a
        // test failure. Declared after the model, it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without a project the built-in saved prompts fill the list.
        QCOMPARE(column(model, "kind"), QStringList({"saved", "saved", "saved"}));
        QCOMPARE(column(model, "trailing"), QStringList({"/testes", "/revisar", "/deixar-bonito"}));
        QCOMPARE(column(model, "symbol").first(), QStringLiteral("text.quote"));
        QCOMPARE(column(model, "help").first(), QStringLiteral("Usar o pedido salvo /testes"));

        model.setProjectId(idText(loja.id));
        // The list holds three rows: the project's recent requests come first and saved prompts
        // fill what is left, here 2 + 1.
        QCOMPARE(column(model, "kind"), QStringList({"recent", "recent", "saved"}));
        // The third title is read back from the model, so a built-in prompt can be reworded
        // without touching this test. The first two pin the order.
        QCOMPARE(column(model, "title"),
                 QStringList({"escrever testes do carrinho", "corrigir o login do admin",
                              model.index(2, 0).data(HomeSuggestionListModel::TitleRole).toString()}));
        // Five seconds old reads "agora", and 3 * 3600 seconds reads "3h". The saved row is left
        // out because it shows its shortcut.
        QCOMPARE(column(model, "trailing").mid(0, 2), QStringList({"agora", "3h"}));
        QCOMPARE(column(model, "symbol").first(), QStringLiteral("clock.arrow.circlepath"));
        QCOMPARE(column(model, "help").first(), QStringLiteral("Usar este pedido de novo"));
        QCOMPARE(model.textAt(1), QStringLiteral("corrigir o login do admin"));
        // Row 7 is past the end of the three rows; the answer is an empty string.
        QCOMPARE(model.textAt(7), QString());
    }

    void suggestionsFollowTheStore()
    {
        HomeSuggestionListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProjectId(idText(loja.id));
        QCOMPARE(column(model, "kind"), QStringList({"saved", "saved", "saved"}));

        // A new request comes first; the rows that stay are moved, not rebuilt.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        TaskItem t = makeTask(loja.id, QStringLiteral("a"));
        t.initialPrompt = QStringLiteral("arrumar o rodapé da loja");
        add(t);
        QCOMPARE(column(model, "request").first(), QStringLiteral("arrumar o rodapé da loja"));
        // The new request takes a row from the saved prompts instead of making the list longer.
        QCOMPARE(model.rowCount(), 3);
        // The spy was made after the project was chosen, so it counts only resets caused by the
        // added task.
        QCOMPARE(resets.count(), 0);

        // The project's own saved prompt goes before the built-in ones.
        Project withPrompt = loja;
        SavedPrompt own;
        own.name = QStringLiteral("deploy");
        own.text = QStringLiteral("Faça o deploy em homologação.");
        withPrompt.savedPrompts = QList<SavedPrompt>{own};
        // The replacement project keeps the id of loja, so the model's choice still holds and only
        // the prompts differ.
        store->catalog().setProjects({withPrompt});
        // Skipping the recent row leaves two places: the project's own prompt takes the first and
        // a built-in one the second.
        QCOMPARE(column(model, "trailing").mid(1), QStringList({"/deploy", "/testes"}));

        // The global library too.
        SavedPrompt global;
        global.name = QStringLiteral("changelog");
        global.text = QStringLiteral("Atualize o changelog.");
        SavedPromptLibrary::shared().setGlobal({global});
        // The global prompt ranks between the project's own and the built-in ones, so "/changelog"
        // pushes "/testes" out of the last place.
        QCOMPARE(column(model, "trailing").mid(1), QStringList({"/deploy", "/changelog"}));
        SavedPromptLibrary::shared().setGlobal({});
    }

    // A task's own change reaches the rows when it changes what the task
    // offers: a Maestro's new request, a first request written later, a task
    // moved to another project; other changes leave the rows as they are.
    void suggestionsFollowATasksOwnChange()
    {
        const Project blog = makeProject(QStringLiteral("blog"));
        store->catalog().setProjects({loja, blog});
        TaskItem maestro = makeTask(loja.id, QStringLiteral("maestro"));
        maestro.maestroFlag = true;
        maestro.createdAt = noon.addSecs(-3600);
        add(maestro);
        TaskItem plain = makeTask(loja.id, QStringLiteral("a"));
        plain.createdAt = noon.addSecs(-60);
        add(plain);
        HomeSuggestionListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProjectId(idText(loja.id));
        // Both tasks belong to the project, but neither has a request yet, and a task without one
        // gives no row.
        QCOMPARE(column(model, "kind"), QStringList({"saved", "saved", "saved"}));

        // The Maestro's request comes from a turn; its initialPrompt is never set in this test.
        store->update(maestro.id, [](TaskItem &t) {
            Turn turn = makeTurn(1, 2, 1);
            turn.prompt = QStringLiteral("organize a equipe da loja");
            turn.date = noon.addSecs(-30);
            t.turns.append(turn);
        });
        QCOMPARE(column(model, "request").first(), QStringLiteral("organize a equipe da loja"));

        store->update(plain.id, [](TaskItem &t) { t.initialPrompt = QStringLiteral("arrumar o rodapé da loja"); });
        // The Maestro ranks by its turn, 30 seconds old, and not by its creation an hour ago. By
        // creation time the plain task, 60 seconds old, would come first.
        QCOMPARE(column(model, "request").mid(0, 2),
                 QStringList({"organize a equipe da loja", "arrumar o rodapé da loja"}));

        // Both spies start only now, so the row changes made above are not counted.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        // The token count appears in no row, so the model must stay silent: no data change and no
        // move.
        store->update(plain.id, [](TaskItem &t) { t.tokens = 42; });
        QCOMPARE(changes.count() + moves.count(), 0);

        // Moving the task takes its row from the old project, where a saved prompt fills the gap,
        // and offers it in the new one.
        store->update(plain.id, [&](TaskItem &t) { t.projectID = blog.id; });
        QCOMPARE(column(model, "request").mid(0, 1), QStringList({"organize a equipe da loja"}));
        QCOMPARE(column(model, "kind"), QStringList({"recent", "saved", "saved"}));
        model.setProjectId(idText(blog.id));
        QCOMPARE(column(model, "request").first(), QStringLiteral("arrumar o rodapé da loja"));
    }

    void trailingTexts_data()
    {
        QTest::addColumn<int>("ageSeconds"); // -1: no date
        QTest::addColumn<QString>("shortcut"); // "-": none
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("help");
        QTest::newRow("just now") << 9 << "-" << "agora" << "Usar este pedido de novo";
        QTest::newRow("seconds") << 42 << "-" << "42s" << "Usar este pedido de novo";
        // The five extra seconds are dropped: 259205 seconds make three whole days.
        QTest::newRow("days") << 3 * 86400 + 5 << "-" << "3d" << "Usar este pedido de novo";
        QTest::newRow("shortcut") << -1 << "/testes" << "/testes" << "Usar o pedido salvo /testes";
        // With no shortcut the tooltip is the bare phrase, closing space included, and the
        // trailing text is empty.
        QTest::newRow("neither") << -1 << "-" << "" << "Usar o pedido salvo ";
    }
    void trailingTexts()
    {
        QFETCH(int, ageSeconds);
        QFETCH(QString, shortcut);
        HomeSuggestion s;
        // The sign of the age decides two things: 0 or more makes a recent suggestion with a date,
        // while -1 makes a saved one whose date stays unset.
        s.kind = ageSeconds >= 0 ? HomeSuggestion::Kind::recent : HomeSuggestion::Kind::saved;
        if (ageSeconds >= 0)
            s.date = noon.addSecs(-ageSeconds);
        if (shortcut != QLatin1String("-"))
            s.shortcut = shortcut;
        // Both helpers are static and take what they need as arguments, so no store or model is
        // involved; noon is passed as the current time.
        QTEST(HomeSuggestionListModel::trailingFor(s, noon), "trailing");
        QTEST(HomeSuggestionListModel::helpFor(s), "help");
    }

    // ---- Summary ----

    void summaryFollowsTheCounts()
    {
        HomeSummaryModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With nothing to count there is still one row, so the summary is never blank.
        QCOMPARE(column(model, "text"), QStringList({"nada rodando agora"}));
        QCOMPARE(model.spoken(), QStringLiteral("nada rodando agora"));

        // Only this task is kept, because its status changes later. The tasks go in as running,
        // waiting, review, while the parts below come as waiting, running, review: the order is
        // fixed by status, not by insertion.
        const TaskItem running = add(makeTask(loja.id, QStringLiteral("a"), TaskStatus::running));
        add(makeTask(loja.id, QStringLiteral("b"), TaskStatus::waiting));
        add(makeTask(loja.id, QStringLiteral("c"), TaskStatus::review));
        QCOMPARE(column(model, "text"), QStringList({"1 precisa de você", "1 trabalhando", "1 pra revisar"}));
        QCOMPARE(column(model, "status"), QStringList({"waiting", "running", "review"}));
        // The first part has no separator and each later one does, which matches the " · " joins
        // in the spoken text.
        QCOMPARE(column(model, "separated"), QStringList({"false", "true", "true"}));
        QCOMPARE(model.spoken(), QStringLiteral("1 precisa de você · 1 trabalhando · 1 pra revisar"));

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Idle has no part of its own, so the middle part disappears. The remaining two keep
        // "false", "true", and the model must manage it without a reset.
        store->update(running.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QCOMPARE(column(model, "text"), QStringList({"1 precisa de você", "1 pra revisar"}));
        QCOMPARE(column(model, "separated"), QStringList({"false", "true"}));
        QCOMPARE(resets.count(), 0);

        // Review leaves out closed projects.
        Project closed = loja;
        closed.closed = true;
        store->catalog().setProjects({closed});
        // Both remaining tasks are in the project just closed, yet only the review part goes: a
        // task waiting for the user still counts.
        QCOMPARE(column(model, "text"), QStringList({"1 precisa de você"}));
    }

    // ---- The page ----

    void modes()
    {
        // These four values are also the mode names used by the status line and the explanations.
        // The symbols are not all shared: "single" has "person" here but "list.bullet.clipboard"
        // in the status line.
        ComposeModeListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(column(model, "value"), QStringList({"maestro", "single", "race", "team"}));
        QCOMPARE(column(model, "title"), QStringList({"Maestro", "Um agente", "Disputa", "Equipe"}));
        QCOMPARE(column(model, "symbol"),
                 QStringList({"wand.and.stars", "person", "flag.2.crossed", "person.3.sequence"}));
    }

    void explanations_data()
    {
        // Only the start of each explanation is pinned, so the rest of the wording can change
        // freely. On a failure the full text is printed.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("start");
        QTest::newRow("maestro") << "maestro" << "O maestro entende o pedido";
        QTest::newRow("single") << "single" << "O pedido vai direto pra um agente";
        QTest::newRow("race") << "race" << "O mesmo pedido em 2 ou 3 agentes";
        QTest::newRow("team") << "team" << "Uma etapa depois da outra";
    }
    void explanations()
    {
        QFETCH(QString, mode);
        QFETCH(QString, start);
        QVERIFY2(HomePageModel::explanation(mode).startsWith(start), qPrintable(HomePageModel::explanation(mode)));
    }

    void cardOffersAndIntro()
    {
        // The catalog is emptied before the page is built, so the page begins with no project at
        // all, open or closed.
        store->catalog().setProjects({});
        HomePageModel page(store.get());
        QVERIFY(!page.hasOpenProjects());
        QVERIFY(!page.hasClosedProjects());
        // No menu services were set in this test, so adding a project isn't offered.
        QVERIFY(!page.canAddProject());
        QSignalSpy intro(&page, &HomePageModel::introRequested);

        Project closed = loja;
        closed.closed = true;
        store->catalog().setProjects({closed});
        QVERIFY(!page.hasOpenProjects());
        QVERIFY(page.hasClosedProjects());
        // A closed project appearing doesn't count as the first project and must not play the
        // intro.
        QCOMPARE(intro.count(), 0);

        // Reopening does three things at once: the project counts as open again, it becomes the
        // selected one, and the intro plays because the number of open projects went from zero to
        // one.
        page.reopenProject(idText(loja.id));
        QVERIFY(page.hasOpenProjects());
        QVERIFY(!page.hasClosedProjects());
        QCOMPARE(store->catalog().selectedProjectID(), std::optional(loja.id));
        QCOMPARE(intro.count(), 1);

        // More projects, or closing the last one, play nothing.
        store->catalog().setProjects({loja, makeProject(QStringLiteral("blog"))});
        store->catalog().setProjects({closed});
        QCOMPARE(intro.count(), 1);
    }

    void chooseFolderRunsTheAddProjectCommand()
    {
        FakeMenuServices services;
        // What the services offer decides whether the page can add a project; the same services
        // then record the call.
        services.offered = {MenuService::addProject};
        AppMenus::of(store.get())->setServices(&services);
        HomePageModel page(store.get());
        QVERIFY(page.canAddProject());
        page.addProject();
        QCOMPARE(services.calls, QStringList{QStringLiteral("add project")});
    }

    void checkoutFacts()
    {
        TempGitRepo repo;
        // A branch created by name gives a known answer whatever default branch git is set up
        // with.
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("tela-nova")});
        Project real = makeProject(QStringLiteral("real"));
        real.path = repo.path();
        store->catalog().setProjects({loja, real});

        HomePageModel page(store.get());
        page.setProjectId(idText(real.id));
        // The branch may arrive after setProjectId has returned, so this keeps trying while events
        // are processed.
        QTRY_COMPARE(page.branch(), QStringLiteral("tela-nova"));
        QVERIFY(!page.hasGitHub()); // no origin

        // A folder that is no checkout: no branch, no GitHub.
        page.setProjectId(idText(loja.id));
        // The page still held "tela-nova" from the other project, so this passes only once the old
        // branch has been dropped.
        QTRY_COMPARE(page.branch(), QString());
        page.setProjectId(idText(real.id));
        QTRY_COMPARE(page.branch(), QStringLiteral("tela-nova"));
        page.setProjectId(QString());
        // A plain compare, unlike the waits above: with no project the branch must be empty as
        // soon as setProjectId returns.
        QCOMPARE(page.branch(), QString());
        QVERIFY(!page.hasGitHub());
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(HomeModelsTest)
#include "tst_homemodels.moc"
