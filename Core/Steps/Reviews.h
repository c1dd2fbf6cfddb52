#pragma once

// Second-opinion reviews: another agent reads the diff of a task's latest
// step and writes a short review in Portuguese, stored on the step. Asked
// for by hand, or after every agent step when the project names an
// automatic reviewer. The reviewer runs as a one-shot command of its own
// program in the task copy, off the main thread.

#include "Model/AgentProfile.h"
#include "Model/TaskItem.h"
#include "Model/Turn.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

class AppStore;

namespace Reviews {

// The enabled Claude, Codex and Gemini profiles, in profile order.
QList<AgentProfile> reviewers(const AppStore &store);

void requestReview(AppStore &store, const QUuid &taskID, const QUuid &reviewerID, bool cumulative);

void autoReviewAfter(AppStore &store, const QUuid &taskID, const Turn &turn);

QString reviewPrompt(const TaskItem &task, const Turn &turn, const QString &agent);

QString reviewCommand(const AgentProfile &reviewer);

// The prompt with the diff block (the diff cut to 40,000 characters).
QString fullPrompt(const QString &prompt, const QString &diff);

// Runs the reviewer and returns its review, or the failure text. The
// prompt goes through a file readable by the user alone, deleted
// afterwards. Blocks for up to the time-out: never on the main thread.
QString runReview(const QString &command, const QString &prompt, const QString &folder,
                  const QMap<QString, QString> &env, double timeoutSeconds = 300);

inline const QString failurePrefix = QStringLiteral("Não consegui a segunda opinião: ");

} // namespace Reviews
