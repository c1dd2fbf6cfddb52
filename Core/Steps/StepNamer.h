#pragma once

// Short Portuguese titles for agent steps, asked of an on-device language
// model. Linux has no such model built in, so unless one is installed as a
// service steps keep no generated title; the input and the cleaning of the
// model's answer are the same whichever model answers.

#include "Model/Turn.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace StepNamer {

extern const QString instructions;

QString input(const std::optional<QString> &prompt, const std::optional<QString> &summary, const QString &diff);

// The model's answer as a title, or nothing when under 3 characters remain.
std::optional<QString> clean(const QString &answer);

// Asks the model; nothing when none is available or it fails.
QCoro::Task<std::optional<QString>> name(QString input);

// Starts naming a new step (one naming job at a time, in step order).
void describeTurn(AppStore &store, const QUuid &taskID, const Turn &turn);

} // namespace StepNamer
