/*
 * Parses the argument words into a CommandLine: two fixed words first, then option pairs, then
 * everything after "--" untouched as the program. A malformed number quietly becomes the default,
 * while an unknown option rejects the whole line.
 */
#include "CommandLine.h"

namespace vpty {

const char *const kUsage =
    "uso: varnel-pty open|serve|kill|alive <socket> [--home P] [--rows N --cols N] -- programa [args]";

std::uint16_t parseDimension(const std::string &text, std::uint16_t fallback)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i == text.size())
        return fallback;
    unsigned long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return fallback;
        value = value * 10 + unsigned(c - '0');
        // Checked after each digit, so value stays below 655360 and cannot overflow: "65535"
        // passes, "65536" gives the fallback.
        if (value > 65535)
            return fallback;
    }
    return std::uint16_t(value);
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return std::nullopt;
    CommandLine line;
    line.command = args[0];
    line.sockPath = args[1];
    std::size_t i = 2;
    while (i < args.size()) {
        const std::string &word = args[i];
        // Options come in pairs of words, so one standing last has no value and ends in the
        // nullopt branch.
        const bool hasValue = i + 1 < args.size();
        if (word == "--") {
            line.program.assign(args.begin() + std::ptrdiff_t(i + 1), args.end());
            break;
        } else if (word == "--home" && hasValue) {
            line.home = args[i + 1];
        } else if (word == "--rows" && hasValue) {
            line.rows = parseDimension(args[i + 1], 24);
        } else if (word == "--cols" && hasValue) {
            line.cols = parseDimension(args[i + 1], 80);
        } else {
            return std::nullopt;
        }
        i += 2;
    }
    return line;
}

} // namespace vpty
