/*
 * Copies one file's diff into a column and feeds its lines to a child list model.
 * CompareColumn::show() is the single entry: it replaces caption, empty text, diff and pending
 * flag together, updates the rows, then signals once if anything differed.
 */
#include "CompareColumn.h"

#include "CompareTexts.h"

int CompareLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CompareLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DiffLine &line = m_lines.at(index.row());
    switch (role) {
    case NumberRole: return index.row();
    case KindRole: return line.kindText();
    case TextRole: return line.text;
    case LineRole: return QVariantMap{{QStringLiteral("kind"), line.kindText()}, {QStringLiteral("text"), line.text}};
    default: return {};
    }
}

QHash<int, QByteArray> CompareLinesModel::roleNames() const
{
    return {{NumberRole, "number"}, {KindRole, "kind"}, {TextRole, "text"}, {LineRole, "line"}};
}

void CompareLinesModel::show(const QList<DiffLine> &lines)
{
    // A reset makes views rebuild their rows, so equal lines leave the model alone.
    if (lines == m_lines)
        return;
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

CompareColumn::CompareColumn(QObject *parent)
    : QObject(parent)
    , m_lines(new CompareLinesModel(this))
{
}

QString CompareColumn::addedText() const
{
    return m_diff ? CompareTexts::plus(m_diff->added) : QString();
}

QString CompareColumn::deletedText() const
{
    return m_diff ? CompareTexts::minus(m_diff->deleted) : QString();
}

void CompareColumn::show(const QString &caption, const FileDiff *diff, const QString &empty, bool pending)
{
    // The diff is copied, so the caller's pointer need only be valid during this call.
    std::optional<FileDiff> next = diff ? std::optional<FileDiff>(*diff) : std::nullopt;
    // Pending is meaningful only with a file: a null diff with pending true is stored as false,
    // and the empty text applies.
    pending = pending && next.has_value();
    // Compared before the members are overwritten and before `next` is moved from.
    const bool same = caption == m_caption && empty == m_empty && next == m_diff && pending == m_pending;
    m_pending = pending;
    m_caption = caption;
    m_empty = empty;
    m_diff = std::move(next);
    // The rows are replaced before changed() goes out, so its handlers find lines that match the
    // new diff.
    m_lines->show(m_diff ? m_diff->lines : QList<DiffLine>{});
    if (!same)
        Q_EMIT changed();
}
