/*
 * Finds tasks by the text of their turns and replies. docs() turns tasks into searchable entries;
 * search() keeps the entries that hold all words of the query, scores them, cuts a snippet from
 * each, keeps the best per task and turn, then ranks and limits the result. Matching runs on
 * folded text, whose positions must go through FoldedText::original() before they index the source
 * text.
 */
#include "ContentSearch/ContentSearch.h"

#include "Foundation/IdText.h"
#include "Model/TextRules.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace ContentSearch {

namespace {

// Gives 0 outside the text, which counts as neither blank nor letter, so callers need no range
// check. A surrogate without its partner comes back as its own code unit.
char32_t codeAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size())
        return 0;
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// The characters of a short text, as (start, length) pairs.
QList<std::pair<qsizetype, qsizetype>> characters(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    // The finder reads the view's own buffer without a copy; toNextBoundary() gives -1 past the
    // end, which ends the loop.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar *>(text.utf16()),
                               text.size());
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        out.append({from, to - from});
        from = to;
    }
    return out;
}

// A task and a snippet already shown for it.
struct Seen
{
    QUuid task;
    Snippet snippet;
    bool operator==(const Seen &) const = default;
};

// Must hash no field that equality ignores, or equal snippets could land apart and be shown twice.
size_t qHash(const Seen &s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.task, s.snippet.before, s.snippet.match, s.snippet.after);
}

// What a search needs of its query, made once.
struct Query
{
    QStringList words;
    QStringList foldedWords;
    // The words in the order the snippet tries them: longest first (in
    // characters), ties in query order.
    QList<qsizetype> byLength;
    QString foldedPhrase;

    explicit Query(const QString &text)
        : words(ContentSearch::words(text))
    {
        QList<qsizetype> lengths;
        for (const QString &w : std::as_const(words)) {
            foldedWords.append(FoldedText::fold(w));
            lengths.append(TextRules::graphemeCount(w));
        }
        // Holds indexes into words, not the words: "a migration" has lengths 1 and 9, so byLength
        // becomes 1, 0.
        byLength.resize(words.size());
        std::iota(byLength.begin(), byLength.end(), 0);
        std::stable_sort(byLength.begin(), byLength.end(),
                         [&](qsizetype a, qsizetype b) { return lengths.at(a) > lengths.at(b); });
        foldedPhrase = FoldedText::fold(words.join(QLatin1Char(' ')));
    }
};

// Anchors on the whole phrase if it is found, else on the longest word found, then widens by up to
// radius characters each way and pulls the edges in to word borders. fromEnd takes the last
// occurrence instead of the first.
std::optional<Snippet> cut(const QString &text, const FoldedText &folded, const Query &query, int radius, bool fromEnd)
{
    if (query.words.isEmpty())
        return std::nullopt;
    const auto locate = [&](const QString &needle) { return fromEnd ? folded.findLast(needle) : folded.find(needle); };
    qsizetype anchor = locate(query.foldedPhrase);
    qsizetype length = query.foldedPhrase.size();
    if (anchor < 0) {
        for (qsizetype k : query.byLength) {
            anchor = locate(query.foldedWords.at(k));
            if (anchor >= 0) {
                length = query.foldedWords.at(k).size();
                break;
            }
        }
    }
    if (anchor < 0)
        return std::nullopt;
    const qsizetype anchorEnd = anchor + length;
    const qsizetype size = folded.size();

    qsizetype start = anchor;
    for (int r = 0; r < radius && start > 0; ++r)
        start = folded.previousCharacter(start);
    qsizetype end = anchorEnd;
    for (int r = 0; r < radius && end < size; ++r)
        end = folded.nextCharacter(end);

    const auto blank = [&](qsizetype f) { return isWhitespace(codeAt(text, folded.original(f))); };
    // A start above 0 may fall inside a word, so it moves past the first blank before the match.
    // For "gamma" in "alpha beta gamma" with radius 8, start goes from 3 to 6 and the piece before
    // reads "…beta ". With no blank there, the cut word stays.
    if (start > 0) {
        for (qsizetype c = start; c < anchor; c = folded.nextCharacter(c)) {
            if (blank(c)) {
                start = folded.nextCharacter(c);
                break;
            }
        }
    }
    // The mirror step, walking back from the end to the last blank: "gamma" in "gamma beta alpha"
    // with radius 8 moves end from 13 to 10, and the piece after reads " beta…".
    if (end < size) {
        for (qsizetype c = folded.previousCharacter(end); c >= anchorEnd; c = folded.previousCharacter(c)) {
            if (blank(c)) {
                end = c;
                break;
            }
            if (c == anchorEnd)
                break;
        }
    }

    // Mapped back so the snippet shows the source's own spelling and case.
    const qsizetype os = folded.original(start);
    const qsizetype oa = folded.original(anchor);
    const qsizetype ob = folded.original(anchorEnd);
    const qsizetype oe = folded.original(end);
    const QStringView all(text);
    Snippet s;
    // Only the outer ends are trimmed: the spaces next to the match stay, so the three pieces join
    // into readable text.
    s.before = (start > 0 ? QStringLiteral("…") : QString()) + flat(all.mid(os, oa - os), true, false);
    s.match = flat(all.mid(oa, ob - oa), false, false);
    s.after = flat(all.mid(ob, oe - ob), false, true) + (end < size ? QStringLiteral("…") : QString());
    return s;
}

