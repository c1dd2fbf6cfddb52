#include "DiffDoc/WordDiff.h"

#include <QChar>
#include <QHashFunctions>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum class TokenClass : std::uint8_t { word, blank, other };

// One token of a line, kept as a place in the line's text rather than as a
// string of its own, so a long line costs no allocation per token.
struct Token
{
    int start = 0;      // UTF-16 offset in the line
    int length = 0;     // UTF-16 units
    int chars = 0;      // user-perceived characters
    TokenClass kind = TokenClass::other;
    size_t hash = 0;    // of the comparison key
    int keyIndex = -1;  // into Line::keys when the token needed normalising
};

struct Line
{
    QStringView text;
    std::vector<Token> tokens;
    // Composed (NFC) forms of the tokens whose text could differ from it;
    // the other tokens compare as they stand.
    std::vector<QString> keys;

    QStringView key(const Token &token) const
    {
        if (token.keyIndex >= 0)
            return keys[size_t(token.keyIndex)];
        return text.mid(token.start, token.length);
    }
};

char32_t codePointAt(QStringView text, int at)
{
    const QChar high = text[at];
    if (high.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[at + 1]);
    return high.unicode();
}

// A character's class is the class of its first code point: a letter with
// combining accents is a letter; an emoji sequence is one "other" character.
TokenClass classify(char32_t ucs4)
{
    if (ucs4 == U'_' || QChar::isLetterOrNumber(ucs4))
        return TokenClass::word;
    if (QChar::isSpace(ucs4))
        return TokenClass::blank;
    return TokenClass::other;
}

// Below U+0300 every character is its own composed form and starts its own
// character (carriage return + line feed aside), so such text needs neither
// the boundary finder nor normalising.
bool isSimple(QStringView text, bool *hasCarriageReturn)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
        if (c.unicode() == u'\r')
            *hasCarriageReturn = true;
    }
    return true;
}

// Calls visit(start, end) for every user-perceived character of the text, in
// order, with UTF-16 offsets. The boundary finder runs at most once per text.
template<typename Visit>
void forEachCharacter(QStringView text, Visit visit)
{
    bool hasCarriageReturn = false;
    if (isSimple(text, &hasCarriageReturn) && !hasCarriageReturn) {
        for (int i = 0; i < int(text.size()); ++i)
            visit(i, i + 1);
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        visit(start, int(end));
        start = int(end);
    }
}

Line tokenise(QStringView text)
{
    Line line;
    line.text = text;
    bool hasCarriageReturn = false;
    const bool needsKeys = !isSimple(text, &hasCarriageReturn);

    Token current;
    bool open = false;
    auto finish = [&] {
        if (!open)
            return;
        const QStringView piece = text.mid(current.start, current.length);
        if (needsKeys && std::any_of(piece.begin(), piece.end(),
                                     [](QChar c) { return c.unicode() >= 0x300; })) {
            current.keyIndex = int(line.keys.size());
            line.keys.push_back(piece.toString().normalized(QString::NormalizationForm_C));
        }
        current.hash = qHash(line.key(current));
        line.tokens.push_back(current);
        open = false;
    };
    forEachCharacter(text, [&](int start, int end) {
        const TokenClass kind = classify(codePointAt(text, start));
        if (open && kind == current.kind && kind != TokenClass::other) {
            current.length = end - current.start;
            ++current.chars;
            return;
        }
        finish();
        current = Token{start, end - start, 1, kind, 0, -1};
        open = true;
    });
    finish();
    return line;
}

bool sameToken(const Line &a, const Token &x, const Line &b, const Token &y)
{
    return x.hash == y.hash && a.key(x) == b.key(y);
}

QList<IntRange> mergedRanges(const std::vector<Token> &tokens, const std::vector<bool> &kept)
{
    QList<IntRange> result;
    int pos = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const int len = tokens[i].chars;
        const bool lastEndsHere = !result.isEmpty() && result.last().upper == pos;
        if (!kept[i]) {
            if (lastEndsHere)
                result.last().upper = pos + len;
            else
                result.append(IntRange{pos, pos + len});
        } else if (tokens[i].kind == TokenClass::blank && lastEndsHere
                   && i + 1 < tokens.size() && !kept[i + 1]) {
            // A blank between two changed words: mark them as one span.
            result.last().upper = pos + len;
        }
        pos += len;
    }
    return result;
}

} // namespace

