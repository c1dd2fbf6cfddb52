#include "Delivery/PullRequestFollowUp.h"

#include "Channels/AppCommands.h"
#include "Delivery/DeliveryGit.h"
#include "Delivery/StepFirst.h"
#include "Delivery/PullRequestComments.h"
#include "Delivery/PullRequestGh.h"
#include "Delivery/PullRequestMessages.h"
#include "Delivery/PullRequestStatus.h"
#include "Foundation/AttachedState.h"
#include "Foundation/IdText.h"
#include "Foundation/ProcessRunner.h"
#include "Git/GitError.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <QFuture>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <memory>
#include <vector>

namespace {

// Nothing is shown while no notifier is installed.
class NoNotices final : public PullRequestNotices
{
public:
    void info(const TaskItem &, const QString &, const QString &) override {}
};

} // namespace

PullRequestNotices::~PullRequestNotices()
{
    uninstall(this);
}

PullRequestNotices &PullRequestNotices::fallback()
{
    static NoNotices none;
    return none;
}

namespace PullRequestFollowUp {

namespace {

struct Outgoing
{
    QString key;
    QString text;
};

// Looks at one task's pull request and acts on what it finds. The task's id
// is among the ones being checked for the whole run, on every path.
QCoro::Task<void> follow(QPointer<AppStore> store, QUuid id, QString url, QString repo)
{
    auto look = [url, repo] { return PullRequests::status(url, repo); };
    const std::optional<PullRequests::Status> status
        = co_await QtConcurrent::run(ProcessRunner::pool(), std::move(look));
    if (!store)
        co_return;
    auto done = [&] {
        if (store)
            checking(*store).remove(id);
    };
    if (!status) {
        done();
        co_return;
    }

    const std::optional<TaskItem> current = store->task(id);
    // The task was archived, or delivered as another pull request, while gh
    // ran: what came back is about a pull request it no longer follows.
    if (current && (current->archived || current->prURL != std::optional<QString>(url))) {
        done();
        co_return;
    }
    store->live().editPrStatus([&](IdValueMap &map) { map.insert(id, PullRequests::toVariant(*status)); });
    const bool merged = status->state == QLatin1String("MERGED");
    const TaskStatus taskStatus = current ? current->status : TaskStatus::idle;
    const PullRequests::Closing decision
        = PullRequests::closing(status->state, taskStatus, store->settings().autoArchiveClosedPRs());

    switch (decision) {
    case PullRequests::Closing::stillOpen: {
        if (!current)
            break;
        const QStringList before = current->prSeen.value_or(QStringList());
        QSet<QString> seen(before.cbegin(), before.cend());
        // A plain shell would run what is typed as a command line: nothing
        // from outside is ever typed there, and nothing is marked as told.
        QList<Outgoing> outgoing;
        if (current->agent != AgentKind::shell) {
            QSet<QString> queued;
            for (const PullRequests::Check &check : status->checks) {
                if (check.bucket != QLatin1String("fail"))
                    continue;
                const QString key = PullRequests::checkKey(status->head, check);
                if (seen.contains(key) || queued.contains(key))
                    continue;
                queued.insert(key);
                auto read = [link = check.link, repo] { return PullRequests::failedLog(link, repo); };
                const std::optional<QString> log = co_await QtConcurrent::run(ProcessRunner::pool(), std::move(read));
                if (!store)
                    co_return;
                outgoing.append({key, PullRequests::ciMessage(check, log)});
            }
            for (const PullRequests::Comment &comment : status->comments) {
                const QString key = PullRequests::commentKey(comment);
                if (seen.contains(key) || queued.contains(key))
                    continue;
                queued.insert(key);
                outgoing.append({key, PullRequests::commentMessage(comment)});
            }
        }
        // A message counts as told only once it reached the agent; one that
        // did not is tried again on the next look, and no flash claims it
        // was passed on.
        for (const Outgoing &message : std::as_const(outgoing)) {
            QJsonObject args{{QStringLiteral("id"), IdText::of(id)},
                             {QStringLiteral("text"), message.text}};
            // Named, not temporaries in the co_await expression (GCC 12
            // destroys those twice).
            const QString command = QStringLiteral("send");
            QCoro::Task<CommandReply> sending = AppCommands::run(command, std::move(args));
            const CommandReply reply = co_await std::move(sending);
            if (!store)
                co_return;
            if (!reply.ok)
                continue;
            seen.insert(message.key);
            store->showFlash(id, PullRequests::flashFor(message.text), IslandFlash::Kind::blocked);
        }
        QStringList after(seen.cbegin(), seen.cend());
        after.sort();
        store->update(id, [after](TaskItem &t) { t.prSeen = after; });
        store->save();
        break;
    }
    case PullRequests::Closing::reportOnly:
        if (!current)
            break;
        store->update(id, [](TaskItem &t) { t.prURL.reset(); });
        if (merged)
            store->showFlash(id, QStringLiteral("PR juntado"), IslandFlash::Kind::merged);
        else
            store->showFlash(id, QStringLiteral("PR fechado"), IslandFlash::Kind::done);
        store->save();
        break;
    case PullRequests::Closing::waitWhileBusy:
        break;
    case PullRequests::Closing::archiveAsMerged:
    case PullRequests::Closing::archiveAsClosed: {
        if (!current || current->archived)
            break;
        store->update(id, [](TaskItem &t) { t.prURL.reset(); });
        store->archive(id);
        if (merged)
            Cleanup::removeWorktreeAfterDelivery(*store, id);
        const QString text = merged ? QStringLiteral("PR mergeado: tarefa arquivada")
                                    : QStringLiteral("PR fechado: tarefa arquivada");
        store->showFlash(id, text, merged ? IslandFlash::Kind::merged : IslandFlash::Kind::done);
        PullRequestNotices::current().info(store->task(id).value_or(*current), text, current->title);
        break;
    }
    }
    done();
}

// Starts the looks of one pass; their tasks, to await when asked.
std::vector<QCoro::Task<void>> startPass(AppStore &store)
{
    std::vector<QCoro::Task<void>> started;
    QList<QUuid> blank;
    for (const TaskItem &task : store.tasks()) {
        if (!task.prURL || task.archived || task.isDemo())
            continue;
        if (task.prURL->trimmed().isEmpty()) {
            // An address that says nothing is not a pull request to follow.
            blank.append(task.id);
            continue;
        }
        const std::optional<Project> project = store.project(task.projectID);
        if (!project || checking(store).contains(task.id))
            continue;
        checking(store).insert(task.id);
        started.push_back(follow(QPointer<AppStore>(&store), task.id, *task.prURL, project->path));
    }
    if (!blank.isEmpty()) {
        for (const QUuid &id : std::as_const(blank))
            store.update(id, [](TaskItem &t) { t.prURL.reset(); });
        store.save();
    }
    return started;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Algo deu errado ao atualizar o PR. Tente de novo.");
    }
}

// The tick's pass over the pull requests (lives with the store).
struct PullRequestWatch final : DueWork
{
    AppStore *store = nullptr;
    void run() override { watchPullRequests(*store); }
};

// The store's tasks whose pull request is being looked at.
struct Checking
{
    QSet<QUuid> ids;
};

} // namespace

