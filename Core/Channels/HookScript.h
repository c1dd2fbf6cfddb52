#pragma once

#include <QByteArray>

// The shell script Claude Code runs for each hook event ("hook.sh" in the
// data folder): event lines for the tick, permission requests for the
// approvals folder.
namespace HookScript {

// How often a permission request looks for its answer, 0.2 s apart: at
// least 540 s, inside the 570 s the agent gives the hook.
inline constexpr int kAnswerTries = 2700;

// The script text. Tests pass a small number of tries to reach the
// time-out path quickly.
QByteArray text(int answerTries = kAnswerTries);

} // namespace HookScript
