#include "DiffDoc/DiffDoc.h"

#include "DiffDoc/WordDiff.h"

#include <QChar>

#include <limits>

namespace {

bool isChange(DiffLine::Kind kind)
{
    return kind == DiffLine::Kind::add || kind == DiffLine::Kind::del;
}

// A decimal digit of any script, as a regular expression's \d takes it.
// Returns the code point's length in UTF-16 units, or 0 when it is none.
int digitAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(c, text[at + 1])) ? 2 : 0;
    return c.isDigit() ? 1 : 0;
}

// Skips one or more digits; returns the offset after them, or -1 when there
// is none at `at`.
qsizetype skipDigits(QStringView text, qsizetype at)
{
    qsizetype pos = at;
    while (int width = digitAt(text, pos))
        pos += width;
    return pos == at ? -1 : pos;
}

bool startsWithAt(QStringView text, qsizetype at, QStringView literal)
{
    return text.size() - at >= literal.size() && text.mid(at, literal.size()) == literal;
}

// The number a run of digits spells, when it is plain decimal (ASCII
// digits) and fits; runs in other scripts or too long give nothing.
std::optional<int> decimal(QStringView run)
{
    long long value = 0;
    for (QChar c : run) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

} // namespace

size_t qHash(const DiffBlock &block, size_t seed)
{
    return qHashMulti(seed, block.index, block.range, block.dels, block.adds,
                      block.oldLines.has_value(), block.oldLines.value_or(ClosedIntRange{}),
                      block.newLines.has_value(), block.newLines.value_or(ClosedIntRange{}));
}

DiffDoc::DiffDoc(const QString &path, const QList<DiffLine> &lines, bool noNewlineOld,
                 bool noNewlineNew)
    : m_path(path)
    , m_lines(lines)
    , m_noNewlineOld(noNewlineOld)
    , m_noNewlineNew(noNewlineNew)
{
    std::tie(m_old, m_new) = numbers(m_lines);
    m_blocks = blocks(m_lines, m_old, m_new);

    // The i-th deleted line of a block faces its i-th added line; only those
    // pairs get word marks, and a pair too long or too different gets none.
    for (const DiffBlock &block : std::as_const(m_blocks)) {
        const qsizetype facing = std::min(block.dels.size(), block.adds.size());
        for (qsizetype i = 0; i < facing; ++i) {
            const int del = block.dels[i];
            const int add = block.adds[i];
            const auto result = WordDiff::compare(m_lines[del].text, m_lines[add].text,
                                                  WordDiff::defaultMaxTokens);
            if (!result)
                continue;
            if (!result->first.isEmpty())
                m_highlights.insert(del, result->first);
            if (!result->second.isEmpty())
                m_highlights.insert(add, result->second);
        }
    }
}

// The word comparison costs about the product of the two lines' token
// counts (a few nanoseconds each); reading the changed text costs its length.
// The count below errs high: every character that is neither a word
// character nor a blank counts as a token.
bool DiffDoc::quickToBuild(const QList<DiffLine> &lines)
{
    constexpr qsizetype maxLines = 20000;
    constexpr qsizetype maxChangedChars = 300000;
    constexpr qint64 maxComparisons = 2000000;
    if (lines.size() > maxLines)
        return false;
    qsizetype chars = 0;
    qint64 comparisons = 0;
    for (const DiffLine &line : lines) {
        if (line.kind != DiffLine::Kind::add && line.kind != DiffLine::Kind::del)
            continue;
        chars += line.text.size();
        if (chars > maxChangedChars)
            return false;
        qint64 tokens = 0;
        int previous = -1; // 0 word, 1 blank
        for (const QChar c : line.text) {
            const int kind = c.isLetterOrNumber() || c == u'_' ? 0 : c.isSpace() ? 1 : 2;
            if (kind == 2 || kind != previous)
                ++tokens;
            previous = kind;
        }
        // a line past the cap is not compared at all
        if (tokens <= WordDiff::defaultMaxTokens)
            comparisons += tokens * tokens / 2;
        if (comparisons > maxComparisons)
            return false;
    }
    return true;
}

