#include "Steps/StepDiffs.h"

#include "Steps/Snapshots.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QPointer>

#include <algorithm>

namespace StepDiffs {

namespace {

QString headOf(const TaskItem &task)
{
    return task.turns.isEmpty() ? task.baseCommit : task.turns.last().commit;
}

QUuid rootOf(const AppStore &store, const TaskItem &task)
{
    TaskItem current = task;
    QSet<QUuid> seen{current.id};
    while (current.forkedFrom) {
        const std::optional<TaskItem> next = store.task(current.forkedFrom->taskID);
        if (!next || seen.contains(next->id))
            break;
        seen.insert(next->id);
        current = *next;
    }
    return current.id;
}

} // namespace

QString diffBase(const AppStore &store, const TaskItem &task, const Turn &turn, bool cumulative)
{
    if (!cumulative)
        return turn.parent;
    if (task.forkedFrom && task.forkedFrom->turnIndex >= turn.index) {
        // A step inherited through a fork counts from the first task's base.
        const std::optional<TaskItem> root = store.task(rootOf(store, task));
        return root ? root->baseCommit : task.baseCommit;
    }
    return task.baseCommit;
}

QCoro::Task<QList<FileDiff>> loadDiff(AppStore *storePtr, TaskItem task, Turn turn, bool cumulative)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return {};
    const QString base = diffBase(*store, task, turn, cumulative);
    try {
        auto work = [&]() {
            return DiffParser::parse(Snapshots::diffText(task.worktree, base, turn.commit),
                                     Snapshots::stepDiffLineLimit);
        };
        QList<FileDiff> files = co_await store->runGit(std::move(work));
        co_return files;
    } catch (...) {
        co_return {};
    }
}

QString baseLabel(const TaskItem &a, const TaskItem &b, const QString &base)
{
    if (b.forkedFrom && b.forkedFrom->taskID == a.id)
        return QStringLiteral("o passo ") + QString::number(b.forkedFrom->turnIndex)
            + QStringLiteral(", onde o fork começou");
    if (a.forkedFrom && a.forkedFrom->taskID == b.id)
        return QStringLiteral("o passo ") + QString::number(a.forkedFrom->turnIndex)
            + QStringLiteral(", onde o fork começou");
    if (base == a.baseCommit && base == b.baseCommit)
        return QStringLiteral("o mesmo commit do projeto (") + base.left(7) + QStringLiteral(")");
    return QStringLiteral("o ponto em comum (") + base.left(7) + QStringLiteral(")");
}

QCoro::Task<std::optional<CompareData>> compareData(AppStore *storePtr, TaskItem a, TaskItem b)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return std::nullopt;
    Snapshots::Comparison c;
    try {
        const QString ha = headOf(a);
        const QString hb = headOf(b);
        auto work = [&]() { return Snapshots::compare(a.worktree, ha, hb); };
        c = co_await store->runGit(std::move(work));
    } catch (...) {
        co_return std::nullopt;
    }
    CompareData data;
    data.baseLabel = baseLabel(a, b, c.base);
    data.left = c.left;
    data.right = c.right;
    data.between = c.between;
    co_return data;
}

QList<TaskItem> compareCandidates(const AppStore &store, const TaskItem &task)
{
    const QUuid root = rootOf(store, task);
    QList<TaskItem> related;
    QList<TaskItem> others;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.isMaestro() || t.id == task.id || t.projectID != task.projectID || t.branch.isEmpty())
            continue;
        const bool sameRoot = rootOf(store, t) == root;
        const bool siblings = task.parentID && t.parentID == task.parentID;
        (sameRoot || siblings ? related : others).append(t);
    }
    auto newestFirst = [](const TaskItem &x, const TaskItem &y) { return x.createdAt > y.createdAt; };
    std::stable_sort(related.begin(), related.end(), newestFirst);
    std::stable_sort(others.begin(), others.end(), newestFirst);
    return related + others;
}

void compare(AppStore &store, const QUuid &a, const QUuid &b)
{
    ComparePair pair;
    pair.a = a;
    pair.b = b;
    store.navigation().setComparing(pair);
    if (store.navigation().showingAgents())
        store.navigation().setShowingAgents(false);
    if (store.navigation().showingBrowser())
        store.navigation().setShowingBrowser(false);
}

} // namespace StepDiffs
