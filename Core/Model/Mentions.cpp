/*
 * Works on a text as a list of whole characters and on positions in that list, so no cut falls
 * inside an accented letter or an emoji. candidates() gives the callable profiles their handles,
 * and matching, resolving and removing all look profiles up there, so they agree on the numbering
 * as long as they get the same profiles in the same order. For a request, tokens() extracts the
 * words, resolve() maps them to profiles and race() accepts or refuses the result. The editing
 * functions share one copying loop that changes only mentions whose whole word fits.
 */
#include "Model/Mentions.h"

#include "Model/SavedPrompts.h"
#include "Model/TextRules.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Mentions {

namespace {

// The text cut into user-perceived characters.
QStringList characters(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder answers -1 when it has no further boundary. Taking the rest of the text as
        // one piece then keeps the loop moving forward, so it ends.
        if (end <= start)
            end = text.size();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// Judges a character by its base: an "e" followed by a combining accent counts as "e". Empty input
// gives 0, which is neither a letter nor white space.
char32_t firstCodePoint(const QString &character)
{
    if (character.isEmpty())
        return 0;
    const QList<uint> points = character.toUcs4();
    return points.isEmpty() ? 0 : char32_t(points.first());
}

// Hyphen and underscore belong to the word because handles contain them ("claude-2"). Other
// punctuation ends it, so "@ana, go" has the word "ana".
bool isMentionCharacter(const QString &character)
{
    const char32_t c = firstCodePoint(character);
    return QChar::isLetterOrNumber(c) || c == U'-' || c == U'_';
}

bool isSpace(const QString &character)
{
    return QChar::isSpace(firstCodePoint(character));
}

// An at-sign at `at` starts a mention when it opens the text or follows
// white space or an opening parenthesis.
bool startsMention(const QStringList &chars, qsizetype at)
{
    // The test for position 0 must come first, since it guards the look at the character before.
    // In "ana@work" the at-sign follows a letter and starts nothing.
    return at == 0 || isSpace(chars.at(at - 1)) || chars.at(at - 1) == u"(";
}

// The end (exclusive) of the run of mention characters from `from`.
qsizetype wordEnd(const QStringList &chars, qsizetype from)
{
    // Gives `from` itself when no mention character stands there, which callers read as an empty
    // word. `from` may equal the size of the list, as after an at-sign that ends the text.
    qsizetype end = from;
    while (end < chars.size() && isMentionCharacter(chars.at(end)))
        ++end;
    return end;
}

QString joined(const QStringList &chars, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += chars.at(i);
    return out;
}

// Copies the text, rewriting every mention whose word has the handle form
// `handle`: with `replacement` when given, else leaving it out with one
// blank after it.
QString rewrite(const QString &handle, const std::optional<QString> &replacement, const QString &text)
{
    if (text.isEmpty())
        return text;
    const QStringList chars = characters(text);
    QString out;
    qsizetype i = 0;
    while (i < chars.size()) {
        if (chars.at(i) == u"@" && startsMention(chars, i)) {
            const qsizetype end = wordEnd(chars, i + 1);
            const QString word = joined(chars, i + 1, end);
            // The whole word is compared, so rewriting "claude" leaves "@claude-2" alone. `handle`
            // is compared as given and must already be in handle form: "Ana" would never match.
            if (!word.isEmpty() && handleForm(word) == handle) {
                if (replacement) {
                    // The replacement goes straight to the output and reading resumes after the
                    // old word, so a new handle is never itself rewritten.
                    out += QLatin1Char('@') + *replacement;
                    i = end;
                } else {
                    i = end;
                    // Dropping one blank turns "ask @ana to look" into "ask to look" instead of
                    // leaving two blanks. The next mention is still recognised, because
                    // startsMention looks at the source characters and not at the output.
                    if (i < chars.size() && chars.at(i) == u" ")
                        ++i;
                }
                continue;
            }
        }
        out += chars.at(i);
        ++i;
    }
    return out;
}

} // namespace

QString handleForm(const QString &text)
{
    return SavedPrompts::normalize(text).toLower();
}

QList<AgentProfile> callable(const QList<AgentProfile> &profiles)
{
    QList<AgentProfile> out;
    for (const AgentProfile &p : profiles) {
        if (p.enabled && p.kind != AgentKind::shell)
            out.append(p);
    }
    return out;
}

QList<Candidate> candidates(const QList<AgentProfile> &profiles)
{
    QList<Candidate> out;
    QSet<QString> taken;
    for (const AgentProfile &p : callable(profiles)) {
        // A name with nothing left in handle form falls back to the kind's raw name.
        QString base = handleForm(p.name);
        if (base.isEmpty())
            base = rawText(p.kind);
        // Finished handles are checked, not just bases: names that reduce to "claude", "claude-2"
        // and "claude" get "claude", "claude-2" and "claude-3". Since earlier profiles win,
        // reordering or disabling one can change the handles of those after it.
        QString handle = base;
        for (int n = 2; taken.contains(handle); ++n)
            handle = base + QLatin1Char('-') + QString::number(n);
        taken.insert(handle);
        out.append(Candidate{p, handle});
    }
    return out;
}

// Only the last at-sign counts. "ask @cl" gives "cl", "ask @" gives an empty but present query,
// and "ask @cl " gives none because the blank has ended the word.
std::optional<QString> activeQuery(const QString &text)
{
    const QStringList chars = characters(text);
    qsizetype at = -1;
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        if (chars.at(i) == u"@") {
            at = i;
            break;
        }
    }
    if (at < 0 || !startsMention(chars, at))
        return std::nullopt;
    if (wordEnd(chars, at + 1) != chars.size())
        return std::nullopt;
    return joined(chars, at + 1, chars.size());
}

