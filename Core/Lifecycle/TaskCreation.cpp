/*
 * Builds a task in the coroutine makeTask, which startTask wraps with the account choice, the
 * creating flag and the error report; createTask starts that and drops the outcome. Git work goes
 * through the store's runGit, and the store may be destroyed during any wait, so it is held in a
 * QPointer and checked again before its next use. The task record is appended only after the copy,
 * its preparation and the agent settings have succeeded, so a failure in those steps leaves the
 * task list untouched.
 */
#include "Lifecycle/TaskCreation.h"

#include "Agents/Launch.h"

#include "Lifecycle/AgentSettings.h"
#include "Lifecycle/CopyDiscard.h"
#include "Lifecycle/CopyPreparation.h"
#include "Lifecycle/MemberCopies.h"
#include "Lifecycle/TaskRequests.h"

#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Model/TextRules.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Terminal/Terminals.h"

#include <QDir>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace TaskCreation {

// The pointer must hold an exception, since rethrowing a null one is undefined. startTask calls
// this only when makeTask left no task, which means its catch block has filled the pointer.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido.");
}

std::optional<QString> claudeConfigDir(const std::optional<AgentProfile> &profile)
{
    if (!profile)
        return std::nullopt;
    // The same folder the agent is launched with.
    const QString dir = Launch::expandFolder(profile->configDir);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

QString finalRequest(const QString &prompt, const Project &project, AgentKind kind, bool planFirst)
{
    const TaskRequests &requests = TaskRequests::current();
    QString text = prompt;
    // The plan wording goes on first, so withMemory receives the text already worded. A shell
    // never gets the wording, even with planFirst set.
    if (planFirst && kind != AgentKind::shell)
        text = requests.planFirst(text, kind);
    return requests.withMemory(text, project, kind);
}

// Parameters are taken by value because the coroutine goes on after its caller's arguments may be
// gone; references would dangle after the first wait.
QCoro::Task<TaskItem> makeTask(AppStore *storePtr, Project project, QString title, AgentKind agent,
                               std::optional<AgentProfile> profile, QString prompt, std::optional<QUuid> parentID,
                               std::optional<IssueRef> issue, bool planFirst, bool discardOnFailure,
                               std::optional<QString> requestKey)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        throw std::runtime_error("O app está fechando.");

    // The work is named before it is awaited: GCC 12 destroys a temporary
    // lambda built inside a co_await expression twice.
    auto createCopy = [project, title]() { return Worktrees::create(project.path, project.name, title); };
    // Awaited outside the try below: when this throws, `made` does not exist and the undo step
    // would have nothing to name.
    const Worktrees::Created made = co_await store->runGit(std::move(createCopy));
    if (!store)
        throw std::runtime_error("O app está fechando.");

    std::optional<TaskItem> parent;
    // Named before the copy's settings are written: they name its hooks.
    const QUuid id = QUuid::createUuid();
    std::exception_ptr failure;
    try {
        auto prepareWork = CopyPreparation::current().preparation(project, made.path);
        co_await store->runGit(std::move(prepareWork));
        if (!store)
            throw std::runtime_error("O app está fechando.");

        // Looked up after the wait, so it reflects the store as it is now. An id with no task
        // leaves `parent` empty, which also makes `team` false.
        if (parentID)
            parent = store->task(*parentID);
        const bool team = store->settings().teamActsAlone() && parent && parent->isMaestro();
        if (agent == AgentKind::claude) {
            AgentSettings::current().write(made.path, id, false, team, claudeConfigDir(profile));
            // Its sandbox keeps every branch read-only: it commits on a
            // detached HEAD, which the app follows with its branch.
            if (team) {
                auto member = [repo = project.path, copy = made.path]() { MemberCopies::prepare(repo, copy); };
                co_await store->runGit(std::move(member));
                if (!store)
                    throw std::runtime_error("O app está fechando.");
            }
        }
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept here and the undo
        // is awaited after the block.
        failure = std::current_exception();
    }
    if (failure) {
        if (discardOnFailure && store) {
            auto undo = [repo = project.path, made]() { CopyDiscard::discard(repo, made.branch, made.path, made.base); };
            co_await store->runGit(std::move(undo));
        }
        std::rethrow_exception(failure);
    }

    const QString text = finalRequest(prompt, project, agent, planFirst);
    // Judged on the final text: a blank prompt still counts as a request if the wording or the
    // memory added something to it.
    const bool blank = TextRules::trimmed(text).isEmpty();

    TaskItem t;
    t.id = id;
    t.projectID = project.id;
    t.title = title;
    t.agent = agent;
    t.branch = made.branch;
    t.worktree = made.path;
    t.baseCommit = made.base;
    t.status = blank ? TaskStatus::idle : TaskStatus::running;
    t.x = 40;
    t.y = 40;
    if (agent != AgentKind::claude && !blank)
        t.pendingPrompt = text;
    t.launched = false;
    t.archived = false;
    // No new check of the store is needed: on the path without a failure, nothing has been awaited
    // since the last one.
    t.createdAt = store->now();
    if (profile)
        t.profileID = profile->id;
    t.parentID = parentID;
    if (acceptsInitialPrompt(agent) && !blank)
        t.initialPrompt = text;
    // An issue given by the caller wins, then the parent's; with neither, the task has none.
    t.issue = issue ? issue : (parent ? parent->issue : std::nullopt);
    t.port = CopyPreparation::current().freePort();
    if (planFirst && agent == AgentKind::claude)
        t.planFirst = true;
    t.requestKey = requestKey;

    // From here to the end nothing is awaited, so the record is added, saved and opened in one go.
    // The port is already set when the environment file is written from `t`.
    store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
    store->setEventOffset(t.id, 0);
    CopyPreparation::current().writeEnvironment(project, t);
    store->save();
    Terminals::current().open(t, acceptsInitialPrompt(agent) ? std::optional<QString>(text) : std::nullopt);
    co_return t;
}

