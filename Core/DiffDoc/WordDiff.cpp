#include "DiffDoc/WordDiff.h"

#include <QChar>
#include <QHashFunctions>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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

// A regional indicator (one half of a flag) starting at `at`: U+1F1E6 to
// U+1F1FF, two UTF-16 units.
bool isRegionalIndicator(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].unicode() == 0xD83C && text[at + 1].unicode() >= 0xDDE6
        && text[at + 1].unicode() <= 0xDDFF;
}

// The boundary finder of Qt 6.4 loses the pairing of flag halves after an
// emoji ("👍🇧🇷" comes out as three characters). Within a run of regional
// indicators the rule is plain: they pair from the run's start, so a
// character boundary falls after every second one and nowhere else.
void pairRegionalIndicators(QStringView text, std::vector<bool> &breakAt)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isRegionalIndicator(text, at)) {
            ++at;
            continue;
        }
        const qsizetype runStart = at;
        while (isRegionalIndicator(text, at))
            at += 2;
        for (qsizetype inner = runStart + 2, k = 1; inner < at; inner += 2, ++k)
            breakAt[size_t(inner)] = k % 2 == 0;
    }
}

// Text whose composed form is itself (nothing from U+0300 on).
bool isPlainText(QStringView text)
{
    bool hasCarriageReturn = false;
    return isSimple(text, &hasCarriageReturn);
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
    bool hasFlags = false;
    for (qsizetype i = 0; !hasFlags && i < text.size(); ++i)
        hasFlags = isRegionalIndicator(text, i);
    if (!hasFlags) {
        int start = 0;
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
            visit(start, int(end));
            start = int(end);
        }
        return;
    }
    std::vector<bool> breakAt(size_t(text.size()) + 1, false);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        breakAt[size_t(end)] = true;
    pairRegionalIndicators(text, breakAt);
    breakAt[size_t(text.size())] = true;
    int start = 0;
    for (int end = 1; end <= int(text.size()); ++end) {
        if (breakAt[size_t(end)]) {
            visit(start, end);
            start = end;
        }
    }
}

// The classes of the ASCII characters, looked up instead of asking the
// Unicode tables for the characters most lines are made of.
constexpr std::array<TokenClass, 128> asciiClasses = [] {
    std::array<TokenClass, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_';
        const bool blank = c == ' ' || (c >= '\t' && c <= '\r');
        classes[size_t(c)] = word ? TokenClass::word : blank ? TokenClass::blank : TokenClass::other;
    }
    return classes;
}();

TokenClass classifyAt(QStringView text, int at)
{
    const char16_t unit = text[at].unicode();
    if (unit < 128)
        return asciiClasses[unit];
    return classify(codePointAt(text, at));
}

// FNV-1a over the UTF-16 units: equal keys, equal hashes.
size_t hashOf(QStringView key)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (QChar c : key) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

// The tokens of a line; past `limit` tokens it stops (the line is over the
// cap and will not be compared), so a very long line costs little.
Line tokenise(QStringView text, size_t limit = std::numeric_limits<size_t>::max())
{
    Line line;
    line.text = text;
    line.tokens.reserve(std::min(size_t(text.size() / 3 + 4), std::min(limit, size_t(1) << 20) + 2));
    bool hasCarriageReturn = false;
    const bool simple = isSimple(text, &hasCarriageReturn);

    Token current;
    bool open = false;
    auto finish = [&] {
        if (!open)
            return;
        if (!simple) {
            const QStringView piece = text.mid(current.start, current.length);
            if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() >= 0x300; })) {
                current.keyIndex = int(line.keys.size());
                line.keys.push_back(piece.toString().normalized(QString::NormalizationForm_C));
            }
        }
        current.hash = hashOf(line.key(current));
        line.tokens.push_back(current);
        open = false;
    };
    auto add = [&](int start, int end) {
        if (line.tokens.size() > limit)
            return;
        const TokenClass kind = classifyAt(text, start);
        if (open && kind == current.kind && kind != TokenClass::other) {
            current.length = end - current.start;
            ++current.chars;
            return;
        }
        finish();
        current = Token{start, end - start, 1, kind, 0, -1};
        open = true;
    };
    if (simple && !hasCarriageReturn) {
        for (int i = 0; i < int(text.size()) && line.tokens.size() <= limit; ++i)
            add(i, i + 1);
    } else {
        forEachCharacter(text, add);
    }
    finish();
    return line;
}

// Gives equal tokens of the two lines the same number, so the comparison
// table compares numbers instead of texts.
void numberTokens(const Line &a, const Line &b, std::vector<int> &idsA, std::vector<int> &idsB)
{
    struct Slot
    {
        const Line *line = nullptr;
        const Token *token = nullptr;
        int id = -1;
    };
    size_t capacity = 16;
    while (capacity < 2 * (a.tokens.size() + b.tokens.size()))
        capacity <<= 1;
    std::vector<Slot> buckets(capacity);
    int next = 0;
    auto idOf = [&](const Line &line, const Token &token) {
        for (size_t k = token.hash & (capacity - 1);; k = (k + 1) & (capacity - 1)) {
            Slot &slot = buckets[k];
            if (slot.id < 0) {
                slot = Slot{&line, &token, next};
                return next++;
            }
            if (slot.token->hash == token.hash && slot.line->key(*slot.token) == line.key(token))
                return slot.id;
        }
    };
    idsA.resize(a.tokens.size());
    idsB.resize(b.tokens.size());
    for (size_t i = 0; i < a.tokens.size(); ++i)
        idsA[i] = idOf(a, a.tokens[i]);
    for (size_t j = 0; j < b.tokens.size(); ++j)
        idsB[j] = idOf(b, b.tokens[j]);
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

    // A side over the cap is not compared; it is equal to the other only
    // when the two are the same text once their accents are composed alike.
    const size_t cap = size_t(std::max(maxTokens, 0));
    const Line a = tokenise(oldText, cap);
    const Line b = tokenise(newText, cap);
    const size_t n = a.tokens.size();
    const size_t m = b.tokens.size();
    if (maxTokens < 0 || n > cap || m > cap) {
        const bool composedAlike = (!isPlainText(oldText) || !isPlainText(newText))
            && oldText.normalized(QString::NormalizationForm_C)
                == newText.normalized(QString::NormalizationForm_C);
        return composedAlike ? std::optional(RangesPair{}) : std::nullopt;
    }

    std::vector<int> idA;
    std::vector<int> idB;
    numberTokens(a, b, idA, idB);

    // Texts that differ only in how their accents are encoded are equal.
    if (idA == idB)
        return RangesPair{};

    // L[i][j]: length of the longest common subsequence of a from i and b
    // from j. The walk below takes a common opening run token by token
    // before it reads the table, so the table starts after that run.
    size_t prefix = 0;
    while (prefix < n && prefix < m && idA[prefix] == idB[prefix])
        ++prefix;
    const size_t width = m - prefix + 1;
    std::vector<std::uint32_t> table((n - prefix + 1) * width, 0);
    auto at = [&](size_t i, size_t j) -> std::uint32_t & {
        return table[(i - prefix) * width + (j - prefix)];
    };
    for (size_t i = n; i-- > prefix;) {
        for (size_t j = m; j-- > prefix;) {
            if (idA[i] == idB[j])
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
        if (idA[i] == idB[j]) {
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