QList<Candidate> matches(const QString &query, const QList<AgentProfile> &profiles, qsizetype limit)
{
    const QList<Candidate> all = candidates(profiles);
    const QString q = handleForm(query);
    QList<Candidate> out;
    if (q.isEmpty()) {
        // The limit is raised to 0 first because mid() takes a negative length as "everything to
        // the end".
        out = all.mid(0, std::max<qsizetype>(limit, 0));
        return out;
    }
    QList<std::pair<int, qsizetype>> ranked;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Candidate &c = all.at(i);
        int rank = -1;
        // The first test that holds sets the rank: start of the handle, then start of the kind
        // name, then anywhere in the handle or folded name. For "an", the handle "ana" gets 0,
        // while "joana" gets 2 unless its kind name starts with "an".
        if (c.handle.startsWith(q))
            rank = 0;
        else if (rawText(c.profile.kind).startsWith(q))
            rank = 1;
        else if (c.handle.contains(q) || TextRules::folded(c.profile.name).contains(q))
            rank = 2;
        if (rank >= 0)
            ranked.append({rank, i});
    }
    // Pairs sort by rank and then by position, so candidates of equal rank keep the profile order
    // without a stable sort.
    std::sort(ranked.begin(), ranked.end());
    for (const auto &[rank, i] : ranked) {
        if (out.size() >= limit)
            break;
        out.append(all.at(i));
    }
    return out;
}

QString complete(const QString &text, const QString &handle)
{
    // Past this check the last at-sign is known to exist and its word to reach the end of the
    // text, so the search below finds it and nothing after the word is lost. "ask @cl" completed
    // with "claude" becomes "ask @claude ", whose final blank ends the query.
    if (!activeQuery(text))
        return text;
    const QStringList chars = characters(text);
    qsizetype at = chars.size() - 1;
    while (at >= 0 && chars.at(at) != u"@")
        --at;
    return joined(chars, 0, at) + QLatin1Char('@') + handle + QLatin1Char(' ');
}

QStringList tokens(const QString &text)
{
    const QStringList chars = characters(text);
    QStringList out;
    qsizetype i = 0;
    while (i < chars.size()) {
        if (chars.at(i) != u"@") {
            ++i;
            continue;
        }
        const qsizetype end = wordEnd(chars, i + 1);
        qsizetype last = end;
        // Trailing hyphens and underscores are taken as punctuation, so "@ana-" gives "ana". `end`
        // keeps the full run, so reading still resumes after them.
        while (last > i + 1 && (chars.at(last - 1) == u"-" || chars.at(last - 1) == u"_"))
            --last;
        const QString form = handleForm(joined(chars, i + 1, last));
        if (startsMention(chars, i) && !form.isEmpty() && !out.contains(form))
            out.append(form);
        // At least the at-sign itself is passed, even with no word after it. In "@@ana" the first
        // sign has an empty word and the second follows no blank, so neither gives a token.
        i = std::max(end, i + 1);
    }
    return out;
}

