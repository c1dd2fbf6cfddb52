/*
 * Reads a rolling number's displayed state from its QML items: one shared walk goes from the
 * number to its cells to their glyphs, and each query filters by object name.
 */
#include "support/RollingGlyphs.h"

#include <QQuickItem>

namespace RollingGlyphs {

namespace {

template<typename Visit>
void eachGlyph(const QQuickItem *number, Visit visit)
{
    // A null number visits nothing, so the text comes out empty and nothing counts as leaving.
    if (!number)
        return;
    for (const QQuickItem *cell : number->childItems()) {
        if (cell->objectName() != QLatin1String("rollingCell"))
            continue;
        for (const QQuickItem *glyph : cell->childItems())
            visit(glyph);
    }
}

} // namespace

QString resting(const QQuickItem *number)
{
    QString text;
    eachGlyph(number, [&](const QQuickItem *glyph) {
        if (glyph->objectName() == QLatin1String("rollingGlyph") && glyph->y() == 0)
            text += glyph->property("text").toString();
    });
    return text;
}

bool leaving(const QQuickItem *number)
{
    bool any = false;
    eachGlyph(number, [&](const QQuickItem *glyph) {
        if (glyph->objectName() == QLatin1String("rollingLeavingGlyph") && glyph->isVisible())
            any = true;
    });
    return any;
}

} // namespace RollingGlyphs
