/*
 * Moves a pipeline from a finished stage to the next. advance() runs synchronously: it checks the
 * stage, marks it as handed over, builds the next prompt and starts handOver() without waiting for
 * it. handOver() awaits continueInNewTask(), which forks the last step or makes a plain new task,
 * and then puts the moved-on pipeline on the result. Both coroutines hold the store through a
 * QPointer and test it again before using it after an await, since the store can be destroyed
 * while git runs.
 */
#include "Team/PipelineAdvance.h"

#include "Attention/HookEvents.h"
#include "Git/Worktrees.h"
#include "Lifecycle/CopyDiscard.h"
#include "Lifecycle/AgentSettings.h"
#include "Lifecycle/MemberCopies.h"
#include "Lifecycle/CopyPreparation.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/TextRules.h"
#include "Steps/Transcript.h"
#include "Usage/ClaudeHome.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/TeamStarts.h"
#include "Terminal/Terminals.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace PipelineAdvance {

namespace {

constexpr int replyLimit = 3000;

// Blank text counts as no text, so previousReply() moves on to its next source instead of handing
// over white space.
bool hasText(const std::optional<QString> &text)
{
    return text && !TextRules::trimmed(*text).isEmpty();
}

// The data comes in by value because advance() returns at the first suspension and its locals are
// gone by then; references to them would dangle.
QCoro::Task<void> handOver(AppStore *storePtr, TaskItem finished, Project project, AgentProfile profile,
                           Pipeline next, QString title, QString prompt)
{
    QPointer<AppStore> store(storePtr);
    std::optional<TaskItem> made;
    // The exception is kept rather than reported in the handler, so that the store is tested
    // first: without a store there is nowhere to show the error.
    std::exception_ptr failure;
    try {
        made = co_await continueInNewTask(store.data(), finished, project, profile, title, prompt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    if (!made) {
        store->navigation().reportError(QStringLiteral("Não deu pra passar pra próxima etapa.\n\n")
                               + TaskCreation::describe(failure));
        co_return;
    }
    // A fork made by continueInNewTask() carries no pipeline, and advance() returns early for a
    // task without one. This line is what lets the new task hand over in its turn.
    store->update(made->id, [&](TaskItem &t) { t.pipeline = next; });
    store->save();
    const std::optional<PipelineStage> stage = next.currentStage();
    store->showFlash(made->id,
                     QStringLiteral("Próxima etapa: ") + profile.name + QLatin1Char(' ')
                         + (stage ? stage->role : QString()),
                     IslandFlash::Kind::done);
    if (store->navigation().selectedTaskID() == finished.id)
        store->open(made->id);
}

} // namespace

std::optional<QString> previousReply(const TaskItem &task, const std::optional<AgentProfile> &profile)
{
    if (const std::optional<ClaudeTranscript> transcript = ClaudeTranscript::ofTask(task, profile)) {
        const std::optional<QString> said = Transcript::lastAssistantText(*transcript, replyLimit);
        if (hasText(said))
            return said;
    }
    if (hasText(task.lastMessage))
        return task.lastMessage;
    // last() needs a list that is not empty, hence the order of the two tests.
    if (!task.turns.isEmpty() && hasText(task.turns.last().summary))
        return task.turns.last().summary;
    return std::nullopt;
}

void advance(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || !task->pipeline)
        return;
    // Refers into the local copy of the task, not into the store, so it stays valid and keeps its
    // old values when the store's record is changed below.
    const Pipeline &pipeline = *task->pipeline;
    // Only a stage that has a next one (an index out of range has neither)
    // and has not handed over yet.
    if (!pipeline.currentStage() || !pipeline.nextStage() || pipeline.advanced.value_or(false))
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;

    // Marked and saved before anything is awaited: a second turn end, or a
    // restart, never hands this stage over again.
    store.update(taskID, [](TaskItem &t) {
        if (t.pipeline)
            t.pipeline->advanced = true;
    });
    store.save();

    // The new task's pipeline is a copy moved on by one, for example from index 0 to 1. The flag
    // is cleared so that the new stage can hand over once itself.
    Pipeline next = pipeline;
    next.index = pipeline.index + 1;
    next.advanced.reset();
    const PipelineStage stage = *pipeline.nextStage();
    const std::optional<AgentProfile> profile = store.profile(stage.profileID);
    // The stage is already saved as handed over at this point, so a later turn end of the same
    // task does not try again; the message asks the user to start the team anew.
    if (!profile) {
        store.navigation().reportError(QStringLiteral("Não deu pra passar pra próxima etapa.\n\nO agente da etapa \"")
                              + stage.role
                              + QStringLiteral("\" não existe mais. Escolha outro agente e comece a equipe de novo "
                                               "pela tela inicial."));
        return;
    }
    const QString prompt = TeamStarts::stagePrompt(next, previousReply(*task, store.profile(task->profileID)));
    const QString title = HookEvents::title(pipeline.request) + QStringLiteral(" · ") + stage.role;
    // A QCoro task starts at once and goes on running when the returned object is dropped, so this
    // returns at the first suspension. No caller would see an exception from it, which is why
    // handOver() catches the failure of the new task itself.
    handOver(&store, *task, *project, *profile, next, title, prompt);
}

// Works in a fixed order: fork, preparation, hook settings, task record, terminal. The fork's
// record enters the store only after the copy is complete, so a failure before that has no task to
// take back, only the copy and its branch.
QCoro::Task<TaskItem> continueInNewTask(AppStore *storePtr, TaskItem finished, Project project, AgentProfile profile,
                                        QString title, QString prompt)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        throw std::runtime_error("O app está fechando.");
    if (finished.turns.isEmpty()) {
        // Nothing saved to continue from: the project's current head.
        co_return co_await TaskCreation::makeTask(store.data(), project, title, profile.kind, profile, prompt,
                                                  finished.parentID, std::nullopt, false, true);
    }