Resolution resolve(const QString &text, const QList<AgentProfile> &profiles)
{
    Resolution r;
    const QStringList found = tokens(text);
    if (found.isEmpty())
        return r;
    const QList<Candidate> all = candidates(profiles);
    for (const QString &token : found) {
        std::optional<AgentProfile> named;
        for (const Candidate &c : all) {
            if (c.handle == token) {
                named = c.profile;
                break;
            }
        }
        // A kind name is tried only when no handle equals the token, so handles win. It names a
        // profile when exactly one candidate has that kind; two or more make it ambiguous.
        if (!named) {
            QList<AgentProfile> ofKind;
            for (const Candidate &c : all) {
                if (rawText(c.profile.kind) == token)
                    ofKind.append(c.profile);
            }
            if (ofKind.size() == 1)
                named = ofKind.first();
            else if (ofKind.size() >= 2)
                r.ambiguous.append(token);
        }
        // A token that fits nothing, or is ambiguous, adds no profile and no match.
        if (!named)
            continue;
        r.matched.append(token);
        // A handle and a kind name can lead to the same profile. Both tokens are then matched, but
        // the profile is listed once.
        const bool known = std::any_of(r.profiles.cbegin(), r.profiles.cend(),
                                       [&](const AgentProfile &p) { return p.id == named->id; });
        if (!known)
            r.profiles.append(*named);
    }
    return r;
}

std::optional<QList<QUuid>> race(const QString &text, const QList<AgentProfile> &profiles)
{
    const Resolution r = resolve(text, profiles);
    // One ambiguous token refuses the race even when enough other profiles are named. Tokens that
    // fit nothing do not count against it.
    if (!r.ambiguous.isEmpty() || r.profiles.size() < 2 || r.profiles.size() > 3)
        return std::nullopt;
    QList<QUuid> ids;
    for (const AgentProfile &p : r.profiles)
        ids.append(p.id);
    return ids;
}

QString stripLeading(const QString &text, const QStringList &tokens)
{
    const QSet<QString> wanted(tokens.cbegin(), tokens.cend());
    const QStringList chars = characters(TextRules::trimmed(text));
    qsizetype i = 0;
    while (i < chars.size() && chars.at(i) == u"@") {
        const qsizetype end = wordEnd(chars, i + 1);
        // Stops at the first mention that is not wanted, even if wanted ones follow. With "ana"
        // and "bob" wanted, "@ana, @bob: fix it" becomes "fix it".
        if (!wanted.contains(handleForm(joined(chars, i + 1, end))))
            break;
        i = end;
        while (i < chars.size() && (isSpace(chars.at(i)) || chars.at(i) == u"," || chars.at(i) == u":"))
            ++i;
    }
    const QString rest = joined(chars, i, chars.size());
    // A text made only of these mentions comes back as it was given, untrimmed, so the request
    // never becomes empty.
    if (TextRules::trimmed(rest).isEmpty())
        return text;
    return rest;
}

QString remove(const QString &handle, const QString &text)
{
    return rewrite(handle, std::nullopt, text);
}

QString removing(const AgentProfile &profile, const QString &text, const QList<AgentProfile> &profiles)
{
    const QList<Candidate> all = candidates(profiles);
    QString out = text;
    // Points into `all`, which must stay alive and unchanged until the end. It stays null for a
    // profile that is not callable, and the text then comes back unchanged.
    const Candidate *own = nullptr;
    for (const Candidate &c : all) {
        if (c.profile.id == profile.id) {
            own = &c;
            break;
        }
    }
    if (own)
        out = remove(own->handle, out);
    // The kind name reads as this profile only when it is the one callable
    // profile of its kind and no other profile has the kind name as handle.
    const QString kind = rawText(profile.kind);
    const auto sameKind = std::count_if(all.cbegin(), all.cend(),
                                        [&](const Candidate &c) { return c.profile.kind == profile.kind; });
    const bool kindTakenByOther = std::any_of(all.cbegin(), all.cend(), [&](const Candidate &c) {
        return c.profile.id != profile.id && c.handle == kind;
    });
    if (own && sameKind == 1 && !kindTakenByOther)
        out = remove(kind, out);
    return out;
}

QString replace(const QString &handle, const QString &newHandle, const QString &text)
{
    return rewrite(handle, newHandle, text);
}

} // namespace Mentions
