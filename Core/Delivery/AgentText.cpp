/*
 * Filters by Unicode category, one QChar at a time; tabs and line feeds vanish too, with no space
 * put in instead.
 */
#include "Delivery/AgentText.h"

QString AgentText::withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            continue;
        out.append(c);
    }
    return out;
}
