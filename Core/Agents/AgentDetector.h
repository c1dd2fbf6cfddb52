#pragma once

#include "Agents/AgentSearch.h"
#include "Model/AgentKind.h"

#include <QList>
#include <QString>

#include <optional>

// Finds the agent programs a task's terminal will be able to start, so a
// first start can offer one profile per program. It looks twice: inside an
// interactive login shell, which sees the search path the user's start-up
// files set up, and in the application's own environment, whose search path
// (set by the desktop or a launcher) the start-up files may not repeat. The
// terminal's launch looks in the same places in the same order.
namespace AgentDetector {

struct Found
{
    AgentKind kind;
    QString path;
    QString version;
    bool operator==(const Found &) const = default;
};

// The script the shell runs: first a "VARNEL-PATH|<search path>" line, then
// one "VARNEL|<name>|<path>|<version>" line per program found, each version
// query bounded by a 6-second alarm.
QString script();

// Reads the shell's output; lines that are not ours (start-up files may
// print anything) are skipped.
QList<Found> parse(const QByteArray &output);
// The search path the script saw; none when its line is missing.
std::optional<QString> searchPath(const QByteArray &output);

// One entry per program, in the order of the programs: the login shell's
// finding when it has one, else the application's.
QList<AgentSearch::Found> combine(const QList<Found> &loginShell, const QList<Found> &application);

// Blocking (up to 30 seconds for each of the two looks): call it off the GUI
// thread.
AgentSearch search();

} // namespace AgentDetector