void addDoc(QList<Doc> &out, const TaskItem &task, std::optional<qint64> turn, const QDateTime &date, Field field,
            const std::optional<QString> &source)
{
    if (!source)
        return;
    const QString text = TextRules::trimmed(*source);
    if (text.isEmpty())
        return;
    Doc d;
    d.taskID = task.id;
    d.turnIndex = turn;
    d.date = date;
    d.field = field;
    d.text = text;
    out.append(std::move(d));
}

} // namespace

const QList<Field> &allFields()
{
    static const QList<Field> fields = {Field::title, Field::prompt, Field::summary, Field::review,
                                        Field::reply, Field::tests,  Field::flows,   Field::transcript};
    return fields;
}

// A kind added to Field needs a place in this range, in allFields() and in weight(), which gives 0
// to a kind it does not list.
std::optional<Field> fieldFromRaw(int raw)
{
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return Field(raw);
}

// The base score, to which search() adds 30 for the whole phrase and 10 for a word start. The gaps
// matter: a summary with the phrase, 26 + 30, passes a title with only a word start, 40 + 10.
int weight(Field field)
{
    switch (field) {
    case Field::title: return 40;
    case Field::prompt: return 32;
    case Field::summary: return 26;
    case Field::review: return 20;
    case Field::reply: return 18;
    case Field::tests: return 12;
    case Field::flows: return 12;
    case Field::transcript: return 8;
    }
    return 0;
}

// Also the key under which search() keeps one hit per turn. Entries without a turn, such as the
// reply, share -1 within their task.
QString Hit::id() const
{
    return IdText::of(taskID) + QLatin1Char('-') + (turnIndex ? QString::number(*turnIndex) : QStringLiteral("-1"));
}

bool isWhitespace(char32_t code)
{
    return QChar::isSpace(code);
}

bool isLetterOrNumber(char32_t code)
{
    return QChar::isLetterOrNumber(code);
}

