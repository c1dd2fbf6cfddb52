#pragma once

// The decisions whose answer belongs to another part of the app: a
// permission request goes back through the agents' channels (which also
// keep a Maestro's team in step), a budget question to the task budgets.
// Each answer removes its decision. While nothing owns a kind, the answer
// is false and the decision is answered here.

#include "Foundation/InstalledService.h"

struct Decision;

// The agents' channels answer permission requests.
class ApprovalOwner : public InstalledService<ApprovalOwner>
{
public:
    ~ApprovalOwner() override;
    static ApprovalOwner &fallback();

    // False (nothing done) when no channel owns the request.
    virtual bool answer(const Decision &decision, bool approve, bool always) = 0;
};

// The task budgets answer budget questions.
class BudgetOwner : public InstalledService<BudgetOwner>
{
public:
    ~BudgetOwner() override;
    static BudgetOwner &fallback();

    // False (nothing done) when no budget owns the question.
    virtual bool answer(const Decision &decision, bool approve) = 0;
};
