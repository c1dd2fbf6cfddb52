// The toast stack over a real store: what each pill shows for each flash,
// the collapsed and fanned pile, one clock for every deadline that waits
// while the pointer rests on the stack (on a fake clock), dismissal and
// opening, and the real stack on screen.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Toasts/ToastStackModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Builds a flash with a fresh id, so two flashes with the same text and task can still be
// dismissed or opened separately. The date is the minute at which the fake clock starts in init().
IslandFlash flashOf(const QUuid &task, IslandFlash::Kind kind, const QString &text)
{
    IslandFlash f;
    f.id = QUuid::createUuid();
    f.taskID = task;
    f.kind = kind;
    f.text = text;
    f.date = QDateTime(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC);
    return f;
}

// Collects the matching descendants as a list because several pills share one name and some checks
// need to see that there are none. An empty list therefore means the items are gone, not that the
// search failed.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root))
        if (item->objectName() == name)
            out.append(item);
    return out;
}

} // namespace

// The fixture builds a new store for each case and hands it a clock that the case moves by hand.
// Models are locals of the test functions, so they are destroyed before cleanup() deletes the
// store they point to.
class ToastsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    TaskItem task, maestro;
    // The fake time that the store reads. It stands still until a case assigns to it, so a slow
    // machine cannot make a toast expire early. Moving it wakes no real timer, which is why the
    // cases call expireDue() themselves after a jump.
    QDateTime now;

    // Sends a flash through the store's own queue, stamped with store->now(), so its deadline
    // counts from the fake time. Without a task id it belongs to the login task. The returned copy
    // gives the caller the id that dismiss() and activate() take as text.
    IslandFlash push(IslandFlash::Kind kind, const QString &text, std::optional<QUuid> on = {})
    {
        const IslandFlash f = flashOf(on.value_or(task.id), kind, text);
        store->live().editToasts([&](ToastQueue &q) { q.push(f, store->now()); });
        return f;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // Motion is one instance shared by the whole process, so the setting is put back to a
        // known value before each case.
        Motion::instance()->setReduceMotion(false);
        store = std::make_unique<AppStore>();
        now = QDateTime(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC);
        // The lambda captures the fixture and reads `now` at each call, so a later assignment is
        // seen at once. It has to be in place before the first push, or that toast's deadline
        // would be counted from another clock.
        store->clock = [this] { return now; };
        project = makeProject(u"loja"_s);
        // No branch is set here on purpose: pillNamesTheAgentAndBranch expects this task's pill to
        // show "login" in the branch's place.
        task = makeTask(project.id, u"login"_s, TaskStatus::review);
        maestro = makeTask(project.id, u"maestro"_s, TaskStatus::running);
        maestro.maestroFlag = true;
        maestro.branch = u"orquestra"_s;
        store->catalog().setProjects({project});
        store->setTasks({task, maestro});
    }

    // The shared pointer is cleared before the store is destroyed, so nothing can reach a deleted
    // store through it. Cases that never set it pass through here unharmed.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    // The kind alone does not decide the look. Two rows use `done` and differ only by text, and
    // three use `blocked` and come out as ciFailed, comment and problem. A change to one of these
    // Portuguese texts where flashes are made would therefore change the icon and colour too.
    void pillShowsTheFlash_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("inboxKind");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");

        using K = IslandFlash::Kind;
        // The pill rewords this flash: "Pronto pra revisar" goes in and "Terminou pra revisar" is
        // shown. The merged row is reworded in the same way, while the other rows show their text
        // as it came.
        QTest::newRow("ready") << int(K::done) << u"Pronto pra revisar"_s << u"Terminou pra revisar"_s
                               << u"finished"_s << u"check"_s << u""_s << u"green"_s;
        QTest::newRow("other done") << int(K::done) << u"Parou"_s << u"Parou"_s << u"info"_s
                                    << u"symbol"_s << u"sparkles"_s << u"text3"_s;
        QTest::newRow("merged") << int(K::merged) << u"PR juntado"_s << u"PR mergeado"_s
                                << u"merged"_s << u"merge"_s << u""_s << u"green"_s;
        QTest::newRow("pr") << int(K::pr) << u"PR aberto"_s << u"PR aberto"_s << u"pr"_s
                            << u"symbol"_s << u"arrow.up.forward.circle.fill"_s << u"blue"_s;
        QTest::newRow("ci") << int(K::blocked) << u"CI falhou: testes"_s << u"CI falhou: testes"_s
                            << u"ciFailed"_s << u"symbol"_s << u"xmark.octagon.fill"_s << u"red"_s;
        QTest::newRow("comment") << int(K::blocked) << u"Comentário no PR"_s << u"Comentário no PR"_s
                                 << u"comment"_s << u"symbol"_s << u"text.bubble.fill"_s << u"text3"_s;
        QTest::newRow("blocked") << int(K::blocked) << u"Travou"_s << u"Travou"_s << u"problem"_s
                                 << u"symbol"_s << u"exclamationmark.triangle.fill"_s << u"red"_s;
    }

    void pillShowsTheFlash()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        ToastStackModel model(store.get());
        // Attached before the push, so the tester also watches the row being inserted and checks
        // the model's signals, not just its final state.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        push(IslandFlash::Kind(kind), text);
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QTEST(row.data(ToastStackModel::ShownTextRole).toString(), "shown");
        QTEST(row.data(ToastStackModel::InboxKindRole).toString(), "inboxKind");
        QTEST(row.data(ToastStackModel::GlyphRole).toString(), "glyph");
        QFETCH(QString, glyph);
        // The symbol name matters only when the glyph is "symbol". The check and merge rows leave
        // that column empty, and the empty value is never compared.
        if (glyph == u"symbol")
            QTEST(row.data(ToastStackModel::SymbolRole).toString(), "symbol");
        QTEST(row.data(ToastStackModel::SymbolColorRole).toString(), "color");
        QCOMPARE(row.data(ToastStackModel::TooltipRole).toString(), u"Abrir login"_s);
    }

    // Rows follow the order of the pushes: row 0 is the first flash and row 4 the last. The row
    // numbers in the checks below depend on that order, so a new push belongs at the end.
    void pillNamesTheAgentAndBranch()
    {
        AgentProfile profile;
        profile.name = u"Revisora"_s;
        store->catalog().setProfiles({profile});
        TaskItem plain = makeTask(project.id, u"shell"_s);
        plain.agent = AgentKind::codex;
        plain.branch = u"fix/login"_s;
        TaskItem profiled = makeTask(project.id, u"perfil"_s);
        profiled.profileID = profile.id;
        // Appends to the list instead of replacing it, so the login and maestro tasks from init()
        // stay in the store for the later pushes.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << plain << profiled; });
        // The maestro gets the same profile as the profiled task. Its pill must still say
        // "Maestro" and not "Revisora", which shows that the flag wins over the profile.
        store->update(maestro.id, [&](TaskItem &t) { t.profileID = profile.id; });

        ToastStackModel model(store.get());
        push(IslandFlash::Kind::pr, u"PR aberto"_s, plain.id);
        push(IslandFlash::Kind::pr, u"PR aberto"_s, profiled.id);
        push(IslandFlash::Kind::pr, u"PR aberto"_s, maestro.id);
        push(IslandFlash::Kind::pr, u"PR aberto"_s, task.id);
        // No task has this id, so the row stands for a toast whose task has been deleted.
        push(IslandFlash::Kind::pr, u"Sumiu"_s, QUuid::createUuid());
        // Builds a new index on each call and reads the model live, so the same helper sees the
        // new title after the rename at the end.
        const auto at = [&](int row, int role) { return model.index(row, 0).data(role); };
        // A kind's label, a profile's name, Maestro whatever its profile.
        QCOMPARE(at(0, ToastStackModel::AgentRole).toString(), u"Codex"_s);
        QCOMPARE(at(0, ToastStackModel::BranchRole).toString(), u"fix/login"_s);
        QCOMPARE(at(1, ToastStackModel::AgentRole).toString(), u"Revisora"_s);
        QCOMPARE(at(2, ToastStackModel::AgentRole).toString(), u"Maestro"_s);
        QCOMPARE(at(3, ToastStackModel::BranchRole).toString(), u"login"_s);
        // The avatar is the task's own, followed by its id.
        QCOMPARE(at(0, ToastStackModel::TaskIdRole).toString(), plain.idText());
        QCOMPARE(at(2, ToastStackModel::TaskIdRole).toString(), maestro.idText());
        // A task that is gone: no agent, no branch, the text as tooltip.
        QCOMPARE(at(4, ToastStackModel::TaskExistsRole).toBool(), false);
        QCOMPARE(at(4, ToastStackModel::AgentRole).toString(), QString());
        QCOMPARE(at(4, ToastStackModel::BranchRole).toString(), QString());
        QCOMPARE(at(4, ToastStackModel::TooltipRole).toString(), u"Sumiu"_s);
        QCOMPARE(at(4, ToastStackModel::TaskIdRole).toString(), QString());
        // A task renamed in the store is named anew.
        store->update(task.id, [](TaskItem &t) { t.title = u"entrar"_s; });
        // The flash was pushed before the rename and was not touched since. The new title can
        // appear only if the model looks the task up in the store when asked.
        QCOMPARE(at(3, ToastStackModel::TooltipRole).toString(), u"Abrir entrar"_s);
    }

    // A lone pill is 44 high and each further visible one adds 9 while collapsed: 44 + 9 = 53 for
    // two and 44 + 18 = 62 for three. Five are still 62 high, because from depth 3 on the opacity
    // is 0. The scale drops by 0.05 per depth and stops at 0.85.
    void pileLaysOutByDepth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QList<qreal>>("scales");
        QTest::addColumn<QList<qreal>>("offsets");
        QTest::addColumn<QList<qreal>>("opacities");
        QTest::addColumn<QList<bool>>("muted");

        QTest::newRow("none") << 0 << false << 0.0 << QList<qreal>{} << QList<qreal>{}
                              << QList<qreal>{} << QList<bool>{};
        // A single toast has nothing to fan out, so hovering leaves its height, scale and offset
        // as they were. The deadline still waits, as the test checks separately.
        QTest::newRow("one, hovered") << 1 << true << 44.0 << QList<qreal>{1} << QList<qreal>{0}
                                      << QList<qreal>{1} << QList<bool>{false};
        QTest::newRow("two") << 2 << false << 53.0 << QList<qreal>{1, 0.95} << QList<qreal>{0, 9}
                             << QList<qreal>{1, 1} << QList<bool>{false, true};
        QTest::newRow("three") << 3 << false << 62.0 << QList<qreal>{1, 0.95, 0.9}
                               << QList<qreal>{0, 9, 18} << QList<qreal>{1, 1, 1}
                               << QList<bool>{false, true, true};
        QTest::newRow("five") << 5 << false << 62.0 << QList<qreal>{1, 0.95, 0.9, 0.85, 0.85}
                              << QList<qreal>{0, 9, 18, 27, 36} << QList<qreal>{1, 1, 1, 0, 0}
                              << QList<bool>{false, true, true, true, true};
        // Fanned pills keep their full size with a gap of 8, so the step is 44 + 8 = 52 and the
        // height 3 × 44 + 2 × 8 = 148. None is muted, since all of them can be read.
        QTest::newRow("three fanned") << 3 << true << 148.0 << QList<qreal>{1, 1, 1}
                                      << QList<qreal>{0, 52, 104} << QList<qreal>{1, 1, 1}
                                      << QList<bool>{false, false, false};
    }

    // Checks the total height for the pushed toasts, then asks the layout functions for each
    // depth, where 0 is the front pill. Passing model.expanded() lets the model decide whether a
    // hovered pile really fans out.
    void pileLaysOutByDepth()
    {
        QFETCH(int, count);
        QFETCH(bool, hovered);
        ToastStackModel model(store.get());
        for (int i = 0; i < count; ++i)
            push(IslandFlash::Kind::done, u"Pronto %1"_s.arg(i));
        // Hovering comes after the pushes, because the pause is expected only when the stack holds
        // something.
        model.setHovering(hovered);
        QTEST(model.stackHeight(), "height");
        // Under the pointer the deadlines wait, even for a pile that
        // cannot fan out.
        QCOMPARE(store->live().toasts().pausedAt.has_value(), hovered && count > 0);
        QFETCH(QList<qreal>, scales);
        QFETCH(QList<qreal>, offsets);
        QFETCH(QList<qreal>, opacities);
        QFETCH(QList<bool>, muted);
        for (int d = 0; d < count; ++d) {
            QCOMPARE(model.scaleAt(d, model.expanded()), scales[d]);
            QCOMPARE(model.offsetAt(d, model.expanded()), offsets[d]);
            QCOMPARE(model.opacityAt(d, model.expanded()), opacities[d]);
            QCOMPARE(model.mutedAt(d, model.expanded()), muted[d]);
        }
    }

    // Toasts go when their time is up; under the pointer nothing goes, and
    // each keeps the time it had left.
    void deadlinesWaitUnderThePointer()
    {
        ToastStackModel model(store.get());
        // -1 means there is no deadline to wait for. An empty stack gives it here, and a paused
        // one gives it further down.
        QCOMPARE(model.waitMs(), -1);
        push(IslandFlash::Kind::done, u"Pronto"_s);                   // 4.5 s
        push(IslandFlash::Kind::blocked, u"Travou"_s, maestro.id);    // 7 s
        QCOMPARE(model.waitMs(), 4500);

        // One second has passed when the pause starts, which leaves 3.5 s for the first toast and
        // 6 s for the second.
        now = now.addMSecs(1000);
        model.setHovering(true);
        QCOMPARE(model.waitMs(), -1);
        // Thirty seconds is far beyond both lifetimes. If the pause did not hold the deadlines,
        // expireDue() would remove both toasts here.
        now = now.addSecs(30);
        model.expireDue();
        QCOMPARE(model.rowCount(), 2);

        model.setHovering(false);
        QCOMPARE(model.waitMs(), 3500);
        // Stops one millisecond short of the deadline to test the boundary: with 1 ms left the
        // toast stays, and with 0 ms left it goes.
        now = now.addMSecs(3499);
        model.expireDue();
        QCOMPARE(model.rowCount(), 2);
        now = now.addMSecs(1);
        model.expireDue();
        QCOMPARE(model.rowCount(), 1);
        // The second toast had 6 s left at the pause and has used 3.5 s since, so 2.5 s remain.
        // The thirty seconds under the pointer cost it nothing.
        QCOMPARE(model.waitMs(), 2500);
        now = now.addMSecs(2500);
        model.expireDue();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.waitMs(), -1);
    }

    // Dismissing the last toast under the pointer leaves no pause behind.
    void emptiedStackResumes()
    {
        ToastStackModel model(store.get());
        const IslandFlash f = push(IslandFlash::Kind::done, u"Pronto"_s);
        model.setHovering(true);
        QVERIFY(store->live().toasts().pausedAt);
        model.dismiss(f.id.toString());
        QCOMPARE(model.rowCount(), 0);
        // Nobody called setHovering(false), so the model itself has to drop the hover when its
        // last toast goes. Otherwise the pause would outlive the stack.
        QVERIFY(!model.hovering());
        QVERIFY(!store->live().toasts().pausedAt);
        // The next toast lives its full time.
        push(IslandFlash::Kind::done, u"Pronto de novo"_s);
        // The clock has not moved, so the full 4500 ms is expected. A pause left behind would give
        // -1, and this toast would never expire.
        QCOMPARE(model.waitMs(), 4500);
    }

    // activate() removes the toast in both cases, but it changes the selection only when the task
    // is still in the store. The missing task comes first, while nothing is selected, so a wrong
    // selection would show.
    void clickOpensTheTaskWhenItExists()
    {
        ToastStackModel model(store.get());
        const IslandFlash gone = push(IslandFlash::Kind::pr, u"PR aberto"_s, QUuid::createUuid());
        model.activate(gone.id.toString());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!store->navigation().selectedTaskID());
        const IslandFlash here = push(IslandFlash::Kind::pr, u"PR aberto"_s);
        model.activate(here.id.toString());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
    }

    void stackOnScreen()
    {
        // The QML below names no store, so the shared one has to be set before it is loaded. The
        // two toasts pushed before loading show that the stack also picks up what was already
        // waiting.
        AppStore::setShared(store.get());
        push(IslandFlash::Kind::pr, u"PR aberto"_s, maestro.id);
        push(IslandFlash::Kind::merged, u"PR juntado"_s);
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    ToastStack { objectName: "stack"; anchors.right: parent.right; anchors.bottom: parent.bottom
                 anchors.margins: 18 }
}
)", {360, 260}));
        QQuickItem *stack = screen.item(u"stack"_s);
        QVERIFY(stack);
        // A third toast arrives in front.
        push(IslandFlash::Kind::done, u"Pronto pra revisar"_s);
        // Waits for the height to settle at 44 + 9 + 9 = 62 instead of reading it once, since the
        // pile may take a few frames to get there.
        QVERIFY(screen.waitUntil([&] { return stack->height() == 62; }, u"three collapsed"_s));
        QVERIFY(screen.waitUntil([&] {
            const auto pills = named(stack, u"toastPill"_s);
            return pills.size() == 3;
        }, u"three pills"_s));
        QVERIFY(screen.render(u"toasts"_s, u"collapsed"_s));

        // Under the pointer the pile fans out and the deadlines wait.
        QVERIFY(screen.hover(u"stack"_s));
        QVERIFY(screen.waitUntil([&] { return stack->height() == 148; }, u"fanned out"_s));
        QVERIFY(store->live().toasts().pausedAt);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"toasts"_s, u"fanned"_s));

        // The front pill opens its task and goes.
        QQuickItem *front = nullptr;
        // The pill is a child of the row's item, and the text is a property of that parent. The
        // front pill is found by its reworded text and not by its place in the list, which does
        // not promise the drawing order.
        for (QQuickItem *pill : named(stack, u"toastPill"_s))
            if (pill->parentItem()->property("shownText").toString() == u"Terminou pra revisar"_s)
                front = pill;
        QVERIFY(front);
        // Its avatar is the task's, drawn by the one task avatar view.
        const auto avatars = named(front->parentItem(), u"toastAvatar"_s);
        QCOMPARE(avatars.size(), 1);
        QVERIFY(avatars.first()->isVisible());
        QCOMPARE(avatars.first()->property("taskId").toString(), task.idText());
        QCOMPARE(avatars.first()->property("badge").toBool(), false);
        QCOMPARE(avatars.first()->width(), 22.0);
        QVERIFY(avatars.first()->property("avatar").value<QQuickItem *>());
        QVERIFY(screen.click(front));
        QVERIFY(screen.waitUntil([&] { return store->live().toasts().items.size() == 2; }, u"dismissed"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));

        // Once the pointer leaves, the time runs again; past every deadline
        // the clock's next ring takes the rest away.
        QTest::mouseMove(screen.window(), QPoint(5, 5));
        QVERIFY(screen.waitUntil([&] { return !store->live().toasts().pausedAt; }, u"resumed"_s));
        auto *model = stack->property("model").value<ToastStackModel *>();
        QVERIFY(model);
        // Sixty seconds is more than either lifetime, 4.5 s or 7 s. It is added only after the
        // pause has ended, because time spent in a pause would not count. expireDue() then stands
        // in for the timer's ring.
        now = now.addSecs(60);
        model->expireDue();
        QVERIFY(store->live().toasts().items.isEmpty());
        // The queue is already empty at this point, but the pills on screen may still be leaving,
        // so their end is waited for separately.
        QVERIFY(screen.waitUntil([&] { return named(stack, u"toastPill"_s).isEmpty(); },
                                 u"the pills gone"_s));
        QVERIFY(screen.waitUntil([&] { return stack->height() == 0; }, u"an empty stack"_s));
        QVERIFY(!stack->isEnabled());

        // The day's first merge: the burst stands 560 x 360 on the stack's
        // bottom centre, 100 lower, and fades away when the key is cleared.
        QVERIFY(named(stack, u"toastConfetti"_s).isEmpty());
        const QUuid burst = QUuid::createUuid();
        store->live().setConfettiKey(burst);
        QVERIFY(screen.waitUntil([&] { return named(stack, u"toastConfetti"_s).size() == 1; }, u"confetti"_s));
        QQuickItem *confetti = named(stack, u"toastConfetti"_s).first();
        // The key reaches QML in the form StoreQml::idText gives, so it is compared in that form
        // and not with QUuid::toString().
        QCOMPARE(confetti->property("key").toString(), StoreQml::idText(burst));
        QCOMPARE(confetti->property("origin").toPointF(), QPointF(0.5, 0.6));
        // Maps the burst into the stack's own coordinates. The stack is empty and 0 high by now,
        // so the box runs from y = -260 to y = 100, which makes it 360 high with its bottom 100
        // below the stack.
        const QRectF box = confetti->mapRectToItem(stack, QRectF(0, 0, confetti->width(), confetti->height()));
        QCOMPARE(box.size(), QSizeF(560, 360));
        QCOMPARE(box.center().x(), stack->width() / 2);
        QCOMPARE(box.bottom(), stack->height() + 100);
        // Clearing the key starts the fade. The check watches the same item until its opacity is
        // 0, so the item has to survive its own fade.
        store->live().setConfettiKey(std::nullopt);
        QVERIFY(screen.waitUntil([&] { return confetti->opacity() == 0; }, u"the burst faded"_s));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it,
// or the build would lack its meta-object code.
QTEST_MAIN(ToastsTest)
#include "tst_toasts.moc"
