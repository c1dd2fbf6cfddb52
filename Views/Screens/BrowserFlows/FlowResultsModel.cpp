/*
 * Keeps a copy of one task's results from FlowRunState and offers it as a flat list. A new task id
 * or a resultsChanged signal for that task leads to refresh(), which copies the rows and sets the
 * shown flag. The rows and the flag are separate on purpose: rows stay when the results are gone,
 * so failures() and the summary keep describing them until new results or another task arrive.
 */
#include "FlowResultsModel.h"

#include "BrowserTools/FlowRunState.h"
#include "Foundation/IdText.h"

FlowResultsModel::FlowResultsModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_runs(FlowRunState::shared())
{
    if (m_runs) {
        // The shared state signals for every task, so other tasks' results are filtered out here.
        connect(m_runs, &FlowRunState::resultsChanged, this, [this](const QUuid &task) {
            if (task == m_task)
                refresh();
        });
    }
}

int FlowResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FlowResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The check above matters because at() asserts on a row outside the list.
    const FlowResult &row = m_rows.at(index.row());
    switch (role) {
    case NameRole: return row.name;
    case PassedRole: return row.passed;
    case MessageRole: return row.message;
    case SymbolRole: return row.passed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.octagon.fill");
    default: return {};
    }
}

QHash<int, QByteArray> FlowResultsModel::roleNames() const
{
    return {{NameRole, "name"}, {PassedRole, "passed"}, {MessageRole, "message"}, {SymbolRole, "symbol"}};
}

QString FlowResultsModel::taskId() const
{
    return m_task.isNull() ? QString() : IdText::of(m_task);
}

void FlowResultsModel::setTaskId(const QString &id)
{
    const QUuid task = IdText::from(id);
    if (task == m_task)
        return;
    m_task = task;
    beginResetModel();
    // refresh() keeps the old rows when it finds no results, so without this clearing the previous
    // task's rows would stay under the new id.
    m_rows.clear();
    endResetModel();
    Q_EMIT taskIdChanged();
    refresh();
}

int FlowResultsModel::failures() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const FlowResult &r) { return !r.passed; }));
}

QString FlowResultsModel::summary(int failures)
{
    // With 2 failures this gives "2 falhou"; with 0, which includes an empty list, "tudo passou".
    return failures > 0 ? QStringLiteral("%1 falhou").arg(failures) : QStringLiteral("tudo passou");
}

void FlowResultsModel::refresh()
{
    // No value means no results are held, which differs from an empty list: an empty list still
    // sets the shown flag.
    const std::optional<QList<FlowResult>> found = m_runs ? m_runs->resultsOf(m_task) : std::nullopt;
    // Closed results keep their rows while the panel leaves; new ones
    // replace them.
    if (found && *found != m_rows) {
        beginResetModel();
        m_rows = *found;
        endResetModel();
    }
    m_shown = found.has_value();
    // Sent even when the rows are equal, because the shown flag may have changed alone.
    Q_EMIT changed();
}

void FlowResultsModel::close()
{
    // Only the shared state is asked to drop the results. The rows and the shown flag here stay as
    // they are until refresh() runs.
    if (m_runs && !m_task.isNull())
        m_runs->clearResults(m_task);
}
