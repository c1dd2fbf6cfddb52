/*
 * Counts the working seconds of each task and puts a question to the user when its time or token
 * limit is reached. install() hooks checkBudgets() into the store's tick; from there raise()
 * interrupts the agent and adds the decision. The answer arrives through TaskBudgetAnswers in
 * answerBudget(), which stops the task or grants a round and has sendGoAhead() type into the
 * terminal. The tally attached to the store joins the two halves: a granted round raises the limit
 * that the next check applies.
 */
#include "Team/TaskBudgets.h"

#include "Foundation/AttachedState.h"
#include "Model/TokenText.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace TaskBudgets {

namespace {

bool counts(const TaskItem &task)
{
    return task.status == TaskStatus::running && !task.isMaestro() && !task.isDemo() && !task.archived;
}

// Keeps a task to one open question: its seconds stay past the limit, so without this test a task
// still running would get a new decision on every tick.
bool hasBudgetDecision(const AppStore &store, const QUuid &taskID)
{
    for (const Decision &d : store.live().decisions()) {
        if (d.kind == Decision::Kind::budget && d.taskID == taskID)
            return true;
    }
    return false;
}

void raise(AppStore &store, const QUuid &taskID, const QString &detail)
{
    Terminals &terminals = Terminals::current();
    if (terminals.isRunning(taskID))
        terminals.press(Terminals::Key::Escape, taskID);
    changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));
    Decision decision = Decision::make(taskID, decisionText(), Decision::Kind::budget, store.now());
    decision.detail = detail;
    store.live().editDecisions([&](QList<Decision> &decisions) { decisions.append(decision); });
}

// Types the go-ahead into the agent's terminal, after the answer has
// returned. When nothing reached a live agent, the task is not left
// looking busy.
void sendGoAhead(QPointer<AppStore> store, QUuid taskID)
{
    // The store is the timer's context, so nothing runs if it is destroyed before the event loop
    // gets here.
    QTimer::singleShot(0, store.data(), [store, taskID] {
        // Store and id go in as parameters because a coroutine copies those into its own frame;
        // captures would die with the lambda while submit() is still awaited.
        [](QPointer<AppStore> store, QUuid taskID) -> QCoro::Task<void> {
            const bool typed =
                co_await Terminals::current().submit(QStringLiteral("Pode continuar de onde parou."), taskID);
            // The store may have gone during the wait, so the pointer is tested again before use.
            if (typed || !store)
                co_return;
            changeStatus(*store, taskID, TaskStatusEvent::backTo(TaskStatusEvent::Kind::putBack, TaskStatus::idle));
        }(store, taskID);
    });
}

} // namespace

QString decisionText()
{
    return QStringLiteral("Passou do orçamento da tarefa");
}

QString minutesDetail(double seconds, qint64 limitMinutes)
{
    // Rounds down to whole minutes: 1859 seconds read as 30 min.
    const qint64 minutes = static_cast<qint64>(std::floor(seconds / 60));
    return QString::number(minutes) + QStringLiteral(" min trabalhando (limite ") + QString::number(limitMinutes)
        + QStringLiteral(" min)");
}

QString tokensDetail(qint64 tokens, qint64 limitTokens)
{
    return tokenText(tokens) + QStringLiteral(" (limite ") + tokenText(limitTokens) + QStringLiteral(")");
}

Tally &tally(AppStore &store)
{
    return attachedState<Tally>(store);
}

void checkBudgets(AppStore &store)
{
    // A copy: raising a decision changes the task list under the walk.
    const QList<TaskItem> tasks = store.tasks();
    for (const TaskItem &task : tasks) {
        if (!counts(task))
            continue;
        // Counted before the project's limits are looked at, so time worked while no limit was set
        // counts once one is added.
        const double seconds = (tally(store).workSeconds[task.id] += 1);
        const std::optional<Project> project = store.project(task.projectID);
        if (!project || (!project->budgetMinutes && !project->budgetTokens))
            continue;
        if (hasBudgetDecision(store, task.id))
            continue;
        // With a limit of 30 minutes and one round granted, the factor is 2 and the next question
        // comes at 3600 seconds, quoting a limit of 60 min.
        const qint64 factor = qint64(tally(store).rounds.value(task.id, 0)) + 1;
        const qint64 minutes = project->budgetMinutes.value_or(0);
        const qint64 tokens = project->budgetTokens.value_or(0);
        // A missing or zero limit never triggers. Time is tested first, so a task past both limits
        // gets a single decision, about its minutes.
        if (minutes > 0 && seconds >= double(minutes) * 60 * double(factor)) {
            raise(store, task.id, minutesDetail(seconds, minutes * factor));
        } else if (tokens > 0 && task.tokens && *task.tokens >= factor * tokens) {
            raise(store, task.id, tokensDetail(*task.tokens, tokens * factor));
        }
    }
}

void answerBudget(AppStore &store, const Decision &decision, bool approve)
{
    // Matched by id against the live list, so a second answer to the same question cannot grant
    // another round.
    bool pending = false;
    for (const Decision &d : store.live().decisions()) {
        if (d.id == decision.id)
            pending = true;
    }
    if (!pending)
        return;
    store.live().editDecisions([&](QList<Decision> &decisions) {
        decisions.removeIf([&](const Decision &d) { return d.id == decision.id; });
    });
    const QUuid taskID = decision.taskID;
    // A refusal leaves the tally as it is: if the task is set running again under the same limits,
    // the next tick asks again.
    if (!approve) {
        changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionRefused));
        store.live().editActivity([&](IdTextMap &activity) { activity.insert(taskID, QStringLiteral("Parado pelo orçamento")); });
        return;
    }
    tally(store).rounds[taskID] += 1;
    changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAnswered));
    sendGoAhead(QPointer<AppStore>(&store), taskID);
}

namespace {

// The tick's check of the budgets (lives with the store).
struct BudgetCheck final : DueWork
{
    AppStore *store = nullptr;
    void run() override { checkBudgets(*store); }
};

} // namespace

void install(AppStore &store)
{
    BudgetCheck &work = attachedState<BudgetCheck>(store);
    // Set before the check is installed, because run() dereferences it without a test.
    work.store = &store;
    store.services().budgets.install(&work);
}

} // namespace TaskBudgets

TaskBudgetAnswers::TaskBudgetAnswers(AppStore &store)
    : m_store(&store)
{
}

bool TaskBudgetAnswers::answer(const Decision &decision, bool approve)
{
    // The question belongs to the budgets even once the store is gone.
    if (m_store)
        TaskBudgets::answerBudget(*m_store, decision, approve);
    return true;
}
