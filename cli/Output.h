#pragma once

#include <string>

// Writes the text and one line break to standard output.
void printLine(const std::string &text);

// Writes the message and one line break to standard error and ends the run.
[[noreturn]] void fail(const std::string &message, int code = 1);
