#pragma once

// The fonts a terminal draws with: the chosen monospaced family first, then
// the families that hold what agents print beyond it (box drawing, the
// dingbats of spinners, the technical symbols of tool lines, emoji, CJK), so
// no character they print falls to an empty box.

#include <QFont>
#include <QStringList>

namespace TerminalFonts {

// `family`, then the fallbacks in the order they are tried.
QStringList chain(const QString &family);
// The terminal's font: `family` and its fallbacks, monospaced, at `pointSize`.
QFont font(const QString &family, qreal pointSize);

} // namespace TerminalFonts
