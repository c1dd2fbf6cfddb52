#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

// The shell script Claude Code runs for each hook event: event lines for
// the tick, permission requests for the approvals folder. Each task has a
// copy of its own (see HookInstaller).
namespace HookScript {

// How often a permission request looks for its answer, 0.2 s apart: at
// least 540 s, inside the 570 s the agent gives the hook.
inline constexpr int kAnswerTries = 2700;

// The most of one hook input an event looks at: the rest is read and
// counted only. An event whose input is longer, or nested deeper than
// kMaxDepth levels, keeps what the app reads of it (each member at most
// kKeepBytes) and says in its "varnel_cut" member what was cut.
inline constexpr int kLookBytes = 4 * 1024 * 1024;
inline constexpr int kMaxDepth = 16;
inline constexpr int kKeepBytes = 64 * 1024;

// Where a permission request's answer is collected: the app's answer
// socket, checked to be held by the running app, through the app's own
// command-line tool. Written into the script, which the app rewrites at
// every start.
struct AnswerChannel
{
    QString tool;   // the "varnel" program beside the app
    QString app;    // the app's program file: the script carries its ProgramIdentity
    QString socket; // ApprovalPost::nameFor() of the approvals folder
};

// The channel of this program for the data folder: the tool beside this
// program, this very program's file (as the kernel holds it, so an update
// that moves the running app's tree aside changes nothing), the socket of
// "<dataDir>/approvals".
AnswerChannel channelFor(const QString &dataDir);

// The script text: the copy of `task`, which takes that task's events and
// requests only, or with the null id the shared copy that takes whichever
// task its terminal names (what settings written by older versions run).
// Tests pass a small number of tries to reach the time-out path quickly.
QByteArray text(const AnswerChannel &channel, int answerTries = kAnswerTries, const QUuid &task = {});
// The shared copy with this program's channel for the app's data folder.
QByteArray text(int answerTries = kAnswerTries);

} // namespace HookScript
