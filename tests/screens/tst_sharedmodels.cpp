// The list models the screens share, over a real store: each follows its
// records by id, so one task's change is one dataChanged of its row, and a
// change to a list moves, inserts and removes rows, never resets them.
// Every model runs under QAbstractItemModelTester from before the first
// change.

#include "store/StoreTestEnv.h"
#include "support/ModelColumn.h"

#include "Attention/Inbox.h"
#include "Attention/ToastTiming.h"
#include "Shared/Models.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// What a model announced, counted by kind.
struct Announced
{
    int changed = 0;   // dataChanged signals
    QList<int> rows;   // the rows they named, one per row
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int resets = 0;

    void watch(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             ++changed;
                             for (int r = from.row(); r <= to.row(); ++r)
                                 rows.append(r);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int f, int l) { inserted += l - f + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int f, int l) { removed += l - f + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this] { ++moved; });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
    }
};

QVariant value(const QAbstractItemModel &model, int row, const QByteArray &roleName)
{
    return model.data(model.index(row, 0), model.roleNames().key(roleName, -1));
}

} // namespace

class SharedModelsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    TaskItem a, b, c;
    QDateTime clockNow;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        clockNow = QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        store->clock = [this] { return clockNow; };
        project = makeProject(QStringLiteral("loja"));
        a = makeTask(project.id, QStringLiteral("a"), TaskStatus::running);
        b = makeTask(project.id, QStringLiteral("b"), TaskStatus::waiting);
        c = makeTask(project.id, QStringLiteral("c"), TaskStatus::idle);
        store->setProjects({project});
        store->setTasks({a, b, c});
    }

    void cleanup() { store.reset(); }

    void toastsArePushedAndExpire()
    {
        ToastListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Announced told;
        told.watch(&model);

        // A task arriving in review pushes its toast.
        store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(value(model, 0, "taskId").toString(), a.idText());
        QCOMPARE(value(model, 0, "kind").toString(), QStringLiteral("done"));
        QVERIFY(value(model, 0, "text").toString().startsWith(QStringLiteral("Pronto · ")));
        clockNow = clockNow.addSecs(1);
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(told.inserted, 2);

        // Past both lives the queue empties and so do the rows.
        ToastQueue queue = store->toasts();
        QVERIFY(ToastTiming::expire(queue, clockNow.addSecs(60)));
        store->setToasts(queue);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(told.removed, 2);
        QCOMPARE(told.resets, 0);
    }

    void inboxRowsAndUnread()
    {
        QTemporaryDir dir;
        Inbox inbox(dir.filePath(QStringLiteral("inbox.json")));
        InboxListModel model(&inbox);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Announced told;
        told.watch(&model);

        InboxEvent finished;
        finished.date = QDateTime::currentDateTimeUtc().addSecs(-60);
        finished.kind = InboxEvent::Kind::finished;
        finished.taskID = a.id;
        finished.title = QStringLiteral("a");
        finished.text = QStringLiteral("pronto pra revisar");
        inbox.add(finished, std::nullopt);
        InboxEvent info;
        info.date = QDateTime::currentDateTimeUtc().addSecs(-30);
        info.text = QStringLiteral("aviso");
        inbox.add(info, std::nullopt);

        QCOMPARE(told.inserted, 2);
        QCOMPARE(column(model, "text"), (QStringList{"aviso", "pronto pra revisar"}));
        QCOMPARE(value(model, 1, "taskId").toString(), a.idText());
        QCOMPARE(value(model, 0, "taskId").toString(), QString());
        QCOMPARE(value(model, 1, "kind").toString(), InboxEvent::kindName(InboxEvent::Kind::finished));
        QVERIFY(value(model, 0, "unread").toBool());

        inbox.markAllRead(QDateTime::currentDateTimeUtc());
        QVERIFY(!value(model, 0, "unread").toBool());
        QVERIFY(!value(model, 1, "unread").toBool());
        QCOMPARE(told.rows, (QList<int>{0, 1}));
        QCOMPARE(told.resets, 0);
    }

    // One set per store, shared by whoever asks.
    void oneSetPerStore()
    {
        Models *models = Models::of(store.get());
        QVERIFY(models);
        QCOMPARE(Models::of(store.get()), models);
        QVERIFY(models->toasts());
        QVERIFY(models->inbox());
        QVERIFY(!Models::of(nullptr));
    }
};

QTEST_MAIN(SharedModelsTest)
#include "tst_sharedmodels.moc"
