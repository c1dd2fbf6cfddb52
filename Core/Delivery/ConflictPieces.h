#pragma once

// A conflicted file as git left it, split into plain text and conflict
// pieces, and the file rebuilt from one choice per conflict. Pure text
// work: no git, no files.
//
// "ours" is always the project checkout's side (the branch the task was
// merged into), "theirs" the task branch.

#include <QList>
#include <QString>

#include <optional>

namespace Conflicts {

struct Piece
{
    enum class Kind { text, conflict };

    Kind kind = Kind::text;
    // text: the lines, each followed by "\n" (only the file's last piece may
    // lack it).
    QString text;
    // conflict: each side's lines, each followed by "\n"; a side with no
    // lines is empty.
    QString ours;
    QString theirs;

    static Piece plain(const QString &text) { return {Kind::text, text, {}, {}}; }
    static Piece conflict(const QString &ours, const QString &theirs) { return {Kind::conflict, {}, ours, theirs}; }
    bool isConflict() const { return kind == Kind::conflict; }
    bool operator==(const Piece &) const = default;
};

// Keep the project's side, the task's side, or both (project's first). For
// a whole file only ours and theirs occur.
enum class Choice { ours, theirs, both };

inline size_t qHash(Choice choice, size_t seed = 0) noexcept
{
    return ::qHash(int(choice), seed);
}

// Splits one file's text into pieces in file order. Lines from an opening
// marker that is never closed are kept as plain text, markers included, so
// a file rebuilt from the pieces loses no line.
QList<Piece> parse(const QString &text);

// The number of conflict pieces.
int conflictCount(const QList<Piece> &pieces);

// The file's text with each conflict replaced by its choice (counted over
// conflict pieces only; a missing choice keeps the project's side).
QString resolvedText(const QList<Piece> &pieces, const QList<std::optional<Choice>> &choices);

} // namespace Conflicts
