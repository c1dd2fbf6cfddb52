#pragma once

#include <QString>

// Where the tests find the built programs and the source tree. Kept out of
// every other test file so that their compiles do not depend on where the
// clone lives (the compiler cache then serves any clone).
namespace BuildPaths {

QString ptyProgram();                              // varnel-pty
QString cliProgram();                              // varnel
QString source(const QString &relative = {});      // a path inside the source tree

} // namespace BuildPaths
