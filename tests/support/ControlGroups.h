#pragma once

#include <QString>

// Whether the session server can give a program a control group of its own
// here: it makes one under the group it runs in (a test's child runs in the
// test's), in the unified hierarchy. Empty when it can; else why not, for a
// skip. Found by trying, the way the server does.
namespace ControlGroups {

QString unavailable();

} // namespace ControlGroups
