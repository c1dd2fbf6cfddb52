#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The words and flag values of one run, split once at start-up.
struct ParsedArguments {
    std::map<std::string, std::string> flags;
    std::vector<std::string> rest;
};

// The flags that take a value for one verb; the empty set for verbs without any.
std::set<std::string> knownFlags(const std::string &verb);

// Splits the arguments after the verb into flag values and plain words. A lone
// "--" turns every later argument into a plain word; a known flag takes the next
// argument as its value whatever it looks like, and a known flag given last stays
// a word.
ParsedArguments parse(const std::vector<std::string> &arguments, const std::set<std::string> &known);

// The words from `from` on, joined with one blank between each two.
std::string joined(const std::vector<std::string> &words, std::size_t from = 0);

// A decimal integer: an optional sign, then only digits, within the 64-bit range.
std::optional<long long> parseInteger(const std::string &text);

// A number of seconds written as a floating-point number ("90", "2.5", "1e2").
// Anything else, NaN included, is not a number.
std::optional<double> parseSeconds(const std::string &text);

// The text without the spaces and tabs at both ends.
std::string trimmedBlanks(const std::string &text);
