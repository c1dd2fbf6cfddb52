#pragma once

// Handing a team pipeline on at the end of a stage task's turn: the next
// stage gets a task of its own that starts from the work the finished stage
// left (a fork of its last step), with the finished agent's reply in its
// first prompt. Each stage hands over once, whatever happens afterwards.

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace PipelineAdvance {

// What the finished stage's agent answered, from the first source that has
// text: the last reply in its transcript (at most 3000 characters), its last
// message, the summary of its last step; nothing when none has any. The
// transcript is read only as one of the task copy's own under the Claude
// folder of its profile.
std::optional<QString> previousReply(const TaskItem &task, const std::optional<AgentProfile> &profile);

// At the end of a turn of the task: when it runs a stage that has a next
// one and has not handed over yet, marks it handed over (saved at once) and
// starts the next stage's task in the background. On success the new task
// carries the pipeline at the next stage, a flash "Próxima etapa: <agent>
// <role>" shows on it, and it opens when the user was looking at the
// finished stage; a failure shows "Não deu pra passar pra próxima etapa."
// in the error alert and the pipeline stops there.
void advance(AppStore &store, const QUuid &taskID);

// The follow-up task of a finished stage, already stored, saved and with its
// agent started. With steps, it is a fork of the last step (the steps come
// along as inherited ones); without steps, a fresh copy of the project's
// current head. Throws when the copy or the agent settings cannot be made;
// nothing is left behind then: no task, no copy, no branch.
QCoro::Task<TaskItem> continueInNewTask(AppStore *store, TaskItem finished, Project project, AgentProfile profile,
                                        QString title, QString prompt);

} // namespace PipelineAdvance
