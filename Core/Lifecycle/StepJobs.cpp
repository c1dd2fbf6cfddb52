/*
 * Carries out the jobs that save, restore and fork a task's steps. Each public operation wraps the
 * store in a QPointer and enqueues a coroutine on the store's chain, which sends its git work
 * through runGit and changes the store between those waits. After a wait the job checks that the
 * store still exists, and reads the task again where it may have changed. The task is marked busy
 * once the first checks pass, and every later way out with a living store has to clear that mark.
 * Failures are kept as exception pointers and shown through the store's navigation.
 */
#include "Lifecycle/StepJobs.h"

#include "Steps/AfterStep.h"
#include "Steps/Snapshots.h"
#include "Steps/Transcript.h"
#include "Usage/ClaudeHome.h"
#include "Steps/TurnEnds.h"

#include "Lifecycle/AgentSettings.h"
#include "Lifecycle/CopyPreparation.h"
#include "Lifecycle/MemberCopies.h"
#include "Lifecycle/TaskCreation.h"

#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Model/TextRules.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QPointer>

#include <exception>

namespace Steps {

namespace {

using TaskCreation::describe;

// The busy ids are a set, not a count: adding an id twice changes nothing and one removal clears
// it. That is enough because the jobs run one after another.
void addBusy(AppStore &store, const QUuid &id)
{
    store.live().editBusy([&](QSet<QUuid> &s) { s.insert(id); });
}

void removeBusy(AppStore &store, const QUuid &id)
{
    store.live().editBusy([&](QSet<QUuid> &s) { s.remove(id); });
}

void appendTurn(AppStore &store, const QUuid &id, const Turn &turn)
{
    store.update(id, [&](TaskItem &t) { t.turns.append(turn); });
}

void playStepSound(AppStore &store)
{
    store.services().alerts->playChime(ChimeKind::step, store.settings().sounds(), store.now());
}

// The index is the step's own number, not its place in the list, so it has to be searched for. A
// number that no step has gives nothing.
std::optional<Turn> findTurn(const TaskItem &task, qint64 index)
{
    for (const Turn &t : task.turns) {
        if (t.index == index)
            return t;
    }
    return std::nullopt;
}

// Every agent turn ends for the team, whether or not its step was saved.
void endTurn(const QUuid &id)
{
    TurnEnds &ends = TurnEnds::current();
    ends.childFinished(id);
    ends.raceCheck(id);
    ends.advancePipeline(id);
}

// Parameters are copies that live in the coroutine, since the caller has long returned by the time
// the git work ends.
QCoro::Task<void> snapshotJob(QPointer<AppStore> store, QUuid id, TurnKind kind, std::optional<QString> prompt,
                              std::optional<QString> summary, bool force,
                              std::function<void(std::optional<Turn>)> then)
{
    // Every way out goes through this, so the caller gets its answer once. The callback may be
    // empty, as it is by default, and calling an empty std::function would throw.
    auto answer = [&then](std::optional<Turn> t) {
        if (then)
            then(std::move(t));
    };
    if (!store) {
        answer(std::nullopt);
        co_return;
    }
    // A demonstration task's folder is no git copy: it keeps no steps.
    if (const std::optional<TaskItem> known = store->task(id); !known || known->isDemo()) {
        answer(std::nullopt);
        co_return;
    }
    addBusy(*store, id);
    co_await MemberCopies::tidy(store, id);
    // Tidying is a wait, in which the task may be deleted or changed. The task is read again so
    // that the step is taken from its present state.
    const std::optional<TaskItem> task = store ? store->task(id) : std::nullopt;
    if (!task) {
        if (store)
            removeBusy(*store, id);
        answer(std::nullopt);
        co_return;
    }

    std::optional<Turn> turn;
    std::exception_ptr failure;
    try {
        const TaskItem &t = *task;
        // Runs on the git queue, so it uses only this coroutine's locals and not the store. They
        // can be captured by reference because the coroutine is suspended, with its locals alive,
        // until the work is done.
        auto work = [&]() { return Snapshots::take(t, kind, prompt, summary, force); };
        turn = co_await store->runGit(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store) {
        answer(std::nullopt);
        co_return;
    }
    if (failure) {
        store->navigation().reportError(describe(failure));
        answer(std::nullopt);
        removeBusy(*store, id);
        co_return;
    }
    // No step and no failure is an ordinary result: nothing is shown, saved or played.
    if (!turn) {
        answer(std::nullopt);
        removeBusy(*store, id);
        co_return;
    }

    const auto addTurn = [&](TaskItem &t) { t.turns.append(*turn); };
    // An automatic step that touched 3 files also ends the turn as one with changes. An automatic
    // step with 0 files, or a step of another kind, is added without touching the status.
    if (kind == TurnKind::auto_ && turn->files > 0)
        changeStatus(*store, id, TaskStatusEvent::turnEnd(true), addTurn);
    else
        store->update(id, addTurn);
    playStepSound(*store);
    store->save();
    AfterStep::run(*store, id, *turn, false);
    // The caller hears of the step once it is in the store and saved, and while the task is still
    // marked busy.
    answer(turn);
    removeBusy(*store, id);
}

// Differs from snapshotJob in that the step is forced, the summary is fetched late, and the team
// is told of the turn's end even when saving failed.
QCoro::Task<void> finishJob(QPointer<AppStore> store, QUuid id, std::optional<QString> prompt,
                            std::function<std::optional<QString>()> summary)
{
    if (!store)
        co_return;
    if (const std::optional<TaskItem> known = store->task(id); !known || known->isDemo())
        co_return;
    addBusy(*store, id);
    co_await MemberCopies::tidy(store, id);
    const std::optional<TaskItem> task = store ? store->task(id) : std::nullopt;
    if (!task) {
        if (store)
            removeBusy(*store, id);
        co_return;
    }

    std::optional<Turn> turn;
    std::exception_ptr failure;
    try {
        const TaskItem &t = *task;
        auto work = [&]() {
            // Called here, on the git queue, so that reading the summary does not hold up the main
            // thread.
            const std::optional<QString> said = summary ? summary() : std::nullopt;
            return Snapshots::take(t, TurnKind::agent, prompt, said, true);
        };
        turn = co_await store->runGit(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    if (failure) {
        store->navigation().reportError(describe(failure));
        endTurn(id);
        removeBusy(*store, id);
        co_return;
    }
    if (turn) {
        // A turn whose step has 0 files still ends, but as one without changes. Status, step and
        // last message are handed over together, and a turn without a summary leaves the earlier
        // last message in place.
        changeStatus(*store, id, TaskStatusEvent::turnEnd(turn->files != 0), [&](TaskItem &t) {
            t.turns.append(*turn);
            if (turn->summary)
                t.lastMessage = turn->summary;
        });
        playStepSound(*store);
        AfterStep::run(*store, id, *turn, true);
    }
    store->save();
    // Comes after the step and status are stored, so a race or pipeline check that looks at the
    // store finds this turn in it.
    endTurn(id);
    removeBusy(*store, id);
}

// A rewind that failed takes its event back, so the dock's sweep stops and
// does not stand for a restore that did not happen (a newer rewind's event
// stays).
void dropRewind(AppStore &store, const QUuid &taskID, const QUuid &eventID)
{
    // The null check is needed because value() gives an empty event for a task that has none, and
    // its null id would equal a null eventID. If a second rewind replaced the event while this job
    // waited, the ids differ and the newer one stays.
    if (eventID.isNull() || store.live().rewinds().value(taskID).id != eventID)
        return;
    store.live().editRewinds([&](IdRewindMap &m) { m.remove(taskID); });
}

QCoro::Task<void> restoreJob(QPointer<AppStore> store, QUuid id, qint64 index, QUuid eventID)
{
    if (!store)
        co_return;
    const std::optional<TaskItem> task = store->task(id);
    if (!task || task->isDemo())
        co_return;
    // Found before any work starts, and kept as a copy, so an unknown step ends the job with no
    // file touched.
    const std::optional<Turn> target = findTurn(*task, index);
    if (!target)
        co_return;
    addBusy(*store, id);

    const QString failedText = QStringLiteral("Não deu pra voltar pro passo ") + QString::number(index)
        + QStringLiteral(".\n\n");

    // Nothing of the copy is lost: what changed since the last step is
    // saved as a step before any file is written back.
    std::exception_ptr failure;
    try {
        const TaskItem &t = *task;
        auto work = [&]() {
            return Snapshots::take(t, TurnKind::manual, std::nullopt, QStringLiteral("Estado antes de voltar"),
                                   false);
        };
        const std::optional<Turn> safety = co_await store->runGit(std::move(work));
        if (store && safety)
            appendTurn(*store, id, *safety);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    // Without the safety step the restore does not go on, so the files are still as the user left
    // them.
    if (failure) {
        dropRewind(*store, id, eventID);
        store->navigation().reportError(failedText + describe(failure));
        removeBusy(*store, id);
        co_return;
    }

    // Read again because the safety step may just have been added, and the restore step has to be
    // taken from a task that includes it.
    const std::optional<TaskItem> fresh = store->task(id);
    if (!fresh) {
        removeBusy(*store, id);
        co_return;
    }

    std::optional<Turn> restored;
    try {
        const TaskItem &t = *fresh;
        const Turn &turn = *target;
        auto work = [&]() {
            Snapshots::restoreFiles(t, turn);
            // Going back adds a step that refers to the old one and does not cut the list, so the
            // steps after the target can still be reached. It is forced, so the return itself is
            // on record.
            return Snapshots::take(t, TurnKind::restore, std::nullopt, std::nullopt, true, index);
        };
        restored = co_await store->runGit(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    if (failure) {
        dropRewind(*store, id, eventID);
        store->navigation().reportError(failedText + describe(failure));
        removeBusy(*store, id);
        co_return;
    }
    if (restored) {
        appendTurn(*store, id, *restored);
        // The view moves to the new step only if the user is still on this task.
        if (store->navigation().selectedTaskID() == id)
            store->navigation().setSelectedTurnIndex(int(restored->index));
    }
    store->save();
    // The agent's conversation may still rest on the files as they were, so it is told to read
    // them again. A shell would take the sentence for a command.
    if (fresh->agent != AgentKind::shell)
        Terminals::current().type(rewindNotice(index), id);
    removeBusy(*store, id);
}

// Makes the copy first and the task record last, so a failure on the way adds no task to the
// store. The source task is only read.
QCoro::Task<void> forkJob(QPointer<AppStore> store, QUuid id, qint64 index)
{
    if (!store)
        co_return;
    const std::optional<TaskItem> source = store->task(id);
    if (!source || source->isDemo())
        co_return;
    const std::optional<Project> project = store->project(source->projectID);
    if (!project)
        co_return;
    const std::optional<Turn> target = findTurn(*source, index);
    if (!target)
        co_return;
    addBusy(*store, id);

    Worktrees::Location made;
    // Named before the copy's settings are written: they name its hooks.
    const QUuid forkID = QUuid::createUuid();
    std::exception_ptr failure;
    try {
        const Project &p = *project;
        const QString &branch = source->branch;
        const QString &commit = target->commit;
        auto makeCopy = [&]() { return Worktrees::fork(p.path, p.name, branch, int(index), commit); };
        made = co_await store->runGit(std::move(makeCopy));
        // The store is checked between the waits as well, since the later stages need it for the
        // git queue and the profile. If it is gone, the job falls through to the return below the
        // catch.
        if (store) {
            auto prepareWork = CopyPreparation::current().preparation(p, made.path);
            co_await store->runGit(std::move(prepareWork));
        }
        if (store && source->agent == AgentKind::claude) {
            AgentSettings::current().write(made.path, forkID, false, false,
                                           TaskCreation::claudeConfigDir(store->profile(source->profileID)));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    if (failure) {
        store->navigation().reportError(QStringLiteral("Não deu pra derivar a tarefa.\n\n") + describe(failure));
        removeBusy(*store, id);
        co_return;
    }

    TaskItem t;
    t.id = forkID;
    t.projectID = source->projectID;
    t.title = source->title + QStringLiteral(" · derivada do passo ") + QString::number(index);
    t.agent = source->agent;
    t.branch = made.branch;
    t.worktree = made.path;
    // The fork's changes are counted from the chosen step, not from where the source task began.
    t.baseCommit = target->commit;
    t.status = TaskStatus::idle;
    // The chosen step is included: a fork from step 3 of a task with steps 1 to 5 carries 1, 2 and
    // 3.
    for (const Turn &turn : source->turns) {
        if (turn.index <= index)
            t.turns.append(turn);
    }
    t.x = 40;
    t.y = 40;
    ForkInfo from;
    from.taskID = source->id;
    from.turnIndex = index;
    t.forkedFrom = from;
    t.launched = false;
    t.archived = false;
    t.createdAt = store->now();
    t.profileID = source->profileID;
    // Has to be set before writeEnvironment, which is given the task with its port.
    t.port = CopyPreparation::current().freePort();

    // The task has to be in the store before it is selected. The terminal opens last, once the
    // environment is written and the record is saved.
    store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
    store->setEventOffset(t.id, 0);
    CopyPreparation::current().writeEnvironment(*project, t);
    store->navigation().setSelectedTaskID(t.id);
    store->save();
    Terminals::current().open(t, forkBriefing(*source, index));
    removeBusy(*store, id);
}

} // namespace

void snapshot(AppStore &store, const QUuid &taskID, TurnKind kind, const std::optional<QString> &prompt,
              const std::optional<QString> &summary, bool force, std::function<void(std::optional<Turn>)> then)
{
    // The job may start long after this call, so it holds a guarded pointer, which turns null if
    // the store is destroyed, and copies of everything else.
    QPointer<AppStore> s(&store);
    store.enqueue([s, taskID, kind, prompt, summary, force, then]() {
        return snapshotJob(s, taskID, kind, prompt, summary, force, then);
    });
}

void finishAgentTurn(AppStore &store, const QUuid &taskID, const std::optional<QString> &prompt,
                     std::function<std::optional<QString>()> summary)
{
    QPointer<AppStore> s(&store);
    store.enqueue([s, taskID, prompt, summary]() { return finishJob(s, taskID, prompt, summary); });
}

std::function<std::optional<QString>()> transcriptSummary(const TaskItem &task,
                                                          const std::optional<AgentProfile> &profile)
{
    // The transcript is located now, while the task and profile are at hand. The callback keeps
    // just that result, so it can run on the git queue without the store.
    const std::optional<ClaudeTranscript> transcript = ClaudeTranscript::ofTask(task, profile);
    return [transcript]() -> std::optional<QString> {
        if (!transcript)
            return std::nullopt;
        return Transcript::lastAssistantText(*transcript, 280);
    };
}

void restore(AppStore &store, const QUuid &taskID, qint64 index)
{
    QUuid eventID;
    if (const std::optional<TaskItem> task = store.task(taskID)) {
        if (task->isDemo())
            return;
        // With step 5 as the last, going back to 2 records an event from 5 to 2 before the job is
        // queued, so it can be shown at once. Going back to 5 itself records none, but the job
        // still runs, because files may have changed since that step.
        if (!task->turns.isEmpty() && task->turns.last().index != index) {
            RewindEvent event;
            event.from = int(task->turns.last().index);
            event.to = int(index);
            event.id = QUuid::createUuid();
            event.date = store.now();
            eventID = event.id;
            store.live().editRewinds([&](IdRewindMap &m) { m.insert(taskID, event); });
        }
    }
    QPointer<AppStore> s(&store);
    store.enqueue([s, taskID, index, eventID]() { return restoreJob(s, taskID, index, eventID); });
}

void fork(AppStore &store, const QUuid &taskID, qint64 index)
{
    QPointer<AppStore> s(&store);
    store.enqueue([s, taskID, index]() { return forkJob(s, taskID, index); });
}

QString rewindNotice(qint64 index)
{
    return QStringLiteral("Voltei os arquivos para o estado do passo ") + QString::number(index)
        + QStringLiteral(" pelo Varnel. Releia o que precisar antes de continuar.");
}

std::optional<QString> forkBriefing(const TaskItem &source, qint64 index)
{
    // For other agents there is no briefing, and their terminal opens without a first request.
    if (source.agent != AgentKind::claude && source.agent != AgentKind::codex && source.agent != AgentKind::gemini)
        return std::nullopt;
    QStringList asked;
    for (const Turn &turn : source.turns) {
        if (turn.index > index || !turn.prompt)
            continue;
        const QString text = TextRules::trimmed(*turn.prompt);
        if (text.isEmpty())
            continue;
        // Only the first line of each request is quoted, which keeps the briefing short: "Fix
        // login" followed by a paragraph of details becomes "Fix login". Trimming first makes sure
        // that line is not blank.
        asked.append(text.section(QLatin1Char('\n'), 0, 0));
    }
    const QChar dq(QLatin1Char('"'));
    // An agent acts on its first request, so the briefing opens by telling it to do nothing but
    // answer and wait; the context comes after.
    QString briefing = QStringLiteral("NÃO FAÇA NADA AGORA: não rode comandos nem edite arquivos; só responda ") + dq
        + QStringLiteral("Pronto, aguardando") + dq + QStringLiteral(" e espere minha próxima mensagem. ")
        + QStringLiteral("Contexto: você está num fork da tarefa ") + dq + source.title + dq
        + QStringLiteral(", a partir do passo ") + QString::number(index)
        + QStringLiteral("; os arquivos já estão no estado desse ponto.");
    // Left out when no earlier step had a request. Two of them, A and B, are joined as "A"; "B".
    if (!asked.isEmpty()) {
        QStringList quoted;
        for (const QString &line : asked)
            quoted.append(dq + line + dq);
        briefing += QStringLiteral(" O que já foi pedido e feito antes (não refaça): ") + quoted.join(QStringLiteral("; "))
            + QStringLiteral(".");
    }
    return briefing;
}

} // namespace Steps
