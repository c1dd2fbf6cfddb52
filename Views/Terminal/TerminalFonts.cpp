#include "Terminal/TerminalFonts.h"

QStringList TerminalFonts::chain(const QString &family)
{
    // DejaVu Sans Mono keeps the cell width for dingbats and geometric
    // shapes; Symbola holds the technical symbols ("⏺", "⎿", "⏵", "⧉") no
    // monospaced family has, drawn in the text's own colour, so it comes
    // before the colour emoji font.
    QStringList families{family,
                         QStringLiteral("DejaVu Sans Mono"),
                         QStringLiteral("Symbola"),
                         QStringLiteral("Noto Color Emoji"),
                         QStringLiteral("WenQuanYi Micro Hei Mono")};
    families.removeDuplicates();
    return families;
}

QFont TerminalFonts::font(const QString &family, qreal pointSize)
{
    QFont f;
    f.setFamilies(chain(family));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(pointSize);
    return f;
}
