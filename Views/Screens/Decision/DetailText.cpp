/*
 * Turns raw text into something that can be shown in a small box without hiding anything, then
 * shortens it to fit. fitted() ties the steps together: visible() rewrites the text code point by
 * code point, elideMiddle() searches for the longest cut, and fitsLines() judges each candidate by
 * laying it out. Nothing is kept between calls, and elideMiddle() knows nothing of fonts, since
 * the test of fit is handed to it as a function.
 */
#include "DetailText.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

namespace DetailText {

namespace {

// A sign every font draws: the usual name of a terminal control, else the
// character's code.
QString codePointSign(char32_t c)
{
    switch (c) {
    case 0x00: return QStringLiteral("<NUL>");
    case 0x07: return QStringLiteral("<BEL>");
    case 0x08: return QStringLiteral("<BS>");
    case 0x09: return QStringLiteral("<TAB>");
    case 0x0A: return QStringLiteral("<LF>");
    case 0x0D: return QStringLiteral("<CR>");
    case 0x1B: return QStringLiteral("<ESC>");
    case 0x7F: return QStringLiteral("<DEL>");
    default: break;
    }
    // Padded to at least four hex digits, so U+0001 gives "<U+0001>"; a longer code such as
    // U+E0001 keeps all five.
    return QStringLiteral("<U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('>');
}

bool isPictograph(char32_t c)
{
    return QChar::category(c) == QChar::Symbol_Other;
}

bool hidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> points;
    const QList<uint> ucs4 = text.toUcs4();
    points.reserve(ucs4.size());
    for (uint c : ucs4)
        points.append(char32_t(c));
    return points;
}

} // namespace

QString visible(const QString &text)
{
    // Read as whole code points, because an emoji outside the basic plane is two UTF-16 units and
    // its category could not be looked up from either half.
    const QList<char32_t> points = codePoints(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        if (!hidden(c)) {
            out.append(QString::fromUcs4(&c, 1));
            continue;
        }
        // The joiner inside an emoji sequence only draws the emoji as one.
        if (c == U'\u200D' && i > 0 && i + 1 < points.size() && isPictograph(points.at(i - 1))
            && isPictograph(points.at(i + 1))) {
            out.append(QChar(0x200D));
            continue;
        }
        out.append(codePointSign(c));
    }
    return out;
}

QString elideMiddle(const QString &text, const std::function<bool(const QString &)> &fits)
{
    if (fits(text))
        return text;
    // Grapheme boundaries, so an accent or an emoji is never split.
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Each entry is the end of one grapheme, so the last one equals the text's length.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        bounds.append(at);
    const qsizetype count = bounds.size();
    const QString mark = QStringLiteral("…");
    // For "abcdef" with 3 kept, tail is 2 and head 1: the head ends at bounds[0] = 1, the tail
    // starts at bounds[3] = 4, and the result is "a…ef".
    auto cut = [&](qsizetype kept) {
        const qsizetype tail = (kept + 1) / 2;
        const qsizetype head = kept - tail;
        const qsizetype headEnd = head == 0 ? 0 : bounds.at(head - 1);
        const qsizetype tailStart = tail == 0 ? text.size() : bounds.at(count - tail - 1);
        return text.left(headEnd) + mark + text.mid(tailStart);
    };
    // The most graphemes that fit around the mark, found by halving.
    qsizetype low = 0;
    qsizetype high = count - 1;
    while (low < high) {
        // Rounded up: with low 0 and high 1, rounding down would give mid 0, and a fit would leave
        // low unchanged forever.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(cut(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    return cut(low);
}

bool fitsLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where this line ends, so it must be set before the next createLine().
        line.setLineWidth(width);
        if (++lines > maxLines)
            break;
    }
    layout.endLayout();
    return lines <= maxLines;
}

QString fitted(const QString &raw, const QFont &font, qreal width, int maxLines)
{
    // Signs replace characters before measuring, since "<LF>" takes more room than the character
    // it stands for.
    return elideMiddle(visible(raw), [&](const QString &candidate) {
        return fitsLines(candidate, font, width, maxLines);
    });
}

} // namespace DetailText
