#pragma once

// Commands the app runs for a project on the user's behalf (its test
// command, a second-opinion reviewer): through the user's login shell, in
// the task copy, with the app's environment minus the variables that belong
// to the app and to the agent that runs it.

#include <QMap>
#include <QString>

namespace ProjectCommand {

using Environment = QMap<QString, QString>;

// The user's shell: SHELL, else the account's shell, else /bin/sh.
QString loginShell();

// The app's own environment without VARNEL_*, CLAUDECODE and CLAUDE_CODE_*
// (applied after `extra`, so none of those can come back through it).
Environment environment(const Environment &extraBeforeFilter = {});

// "cd '<folder>' && <command>".
QString script(const QString &folder, const QString &command);

// Removes terminal colour and cursor sequences (ESC [ ... letter).
QString stripEscapes(const QString &text);

// The error output without the lines an interactive shell writes when it
// runs without a terminal ("no job control in this shell" and the like),
// which say nothing about the command.
QByteArray withoutShellNotices(const QByteArray &err);

} // namespace ProjectCommand
