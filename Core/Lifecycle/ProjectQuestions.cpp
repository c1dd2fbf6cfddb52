/*
 * Answers at once without suspending, so code that awaits a question goes on even when there is no
 * window to show it.
 */
#include "Lifecycle/ProjectQuestions.h"

namespace {

class NoDialogs final : public ProjectQuestions
{
public:
    QCoro::Task<bool> confirmPrepare(QString, bool, int) override { co_return false; }
    QCoro::Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

} // namespace

ProjectQuestions::~ProjectQuestions()
{
    uninstall(this);
}

ProjectQuestions &ProjectQuestions::fallback()
{
    static NoDialogs questions;
    return questions;
}
