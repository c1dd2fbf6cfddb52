// The session server: one program in a pseudo-terminal, kept running
// whether or not a viewer is attached, served over a Unix socket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vpty {

// Runs the session; exits 0 when it ends and 1 when it cannot be set up.
[[noreturn]] void serve(const std::string &sock, const std::optional<std::string> &home,
                        std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv);

} // namespace vpty
