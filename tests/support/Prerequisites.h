#pragma once

#include <QString>
#include <QtTest/QTest>

// What a test needs from the machine beyond the build (the real Claude Code
// and Codex, python3 for the scripted model): without it the test skips, so a
// partial set-up still runs everything else. On a build machine (the CI
// variable set) a missing prerequisite fails instead: a suite that skipped
// its real-agent tests there would pass without having checked them.
namespace Prerequisites {

// Whether a missing prerequisite fails the test here.
bool required();

// Empty when `program` is on the search path; else what is missing: the
// program and the Debian package that has it (scripts/install-deps.sh
// installs every one a test starts). Check it before starting the program:
//     REQUIRE_PREREQUISITE(Prerequisites::missingProgram(u"dbus-daemon"_s));
QString missingProgram(const QString &program);

} // namespace Prerequisites

// In a test function: when `why` (what is missing, or empty) says something,
// skips the function, or fails it where the CI variable is set.
#define REQUIRE_PREREQUISITE(why)                                                                                     \
    do {                                                                                                               \
        const QString missing_ = (why);                                                                                \
        if (!missing_.isEmpty()) {                                                                                     \
            if (Prerequisites::required())                                                                             \
                QFAIL(qPrintable(missing_ + QStringLiteral(" (CI definido: falta um pré-requisito do teste)")));      \
            QSKIP(qPrintable(missing_));                                                                               \
        }                                                                                                              \
    } while (false)
