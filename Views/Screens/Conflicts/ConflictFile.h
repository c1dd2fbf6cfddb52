#pragma once

// One conflicted file of a merge in progress, as the resolver holds it: its
// conflict pieces with one choice per conflict, or, when it cannot be split
// (binary, deleted on one side, no complete conflict, not a plain file of
// the checkout), one choice for the whole file.

#include "Delivery/ConflictPieces.h"

#include <QList>
#include <QString>

#include <optional>

struct ConflictFile
{
    QString path; // relative to the checkout
    bool whole = true;
    QList<Conflicts::Piece> pieces;
    QList<std::optional<Conflicts::Choice>> choices; // one per conflict piece
    std::optional<Conflicts::Choice> wholeChoice;

    int total() const { return whole ? 1 : int(choices.size()); }
    int resolved() const;
    bool done() const;
    // The conflict pieces only, in file order.
    QList<Conflicts::Piece> conflicts() const;
};

namespace ConflictFiles {

// Files larger than this are offered whole: their text is not shown.
inline constexpr qint64 maxTextBytes = 8 * 1024 * 1024;

// Reads and splits one conflicted file of `repo`. Blocking (reads the
// disk): call it off the GUI thread. The path comes from git, but the files
// are the task's work: a path that leaves the checkout, a link, or anything
// but a plain UTF-8 text file with a complete conflict is offered whole and
// never read through.
ConflictFile read(const QString &repo, const QString &relative);

// The side's text as a card shows it: "(vazio)" when empty, at most 14
// lines, without the last line break.
QString shownSide(const QString &side);

} // namespace ConflictFiles
