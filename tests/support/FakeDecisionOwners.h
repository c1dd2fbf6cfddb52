#pragma once

// The owners of permission and budget answers in a test: installed for
// everyone while it lives; an answer goes to its handler when set, and
// otherwise is left to the one answer path (as with no owner).

#include "Attention/DecisionOwners.h"

#include <functional>

class FakeDecisionOwners final : public ApprovalOwner, public BudgetOwner
{
public:
    using Approval = std::function<void(const Decision &decision, bool approve, bool always)>;
    using Budget = std::function<void(const Decision &decision, bool approve)>;

    FakeDecisionOwners()
    {
        ApprovalOwner::install(this);
        BudgetOwner::install(this);
    }

    Approval onApproval;
    Budget onBudget;

    void clear()
    {
        onApproval = {};
        onBudget = {};
    }

    bool answer(const Decision &decision, bool approve, bool always) override
    {
        if (!onApproval)
            return false;
        onApproval(decision, approve, always);
        return true;
    }
    bool answer(const Decision &decision, bool approve) override
    {
        if (!onBudget)
            return false;
        onBudget(decision, approve);
        return true;
    }
};
