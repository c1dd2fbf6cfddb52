#pragma once

#include <optional>

// Whether the agents' own command sandbox can run on this machine: Claude
// Code confines a team member's shell commands to its task copy with
// bubblewrap (plus socat for its network proxy), which needs unprivileged
// user namespaces. Learnt once by starting bubblewrap the way a sandbox
// needs it.
namespace CommandSandbox {

// Blocking (starts a process the first time): call it off the GUI thread.
// The app asks once at start, on a worker.
bool works();

// What works() found, without waiting: nothing before it was first asked.
// The GUI thread reads this; an unknown answer counts as no sandbox.
std::optional<bool> known();

} // namespace CommandSandbox