namespace WordDiff {

QStringList tokens(const QString &text)
{
    const Line line = tokenise(text);
    QStringList result;
    result.reserve(qsizetype(line.tokens.size()));
    for (const Token &token : line.tokens)
        result.append(text.mid(token.start, token.length));
    return result;
}

std::optional<RangesPair> compare(const QString &oldText, const QString &newText, int maxTokens)
{
    if (oldText == newText)
        return RangesPair{};

    const Line a = tokenise(oldText);
    const Line b = tokenise(newText);
    const size_t n = a.tokens.size();
    const size_t m = b.tokens.size();

    // Texts that differ only in how their accents are encoded are equal.
    if (n == m) {
        bool same = true;
        for (size_t i = 0; same && i < n; ++i)
            same = sameToken(a, a.tokens[i], b, b.tokens[i]);
        if (same)
            return RangesPair{};
    }
    if (maxTokens < 0 || n > size_t(maxTokens) || m > size_t(maxTokens))
        return std::nullopt;

    // L[i][j]: length of the longest common subsequence of a from i and b
    // from j.
    const size_t width = m + 1;
    using Cell = std::uint32_t;
    std::vector<Cell> table((n + 1) * width, 0);
    auto at = [&](size_t i, size_t j) -> Cell & { return table[i * width + j]; };
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            if (sameToken(a, a.tokens[i], b, b.tokens[j]))
                at(i, j) = at(i + 1, j + 1) + 1;
            else
                at(i, j) = std::max(at(i + 1, j), at(i, j + 1));
        }
    }

    std::vector<bool> keepA(n, false);
    std::vector<bool> keepB(m, false);
    size_t i = 0;
    size_t j = 0;
    while (i < n && j < m) {
        if (sameToken(a, a.tokens[i], b, b.tokens[j])) {
            keepA[i++] = true;
            keepB[j++] = true;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            ++j;
        } else {
            // On a tie the old side's token goes first.
            ++i;
        }
    }

    // Blank tokens weigh nothing; every other token weighs its characters.
    long long kept = 0;
    long long totalA = 0;
    long long totalB = 0;
    for (size_t k = 0; k < n; ++k) {
        if (a.tokens[k].kind == TokenClass::blank)
            continue;
        totalA += a.tokens[k].chars;
        if (keepA[k])
            kept += a.tokens[k].chars;
    }
    for (size_t k = 0; k < m; ++k) {
        if (b.tokens[k].kind != TokenClass::blank)
            totalB += b.tokens[k].chars;
    }
    const long long total = std::max(totalA, totalB);
    if (total <= 0 || double(kept) / double(total) < minimumKeptShare)
        return std::nullopt;
    return RangesPair{mergedRanges(a.tokens, keepA), mergedRanges(b.tokens, keepB)};
}

QList<IntRange> ranges(const QStringList &tokens, const QList<bool> &kept)
{
    std::vector<Token> described;
    std::vector<bool> flags;
    described.reserve(size_t(tokens.size()));
    flags.reserve(size_t(tokens.size()));
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &text = tokens[i];
        Token token;
        token.chars = characterCount(text);
        token.kind = text.isEmpty() ? TokenClass::other : classify(codePointAt(text, 0));
        described.push_back(token);
        // A token without a flag counts as changed.
        flags.push_back(i < kept.size() && kept[i]);
    }
    return mergedRanges(described, flags);
}

int characterCount(QStringView text)
{
    int count = 0;
    forEachCharacter(text, [&](int, int) { ++count; });
    return count;
}

QList<int> characterStarts(QStringView text)
{
    QList<int> starts;
    forEachCharacter(text, [&](int start, int) { starts.append(start); });
    starts.append(int(text.size()));
    return starts;
}

} // namespace WordDiff
