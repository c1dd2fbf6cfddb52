/*
 * Turns a diff document into a flat list of rows and reports changes as narrowly as the case
 * permits. DiffDoc::segments cuts the document into m_all, and shown filters that into m_rows, the
 * list that rowCount, data and the lookups read. Segments hold indexes into m_doc, so rows and
 * document must change together. setDocument resets everything, replaceDocument rewrites rows in
 * place, and setExpanded recuts the same document and swaps only the stretch that differs.
 */
#include "DiffSegmentsModel.h"

namespace {

QString kindName(DiffSegment::Kind kind)
{
    switch (kind) {
    case DiffSegment::Kind::line:
        return QStringLiteral("line");
    case DiffSegment::Kind::block:
        return QStringLiteral("block");
    case DiffSegment::Kind::fold:
        return QStringLiteral("fold");
    case DiffSegment::Kind::note:
        return QStringLiteral("note");
    }
    return {};
}

} // namespace

DiffSegmentsModel::DiffSegmentsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DiffSegmentsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DiffSegmentsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_doc)
        return {};
    const DiffSegment &s = m_rows.at(index.row());
    // For a block, s.index counts blocks, not lines, so using it on lines() would read an
    // unrelated line. Blocks and folds therefore answer with an empty text or -1 in the line
    // roles.
    const bool hasLine = s.kind == DiffSegment::Kind::line || s.kind == DiffSegment::Kind::note;
    switch (role) {
    case Qt::DisplayRole:
    case SegmentIdRole:
        return s.id();
    case KindRole:
        return kindName(s.kind);
    case IndexRole:
        return s.index;
    case CountRole:
        return s.count;
    case PositionRole:
        return index.row();
    case LineKindRole:
        return hasLine ? m_doc->lines().at(s.index).kindText() : QString();
    case TextRole:
        return hasLine ? m_doc->lines().at(s.index).text : QString();
    case OldNumberRole:
        return hasLine ? m_doc->oldNumbers().at(s.index).value_or(-1) : -1;
    case NewNumberRole:
        return hasLine ? m_doc->newNumbers().at(s.index).value_or(-1) : -1;
    default:
        return {};
    }
}

QHash<int, QByteArray> DiffSegmentsModel::roleNames() const
{
    return {{SegmentIdRole, "segmentId"}, {KindRole, "kind"},         {IndexRole, "segmentIndex"},
            {CountRole, "count"},         {PositionRole, "position"}, {LineKindRole, "lineKind"},
            {TextRole, "text"},           {OldNumberRole, "oldNumber"}, {NewNumberRole, "newNumber"}};
}

QList<DiffSegment> DiffSegmentsModel::shown(const QList<DiffSegment> &all, const DiffDoc *doc, bool full)
{
    if (!full || !doc)
        return all;
    QList<DiffSegment> rows;
    rows.reserve(all.size());
    for (const DiffSegment &s : all) {
        // Only hunk headers are dropped, and only for a whole file; other notes keep their row.
        // The dropped segments stay in m_all.
        if (s.kind == DiffSegment::Kind::note && doc->lines().at(s.index).kind == DiffLine::Kind::hunk)
            continue;
        rows.append(s);
    }
    return rows;
}

void DiffSegmentsModel::setDocument(std::shared_ptr<const DiffDoc> doc, bool full, const QSet<int> &expanded)
{
    beginResetModel();
    m_doc = std::move(doc);
    m_full = full;
    m_all = m_doc ? DiffDoc::segments(m_doc->lines(), m_doc->blocks(), context, minFold, expanded)
                  : QList<DiffSegment>();
    m_rows = shown(m_all, m_doc.get(), m_full);
    endResetModel();
}

