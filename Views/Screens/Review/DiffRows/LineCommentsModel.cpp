/*
 * Keeps the stored comments of one diff line as list rows and lets the user add or remove them.
 * Each input setter stores its value, emits inputChanged and, except for the kind, calls sync,
 * which reads the task's comments from the shared store and keeps those that match. The store's
 * diffCommentsChanged signal runs the same sync, so add and remove write to the store and leave
 * the rows alone. While QML is still setting the inputs, sync does nothing until
 * componentComplete.
 */
#include "LineCommentsModel.h"

#include "DiffActions/DiffComments.h"
#include "Foundation/IdText.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

LineCommentsModel::LineCommentsModel(QObject *parent) : QAbstractListModel(parent)
{
    // Without a store there is nothing to follow; sync then finds no comments and leaves the rows
    // empty.
    if (const StoreParts &store = StoreParts::shared())
        connect(store.live, &LiveState::diffCommentsChanged, this, &LineCommentsModel::sync);
}

bool LineCommentsModel::matches(const QString &file, int number, const QString &code, const QString &commentFile,
                                std::optional<int> commentLine, const QString &commentCode)
{
    // A comment without a line never matches, nor does a diff line without a number, so two
    // missing numbers do not pair up.
    if (number < 0 || !commentLine)
        return false;
    // Old and new numbers overlap (deleted line 11 and added line 11 are
    // different lines); the line's text tells them apart.
    return commentFile == file && *commentLine == number && commentCode == code;
}

QString LineCommentsModel::headerText(const QString &file, int number, const QString &side)
{
    if (number < 0)
        return file;
    QString out = file + QLatin1Char(':') + QString::number(number);
    if (side == QLatin1String("old"))
        out += QStringLiteral(" (antes)");
    return out;
}

bool LineCommentsModel::commentableLine(const QString &kind, int number)
{
    if (number < 0)
        return false;
    return kind == QLatin1String("add") || kind == QLatin1String("del") || kind == QLatin1String("ctx");
}

QString LineCommentsModel::remark(const QString &text)
{
    return text.trimmed();
}

void LineCommentsModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    Q_EMIT inputChanged();
    sync();
}

void LineCommentsModel::setFile(const QString &file)
{
    if (file == m_file)
        return;
    m_file = file;
    Q_EMIT inputChanged();
    sync();
}

void LineCommentsModel::setNumber(int number)
{
    if (number == m_number)
        return;
    m_number = number;
    Q_EMIT inputChanged();
    sync();
}

void LineCommentsModel::setNumberSide(const QString &side)
{
    if (side == m_side)
        return;
    m_side = side;
    Q_EMIT inputChanged();
    sync();
}

void LineCommentsModel::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // No sync here: matches does not look at the kind, which decides whether the line is
    // commentable.
    Q_EMIT inputChanged();
}

void LineCommentsModel::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT inputChanged();
    sync();
}

int LineCommentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LineCommentsModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row is within m_rows, so at() below cannot go out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case CommentIdRole:
        return row.id;
    case TextRole:
    case Qt::DisplayRole:
        return row.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> LineCommentsModel::roleNames() const
{
    return {{CommentIdRole, "commentId"}, {TextRole, "text"}};
}

bool LineCommentsModel::canAdd(const QString &text) const
{
    return commentable() && !remark(text).isEmpty();
}

bool LineCommentsModel::add(const QString &text)
{
    const StoreParts &store = StoreParts::shared();
    const QUuid task = IdText::from(m_taskId);
    // A task id that gives no UUID stops the write, as does a blank remark or a line that takes no
    // comments, even if the caller skipped canAdd.
    if (!store || task.isNull() || !canAdd(text))
        return false;
    DiffComments::addDiffComment(*store.store(), DiffComments::make(m_file, m_number, m_code, remark(text)), task);
    return true;
}

void LineCommentsModel::remove(const QString &commentId)
{
    const StoreParts &store = StoreParts::shared();
    const QUuid task = IdText::from(m_taskId);
    if (!store || task.isNull())
        return;
    DiffComments::removeDiffComment(*store.store(), IdText::from(commentId), task);
}

void LineCommentsModel::componentComplete()
{
    m_complete = true;
    sync();
}

void LineCommentsModel::sync()
{
    if (!m_complete)
        return;
    QList<Row> next;
    const StoreParts &store = StoreParts::shared();
    const QUuid task = IdText::from(m_taskId);
    if (store && !task.isNull()) {
        for (const DiffComment &c : DiffComments::comments(*store.store(), task))
            if (matches(m_file, m_number, m_code, c.file, c.line, c.code))
                next << Row{c.idText(), c.text};
    }
    if (next == m_rows)
        return;
    const qsizetype before = m_rows.size();
    // Comments come and go one at a time: keep the rows that stay.
    int i = 0;
    // Finds the first row that differs; the rows from there on are removed and inserted anew. With
    // A, B, C shown and B removed, i stops at 1, rows 1 to 2 go, and C comes back as row 1.
    while (i < m_rows.size() && i < next.size() && m_rows.at(i) == next.at(i))
        ++i;
    if (i < m_rows.size()) {
        beginRemoveRows({}, i, int(m_rows.size()) - 1);
        m_rows.resize(i);
        endRemoveRows();
    }
    if (i < next.size()) {
        beginInsertRows({}, i, int(next.size()) - 1);
        // The first i entries are equal in both lists, so taking the whole list only adds the
        // announced rows.
        m_rows = next;
        endInsertRows();
    }
    // A changed text with the same number of rows does not notify count.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}
