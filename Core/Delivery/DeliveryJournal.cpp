#include "Delivery/DeliveryJournal.h"

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryQueueStore.h"
#include "Delivery/RepoChecks.h"
#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Git/Git.h"
#include "Git/GitDirs.h"
#include "Git/GitError.h"
#include "Model/JsonFields.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <thread>

#include <signal.h>

namespace DeliveryJournal {

namespace {

const QString suffix = QStringLiteral(".json");

QString pathOf(const QUuid &id)
{
    return QDir(folder()).filePath(IdText::of(id) + suffix);
}

QJsonObject toJson(const Entry &e)
{
    return QJsonObject{
        {QStringLiteral("id"), IdText::of(e.id)},
        {QStringLiteral("taskID"), IdText::of(e.taskID)},
        {QStringLiteral("projectID"), IdText::of(e.projectID)},
        {QStringLiteral("repo"), e.repo},
        {QStringLiteral("target"), e.target},
        {QStringLiteral("before"), e.before},
        {QStringLiteral("taskCommit"), e.taskCommit},
        {QStringLiteral("phase"), e.phase},
        {QStringLiteral("archive"), e.archive},
        {QStringLiteral("gitPid"), double(e.gitPid)},
        {QStringLiteral("gitStart"), double(e.gitStart)},
        {QStringLiteral("started"), e.started.toUTC().toString(Qt::ISODate)},
    };
}

std::optional<Entry> fromJson(const QJsonObject &o)
{
    Entry e;
    const std::optional<QUuid> id = Json::uuidFromText(o.value(QLatin1String("id")).toString());
    const std::optional<QUuid> task = Json::uuidFromText(o.value(QLatin1String("taskID")).toString());
    const std::optional<QUuid> project = Json::uuidFromText(o.value(QLatin1String("projectID")).toString());
    if (!id || !task || !project)
        return std::nullopt;
    e.id = *id;
    e.taskID = *task;
    e.projectID = *project;
    e.repo = o.value(QLatin1String("repo")).toString();
    e.target = o.value(QLatin1String("target")).toString();
    e.before = o.value(QLatin1String("before")).toString();
    e.taskCommit = o.value(QLatin1String("taskCommit")).toString();
    e.phase = o.value(QLatin1String("phase")).toString();
    e.archive = o.value(QLatin1String("archive")).toBool();
    e.gitPid = qint64(o.value(QLatin1String("gitPid")).toDouble());
    e.gitStart = qint64(o.value(QLatin1String("gitStart")).toDouble());
    e.started = QDateTime::fromString(o.value(QLatin1String("started")).toString(), Qt::ISODate);
    if (e.repo.isEmpty() || e.target.isEmpty() || e.taskCommit.isEmpty())
        return std::nullopt;
    return e;
}

// What the start found of one cut-short delivery, and did.
enum class Verdict {
    // The merge is in the target branch: recorded as delivered.
    finished,
    // The merge never got committed: what it began is undone.
    undone,
    // The checkout moved on some other way: left as it is.
    unknown,
};

// A git the app started for the merge and that outlived it is waited for:
// it runs to its end on its own (its output goes to files), up to the time
// the app would have given it; then it is stopped with what it started.
void waitForGit(const Entry &e)
{
    if (e.gitPid <= 0)
        return;
    auto alive = [&e] {
        const std::optional<qint64> start = processStart(e.gitPid);
        return start && *start == e.gitStart;
    };
    using namespace std::chrono_literals;
    const QDateTime deadline = (e.started.isValid() ? e.started : QDateTime::currentDateTimeUtc())
                                   .addMSecs(qint64(Git::timeout() * 1000));
    while (alive() && QDateTime::currentDateTimeUtc() < deadline)
        std::this_thread::sleep_for(50ms);
    if (!alive())
        return;
    // The git started in a session of its own: its id names its group.
    ::kill(-pid_t(e.gitPid), SIGTERM);
    for (int i = 0; i < 40 && alive(); ++i)
        std::this_thread::sleep_for(50ms);
    ::kill(-pid_t(e.gitPid), SIGKILL);
    for (int i = 0; i < 100 && alive(); ++i)
        std::this_thread::sleep_for(50ms);
}

QString revParse(const QString &what, const QString &repo)
{
    try {
        return Git::run({QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"), what + QStringLiteral("^{commit}")},
                        repo)
            .trimmed();
    } catch (const GitError &) {
        return {};
    }
}

bool isAncestor(const QString &commit, const QString &of, const QString &repo)
{
    try {
        Git::run({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), commit, of}, repo);
        return true;
    } catch (const GitError &) {
        return false;
    }
}

// True when `commit` is the merge of the task commit into `before`.
bool isTheMerge(const QString &commit, const Entry &e)
{
    if (commit.isEmpty())
        return false;
    try {
        const QStringList line = Git::run({QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-n"),
                                           QStringLiteral("1"), commit},
                                          e.repo)
                                     .trimmed()
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return line.size() == 3 && line.at(1) == e.before && line.at(2) == e.taskCommit;
    } catch (const GitError &) {
        return false;
    }
}

// Looks at the checkout and finishes or undoes the delivery. On the git queue.
Verdict settle(const Entry &e)
{
    waitForGit(e);
    QString mergeHead;
    try {
        mergeHead = QString::fromUtf8(GitDirs::firstLine(GitDirs::of(e.repo).gitDir + QStringLiteral("/MERGE_HEAD")));
    } catch (const GitError &) {
        return Verdict::unknown; // no checkout there any more
    }
    const bool oursInProgress = mergeHead == e.taskCommit;
    const QString head = revParse(QStringLiteral("HEAD"), e.repo);
    const QString tip = revParse(QStringLiteral("refs/heads/") + e.target, e.repo);
    const std::optional<QString> branch = Delivery::currentBranch(e.repo);
    const bool onTarget = branch && *branch == e.target;

    // The merge commit is there: git ended before clearing its merge state,
    // which is all that is left to do (only when it is ours: HEAD is that
    // merge, and the merge in progress names the task commit).
    if (isTheMerge(tip, e)) {
        if (oursInProgress && onTarget && head == tip) {
            try {
                Git::run({QStringLiteral("merge"), QStringLiteral("--quit")}, e.repo);
            } catch (const GitError &) {
                return Verdict::unknown;
            }
        }
        return Verdict::finished;
    }
    // Nothing committed: the merge in progress is ours, on the commit it
    // started from, and is undone; or none began.
    if (tip == e.before && !(e.before.isEmpty())) {
        if (oursInProgress && onTarget && head == e.before) {
            try {
                Git::run({QStringLiteral("merge"), QStringLiteral("--abort")}, e.repo);
            } catch (const GitError &) {
                return Verdict::unknown;
            }
            return Verdict::undone;
        }
        if (mergeHead.isEmpty()) {
            // A task already inside the branch merges as "up to date":
            // delivered all the same, as an uncut delivery would be.
            return isAncestor(e.taskCommit, tip, e.repo) ? Verdict::finished : Verdict::undone;
        }
        return Verdict::unknown;
    }
    // The branch went on since (commits of the person's): the task's work
    // is in it when its commit is, with no merge of ours left open.
    if (!oursInProgress && !tip.isEmpty() && isAncestor(e.taskCommit, tip, e.repo))
        return Verdict::finished;
    return Verdict::unknown;
}

QString finishedText(const QString &title, const QString &target)
{
    return QStringLiteral("A entrega de \"%1\" foi interrompida quando o Varnel fechou, mas a junção em %2 já estava "
                          "feita: terminei a junção e registrei a entrega.")
        .arg(title, target);
}

QString undoneText(const QString &title, const QString &target)
{
    return QStringLiteral("A entrega de \"%1\" foi interrompida quando o Varnel fechou, antes de a junção em %2 "
                          "terminar: desfiz o que ela tinha começado e a tarefa continua pra revisão. Leve de novo "
                          "quando quiser.")
        .arg(title, target);
}

QString unknownText(const QString &title, const QString &repo)
{
    return QStringLiteral("A entrega de \"%1\" foi interrompida quando o Varnel fechou, e o projeto (%2) mudou de um "
                          "jeito que não sei terminar nem desfazer sozinho. Confira com git status, termine ou "
                          "desfaça a junção e leve a tarefa de novo se faltar.")
        .arg(title, repo);
}

// The item the last run left in delivery, in the project's queue as that run
// stored it; none when the queue is not one read back at this start.
std::optional<QUuid> interruptedItem(const AppStore &store, const QUuid &projectID, const QUuid &task)
{
    const auto it = store.live().deliveryQueues().constFind(projectID);
    if (it == store.live().deliveryQueues().constEnd() || !it->canConvert<StoredQueue>())
        return std::nullopt;
    const StoredQueue record = it->value<StoredQueue>();
    if (!record.fromLastRun)
        return std::nullopt;
    const std::optional<DeliveryQueue> asStored = DeliveryQueue::fromJson(record.form);
    if (!asStored)
        return std::nullopt;
    for (const DeliveryQueue::Item &item : asStored->items) {
        if (item.state.kind == DeliveryQueue::StateKind::running && (task.isNull() || item.id == task))
            return item.id;
    }
    return std::nullopt;
}

// The queue's item of a delivery that was recorded counts as delivered: it
// is never delivered a second time when the queue goes on.
void settleQueueItem(AppStore &store, const QUuid &projectID, const QUuid &task, const DeliveryQueue::State &state)
{
    std::optional<DeliveryQueue> queue = DeliveryQueues::queue(store, projectID);
    if (!queue)
        return;
    queue->set(task, state);
    if (queue->phase() == DeliveryQueue::Phase::finished)
        queue->notice.reset();
    DeliveryQueues::put(store, *queue);
}

// A task recorded delivered since its last step.
bool deliveredSinceLastStep(const TaskItem &task)
{
    if (!task.deliveredAt)
        return false;
    const QList<Turn> own = task.ownTurns();
    return own.isEmpty() || own.last().date <= *task.deliveredAt;
}

} // namespace

QString folder()
{
    return QDir(Paths::root()).filePath(QStringLiteral("deliveries"));
}

bool write(const Entry &entry)
{
    if (!PrivateFiles::makeFolder(folder()))
        return false;
    return PrivateFiles::writeAtomically(pathOf(entry.id), QJsonDocument(toJson(entry)).toJson(QJsonDocument::Compact));
}

void remove(const QUuid &id)
{
    QFile::remove(pathOf(id));
}

QList<Entry> all()
{
    QList<Entry> out;
    const QDir dir(folder());
    for (const QString &name : dir.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > 65536)
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (const std::optional<Entry> entry = doc.isObject() ? fromJson(doc.object()) : std::nullopt)
            out.append(*entry);
    }
    return out;
}

