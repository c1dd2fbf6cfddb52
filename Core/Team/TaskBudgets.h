#pragma once

// Per-task budgets of a project: how long each task's agent may work and
// how many tokens it may spend before the user is asked whether it goes on.
// The one-second tick counts one second of work for every running task;
// a task past its allowance (each limit times the times it was let go on,
// plus one) is interrupted, set waiting and gets one budget decision. Its
// answer lets the agent go on with one more budget's worth, or stops the
// task. The counts live in the store's memory only. Main thread.

#include "Attention/DecisionOwners.h"
#include "Store/LiveRecords.h"

#include <QPointer>
#include <QMap>
#include <QString>
#include <QUuid>

class AppStore;

namespace TaskBudgets {

// What the budgets count per task while the app runs: seconds of work, and
// how many times the user let the task go on past its budget.
struct Tally
{
    QMap<QUuid, double> workSeconds;
    QMap<QUuid, int> rounds;
};
Tally &tally(AppStore &store);

// The question the island asks.
QString decisionText();
// "31 min trabalhando (limite 30 min)".
QString minutesDetail(double seconds, qint64 limitMinutes);
// "1,3 mi tokens (limite 1,0 mi tokens)".
QString tokensDetail(qint64 tokens, qint64 limitTokens);

// The tick's check: counts a second for every running task and raises the
// decision for a task past its allowance.
void checkBudgets(AppStore &store);

// The user's answer to a pending budget decision: go on (approve) or stop.
// An answer to a decision that is no longer pending changes nothing (it was
// answered already, from another place).
void answerBudget(AppStore &store, const Decision &decision, bool approve);

// Installs the check into the store's tick.
void install(AppStore &store);

} // namespace TaskBudgets

// The owner of budget questions in the one answer path of decisions.
class TaskBudgetAnswers final : public BudgetOwner
{
public:
    explicit TaskBudgetAnswers(AppStore &store);
    bool answer(const Decision &decision, bool approve) override;

private:
    QPointer<AppStore> m_store;
};