    const Turn last = finished.turns.last();
    // Named before it is awaited: GCC 12 destroys a temporary lambda built
    // inside a co_await expression twice.
    auto makeCopy = [project, branch = finished.branch, last]() {
        return Worktrees::fork(project.path, project.name, branch, int(last.index), last.commit);
    };
    // Outside the try block below, because a fork that throws gives no location to discard; its
    // exception goes straight to the caller.
    const Worktrees::Location made = co_await store->runGit(std::move(makeCopy));
    if (!store)
        throw std::runtime_error("O app está fechando.");

    // Named before the copy's settings are written: they name its hooks.
    const QUuid id = QUuid::createUuid();
    std::exception_ptr failure;
    try {
        auto prepareWork = CopyPreparation::current().preparation(project, made.path);
        co_await store->runGit(std::move(prepareWork));
        if (!store)
            throw std::runtime_error("O app está fechando.");
        // The same hook settings a new task of the same parent gets.
        const std::optional<TaskItem> parent =
            finished.parentID ? store->task(*finished.parentID) : std::optional<TaskItem>();
        // All three conditions are needed: the setting is on, the parent still exists and it is a
        // Maestro. A finished task without a parent leaves the optional empty, so team is false.
        const bool team = store->settings().teamActsAlone() && parent && parent->isMaestro();
        if (profile.kind == AgentKind::claude) {
            AgentSettings::current().write(made.path, id, false, team, TaskCreation::claudeConfigDir(profile));
            if (team) {
                auto member = [repo = project.path, copy = made.path]() { MemberCopies::prepare(repo, copy); };
                co_await store->runGit(std::move(member));
                if (!store)
                    throw std::runtime_error("O app está fechando.");
            }
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is only stored here
        // and the undo runs after the block.
        failure = std::current_exception();
    }
    if (failure) {
        if (store) {
            auto undo = [repo = project.path, made, start = last.commit]() {
                CopyDiscard::discard(repo, made.branch, made.path, start);
            };
            // Awaited before the rethrow, so the discard has run by the time the caller gets the
            // error.
            co_await store->runGit(std::move(undo));
        }
        std::rethrow_exception(failure);
    }

    const QString text = TaskCreation::finalRequest(prompt, project, profile.kind, false);
    TaskItem t;
    t.id = id;
    t.projectID = project.id;
    t.title = title;
    t.agent = profile.kind;
    t.branch = made.branch;
    t.worktree = made.path;
    t.baseCommit = last.commit;
    t.status = TaskStatus::running;
    t.turns = finished.turns;
    t.x = 40;
    t.y = 40;
    // Records where the inherited steps stop: if the finished task's last step has index 4,
    // turnIndex is 4 and baseCommit is that step's commit.
    ForkInfo from;
    from.taskID = finished.id;
    from.turnIndex = last.index;
    t.forkedFrom = from;
    if (profile.kind != AgentKind::claude)
        t.pendingPrompt = text;
    t.launched = false;
    t.archived = false;
    t.createdAt = store->now();
    t.profileID = profile.id;
    t.parentID = finished.parentID;
    // The same test picks the argument of open() below: a kind that accepts an initial prompt gets
    // the text at start, for the others open() gets none. pendingPrompt follows a separate test
    // and is set for every kind except Claude.
    if (acceptsInitialPrompt(profile.kind))
        t.initialPrompt = text;
    t.issue = finished.issue;
    t.port = CopyPreparation::current().freePort();

    // The record is stored and save() called before the terminal opens, so the started agent
    // already has a task under the id its hooks name.
    store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
    store->setEventOffset(t.id, 0);
    CopyPreparation::current().writeEnvironment(project, t);
    store->save();
    Terminals::current().open(t, acceptsInitialPrompt(profile.kind) ? std::optional<QString>(text) : std::nullopt);
    co_return t;
}

} // namespace PipelineAdvance
