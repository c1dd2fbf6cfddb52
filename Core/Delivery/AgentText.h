#pragma once

// Text typed to an agent that carries parts from outside the app (file
// names from git, branch names, titles): a control character there could end
// the line early or drive the terminal, so such characters are removed.

#include <QString>

namespace AgentText {

// The text without control characters (C0, DEL, C1) and without the line
// and paragraph separators; everything else unchanged.
QString withoutControls(const QString &text);

} // namespace AgentText
