// Parsing the command line of the program's four modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vpty {

extern const char *const kUsage;

struct CommandLine {
    std::string command;
    std::string sockPath;
    std::optional<std::string> home;
    std::uint16_t rows = 24;
    std::uint16_t cols = 80;
    std::vector<std::string> program;
};

// None when the arguments are bad usage.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args);

// An unsigned 16-bit decimal with an optional leading "+", or the fallback.
std::uint16_t parseDimension(const std::string &text, std::uint16_t fallback);

} // namespace vpty
