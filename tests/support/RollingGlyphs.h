#pragma once

#include <QString>

class QQuickItem;

// What a RollingNumber shows at this moment: the glyphs at rest in its
// cells, in order, and whether an old glyph is still on its way out.
namespace RollingGlyphs {

QString resting(const QQuickItem *number);
bool leaving(const QQuickItem *number);

} // namespace RollingGlyphs
