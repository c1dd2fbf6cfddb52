// One task's status change with 2,000 tasks (20 steps each) in the store:
// how long until every shared list model is current and how many rows they
// announced changed; beside it, what the whole-list path costs for the same
// change: a view bound to the store's `tasks` property re-reads the whole
// list, and a model that re-compares the whole list on every tasksChanged.

#include "Shared/Models.h"
#include "Sidebar/ProjectTasksModel.h"
#include "Store/AppStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int taskCount = 2000;
// Must stay even: flip() sets running on even steps and waiting on odd ones, so the first loop of
// 200 ends on waiting and the second loop's step 0 is again a real change. With an odd count that
// step would set running on a task already running.
constexpr int changes = 200;

// Builds the task from `n` alone, so each run gets the same data apart from ids. The 20 turns give
// each task a realistic weight to copy and compare.
TaskItem makeTask(const QUuid &projectID, int n)
{
    TaskItem t;
    t.projectID = projectID;
    t.title = QStringLiteral("Implementar o cupom de desconto no checkout %1").arg(n);
    t.agent = n % 3 == 0 ? AgentKind::codex : AgentKind::claude;
    t.branch = QStringLiteral("varnel/cupom-no-checkout-%1").arg(n);
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/cupom-no-checkout-%1").arg(n);
    t.status = TaskStatus::idle;
    t.lastMessage = QStringLiteral("Pronto: o cupom é validado no servidor.");
    t.createdAt = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC).addSecs(n * 60);
    for (int i = 1; i <= 20; ++i) {
        Turn turn;
        turn.index = i;
        // Forty hex digits padded with zeros, the shape of a git hash. Since i stays below 100, n
        // * 100 + i differs for each turn: n = 1, i = 1 gives 101, which ends in 65.
        turn.commit = QStringLiteral("%1").arg(n * 100 + i, 40, 16, QLatin1Char('0'));
        turn.date = t.createdAt.addSecs(i * 300);
        turn.prompt = QStringLiteral("Ajuste a validação do cupom (%1)").arg(i);
        turn.added = 12 + i;
        turn.deleted = 3 + i % 5;
        t.turns.append(turn);
    }
    return t;
}

// Counts the rows a model announced changed, and anything heavier.
struct RowCounter
{
    qint64 rows = 0;
    qint64 structural = 0;

    // The connections hold this counter's address, so it must not move while the model can signal.
    // A copy is a plain snapshot that no signal reaches.
    void watch(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             // Both ends are inclusive: a signal from row 4 to row 4 adds 1. A row
                             // announced twice counts twice.
                             rows += to.row() - from.row() + 1;
                         });
        // Adds one per signal, however many rows it spans.
        const auto heavy = [this] { ++structural; };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, heavy);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, heavy);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, heavy);
        QObject::connect(model, &QAbstractItemModel::modelReset, model, heavy);
    }
};

// The model the store's old announcement allowed: on any tasksChanged it
// compares the whole list with its rows.
class WholeListModel : public StoreListModel
{
public:
    explicit WholeListModel(AppStore *store)
        : m_store(store)
        , m_rows(store->tasks())
    {
        // The clock runs inside the slot, so it covers fetching the list and comparing it, and
        // leaves out the rest of the store's update.
        connect(store, &AppStore::tasksChanged, this, [this] {
            QElapsedTimer timer;
            timer.start();
            syncRows(m_rows, m_store->tasks(), [](const TaskItem &t) { return t.id; });
            spentNs += timer.nsecsElapsed();
        });
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int) const override
    {
        return isRow(index) ? QVariant(m_rows[index.row()].title) : QVariant();
    }

    // Sum over all tasksChanged signals since construction; main divides it by the number of
    // changes.
    qint64 spentNs = 0;

private:
    AppStore *m_store;
    QList<TaskItem> m_rows;
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last, after the store and the models. The variables
    // are set before any of them exists, which keeps the user's own data folder and settings out
    // of the run.
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    AppStore store;
    AppStore::setShared(&store);
    Project project;
    project.name = QStringLiteral("loja");
    store.catalog().setProjects({project});
    QList<TaskItem> tasks;
    tasks.reserve(taskCount);
    for (int n = 0; n < taskCount; ++n)
        tasks.append(makeTask(project.id, n));
    store.setTasks(tasks);
    // The middle row, index 1000, kept by id because update() finds the task by it.
    const QUuid target = store.tasks()[taskCount / 2].id;
    const auto flip = [&](int i) {
        store.update(target, [i](TaskItem &t) {
            t.status = i % 2 == 0 ? TaskStatus::running : TaskStatus::waiting;
        });
    };

    // The shared models alone: update() returns with every model current.
    Models *models = Models::of(&store);
    ProjectTasksModel projectTasks(&store);
    // Set before the counters are attached, so filling the model with the project's rows isn't
    // counted as a structural signal.
    projectTasks.setProjectId(project.idText());
    RowCounter shared;
    for (QAbstractItemModel *m :
         std::initializer_list<QAbstractItemModel *>{&projectTasks, models->toasts(), models->inbox()})
        shared.watch(m);
    QElapsedTimer timer;
    timer.start();
    // The time includes the store's own update and the counting slots. WholeListModel doesn't
    // exist yet, so its compare can't slow this loop.
    for (int i = 0; i < changes; ++i)
        flip(i);
    const qint64 sharedNs = timer.nsecsElapsed();
    // The three models stay watched during the second loop, where `shared` goes on counting; this
    // copy keeps the figures of the first.
    const RowCounter sharedTold = shared;

    // The whole-list paths, for the same changes.
    WholeListModel whole(&store);
    RowCounter wholeRows;
    wholeRows.watch(&whole);
    qint64 readNs = 0;
    qint64 readRows = 0;
    for (int i = 0; i < changes; ++i) {
        flip(i);
        // Restarted after flip(), so readNs holds the property read and its conversion to a list,
        // not the update or the compare that `whole` times itself.
        timer.restart();
        const QVariantList list = store.property("tasks").toList();
        readNs += timer.nsecsElapsed();
        readRows += list.size();
    }

    std::printf("%d tasks, %d status changes of one task\n", taskCount, changes);
    // Time and rows are averages per change, while the structural signals are the total over all
    // 200.
    std::printf("shared models (by id):     %8.3f ms per change until every one is current, "
                "%.2f rows announced changed, %lld structural signals\n",
                ms(sharedNs) / changes, double(sharedTold.rows) / changes,
                static_cast<long long>(sharedTold.structural));
    std::printf("Store.tasks re-read:       %8.3f ms per change, %.0f rows re-read "
                "(a bound view rebuilds them all)\n",
                ms(readNs) / changes, double(readRows) / changes);
    std::printf("whole-list compare model:  %8.3f ms per change in its compare, "
                "%.2f rows announced changed\n",
                ms(whole.spentNs) / changes, double(wholeRows.rows) / changes);
    return 0;
}
