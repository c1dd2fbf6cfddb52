#pragma once

// The content search: finds the tasks whose step texts, last agent reply
// and agent conversations hold every word of a query, scores each match,
// keeps the best match per step, ranks them, caps them per task and in
// total, and cuts a one-line snippet around each. Nothing is indexed: every
// search scans the documents it is given. Matching ignores case and accents
// and works on whole user-perceived characters (FoldedText).
//
// Stateless and free of side effects: any number of searches may run at
// once on any thread.

#include "ContentSearch/FoldedText.h"
#include "Model/TaskItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

namespace ContentSearch {

// One searchable text.
struct Doc
{
    // Which kind of text it is; each kind has a weight, the base score of
    // a match in it.
    enum class Field { title = 0, prompt, summary, review, reply, tests, flows, transcript };

    QUuid taskID;
    // The step's index; none for a text of the whole task.
    std::optional<qint64> turnIndex;
    QDateTime date;
    Field field = Field::title;
    QString text;
    // The text folded, when the caller already has it (a transcript from the
    // cache); made during the search otherwise.
    std::shared_ptr<const FoldedText> folded;
};

using Field = Doc::Field;

// The fields in order, and one from its raw value (none outside 0 to 7).
const QList<Field> &allFields();
std::optional<Field> fieldFromRaw(int raw);
int weight(Field field);

// The match in its context, to be read as one line.
struct Snippet
{
    // The text before the match, beginning with "…" when cut.
    QString before;
    QString match;
    // The text after the match, ending with "…" when cut.
    QString after;

    // The three joined: what the line reads.
    QString text() const { return before + match + after; }
    bool operator==(const Snippet &) const = default;
};

struct Hit
{
    QUuid taskID;
    std::optional<qint64> turnIndex;
    Field field = Field::title;
    QDateTime date;
    Snippet snippet;
    int score = 0;

    // The task id in upper case, a hyphen and the step index (-1 without
    // one): one per step, one for all whole-task texts of a task.
    QString id() const;
    bool operator==(const Hit &) const = default;
};

// Set from elsewhere to stop a running search; checked before every
// document (and every transcript file).
using Cancel = const std::atomic<bool> *;

// The words of a query: its pieces between whitespace characters, in order,
// nothing folded or dropped.
QStringList words(const QString &query);

// The documents of the tasks' step texts and last replies, in task order.
QList<Doc> docs(const QList<TaskItem> &tasks);

// At most `limit` hits, best first, at most `perTask` of one task; none
// when the query has no words, nothing matches or `cancel` turns true.
QList<Hit> search(const QString &query, const QList<Doc> &docs, int limit, int perTask, Cancel cancel = nullptr);

// The snippet around the first (or, `fromEnd`, the last) match of the query
// in a text; none when no word of the query occurs in it.
std::optional<Snippet> snippet(const QString &text, const QString &query, int radius, bool fromEnd);

// The text on one line: each run of whitespace characters one space, with
// the spaces at either end removed on request.
QString flat(QStringView text, bool trimStart, bool trimEnd);

// Whitespace, letter and number as the search tells characters apart: by
// the character's first code point.
bool isWhitespace(char32_t code);
bool isLetterOrNumber(char32_t code);

inline constexpr int snippetRadius = 42;

} // namespace ContentSearch
