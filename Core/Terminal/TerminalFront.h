#pragma once

#include <QSet>
#include <QString>

// What holds a terminal's foreground, read from the kernel's process table.
// A task's terminal starts the agent from a shell's command line that ends
// in `exec <shell> -il`: once the agent exits, the terminal is a login shell
// and whatever is typed there runs as a command line. Before the app types
// a message it asks which of the two the terminal is showing.
namespace TerminalFront {

enum class Holder {
    program, // a program other than a shell reads the keyboard (the agent)
    shell,   // a shell reads the keyboard: a message would run as commands
    unknown, // it cannot be told: nothing is typed
};

// The shells, by program name; `own` (the terminal's shell, a path or a
// name) is one too.
QSet<QString> shellNames(const QString &own);

// The holder of a terminal whose foreground process group is `group`.
// A program holds it when the group's leader is no shell, or when the
// leader is a shell running a command line (`-c`, the agent's launch) and a
// process of the group started by it, directly or through other shells, is
// no shell. Anything else in front is a shell; a group that is gone, or a
// process table that cannot be read, is unknown. Any thread.
Holder holder(qint64 group, const QSet<QString> &shells);

} // namespace TerminalFront
