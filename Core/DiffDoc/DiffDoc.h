#pragma once

// One file's unified diff prepared for review: the old and new line number
// of every line, the changed blocks, the changed-word ranges of the lines
// that face each other, and whether either file lacks its final newline.
//
// A DiffDoc is a plain value, made whole by its constructor and never
// changed afterwards. Building it, and every operation here, is pure (no
// git, no files): it may run on any thread and be passed between threads.
// A line index is a position in lines(); a block index a position in
// blocks().

#include "DiffDoc/DiffRanges.h"
#include "DiffDoc/DiffSegments.h"
#include "Model/FileDiff.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// A maximal run of consecutive added and deleted lines. The i-th deleted
// line faces the i-th added line; the surplus of the longer side faces
// nothing.
struct DiffBlock
{
    int index = 0;
    // The line indexes the block covers; never empty.
    IntRange range;
    // Line indexes of the deleted and of the added lines, ascending.
    QList<int> dels;
    QList<int> adds;
    // Old line numbers of the first to the last deleted line, new line
    // numbers of the first to the last added line; absent when the block
    // deletes (adds) nothing.
    std::optional<ClosedIntRange> oldLines;
    std::optional<ClosedIntRange> newLines;

    bool operator==(const DiffBlock &) const = default;
};

size_t qHash(const DiffBlock &block, size_t seed = 0);

class DiffDoc
{
public:
    // One line number per line; absent where the line has none on that side.
    using LineNumbers = QList<std::optional<int>>;

    // An empty document (no path, no lines).
    DiffDoc() = default;
    // Numbers the lines, groups the changed ones into blocks and compares
    // each deleted line with the added line it faces.
    DiffDoc(const QString &path, const QList<DiffLine> &lines, bool noNewlineOld,
            bool noNewlineNew);

    const QString &path() const { return m_path; }
    const QList<DiffLine> &lines() const { return m_lines; }
    // The line's number in the old file: absent for added, hunk and info lines.
    const LineNumbers &oldNumbers() const { return m_old; }
    // The line's number in the new file: absent for deleted, hunk and info lines.
    const LineNumbers &newNumbers() const { return m_new; }
    const QList<DiffBlock> &blocks() const { return m_blocks; }
    // Changed-character ranges by line index, ascending and apart; only
    // deleted and added lines with at least one range have an entry.
    const QHash<int, QList<IntRange>> &highlights() const { return m_highlights; }
    bool noNewlineOld() const { return m_noNewlineOld; }
    bool noNewlineNew() const { return m_noNewlineNew; }

    // The old and new line numbers of every line, following the hunk headers.
    static std::pair<LineNumbers, LineNumbers> numbers(const QList<DiffLine> &lines);

    // The old and new start line of a hunk header ("@@ -12,5 +14,7 @@"), or
    // nothing when the text is not one.
    static std::optional<std::pair<int, int>> parseHunk(QStringView header);

    // The changed blocks of the lines, in line order.
    static QList<DiffBlock> blocks(const QList<DiffLine> &lines, const LineNumbers &old,
                                   const LineNumbers &nu);

    // Whether the old and the new file lack their final newline, read from
    // the "\ No newline at end of file" markers of the raw diff text.
    static std::pair<bool, bool> noNewlineFlags(QStringView diffText);

    // The rows to show: unchanged lines near a block, whole blocks, notes,
    // and folds of at least minFold unchanged lines kept away from the
    // blocks by context lines. A fold whose start is in expanded is open.
    static QList<DiffSegment> segments(const QList<DiffLine> &lines,
                                       const QList<DiffBlock> &blocks, int context,
                                       int minFold, const QSet<int> &expanded);

    // Whether building a document of these lines takes only a few
    // milliseconds (few lines, and little text in the changed ones to
    // compare word by word): small enough to build on the window's thread.
    static bool quickToBuild(const QList<DiffLine> &lines);

    // The side-by-side rows of one block.
    static QList<SidePair> pairs(const DiffBlock &block);

    // One ruler mark per block of the given segments (made for this
    // document), placed among the rows as they are shown.
    QList<MinimapTick> minimap(const QList<DiffSegment> &segments, bool sideBySide) const;

    bool operator==(const DiffDoc &) const = default;

private:
    QString m_path;
    QList<DiffLine> m_lines;
    LineNumbers m_old;
    LineNumbers m_new;
    QList<DiffBlock> m_blocks;
    QHash<int, QList<IntRange>> m_highlights;
    bool m_noNewlineOld = false;
    bool m_noNewlineNew = false;
};

Q_DECLARE_METATYPE(DiffDoc)
