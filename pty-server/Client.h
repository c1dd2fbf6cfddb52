// The client side of the program: starting a detached session server,
// attaching the terminal this process runs in, and ending a session.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vpty {

// The self-pipe that turns SIGWINCH into a readable byte; set up by main().
extern int g_winchPipe[2];

// A resize frame with the size of standard input's terminal (80x24 when
// it has none or reports no columns).
std::string resizeFrame();

// Starts `varnel-pty serve` in a session of its own; true once it accepts
// connections.
bool spawnSession(const std::string &sock, const std::optional<std::string> &home,
                  const std::vector<std::string> &argv);

// Views the session on this process's terminal until it ends; exits with
// the session's exit code (0 when the viewer goes away first).
[[noreturn]] void attach(const std::string &sock);

// Sends the kill frame and waits a little for the server to go away.
[[noreturn]] void killSession(const std::string &sock);

} // namespace vpty
