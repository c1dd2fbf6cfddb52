#pragma once

#include <QByteArray>
#include <QString>

// The shell script Claude Code runs for each hook event ("hook.sh" in the
// data folder): event lines for the tick, permission requests for the
// approvals folder.
namespace HookScript {

// How often a permission request looks for its answer, 0.2 s apart: at
// least 540 s, inside the 570 s the agent gives the hook.
inline constexpr int kAnswerTries = 2700;

// Where a permission request's answer is collected: the app's answer
// socket, checked to be held by the app's program, through the app's own
// command-line tool. Written into the script, which the app rewrites at
// every start.
struct AnswerChannel
{
    QString tool;   // the "varnel" program beside the app
    QString app;    // the app's program file
    QString socket; // ApprovalPost::nameFor() of the approvals folder
};

// The channel of this program for the data folder: the tool beside this
// program, this program, the socket of "<dataDir>/approvals".
AnswerChannel channelFor(const QString &dataDir);

// The script text. Tests pass a small number of tries to reach the
// time-out path quickly.
QByteArray text(const AnswerChannel &channel, int answerTries = kAnswerTries);
// The same with this program's channel for the app's data folder.
QByteArray text(int answerTries = kAnswerTries);

} // namespace HookScript
