/*
 * Turns steps and pairs of tasks into file diffs for display, running git on the store's queue. A
 * single step's diff picks its starting commit from the task's fork history and then parses the
 * text Snapshots produces. A comparison takes the latest commit of each task, can hand over bare
 * file lists early, and returns either the full diffs or an error text. Fork ancestry, followed
 * through the store, also decides which tasks are offered first for comparison.
 */
#include "Steps/StepDiffs.h"

#include "Git/GitError.h"
#include "Steps/Snapshots.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QPointer>
#include <QSet>

#include <string>

#include <algorithm>

// Merges the paths of both sides into one sorted row per path, marked with the sides that changed
// it. A renamed file is listed under its new path only.
QList<CompareRow> CompareData::rows() const
{
    QSet<QString> inLeft;
    QSet<QString> inRight;
    inLeft.reserve(left.size());
    inRight.reserve(right.size());
    for (const FileDiff &f : left)
        inLeft.insert(f.path);
    for (const FileDiff &f : right)
        inRight.insert(f.path);

    struct Keyed
    {
        std::u32string key;
        QString path;
    };
    QList<Keyed> keyed;
    keyed.reserve(inLeft.size() + inRight.size());
    // The sort key is the NFC form as whole code points, so composed and decomposed accents sort
    // together. Comparing UTF-16 units would place U+1F600 (D83D DE00) before U+FF01; by code
    // point it comes after.
    auto add = [&](const QString &path) {
        const QList<uint> points = path.normalized(QString::NormalizationForm_C).toUcs4();
        keyed.append(Keyed{std::u32string(points.begin(), points.end()), path});
    };
    for (const QString &path : inLeft)
        add(path);
    for (const QString &path : inRight)
        if (!inLeft.contains(path))
            add(path);
    // Two different paths can share one normalized key. The raw path breaks the tie, because the
    // sets yield their items in no fixed order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &x, const Keyed &y) {
        return x.key != y.key ? x.key < y.key : x.path < y.path;
    });
    QList<CompareRow> rows;
    rows.reserve(keyed.size());
    for (const Keyed &k : keyed)
        rows.append(CompareRow{k.path, inLeft.contains(k.path), inRight.contains(k.path)});
    return rows;
}

// The result points into `files` and is valid only while that list lives unchanged. Current paths
// are searched before old ones: if a was renamed to b and a new a was added, looking up a finds
// the new file.
const FileDiff *CompareData::find(const QList<FileDiff> &files, const QString &path, bool orOldPath)
{
    if (path.isEmpty())
        return nullptr;
    for (const FileDiff &f : files)
        if (f.path == path)
            return &f;
    if (orOldPath)
        for (const FileDiff &f : files)
            if (!f.oldPath.isEmpty() && f.oldPath == path)
                return &f;
    return nullptr;
}

