/*
 * Turns one block of a diff document into list rows that hold only line indexes; text, numbers and
 * highlights are looked up in the shared document when a cell asks for them. show() gets the
 * wanted rows from rowsOf() and reconciles them with the present ones by removing, then updating,
 * then inserting. data() picks the half a role belongs to and lineData() reads that line. Rows
 * mean nothing without their document, so m_rows and m_doc must change together, in the order
 * show() keeps.
 */
#include "DiffLinesModel.h"

DiffLinesModel::DiffLinesModel(Layout layout, QObject *parent)
    : QAbstractListModel(parent)
    , m_layout(layout)
{
}

int DiffLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DiffLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    // These are range checks, so they depend on the order of the Role enum: a new role has to go
    // inside its half, in the same place in both.
    if (role >= IndexRole && role <= HighlightsRole)
        return lineData(row.left, role);
    // Shifting maps a right role onto its left twin: RightTextRole is two past RightIndexRole and
    // so becomes TextRole. A unified model falls through to an empty value.
    if (role >= RightIndexRole && role <= RightHighlightsRole && m_layout == Layout::sideBySide)
        return lineData(row.right, role - RightIndexRole + IndexRole);
    return {};
}

QVariant DiffLinesModel::lineData(int line, int role) const
{
    // False for the -1 of an empty half as well as for a null document; the known roles then still
    // return a default of their usual type.
    const bool present = m_doc && line >= 0 && line < m_doc->lines().size();
    switch (role) {
    case IndexRole:
        return present ? line : -1;
    case KindRole:
        return present ? m_doc->lines().at(line).kindText() : QStringLiteral("ctx");
    case TextRole:
        return present ? m_doc->lines().at(line).text : QString();
    case OldNumberRole:
        return present ? m_doc->oldNumbers().at(line).value_or(-1) : -1;
    case NewNumberRole:
        return present ? m_doc->newNumbers().at(line).value_or(-1) : -1;
    case HighlightsRole: {
        QVariantList out;
        if (present) {
            for (const IntRange &r : m_doc->highlights().value(line))
                out << QVariant(QVariantList{r.lower, r.upper});
        }
        return out;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> DiffLinesModel::roleNames() const
{
    if (m_layout == Layout::unified)
        return {{IndexRole, "lineIndex"},         {KindRole, "kind"},           {TextRole, "text"},
                {OldNumberRole, "oldNumber"},     {NewNumberRole, "newNumber"}, {HighlightsRole, "highlights"}};
    return {{IndexRole, "leftIndex"},
            {KindRole, "leftKind"},
            {TextRole, "leftText"},
            {OldNumberRole, "leftOldNumber"},
            {NewNumberRole, "leftNewNumber"},
            {HighlightsRole, "leftHighlights"},
            {RightIndexRole, "rightIndex"},
            {RightKindRole, "rightKind"},
            {RightTextRole, "rightText"},
            {RightOldNumberRole, "rightOldNumber"},
            {RightNewNumberRole, "rightNewNumber"},
            {RightHighlightsRole, "rightHighlights"}};
}

QList<DiffLinesModel::Row> DiffLinesModel::rowsOf(const DiffDoc *doc, int block, Layout layout)
{
    QList<Row> rows;
    if (!doc || block < 0 || block >= doc->blocks().size())
        return rows;
    const DiffBlock &b = doc->blocks().at(block);
    if (layout == Layout::unified) {
        for (int i = b.range.lower; i < b.range.upper; ++i)
            rows.append(Row{i, -1});
        return rows;
    }
    for (const SidePair &pair : DiffDoc::pairs(b))
        rows.append(Row{pair.left.value_or(-1), pair.right.value_or(-1)});
    return rows;
}

void DiffLinesModel::show(std::shared_ptr<const DiffDoc> doc, int block)
{
    QList<Row> next = rowsOf(doc.get(), block, m_layout);
    const bool sameDoc = doc == m_doc;
    // The surplus goes while the rows are still read against the document
    // they came from.
    if (next.size() < m_rows.size()) {
        // Both ends are inclusive: going from five rows to three removes rows 3 to 4.
        beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
    m_doc = std::move(doc);
    const qsizetype kept = m_rows.size();
    qsizetype first = kept;
    qsizetype last = -1;
    for (qsizetype i = 0; i < kept; ++i) {
        // Under another document the same index can stand for different text, so equal rows are
        // skipped only when the document is unchanged.
        if (sameDoc && m_rows[i] == next[i])
            continue;
        m_rows[i] = next[i];
        first = std::min(first, i);
        last = i;
    }
    // One signal spans the first to the last changed row, so changes in rows 1 and 4 refresh 2 and
    // 3 too. Without a change last stays -1 and nothing is emitted.
    if (last >= first)
        Q_EMIT dataChanged(index(int(first)), index(int(last)));
    if (next.size() > kept) {
        beginInsertRows({}, int(kept), int(next.size() - 1));
        m_rows.append(next.mid(kept));
        endInsertRows();
    }
}
