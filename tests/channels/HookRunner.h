#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the real hook script the way Claude Code does: "/bin/sh hook.sh
// <word>" with the hook's JSON on standard input.
struct HookRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

HookRun runHook(const QString &script, const QString &word, const QByteArray &input,
                const QString &dataDir, const QString &taskId, int timeoutMs = 30000);

// Writes "<dataDir>/hook.sh" as the app does, with the build's own
// command-line tool collecting permission answers from this program.
bool writeHookScript(const QString &dataDir, int answerTries);

// The event lines of one task file, each parsed; a line that is not a
// JSON object fails the calling test through an empty list.
QStringList readLines(const QString &path);