// With 10 old rows and 7 new ones, rows 7 to 9 are removed first, then the document is swapped and
// rows 0 to 6 are reported as changed. With 10 old and 14 new, the swap comes first, rows 10 to 13
// are inserted, and rows 0 to 9 are reported.
void DiffSegmentsModel::replaceDocument(std::shared_ptr<const DiffDoc> doc, bool full, const QSet<int> &expanded)
{
    if (m_rows.isEmpty() || !doc) {
        setDocument(std::move(doc), full, expanded);
        return;
    }
    QList<DiffSegment> all = DiffDoc::segments(doc->lines(), doc->blocks(), context, minFold, expanded);
    // The rows are read against the document they came from: the surplus of
    // the old list goes while the old document is still in place.
    const qsizetype oldCount = m_rows.size();
    QList<DiffSegment> next = shown(all, doc.get(), full);
    if (next.size() < oldCount) {
        beginRemoveRows({}, int(next.size()), int(oldCount - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
    // The swap must come before the insertion, because a view may read the added rows as soon as
    // endInsertRows runs, and their indexes belong to the new document.
    m_doc = std::move(doc);
    m_full = full;
    m_all = std::move(all);
    const qsizetype kept = m_rows.size();
    if (next.size() > kept) {
        beginInsertRows({}, int(kept), int(next.size() - 1));
        m_rows = std::move(next);
        endInsertRows();
    } else {
        m_rows = std::move(next);
    }
    // kept is the smaller of the two row counts. At zero there is no last row to name, so no
    // signal is sent.
    if (kept > 0)
        Q_EMIT dataChanged(index(0), index(int(kept) - 1));
}

void DiffSegmentsModel::setExpanded(const QSet<int> &expanded)
{
    if (!m_doc)
        return;
    m_all = DiffDoc::segments(m_doc->lines(), m_doc->blocks(), context, minFold, expanded);
    const QList<DiffSegment> next = shown(m_all, m_doc.get(), m_full);
    // Only the rows between the common start and the common end change.
    qsizetype head = 0;
    while (head < m_rows.size() && head < next.size() && m_rows[head] == next[head])
        ++head;
    qsizetype tail = 0;
    // Subtracting head keeps a row from being counted in both the common start and the common end,
    // so neither middle can be negative. Say row 3 of 6 is a fold that opens into 5 lines: head is
    // 3, tail is 2, row 3 is removed and rows 3 to 7 are inserted.
    while (tail < m_rows.size() - head && tail < next.size() - head
           && m_rows[m_rows.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;
    const qsizetype oldMiddle = m_rows.size() - head - tail;
    const qsizetype newMiddle = next.size() - head - tail;
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(head), int(head + oldMiddle - 1));
        m_rows.remove(head, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(head), int(head + newMiddle - 1));
        for (qsizetype i = 0; i < newMiddle; ++i)
            m_rows.insert(head + i, next[head + i]);
        endInsertRows();
    }
    // The rows after the change keep their content but have moved, so only their position is out
    // of date. If as many rows came as went, the positions still hold.
    if (head + newMiddle < m_rows.size() && newMiddle != oldMiddle)
        Q_EMIT dataChanged(index(int(head + newMiddle)), index(int(m_rows.size()) - 1), {PositionRole});
}

void DiffSegmentsModel::clear() { setDocument(nullptr, false, {}); }

int DiffSegmentsModel::rowOfBlock(int block) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].kind == DiffSegment::Kind::block && m_rows[row].index == block)
            return int(row);
    }
    return -1;
}

// A changed line has no row of its own, so it answers with the row of the block whose range
// contains it. Folds are passed over; foldHolding covers lines hidden in them.
int DiffSegmentsModel::rowOfLine(int line) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const DiffSegment &seg = m_rows[row];
        switch (seg.kind) {
        case DiffSegment::Kind::line:
        case DiffSegment::Kind::note:
            if (seg.index == line)
                return int(row);
            break;
        case DiffSegment::Kind::block:
            if (m_doc && seg.index < m_doc->blocks().size() && m_doc->blocks()[seg.index].range.contains(line))
                return int(row);
            break;
        case DiffSegment::Kind::fold:
            break;
        }
    }
    return -1;
}

std::optional<int> DiffSegmentsModel::foldHolding(int line) const
{
    for (const DiffSegment &seg : m_rows)
        if (seg.kind == DiffSegment::Kind::fold && line >= seg.start() && line < seg.start() + seg.count)
            return seg.start();
    return std::nullopt;
}