QSet<QUuid> &checking(AppStore &store)
{
    return attachedState<Checking>(store).ids;
}

void install(AppStore &store)
{
    PullRequestWatch &work = attachedState<PullRequestWatch>(store);
    work.store = &store;
    store.services().pullRequests.install(&work);
}

void watchPullRequests(AppStore &store)
{
    // Each look goes on by itself; the pass does not wait for them.
    startPass(store);
}

QCoro::Task<void> watchPullRequestsNow(AppStore *store)
{
    std::vector<QCoro::Task<void>> started = startPass(*store);
    for (QCoro::Task<void> &task : started)
        co_await std::move(task);
}

QCoro::Task<std::optional<QString>> updatePullRequest(AppStore *storePointer, QUuid taskID)
{
    const QString notFound = QStringLiteral("Tarefa não encontrada.");
    QPointer<AppStore> store(storePointer);
    if (!store)
        co_return notFound;
    const std::optional<TaskItem> first = store->task(taskID);
    if (!first || !store->project(first->projectID))
        co_return notFound;

    const Delivery::StepFirst saved
        = co_await Delivery::keepStepFirst(store, taskID, QStringLiteral("Antes de atualizar o PR"));
    if (!store)
        co_return notFound;
    if (saved.failed) {
        // Pushing the previous step would leave the newest work out of the
        // pull request while saying it was updated.
        co_return QStringLiteral("Não consegui salvar o estado atual da tarefa, então o PR não foi atualizado. "
                                 "Resolva o problema e tente de novo.\n\n")
            + saved.reason;
    }
    const std::optional<TaskItem> current = store->task(taskID);
    if (!current)
        co_return std::nullopt;
    const std::optional<Project> project = store->project(current->projectID);
    if (!project)
        co_return notFound;

    const TaskItem task = *current;
    const QList<Turn> own = task.ownTurns();
    QString message = QStringLiteral("Ajustes do Varnel");
    if (!own.isEmpty() && own.last().aiTitle && !own.last().aiTitle->trimmed().isEmpty())
        message = *own.last().aiTitle;
    const QString repo = project->path;
    try {
        auto work = [task, message, repo] {
            Delivery::commitTask(task, message);
            Delivery::push(repo, task.branch);
        };
        co_await store->runGit(std::move(work));
    } catch (...) {
        co_return describe(std::current_exception());
    }
    if (!store)
        co_return std::nullopt;
    std::optional<qint64> pushed;
    if (!task.turns.isEmpty())
        pushed = task.turns.last().index;
    store->update(taskID, [pushed](TaskItem &t) { t.prPushedTurn = pushed; });
    store->save();
    store->showFlash(taskID, QStringLiteral("PR atualizado"), IslandFlash::Kind::pr);
    co_return std::nullopt;
}

} // namespace PullRequestFollowUp
