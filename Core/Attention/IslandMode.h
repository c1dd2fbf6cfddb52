#pragma once

// What the island shows, and the rule that picks it from what the island
// knows at one moment.

#include <QString>

enum class IslandMode { hidden, empty, compact, working, expanded, decision, dropping };

struct IslandSituation
{
    bool decisionShown = false;
    bool hideWhenActive = false;
    bool appActive = false;
    bool dropping = false;
    bool hasTask = false;
    bool hovering = false;
    bool taskRunning = false;
    bool taskMaestro = false;
    bool crewEmpty = true;
};

// The first rule that holds: a decision, hidden while the app is active (if
// so set), a drag of files, no task, the pointer over it, a running task or
// a Maestro with a working crew; else compact.
IslandMode chooseIslandMode(const IslandSituation &s);

// "hidden", "empty", "compact", "working", "expanded", "decision", "dropping".
QString islandModeName(IslandMode mode);
