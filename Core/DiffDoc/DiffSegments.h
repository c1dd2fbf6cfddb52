#pragma once

// What the diff view draws: the rows of a document (unchanged lines, whole
// changed blocks, folded stretches, notes), the side-by-side rows of one
// block and the marks of the change ruler. The operations that make them
// are DiffDoc::segments, DiffDoc::pairs and DiffDoc::minimap.

#include <QHashFunctions>
#include <QString>

#include <optional>

// One row group of the diff view.
struct DiffSegment
{
    enum class Kind { line, block, fold, note };

    Kind kind = Kind::line;
    // line and note: the line index; block: the block index; fold: the
    // line index of the first hidden line.
    int index = 0;
    // fold: how many unchanged lines it hides; 0 for the other kinds.
    int count = 0;

    static DiffSegment line(int lineIndex) { return {Kind::line, lineIndex, 0}; }
    static DiffSegment block(int blockIndex) { return {Kind::block, blockIndex, 0}; }
    static DiffSegment fold(int start, int count) { return {Kind::fold, start, count}; }
    static DiffSegment note(int lineIndex) { return {Kind::note, lineIndex, 0}; }

    // The first hidden line of a fold (its index).
    int start() const { return index; }

    // "l12", "b0", "f26", "n0": the kind's letter and its first number;
    // unique within one segment list.
    QString id() const;

    bool operator==(const DiffSegment &) const = default;
};

// One row of a changed block shown side by side: the deleted line on the
// left and the added line it faces on the right, either possibly absent.
struct SidePair
{
    std::optional<int> left;
    std::optional<int> right;

    bool operator==(const SidePair &) const = default;
};

// One mark of the change ruler: where a block stands among the rows as they
// are shown (folds collapsed), as fractions of all rows.
struct MinimapTick
{
    int block = 0;
    double position = 0;
    double length = 0;
    int added = 0;
    int deleted = 0;

    bool operator==(const MinimapTick &) const = default;
};

size_t qHash(const DiffSegment &segment, size_t seed = 0);
size_t qHash(const SidePair &pair, size_t seed = 0);
size_t qHash(const MinimapTick &tick, size_t seed = 0);
