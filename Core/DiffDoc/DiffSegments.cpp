/*
 * Turns a diff's flat line list into what the view draws. segments() walks the lines once and
 * emits block, note, line and fold segments in line order; pairs() lays one block out in facing
 * rows; minimap() measures a segment list against the document's own blocks, so the two should
 * belong together. The hash functions read the same fields that the types' equality compares.
 */
#include "DiffDoc/DiffSegments.h"

#include "DiffDoc/DiffDoc.h"

#include <QHash>

namespace {

bool isChange(const DiffLine &line)
{
    return line.kind == DiffLine::Kind::add || line.kind == DiffLine::Kind::del;
}

} // namespace

QString DiffSegment::id() const
{
    char16_t letter = u'l';
    switch (kind) {
    case Kind::line: letter = u'l'; break;
    case Kind::block: letter = u'b'; break;
    case Kind::fold: letter = u'f'; break;
    case Kind::note: letter = u'n'; break;
    }
    return QChar(letter) + QString::number(index);
}

size_t qHash(const DiffSegment &segment, size_t seed)
{
    return qHashMulti(seed, int(segment.kind), segment.index, segment.count);
}

size_t qHash(const SidePair &pair, size_t seed)
{
    // An absent side hashes as -1, and the has_value flags keep it apart from a side that really
    // holds -1.
    return qHashMulti(seed, pair.left.value_or(-1), pair.right.value_or(-1),
                      pair.left.has_value(), pair.right.has_value());
}

size_t qHash(const MinimapTick &tick, size_t seed)
{
    return qHashMulti(seed, tick.block, tick.position, tick.length, tick.added, tick.deleted);
}

QList<DiffSegment> DiffDoc::segments(const QList<DiffLine> &lines, const QList<DiffBlock> &blocks,
                                     int context, int minFold, const QSet<int> &expanded)
{
    // Keyed by a block's first line, so the walk finds a block only when it lands exactly on that
    // line.
    QHash<int, int> blockAt;
    blockAt.reserve(blocks.size());
    for (const DiffBlock &block : blocks)
        blockAt.insert(block.range.lower, block.index);

    QList<DiffSegment> result;
    const int count = int(lines.size());
    int i = 0;
    while (i < count) {
        if (const auto found = blockAt.constFind(i); found != blockAt.cend()) {
            result.append(DiffSegment::block(found.value()));
            const int blockIndex = found.value();
            const int end = blockIndex >= 0 && blockIndex < blocks.size()
                ? blocks[blockIndex].range.upper
                : i + 1;
            // A block never ends before it starts; step on at least one line.
            i = std::max(end, i + 1);
            continue;
        }
        switch (lines[i].kind) {
        case DiffLine::Kind::hunk:
        case DiffLine::Kind::info:
            result.append(DiffSegment::note(i));
            ++i;
            continue;
        // Changed lines are drawn by their block; one met outside a block yields no segment.
        case DiffLine::Kind::add:
        case DiffLine::Kind::del:
            ++i;
            continue;
        case DiffLine::Kind::ctx:
            break;
        }

        int e = i + 1;
        while (e < count && lines[e].kind == DiffLine::Kind::ctx)
            ++e;
        // Context is kept only on a side that touches a change: at either end of the document, or
        // beside a hunk or info line, it is 0.
        const int lead = i > 0 && isChange(lines[i - 1]) ? context : 0;
        const int trail = e < count && isChange(lines[e]) ? context : 0;
        const int hidden = (e - i) - lead - trail;
        // expanded holds first-hidden-line indexes, the same number as the fold's start(), so
        // adding that number opens the fold.
        if (hidden < minFold || expanded.contains(i + lead)) {
            for (int k = i; k < e; ++k)
                result.append(DiffSegment::line(k));
        } else {
            for (int k = i; k < i + lead; ++k)
                result.append(DiffSegment::line(k));
            result.append(DiffSegment::fold(i + lead, hidden));
            for (int k = e - trail; k < e; ++k)
                result.append(DiffSegment::line(k));
        }
        i = e;
    }
    return result;
}

QList<SidePair> DiffDoc::pairs(const DiffBlock &block)
{
    // The longer side sets the row count: three deletions and one addition give one full pair,
    // then two with no right side.
    const qsizetype rows = std::max(block.dels.size(), block.adds.size());
    QList<SidePair> result;
    result.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) {
        SidePair pair;
        if (i < block.dels.size())
            pair.left = block.dels[i];
        if (i < block.adds.size())
            pair.right = block.adds[i];
        result.append(pair);
    }
    return result;
}

QList<MinimapTick> DiffDoc::minimap(const QList<DiffSegment> &segments, bool sideBySide) const
{
    // A block segment that names no block of this document (segments made
    // for another document) takes no rows and gets no mark.
    auto blockOf = [this](const DiffSegment &segment) -> const DiffBlock * {
        if (segment.kind != DiffSegment::Kind::block || segment.index < 0
            || segment.index >= m_blocks.size())
            return nullptr;
        return &m_blocks[segment.index];
    };
    auto rowsOf = [&](const DiffSegment &segment) -> long long {
        if (segment.kind != DiffSegment::Kind::block)
            return 1;
        const DiffBlock *block = blockOf(segment);
        if (!block)
            return 0;
        return sideBySide ? std::max(block->dels.size(), block->adds.size())
                          : block->dels.size() + block->adds.size();
    };

    long long total = 0;
    for (const DiffSegment &segment : segments)
        total += rowsOf(segment);
    QList<MinimapTick> ticks;
    if (total == 0)
        return ticks;
    // A line, a block of 2 deletions and 3 additions, and a line make 7 stacked rows, so the tick
    // is at 1/7 with length 5/7; side by side they make 5 rows, giving 1/5 and 3/5.
    long long before = 0;
    for (const DiffSegment &segment : segments) {
        const long long rows = rowsOf(segment);
        if (const DiffBlock *block = blockOf(segment)) {
            ticks.append(MinimapTick{block->index, double(before) / double(total),
                                     double(rows) / double(total), int(block->adds.size()),
                                     int(block->dels.size())});
        }
        before += rows;
    }
    return ticks;
}