QStringList words(const QString &query)
{
    QStringList out;
    QString current;
    for (const auto &[start, length] : characters(query)) {
        if (isWhitespace(codeAt(query, start))) {
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current.append(QStringView(query).mid(start, length));
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// A run of blanks, line feeds included, becomes one space: "a\n\n b" gives "a b". The trims then
// need to look for plain spaces only.
QString flat(QStringView text, bool trimStart, bool trimEnd)
{
    QString out;
    out.reserve(text.size());
    bool inBlank = false;
    for (const auto &[start, length] : characters(text)) {
        if (isWhitespace(codeAt(text, start))) {
            if (!inBlank)
                out.append(QLatin1Char(' '));
            inBlank = true;
        } else {
            out.append(text.mid(start, length));
            inBlank = false;
        }
    }
    if (trimStart) {
        qsizetype i = 0;
        while (i < out.size() && out.at(i) == QLatin1Char(' '))
            ++i;
        out.remove(0, i);
    }
    if (trimEnd) {
        qsizetype i = out.size();
        while (i > 0 && out.at(i - 1) == QLatin1Char(' '))
            --i;
        out.truncate(i);
    }
    return out;
}

QList<Doc> docs(const QList<TaskItem> &tasks)
{
    QList<Doc> out;
    for (const TaskItem &task : tasks) {
        for (const Turn &turn : task.ownTurns()) {
            addDoc(out, task, turn.index, turn.date, Field::title, turn.aiTitle);
            addDoc(out, task, turn.index, turn.date, Field::prompt, turn.prompt);
            addDoc(out, task, turn.index, turn.date, Field::summary, turn.summary);
            if (turn.review)
                addDoc(out, task, turn.index, turn.date, Field::review,
                       turn.review->reviewer + QStringLiteral(": ") + turn.review->text);
            // The outcome is part of the text, so a query for "falhou" finds failed tests.
            if (turn.tests)
                addDoc(out, task, turn.index, turn.date, Field::tests,
                       (turn.tests->passed ? QStringLiteral("passou") : QStringLiteral("falhou")) + QLatin1Char(' ')
                           + turn.tests->command + QLatin1Char('\n') + turn.tests->tail);
            if (turn.flows && !turn.flows->isEmpty()) {
                QStringList lines;
                for (const FlowResult &flow : *turn.flows)
                    lines.append(flow.name + QLatin1Char(' ')
                                 + (flow.passed ? QStringLiteral("passou") : QStringLiteral("falhou")) + QLatin1Char(' ')
                                 + flow.message);
                addDoc(out, task, turn.index, turn.date, Field::flows, lines.join(QLatin1Char('\n')));
            }
        }
        // The reply belongs to no turn; it is dated by the last of task.turns, or by the task's
        // creation when there are none.
        const QDateTime replyDate = task.turns.isEmpty() ? task.createdAt : task.turns.last().date;
        addDoc(out, task, std::nullopt, replyDate, Field::reply, task.lastMessage);
    }
    return out;
}

std::optional<Snippet> snippet(const QString &text, const QString &query, int radius, bool fromEnd)
{
    const Query q(query);
    if (q.words.isEmpty())
        return std::nullopt;
    const FoldedText folded(text);
    return cut(text, folded, q, radius, fromEnd);
}

QList<Hit> search(const QString &query, const QList<Doc> &docs, int limit, int perTask, Cancel cancel)
{
    const Query q(query);
    if (q.words.isEmpty() || limit <= 0 || perTask <= 0)
        return {};
    // With one word the phrase is the word itself, so the bonus would go to every hit and rank
    // nothing.
    const bool phraseCounts = q.words.size() >= 2;

    QHash<QString, Hit> best;
    for (const Doc &doc : docs) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        // Entries that carry no folded text are folded here; own keeps that copy alive while
        // folded points to it.
        std::optional<FoldedText> own;
        const FoldedText *folded = doc.folded.get();
        if (!folded)
            folded = &own.emplace(doc.text);
        bool all = true;
        for (const QString &w : q.foldedWords) {
            if (!folded->contains(w)) {
                all = false;
                break;
            }
        }
        if (!all)
            continue;

        int score = weight(doc.field);
        qsizetype anchor = -1;
        if (phraseCounts) {
            anchor = folded->find(q.foldedPhrase);
            if (anchor >= 0)
                score += 30;
        }
        if (anchor < 0)
            anchor = folded->find(q.foldedWords.first());
        // The anchor is at least 0 here, since all words were found. "test" in "latest" follows a
        // letter and gets no bonus; at the start of the text or after a blank it does.
        if (anchor == 0 || !isLetterOrNumber(codeAt(doc.text, folded->original(folded->previousCharacter(anchor)))))
            score += 10;

        // A transcript's snippet shows its last match, while the score above looks at the first.
        std::optional<Snippet> s = cut(doc.text, *folded, q, snippetRadius, doc.field == Field::transcript);
        if (!s)
            continue;
        Hit hit{doc.taskID, doc.turnIndex, doc.field, doc.date, std::move(*s), score};
        const QString key = hit.id();
        // Equal scores keep the entry met first, so in the order of docs() tests win over flows.
        auto it = best.find(key);
        if (it == best.end())
            best.insert(key, std::move(hit));
        else if (it->score < hit.score)
            *it = std::move(hit);
    }

    struct Ranked
    {
        QString id;
        Hit hit;
    };
    QList<Ranked> ranked;
    ranked.reserve(best.size());
    for (auto it = best.begin(); it != best.end(); ++it)
        ranked.append({it.key(), std::move(it.value())});
    // The hash gives its entries in no fixed order; the id, unique per hit, settles the last ties
    // and makes the result repeatable.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.hit.score != b.hit.score)
            return a.hit.score > b.hit.score;
        if (a.hit.date != b.hit.date)
            return a.hit.date > b.hit.date;
        return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
    });

    QList<Hit> out;
    QSet<Seen> seen;
    QHash<QUuid, int> taken;
    for (Ranked &r : ranked) {
        const Seen key{r.hit.taskID, r.hit.snippet};
        // A repeated snippet is dropped before the count, so it takes none of the task's perTask
        // places.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        int &count = taken[r.hit.taskID];
        if (count >= perTask)
            continue;
        ++count;
        out.append(std::move(r.hit));
        if (out.size() >= limit)
            break;
    }
    return out;
}

} // namespace ContentSearch
