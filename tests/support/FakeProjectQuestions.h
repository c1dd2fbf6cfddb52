#pragma once

// The project questions of a test: installed for everyone while it lives.
// Each question goes to its handler when set; otherwise nothing is chosen
// and the answer is no.

#include "Lifecycle/ProjectQuestions.h"

#include <functional>

class FakeProjectQuestions final : public ProjectQuestions
{
public:
    FakeProjectQuestions() { install(this); }

    std::function<QCoro::Task<bool>(QString folder, bool alreadyRepo, int files)> onConfirmPrepare;
    std::function<QCoro::Task<std::optional<QString>>()> onChooseFolder;

    QCoro::Task<bool> confirmPrepare(QString folder, bool alreadyRepo, int files) override
    {
        if (onConfirmPrepare)
            co_return co_await onConfirmPrepare(std::move(folder), alreadyRepo, files);
        co_return false;
    }
    QCoro::Task<std::optional<QString>> chooseFolder() override
    {
        if (onChooseFolder)
            co_return co_await onChooseFolder();
        co_return std::nullopt;
    }
};
