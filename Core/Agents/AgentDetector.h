#pragma once

#include "Model/AgentKind.h"

#include <QList>
#include <QString>

// Finds the agent programs the user's login shell can run, so a first start
// can offer one profile per program. The search runs inside an interactive
// login shell, so it sees the search path the user's start-up files set up.
namespace AgentDetector {

struct Found
{
    AgentKind kind;
    QString path;
    QString version;
    bool operator==(const Found &) const = default;
};

// The script the shell runs: one "VARNEL|<name>|<path>|<version>" line per
// program found, each version query bounded by a 6-second alarm.
QString script();

// Reads the shell's output; lines that are not ours (start-up files may
// print anything) are skipped.
QList<Found> parse(const QByteArray &output);

// Blocking (up to 30 seconds): call it off the GUI thread.
QList<Found> detect();

} // namespace AgentDetector