std::pair<DiffDoc::LineNumbers, DiffDoc::LineNumbers> DiffDoc::numbers(const QList<DiffLine> &lines)
{
    LineNumbers old;
    LineNumbers nu;
    old.reserve(lines.size());
    nu.reserve(lines.size());
    int oldCounter = 0;
    int newCounter = 0;
    for (const DiffLine &line : lines) {
        switch (line.kind) {
        case DiffLine::Kind::add:
            old.append(std::nullopt);
            nu.append(newCounter++);
            break;
        case DiffLine::Kind::del:
            old.append(oldCounter++);
            nu.append(std::nullopt);
            break;
        case DiffLine::Kind::ctx:
            old.append(oldCounter++);
            nu.append(newCounter++);
            break;
        case DiffLine::Kind::hunk:
            old.append(std::nullopt);
            nu.append(std::nullopt);
            // A header that is not one leaves the counting where it was.
            if (const auto starts = parseHunk(line.text)) {
                oldCounter = starts->first;
                newCounter = starts->second;
            }
            break;
        case DiffLine::Kind::info:
            old.append(std::nullopt);
            nu.append(std::nullopt);
            break;
        }
    }
    return {old, nu};
}

std::optional<std::pair<int, int>> DiffDoc::parseHunk(QStringView header)
{
    // The header must open with "@@ -<digits>[,<digits>] +<digits>"; only
    // that part is read.
    qsizetype pos = 0;
    if (!startsWithAt(header, pos, u"@@ -"))
        return std::nullopt;
    pos += 4;
    pos = skipDigits(header, pos);
    if (pos < 0)
        return std::nullopt;
    if (startsWithAt(header, pos, u",")) {
        const qsizetype after = skipDigits(header, pos + 1);
        if (after >= 0)
            pos = after;
    }
    if (!startsWithAt(header, pos, u" +"))
        return std::nullopt;
    const qsizetype end = skipDigits(header, pos + 2);
    if (end < 0)
        return std::nullopt;

    // Of the runs of digits in that part, the first gives the old start and
    // the last the new start; a run that is no plain decimal number drops out.
    const QStringView matched = header.first(end);
    QList<int> numbers;
    qsizetype at = 0;
    while (at < matched.size()) {
        const qsizetype runEnd = skipDigits(matched, at);
        if (runEnd < 0) {
            ++at;
            continue;
        }
        if (const auto value = decimal(matched.mid(at, runEnd - at)))
            numbers.append(*value);
        at = runEnd;
    }
    if (numbers.size() < 2)
        return std::nullopt;
    return std::pair{numbers.first(), numbers.last()};
}

QList<DiffBlock> DiffDoc::blocks(const QList<DiffLine> &lines, const LineNumbers &old,
                                 const LineNumbers &nu)
{
    auto numberAt = [](const LineNumbers &numbers, int index) -> std::optional<int> {
        return index < numbers.size() ? numbers[index] : std::nullopt;
    };
    QList<DiffBlock> result;
    const int count = int(lines.size());
    int i = 0;
    while (i < count) {
        if (!isChange(lines[i].kind)) {
            ++i;
            continue;
        }
        DiffBlock block;
        block.index = int(result.size());
        int j = i;
        for (; j < count && isChange(lines[j].kind); ++j)
            (lines[j].kind == DiffLine::Kind::add ? block.adds : block.dels).append(j);
        block.range = IntRange{i, j};
        if (!block.dels.isEmpty()) {
            const auto first = numberAt(old, block.dels.first());
            const auto last = numberAt(old, block.dels.last());
            if (first && last)
                block.oldLines = ClosedIntRange{*first, *last};
        }
        if (!block.adds.isEmpty()) {
            const auto first = numberAt(nu, block.adds.first());
            const auto last = numberAt(nu, block.adds.last());
            if (first && last)
                block.newLines = ClosedIntRange{*first, *last};
        }
        result.append(block);
        i = j;
    }
    return result;
}

std::pair<bool, bool> DiffDoc::noNewlineFlags(QStringView diffText)
{
    bool old = false;
    bool nu = false;
    // The first character of the previous line; 0 when that line was empty.
    char16_t previous = 0;
    qsizetype start = 0;
    while (start <= diffText.size()) {
        qsizetype end = diffText.indexOf(u'\n', start);
        if (end < 0)
            end = diffText.size();
        const char16_t first = end > start ? diffText[start].unicode() : 0;
        if (first == u'\\') {
            if (previous == u'-' || previous == u' ')
                old = true;
            if (previous == u'+' || previous == u' ')
                nu = true;
        }
        previous = first;
        start = end + 1;
    }
    return {old, nu};
}
