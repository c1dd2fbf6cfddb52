#include "Attention/DecisionOwners.h"

namespace {

class NoApprovalOwner final : public ApprovalOwner
{
public:
    bool answer(const Decision &, bool, bool) override { return false; }
};

class NoBudgetOwner final : public BudgetOwner
{
public:
    bool answer(const Decision &, bool) override { return false; }
};

} // namespace

ApprovalOwner::~ApprovalOwner()
{
    uninstall(this);
}

ApprovalOwner &ApprovalOwner::fallback()
{
    static NoApprovalOwner owner;
    return owner;
}

BudgetOwner::~BudgetOwner()
{
    uninstall(this);
}

BudgetOwner &BudgetOwner::fallback()
{
    static NoBudgetOwner owner;
    return owner;
}
