/*
 * Provides the default model, one static object that reports itself unavailable and answers
 * nothing, and makes each model uninstall itself when destroyed.
 */
#include "Steps/StepNameModel.h"

namespace {

class NoModel final : public StepNameModel
{
public:
    bool available() const override { return false; }
    QCoro::Task<std::optional<QString>> ask(QString, QString) override { co_return std::nullopt; }
};

} // namespace

StepNameModel::~StepNameModel()
{
    uninstall(this);
}

StepNameModel &StepNameModel::fallback()
{
    static NoModel model;
    return model;
}
