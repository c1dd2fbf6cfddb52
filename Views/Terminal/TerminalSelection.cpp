/*
 * Works out which cells a selection covers, has the engine read their text, and sets the selection
 * to the whole buffer or to one word. The two ends are stored as given, so readers order them with
 * min and max first. The later end is exclusive here, hence the minus one in the column handed to
 * textBetween.
 */
#include "Terminal/TerminalSelection.h"

#include "Terminal/TerminalEngine.h"

#include <algorithm>

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("_-./~:@%+#").contains(c);
}

} // namespace

bool TerminalSelection::contains(qint64 line, int column) const
{
    if (m_start == m_end)
        return false;
    const Position a = std::min(m_start, m_end);
    const Position b = std::max(m_start, m_end);
    const Position p{line, column};
    return a <= p && p < b;
}

QString TerminalSelection::text(const TerminalEngine &engine) const
{
    if (m_start == m_end)
        return {};
    const Position a = std::min(m_start, m_end);
    const Position b = std::max(m_start, m_end);
    return engine.textBetween(a.line, a.column, b.line, b.column - 1);
}

void TerminalSelection::selectAll(const TerminalEngine &engine)
{
    m_start = {engine.historyStart(), 0};
    m_end = {engine.historyEnd() + engine.rows() - 1, engine.columns()};
}

bool TerminalSelection::selectWord(const TerminalEngine &engine, qint64 lineId, int column)
{
    TerminalLine line;
    engine.readLine(lineId, line);
    auto charAt = [&](int col) {
        if (col < 0 || col >= int(line.cells.size()))
            return QChar(u' ');
        const char32_t ch = line.cells[size_t(col)].ch;
        // A QChar holds 16 bits, so an empty cell or a larger code point reads as a space and ends
        // the word.
        return ch == 0 || ch > 0xffff ? QChar(u' ') : QChar(char16_t(ch));
    };
    if (!isWordCharacter(charAt(column)))
        return false;
    int from = column;
    int to = column;
    while (from > 0 && isWordCharacter(charAt(from - 1)))
        --from;
    while (to + 1 < int(line.cells.size()) && isWordCharacter(charAt(to + 1)))
        ++to;
    m_start = {lineId, from};
    // One past the last letter: a word in cells 3 to 6 is stored as 3 and 7.
    m_end = {lineId, to + 1};
    m_selecting = false;
    return true;
}