namespace StepDiffs {

namespace {

QString headOf(const TaskItem &task)
{
    return task.turns.isEmpty() ? task.baseCommit : task.turns.last().commit;
}

// Follows the fork links upwards. The walk ends at a task that was not forked, at a source the
// store no longer has, or at an id already seen, so a loop in the links cannot hang it.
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

// With a fork taken at step 3, cumulative step 3 is inherited and counts from the root task's
// base, while step 4 (3 >= 4 fails) counts from this task's own base.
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

// The task and turn are taken by value because the coroutine outlives the caller's arguments. An
// empty list can mean no changes, a demonstration, a store already gone or a failed git run.
QCoro::Task<QList<FileDiff>> loadDiff(AppStore *storePtr, TaskItem task, Turn turn, bool cumulative)
{
    QPointer<AppStore> store(storePtr);
    // A demonstration's steps name no commits: git is never asked.
    if (!store || task.isDemo())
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

// A direct fork between the two tasks, in either direction, is named by its step number and `base`
// is then ignored. Otherwise the label shows the first 7 characters of the hash.
QString baseLabel(const TaskItem &a, const TaskItem &b, const QString &base)
{
    if (b.forkedFrom && b.forkedFrom->taskID == a.id)
        return QStringLiteral("o passo ") + QString::number(b.forkedFrom->turnIndex)
            + QStringLiteral(", onde a derivada começou");
    if (a.forkedFrom && a.forkedFrom->taskID == b.id)
        return QStringLiteral("o passo ") + QString::number(a.forkedFrom->turnIndex)
            + QStringLiteral(", onde a derivada começou");
    if (base == a.baseCommit && base == b.baseCommit)
        return QStringLiteral("o mesmo commit do projeto (") + base.left(7) + QStringLiteral(")");
    return QStringLiteral("o ponto em comum (") + base.left(7) + QStringLiteral(")");
}

QString compareHead(const TaskItem &task)
{
    return headOf(task);
}

// Git runs in the copy of `a` alone, so the head of `b` must be readable from there.
QCoro::Task<CompareOutcome> compareOutcome(AppStore *storePtr, TaskItem a, TaskItem b, ListedFiles listed)
{
    QPointer<AppStore> store(storePtr);
    CompareOutcome outcome;
    if (!store) {
        outcome.error = QStringLiteral("O app está fechando; a comparação não foi feita.");
        co_return outcome;
    }
    Snapshots::Comparison c;
    try {
        const QString ha = headOf(a);
        const QString hb = headOf(b);
        const QString folder = a.worktree;
        Snapshots::Listed early;
        if (listed) {
            // Handed to the main thread, where it arrives before the end of
            // the work does.
            QObject *target = store.data(); // the store waits for its git queue
            // Runs on the git queue in the middle of the comparison, so it holds copies of the
            // tasks and the callback; only the queued call reaches the receiver's thread.
            early = [target, listed, a, b](const Snapshots::Comparison &files) {
                CompareData data;
                data.baseLabel = baseLabel(a, b, files.base);
                data.left = files.left;
                data.right = files.right;
                data.between = files.between;
                QMetaObject::invokeMethod(
                    target, [listed, data]() { listed(data); }, Qt::QueuedConnection);
            };
        }
        auto work = [folder, ha, hb, early]() { return Snapshots::compare(folder, ha, hb, early); };
        c = co_await store->runGit(std::move(work));
    } catch (const GitError &e) {
        // These messages are already worded for the user, such as the one for an invalid head, and
        // pass through unchanged.
        outcome.error = e.message();
        co_return outcome;
    } catch (const std::exception &e) {
        outcome.error = QStringLiteral("Não deu pra rodar o git: ") + QString::fromUtf8(e.what());
        co_return outcome;
    } catch (...) {
        outcome.error = QStringLiteral("Não deu pra rodar o git.");
        co_return outcome;
    }
    CompareData data;
    data.baseLabel = baseLabel(a, b, c.base);
    data.left = std::move(c.left);
    data.right = std::move(c.right);
    data.between = std::move(c.between);
    outcome.data = std::move(data);
    co_return outcome;
}

QCoro::Task<std::optional<CompareData>> compareData(AppStore *storePtr, TaskItem a, TaskItem b)
{
    // The error text is dropped here: a caller sees only an empty optional on failure.
    CompareOutcome outcome = co_await compareOutcome(storePtr, std::move(a), std::move(b));
    co_return std::move(outcome.data);
}

// Related tasks (same fork root or same parent) come before the project's others, each group
// newest first.
QList<TaskItem> compareCandidates(const AppStore &store, const TaskItem &task)
{
    const QUuid root = rootOf(store, task);
    QList<TaskItem> related;
    QList<TaskItem> others;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.isMaestro() || t.id == task.id || t.projectID != task.projectID || t.branch.isEmpty())
            continue;
        const bool sameRoot = rootOf(store, t) == root;
        // Without the first test, two tasks that both lack a parent would count as siblings.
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
