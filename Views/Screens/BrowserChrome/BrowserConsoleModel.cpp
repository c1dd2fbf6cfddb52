/*
 * Shows a tab's console as list rows, using a copy of its lines in m_rows. follow() replaces the
 * copy when the tab changes, and sync() compares it with the tab's lines at each consoleChanged,
 * turning the difference into row removals and insertions where it can. The error count is read
 * from the tab and not from the rows. Clearing goes through the tab and sending through the note
 * sender, so neither edits m_rows directly.
 */
#include "BrowserConsoleModel.h"

#include "Browser/BrowserTab.h"
#include "Browser/BrowserNotes.h"

BrowserConsoleModel::BrowserConsoleModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(m_shown, &ShownTab::tabChanged, this, &BrowserConsoleModel::follow);
}

void BrowserConsoleModel::setTabId(const QString &id)
{
    if (m_shown->setTabIdText(id))
        Q_EMIT tabIdChanged();
}

void BrowserConsoleModel::setTaskId(const QString &id)
{
    if (m_shown->setTaskIdText(id)) {
        Q_EMIT taskIdChanged();
        // The counts are the same, but canSend depends on the task and shares their signal.
        Q_EMIT countsChanged();
    }
}

void BrowserConsoleModel::follow()
{
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_shown->tab();
    // Another tab: its lines replace these at once.
    beginResetModel();
    // A copy, so that the row count a view sees changes only between the begin and end calls.
    m_rows = m_watched ? m_watched->console() : QList<ConsoleLine>();
    endResetModel();
    if (m_watched)
        connect(m_watched, &BrowserTab::consoleChanged, this, &BrowserConsoleModel::sync);
    Q_EMIT countsChanged();
}

void BrowserConsoleModel::sync()
{
    const QList<ConsoleLine> lines = m_watched ? m_watched->console() : QList<ConsoleLine>();
    const qsizetype before = m_rows.size();
    bool appended = false;
    // The tab only appends lines and drops the oldest ones; anything else
    // (a clear, a new page) starts the list again.
    qsizetype dropped = 0;
    // Looks for the tab's oldest line among the rows; the rows before it were dropped by the tab.
    // If it is not found, `dropped` reaches the row count and the list is reset below.
    if (!lines.isEmpty()) {
        while (dropped < m_rows.size() && m_rows.at(dropped).id != lines.first().id)
            ++dropped;
    }
    const qsizetype kept = m_rows.size() - dropped;
    // `kept` may not exceed the new lines, or the loop would read past their end. For rows A B C
    // and lines B C D, dropped is 1, kept is 2, and B and C match by id.
    bool prefix = !lines.isEmpty() && dropped < m_rows.size() && kept <= lines.size();
    for (qsizetype i = 0; prefix && i < kept; ++i)
        prefix = m_rows.at(dropped + i).id == lines.at(i).id;
    if (!prefix) {
        beginResetModel();
        m_rows = lines;
        endResetModel();
    } else {
        // The removal comes first, so the insertion counts from the rows left: in that example row
        // 0 goes, then D enters as row 2. The last row given to the begin calls is inclusive.
        if (dropped > 0) {
            beginRemoveRows({}, 0, int(dropped) - 1);
            m_rows.remove(0, dropped);
            endRemoveRows();
        }
        if (lines.size() > kept) {
            beginInsertRows({}, int(kept), int(lines.size()) - 1);
            m_rows.append(lines.mid(kept));
            endInsertRows();
            appended = true;
        }
    }
    Q_EMIT countsChanged();
    // At the tab's limit a new line drops the oldest: the count stays, and
    // the newest line is still followed.
    if ((m_rows.size() != before || appended) && !m_rows.isEmpty())
        Q_EMIT grew();
}

int BrowserConsoleModel::errorCount() const
{
    return m_watched ? m_watched->errorCount() : 0;
}

QString BrowserConsoleModel::errorText() const
{
    const int count = errorCount();
    if (count < 1)
        return {};
    return QString::number(count) + (count == 1 ? QStringLiteral(" erro") : QStringLiteral(" erros"));
}

bool BrowserConsoleModel::canSend() const
{
    // The same conditions guard sendErrors(), so the two should change together.
    return m_shown->task().has_value() && errorCount() >= 1;
}

QString BrowserConsoleModel::kind(const QString &level)
{
    if (level == QLatin1String("error"))
        return QStringLiteral("error");
    if (level == QLatin1String("warn"))
        return QStringLiteral("warn");
    return QStringLiteral("other");
}

QString BrowserConsoleModel::symbol(const QString &level)
{
    if (level == QLatin1String("error"))
        return QStringLiteral("xmark.octagon.fill");
    if (level == QLatin1String("warn"))
        return QStringLiteral("exclamationmark.triangle.fill");
    return QStringLiteral("chevron.right");
}

int BrowserConsoleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BrowserConsoleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConsoleLine &line = m_rows.at(index.row());
    switch (role) {
    case LineIdRole:
        return line.id.toString(QUuid::WithoutBraces);
    case LevelRole:
        return line.level;
    case TextRole:
        return line.text;
    case SymbolRole:
        return symbol(line.level);
    case KindRole:
        return kind(line.level);
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowserConsoleModel::roleNames() const
{
    return {{LineIdRole, "lineId"}, {LevelRole, "level"}, {TextRole, "text"}, {SymbolRole, "symbol"}, {KindRole, "kind"}};
}

void BrowserConsoleModel::clear()
{
    // The rows are left alone here; they follow when the tab's consoleChanged brings sync().
    if (m_watched)
        m_watched->clearConsole();
}

void BrowserConsoleModel::sendErrors()
{
    const std::optional<QUuid> task = m_shown->task();
    // Checked again because this can be called from QML whatever canSend says.
    if (!m_watched || !task || errorCount() < 1)
        return;
    // The errors are gathered when the send runs; the lines stay.
    BrowserNotes::current().sendConsoleErrors(m_watched, *task);
}
