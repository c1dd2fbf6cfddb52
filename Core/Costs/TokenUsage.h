#pragma once

// What a task's session log says it spent: the four token counts of a group
// of model calls, and one model's counts on one local calendar day.

#include "Model/TokenCount.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

struct TokenKinds
{
    qint64 input = 0;
    qint64 output = 0;
    qint64 cacheWrite = 0;
    qint64 cacheRead = 0;

    // Every token, priced or not. Sums here and below saturate: a hostile
    // log can make them large, never wrap them around.
    qint64 total() const { return TokenCount::plus(shown(), cacheRead); }
    // What the costs sheet calls tokens: cache reads left out.
    qint64 shown() const { return TokenCount::plus(TokenCount::plus(input, output), cacheWrite); }
    // What it calls cache: writes and reads.
    qint64 cache() const { return TokenCount::plus(cacheWrite, cacheRead); }

    TokenKinds &operator+=(const TokenKinds &other)
    {
        input = TokenCount::plus(input, other.input);
        output = TokenCount::plus(output, other.output);
        cacheWrite = TokenCount::plus(cacheWrite, other.cacheWrite);
        cacheRead = TokenCount::plus(cacheRead, other.cacheRead);
        return *this;
    }
    bool operator==(const TokenKinds &other) const = default;
};

inline size_t qHash(const TokenKinds &k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.input, k.output, k.cacheWrite, k.cacheRead);
}

struct UsageEntry
{
    // The start of the local calendar day the calls were made on.
    QDateTime day;
    // The model as the log names it, "desconhecido" when it names none.
    QString model;
    TokenKinds kinds;

    bool operator==(const UsageEntry &other) const = default;
};

inline size_t qHash(const UsageEntry &e, size_t seed = 0) noexcept
{
    return qHashMulti(seed, e.day, e.model, e.kinds);
}
