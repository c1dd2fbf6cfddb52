#pragma once

// An on-device language model that names steps. Linux has none, so the
// fallback is unavailable and step names come from the app's own rules.

#include "Foundation/InstalledService.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class StepNameModel : public InstalledService<StepNameModel>
{
public:
    ~StepNameModel() override;
    static StepNameModel &fallback();

    virtual bool available() const = 0;
    // Answers the instructions and input with one text; nothing on failure.
    virtual QCoro::Task<std::optional<QString>> ask(QString instructions, QString input) = 0;
};
