/*
 * Splits a command's words into flags and plain words, and reads numbers strictly from text. The
 * names from knownFlags have the form parse expects for its known set, and joined can turn the
 * plain words left over back into one text. The number readers return no value for malformed text
 * instead of a partial result.
 */
#include "Arguments.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

// Names carry no dashes because parse strips them before the lookup. An unlisted verb gets an
// empty set, so parse then takes no flags.
std::set<std::string> knownFlags(const std::string &verb)
{
    static const std::map<std::string, std::set<std::string>> table = {
        {"spawn", {"agent", "title"}},
        {"read", {"lines"}},
        {"wait", {"timeout"}},
        {"browser", {"task"}},
        {"new", {"project", "agent"}},
    };
    const auto found = table.find(verb);
    return found == table.end() ? std::set<std::string>{} : found->second;
}

ParsedArguments parse(const std::vector<std::string> &arguments, const std::set<std::string> &known)
{
    ParsedArguments parsed;
    bool literal = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (literal) {
            parsed.rest.push_back(argument);
            continue;
        }
        // Only the first separator is dropped; later ones are kept as plain words.
        if (argument == "--") {
            literal = true;
            continue;
        }
        // A known flag in last place has no value to take, so it stays a plain word, as does an
        // unknown flag.
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0 && i + 1 < arguments.size()) {
            const std::string name = argument.substr(2);
            if (known.count(name)) {
                // The next word is taken whatever it looks like, even "--", and a repeated flag
                // keeps its last value.
                parsed.flags[name] = arguments[i + 1];
                ++i;
                continue;
            }
        }
        parsed.rest.push_back(argument);
    }
    return parsed;
}

std::string joined(const std::vector<std::string> &words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from)
            text += ' ';
        text += words[i];
    }
    return text;
}

std::optional<long long> parseInteger(const std::string &text)
{
    std::size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    if (position == text.size())
        return std::nullopt;
    // Accumulate towards the negative side so that the smallest value fits too.
    long long value = 0;
    constexpr long long lowest = std::numeric_limits<long long>::min();
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Checked before multiplying, as signed overflow is undefined. With value at
        // -922337203685477580, digit 8 just reaches the lowest value, while 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 is valid only with a
    // minus sign.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<double> parseSeconds(const std::string &text)
{
    // strtod would skip leading white space; a number with it is not a number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const char *begin = text.c_str();
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    // The whole text must be consumed, so "5s" fails; negative numbers and "inf" pass through to
    // the caller.
    if (end != begin + text.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

std::string trimmedBlanks(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
