#pragma once

// The short parts of the home screen's summary line ("2 trabalhando",
// "3 pra revisar"), each with the task state it stands for.

#include "Model/TaskStatus.h"

#include <QList>
#include <QString>

#include <optional>

namespace HomeSummary {

struct Part
{
    QString text;
    std::optional<TaskStatus> state; // none for a neutral part
    bool operator==(const Part &) const = default;
};

// Waiting, working, steps today, in review, in that order; counts of zero
// give no part, and all four zero give "nada rodando agora".
QList<Part> parts(int working, int waiting, int stepsToday, int review);

} // namespace HomeSummary
