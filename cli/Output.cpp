/*
 * Writes text by its length, so embedded zero bytes survive, and flushes standard output before an
 * error message reaches standard error.
 */
#include "Output.h"

#include <cstdio>
#include <cstdlib>

void printLine(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fail(const std::string &message, int code)
{
    std::fflush(stdout);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::exit(code);
}
