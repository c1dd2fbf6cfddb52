// The routines sheet: its rows over a fixture store (order by next run,
// one-time requests left out, symbols, detail and status lines, the pause
// button's words), one store change keeping the rows, and the real sheet:
// pausing, resuming, a run by hand whose project is gone, deleting only
// after the question (asked over the sheet dimmed), "Novo pedido" and
// "Fechar".

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Lifecycle/Schedules.h"
#include "Model/ScheduledLine.h"
#include "Routines/RoutinesModel.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Shared by the fixture's instants and by the model, so an hour written in a test is the hour
// expected in the text.
const QTimeZone saoPaulo(QByteArrayLiteral("America/Sao_Paulo"));

// Monday 2 March 2026 in São Paulo.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), saoPaulo);
}

RepeatRule rule(RepeatRule::Kind kind, int hour)
{
    // Only the kind and the hour are set; the minute keeps its default, which the labels show as
    // in "9:00".
    RepeatRule r;
    r.kind = kind;
    r.hour = hour;
    return r;
}

// The visible items of that name, top to bottom.
QList<QQuickItem *> visibleNamed(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            found.append(item);
    // The order of the item tree need not be the order on screen, so the items are sorted by their
    // vertical place in the scene. That is what lets rows[0] on the screen stand for row 0 of the
    // model.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return found;
}

QString role(const RoutinesModel &m, int row, int role) { return m.data(m.index(row), role).toString(); }

} // namespace

class RoutinesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // make reads the id of this project, so init has to fill it before the first request is built.
    Project project;
    QDateTime now;
    ScheduledRequest review, maestro, paused, once, orphan;

    // A request without a repeat rule is a one-time one and gets a fixed label; with a rule the
    // label comes from the rule. The last run and the pause are left unset.
    ScheduledRequest make(const QString &prompt, const QDateTime &runAt, std::optional<RepeatRule> r)
    {
        ScheduledRequest s;
        s.projectID = project.id;
        s.prompt = prompt;
        s.runAt = runAt;
        s.repeatRule = r;
        s.label = r ? r->label() : u"Amanhã 9:00"_s;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The store tells times in the computer's zone: make it São Paulo's.
        qputenv("TZ", "America/Sao_Paulo");
        // Changing TZ is not enough by itself: tzset makes the C library read it again, and the
        // check below shows that Qt sees the new zone too.
        tzset();
        StoreTest::isolateProcess();
        QCOMPARE(QTimeZone::systemTimeZone().id(), QByteArrayLiteral("America/Sao_Paulo"));
    }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        project = Project();
        project.name = u"loja"_s;
        project.path = StoreTest::home();
        store->catalog().setProjects({project});
        now = at(2, 8, 30);
        // The lambda reads the member at each call, so a test moves the store's time just by
        // assigning to now.
        store->clock = [this] { return now; };
        // The prompt has two lines, and a title takes only the first, with a capital: "Revisar os
        // PRs abertos".
        review = make(u"revisar os PRs abertos\ncom calma"_s, at(2, 9), rule(RepeatRule::Kind::daily, 9));
        review.lastRun = at(1, 9);
        maestro = make(u"planejar a semana"_s, at(3, 7), rule(RepeatRule::Kind::weekdays, 7));
        maestro.useMaestro = true;
        paused = make(u"limpar branches velhos"_s, at(2, 10), rule(RepeatRule::Kind::daily, 10));
        paused.paused = true;
        // Due at 09:30, between review at 09:00 and paused at 10:00, so it would take row 1 if
        // one-time requests were not left out.
        once = make(u"uma vez só"_s, at(2, 9, 30), std::nullopt);
        orphan = make(u"projeto apagado"_s, at(4, 12), rule(RepeatRule::Kind::daily, 12));
        orphan.projectID = QUuid::createUuid();
        // The stored order differs from the order of the rows, which run by next time: review,
        // paused, maestro, orphan. Store index and row are therefore different numbers: orphan is
        // index 4 here and row 3 in the model.
        store->catalog().setScheduled({review, once, paused, maestro, orphan});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void rowsAndTheirTexts()
    {
        RoutinesModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setZone(saoPaulo);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(role(model, 0, RoutinesModel::TitleRole), u"Revisar os PRs abertos"_s);
        QCOMPARE(role(model, 0, RoutinesModel::DetailRole), u"loja · Todo dia às 9:00"_s);
        // now is 2 March at 08:30, so 09:00 the same day is "hoje", while the last run, a day
        // earlier, is given by weekday and date.
        QCOMPARE(role(model, 0, RoutinesModel::StatusRole), u"Próxima: hoje às 09:00 · última: dom, 01/03 às 09:00"_s);
        QCOMPARE(role(model, 0, RoutinesModel::SymbolRole), u"repeat"_s);
        QCOMPARE(role(model, 0, RoutinesModel::PauseHelpRole), u"Pausar"_s);
        QCOMPARE(role(model, 1, RoutinesModel::SymbolRole), u"pause.circle"_s);
        // For a paused routine the pause takes the place of the next run, though a time is still
        // stored. No last run gives "ainda não rodou".
        QCOMPARE(role(model, 1, RoutinesModel::StatusRole), u"Pausada · ainda não rodou"_s);
        QCOMPARE(role(model, 1, RoutinesModel::PauseSymbolRole), u"playpause"_s);
        QCOMPARE(role(model, 1, RoutinesModel::PauseHelpRole), u"Retomar"_s);
        QCOMPARE(role(model, 2, RoutinesModel::SymbolRole), u"wand.and.stars"_s);
        QCOMPARE(role(model, 2, RoutinesModel::StatusRole), u"Próxima: amanhã às 07:00 · ainda não rodou"_s);
        // The project is gone: the rule alone.
        QCOMPARE(role(model, 3, RoutinesModel::DetailRole), u"Todo dia às 12:00"_s);
        QCOMPARE(role(model, 3, RoutinesModel::PromptRole), u"projeto apagado"_s);

        // Paused false looks like no pause at all.
        ScheduledRequest notPaused = review;
        // The pause is an optional, so unset and false are two values that have to read the same.
        notPaused.paused = false;
        QCOMPARE(RoutinesModel::symbolOf(notPaused), u"repeat"_s);
        QCOMPARE(ScheduledLine::routineStatus(notPaused, now, saoPaulo).left(8), u"Próxima:"_s);
    }

    void pausingMovesOneRowAndKeepsTheOthers()
    {
        RoutinesModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.togglePaused(0);
        QCOMPARE(store->catalog().scheduled()[0].paused, std::optional<bool>(true));
        // Pausing does not change the stored order by time, so the row stays and is merely
        // repainted.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(inserted.size() + removed.size(), 0);
        // Resumed after its time: the next run is tomorrow, and the row
        // moves below the ones that come sooner.
        now = at(2, 9, 30);
        model.togglePaused(0);
        // At 09:30 today's 09:00 has passed, so review goes to 3 March at 09:00. Before it now
        // come paused (2 March, 10:00) and maestro (3 March, 07:00), and after it orphan (4
        // March), which puts it at row 2.
        QCOMPARE(role(model, 2, RoutinesModel::TitleRole), u"Revisar os PRs abertos"_s);
    }

    void deletingAsksFirst()
    {
        RoutinesModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.confirmDelete(0); // not asked: nothing
        QCOMPARE(model.rowCount(), 4);
        model.askDelete(0);
        QVERIFY(model.data(model.index(0), RoutinesModel::ConfirmingRole).toBool());
        model.cancelDelete();
        QVERIFY(!model.data(model.index(0), RoutinesModel::ConfirmingRole).toBool());
        // Cancelling has to forget the question itself and not only the mark on the row, or this
        // call would delete.
        model.confirmDelete(0);
        QCOMPARE(model.rowCount(), 4);
        model.askDelete(1);
        model.confirmDelete(0); // the question was about another row
        QCOMPARE(model.rowCount(), 4);
        model.confirmDelete(1);
        QCOMPARE(model.rowCount(), 3);
        // 4 are stored while 3 are on show, as the one-time request is still there.
        QCOMPARE(store->catalog().scheduled().size(), 4);
    }

    // The question names the routine; the answer deletes the routine asked
    // about even when its row moved meanwhile, and a routine deleted
    // elsewhere takes its question along.
    void theQuestionFollowsTheRoutine()
    {
        RoutinesModel model(store.get());
        QSignalSpy questions(&model, &RoutinesModel::questionChanged);
        QCOMPARE(model.question(), QString());
        model.askDelete(1);
        QCOMPARE(model.question(), u"Apagar a rotina \u201cLimpar branches velhos\u201d?"_s);
        // Pausing the first routine and resuming it after its time moves it
        // below the asked one.
        model.togglePaused(0);
        now = at(2, 9, 30);
        model.togglePaused(0);
        // The question was asked about row 1, and that routine is now row 0. confirmAsked takes no
        // row, so only a question tied to the routine's id can delete the right one.
        QCOMPARE(role(model, 0, RoutinesModel::TitleRole), u"Limpar branches velhos"_s);
        model.confirmAsked();
        QCOMPARE(model.question(), QString());
        QCOMPARE(model.rowCount(), 3);
        for (const ScheduledRequest &r : store->catalog().scheduled())
            QVERIFY(r.id != paused.id);

        model.askDelete(0);
        QVERIFY(!model.question().isEmpty());
        const int before = int(questions.size());
        store->catalog().setScheduled({once});
        QCOMPARE(model.question(), QString());
        // Exactly one more signal: the question is withdrawn once, even though several routines
        // leave in the same change.
        QCOMPARE(questions.size(), before + 1);
    }

    void theSheet()
    {
        store->navigation().setShowingRoutines(true);
        // A selected task, even one that does not exist, gives "Novo pedido" something to clear;
        // without it the last check of this test would hold from the start.
        store->navigation().setSelectedTaskID(QUuid::createUuid());
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Routines/RoutinesPane.qml"_s), {560, 480}));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"routineRow"_s).size() == 4; }, u"four rows"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"routines"_s, u"four"_s));
        // The way to a new routine, as the composer's menu names it.
        QCOMPARE(screen.item(u"routinesExplanation"_s)->property("text").toString(),
                 u"Pedidos que repetem sozinhos. Pra criar uma, escreva o pedido na tela inicial e use + → "
                 u"Rodar depois → Repetir…"_s);

        // These pointers are used through many later steps, which works because a change to one
        // routine keeps the items of the rows.
        QList<QQuickItem *> rows = visibleNamed(screen, u"routineRow"_s);
        // A run by hand whose project is gone says so and records nothing.
        QVERIFY(screen.click(screen.item(rows[3], u"routineRun"_s)));
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(QString::fromUtf8(Schedules::projectGoneText)));
        // Index 4 in the store is the routine shown in rows[3], since the one-time request has no
        // row.
        QVERIFY(!store->catalog().scheduled()[4].lastRun);

        QVERIFY(screen.click(screen.item(rows[0], u"routinePause"_s)));
        QVERIFY(store->catalog().scheduled()[0].isPaused());
        QVERIFY(screen.waitUntil([&] { return screen.item(rows[0], u"routinePause"_s)->property("help") == u"Retomar"_s; },
                                 u"the resume button"_s));

        // The question stands over the sheet dimmed, as every sheet does,
        // and "Cancelar" keeps the routine.
        const QPoint behind = rows[3]->mapToScene({rows[3]->width() / 2, 3}).toPoint();
        const int before = qGray(screen.window()->grabWindow().pixel(behind));
        QVERIFY(screen.click(screen.item(rows[1], u"routineDelete"_s)));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"routineDeleteConfirm"_s).size() == 1; }, u"the question"_s));
        QObject *question = screen.rootObject()->findChild<QObject *>(u"routineDeleteQuestion"_s);
        QVERIFY(question);
        QVERIFY(question->property("modal").toBool());
        QCOMPARE(screen.item(u"routineDeleteMessage"_s)->property("text").toString(),
                 u"Ela para de rodar e sai da lista de rotinas. Não dá pra desfazer."_s);
        QCOMPARE(question->property("title").toString(), u"Apagar a rotina \u201cLimpar branches velhos\u201d?"_s);
        QVERIFY(screen.nextFrame());
        // The grey has to fall by more than 3 levels, so a tiny difference in drawing does not
        // pass for dimming: from 250 it must reach 246 or less.
        QVERIFY2(qGray(screen.window()->grabWindow().pixel(behind)) < before - 3, "the sheet is not dimmed");
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"routines"_s, u"asking"_s));
        QVERIFY(screen.click(u"routineDeleteCancel"_s));
        QVERIFY(screen.waitUntil([&] { return !question->property("visible").toBool(); }, u"the question closed"_s));
        // Closing the question and dropping the mark on the row are waited for separately, since
        // one could happen without the other.
        QVERIFY(screen.waitUntil([&] { return !rows[1]->property("confirming").toBool(); }, u"the mark dropped"_s));
        QCOMPARE(store->catalog().scheduled().size(), 5);

        QVERIFY(screen.click(screen.item(rows[1], u"routineDelete"_s)));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"routineDeleteConfirm"_s).size() == 1; }, u"the question"_s));
        // Still 5, the one-time request included: the delete button only asks, and nothing leaves
        // the store before the confirmation.
        QCOMPARE(store->catalog().scheduled().size(), 5);
        QVERIFY(screen.click(u"routineDeleteConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"routineRow"_s).size() == 3; }, u"three rows"_s));
        QCOMPARE(store->catalog().scheduled().size(), 4);

        QVERIFY(screen.click(u"routinesNew"_s));
        QVERIFY(!store->navigation().showingRoutines());
        QVERIFY(!store->navigation().selectedTaskID());
    }

    void emptySheetAndEscape()
    {
        // One request is stored, but it does not repeat, so the sheet has to count as empty all
        // the same.
        store->catalog().setScheduled({once});
        store->navigation().setShowingRoutines(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Routines/RoutinesPane.qml"_s), {560, 480}));
        QVERIFY(screen.item(u"routinesNone"_s));
        QVERIFY(screen.item(u"routinesNew"_s));
        QVERIFY(screen.render(u"routines"_s, u"empty"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(!store->navigation().showingRoutines());
    }
};

QTEST_MAIN(RoutinesTest)
#include "tst_routines.moc"
