#pragma once

// What the team does at the end of every agent turn, after the step is
// saved: a race is announced when all its tasks are done, and a pipeline
// stage hands the request on to the next stage.

class AppStore;

namespace TeamTurnEnds {

// Installs the race check and the pipeline hand-over into the lifecycle
// services that the step saving calls.
void install(AppStore &store);

} // namespace TeamTurnEnds