std::optional<qint64> processStart(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold anything: the fields are
    // counted from its end. The state is field 3, the start time field 22.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return std::nullopt; // ended, only not yet reaped
    bool ok = false;
    const qint64 start = fields.at(19).toLongLong(&ok);
    return ok ? std::optional<qint64>(start) : std::nullopt;
}

QCoro::Task<void> settleAtStart(AppStore *storePointer)
{
    QPointer<AppStore> store(storePointer);
    if (!store)
        co_return;
    QStringList said;
    QSet<QUuid> settledTasks;
    for (const Entry &entry : all()) {
        const std::optional<TaskItem> task = store->task(entry.taskID);
        if (!task) {
            remove(entry.id);
            continue;
        }
        auto work = [entry] { return settle(entry); };
        const Verdict verdict = co_await store->runGit(std::move(work));
        if (!store)
            co_return;
        const std::optional<TaskItem> now = store->task(entry.taskID);
        const QString title = now ? now->title : task->title;
        switch (verdict) {
        case Verdict::finished:
            if (now && !now->archived && !(now->deliveredAt && entry.started.isValid() && *now->deliveredAt >= entry.started))
                Deliver::finishDelivery(*store, entry.taskID, entry.archive);
            if (interruptedItem(*store, entry.projectID, entry.taskID))
                settleQueueItem(*store, entry.projectID, entry.taskID, DeliveryQueue::State::merged(entry.target));
            said << finishedText(title, entry.target);
            break;
        case Verdict::undone:
            said << undoneText(title, entry.target);
            break;
        case Verdict::unknown:
            said << unknownText(title, entry.repo);
            break;
        }
        settledTasks.insert(entry.taskID);
        // The journal goes once what was found is on disk.
        const QUuid id = entry.id;
        store->save([id](bool ok) {
            if (ok)
                remove(id);
        });
    }

    // A queued delivery recorded on its task in the last run, whose queue
    // still held it as in delivery when the app ended: it is not delivered
    // again.
    const QList<QUuid> projects = store->live().deliveryQueues().keys();
    for (const QUuid &projectID : projects) {
        const std::optional<QUuid> item = interruptedItem(*store, projectID, QUuid());
        if (!item || settledTasks.contains(*item))
            continue;
        const std::optional<TaskItem> task = store->task(*item);
        const std::optional<DeliveryQueue> queue = DeliveryQueues::queue(*store, projectID);
        const std::optional<Project> project = store->project(projectID);
        if (!task || !queue || !project || !deliveredSinceLastStep(*task))
            continue;
        if (queue->mode == DeliverMode::pullRequest) {
            if (task->prURL)
                settleQueueItem(*store, projectID, *item, DeliveryQueue::State::pullRequest(*task->prURL));
            continue;
        }
        auto branchOf = [repo = project->path] { return Delivery::currentBranch(repo); };
        const std::optional<QString> branch = co_await store->runGit(std::move(branchOf));
        if (!store)
            co_return;
        settleQueueItem(*store, projectID, *item, DeliveryQueue::State::merged(branch.value_or(QStringLiteral("o projeto"))));
    }

    if (!said.isEmpty())
        store->navigation().reportError(said.join(QStringLiteral("\n\n")));
}

} // namespace DeliveryJournal
