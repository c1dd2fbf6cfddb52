/*
 * Turns a snapshot of flags into one display mode through an ordered chain of tests, and gives
 * each mode its name.
 */
#include "Attention/IslandMode.h"

IslandMode chooseIslandMode(const IslandSituation &s)
{
    if (s.decisionShown)
        return IslandMode::decision;
    // Comes after the decision, so a question still shows while the app is active, but before
    // dropping, so a drag does not bring the island back.
    if (s.hideWhenActive && s.appActive)
        return IslandMode::hidden;
    if (s.dropping)
        return IslandMode::dropping;
    if (!s.hasTask)
        return IslandMode::empty;
    if (s.hovering)
        return IslandMode::expanded;
    if (s.taskRunning)
        return IslandMode::working;
    // An idle Maestro task still counts as working while its crew is not empty.
    if (s.taskMaestro && !s.crewEmpty)
        return IslandMode::working;
    return IslandMode::compact;
}

QString islandModeName(IslandMode mode)
{
    switch (mode) {
    case IslandMode::hidden:
        return QStringLiteral("hidden");
    case IslandMode::empty:
        return QStringLiteral("empty");
    case IslandMode::compact:
        return QStringLiteral("compact");
    case IslandMode::working:
        return QStringLiteral("working");
    case IslandMode::expanded:
        return QStringLiteral("expanded");
    case IslandMode::decision:
        return QStringLiteral("decision");
    case IslandMode::dropping:
        return QStringLiteral("dropping");
    }
    return QStringLiteral("hidden");
}