QCoro::Task<Started> startTask(AppStore *storePtr, QUuid projectID, QString title, std::optional<AgentProfile> profile,
                               AgentKind agent, QString prompt, std::optional<IssueRef> issue, bool planFirst,
                               std::optional<QString> requestKey)
{
    QPointer<AppStore> store(storePtr);
    Started started;
    const std::optional<Project> project = store ? store->project(projectID) : std::nullopt;
    if (!project) {
        started.failure = QStringLiteral("Projeto não encontrado.");
        co_return started;
    }
    std::optional<AgentProfile> chosen;
    if (profile) {
        auto [account, note] = TaskRequests::current().resolveAccount(*profile);
        // No account means the request waits: the prompt is queued as typed, before any wording,
        // and the creating flag has not been raised yet.
        if (!account) {
            TaskRequests::current().queueUntilReset(prompt, projectID, *profile);
            started.queued = true;
            co_return started;
        }
        chosen = account;
        if (note)
            store->navigation().setHomeNotice(note);
    }
    store->live().setCreating(true);
    // The chosen profile decides the agent; the `agent` argument counts only without a profile.
    const AgentKind kind = chosen ? chosen->kind : agent;
    std::exception_ptr failure;
    try {
        started.task = co_await makeTask(store.data(), *project, title, kind, chosen, prompt, std::nullopt, issue,
                                         planFirst, false, requestKey);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!started.task)
        started.failure = describe(failure);
    // The failure text is filled in before this check, so the caller gets a reason even when the
    // store is gone.
    if (!store)
        co_return started;
    if (started.task) {
        store->catalog().setSelectedProjectID(project->id);
        store->open(started.task->id);
    } else {
        store->navigation().reportError(QStringLiteral("Não deu pra criar a tarefa.\n\n") + started.failure);
    }
    // Reached after success and failure alike, because the catch above swallows whatever makeTask
    // throws.
    store->live().setCreating(false);
    co_return started;
}

void createTask(AppStore &store, const QUuid &projectID, const QString &title,
                const std::optional<AgentProfile> &profile, AgentKind agent, const QString &prompt,
                const std::optional<IssueRef> &issue, bool planFirst)
{
    // Runs up to its first wait now; the rest finishes on its own.
    startTask(&store, projectID, title, profile, agent, prompt, issue, planFirst);
}

} // namespace TaskCreation
