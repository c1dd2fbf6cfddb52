/*
 * Lists leftover copies with a tick and a size each, and deletes the ticked ones. readList() fills
 * the rows at once, while measureJob() brings the sizes in later, one by one, through a single
 * queue. Each reading raises m_generation, which makes measurements started for an older list
 * stop. deleteJob() waits for the cleanup, reads the list again to learn what is still there, and
 * then measures anew.
 */
#include "CleanupModel.h"

#include "Foundation/Paths.h"
#include "Store/Navigation.h"
#include "Store/SerialQueue.h"
#include "Store/StoreParts.h"

#include <QLocale>

namespace {

// One measurement at a time for the whole application: du walks whole
// folders, and a sheet opened again must not start a second walk beside
// the first.
SerialQueue &measureQueue()
{
    static SerialQueue queue(QStringLiteral("varnel-sizes"));
    return queue;
}

// A row's identity is its path.
QUuid identity(const Leftover &item)
{
    // The namespace must stay fixed: a version 5 UUID is computed from it and the path, so the
    // same path gives the same identity at each reading and syncRows() can match old rows with
    // new.
    static const QUuid space = QUuid::fromString(QStringLiteral("{0b6f3a2c-9d41-4e57-8a1e-3c5d7f9b2e60}"));
    return QUuid::createUuidV5(space, item.path);
}

} // namespace

CleanupModel::CleanupModel(QObject *parent)
    : CleanupModel(StoreParts::shared(), &Cleanup::size, parent)
{
}

CleanupModel::CleanupModel(const StoreParts &store, Measure measure, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
    , m_measure(std::move(measure))
{
}

int CleanupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CleanupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Leftover &item = m_items[index.row()];
    switch (role) {
    case PathRole: return item.path;
    case TitleRole: return item.title;
    case SizeTextRole: return item.kilobytes ? sizeText(*item.kilobytes) : QStringLiteral("…");
    case CheckedRole: return m_selected.contains(item.path);
    }
    return {};
}

QHash<int, QByteArray> CleanupModel::roleNames() const
{
    return {{PathRole, "path"}, {TitleRole, "title"}, {SizeTextRole, "sizeText"}, {CheckedRole, "ticked"}};
}

void CleanupModel::setBranches(bool value)
{
    if (m_branches == value)
        return;
    m_branches = value;
    Q_EMIT changed();
}

QString CleanupModel::totalText() const
{
    return m_total ? QStringLiteral("Cópias no disco: ") + sizeText(*m_total) : QString();
}

QString CleanupModel::sizeText(qint64 kilobytes)
{
    static const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    // The count is in units of 1024 bytes, but the SI format divides by 1000: 1500 becomes 1536000
    // bytes and shows as "1,5 MB".
    return portuguese.formattedDataSize(kilobytes * 1024, 1, QLocale::DataSizeSIFormat);
}

QString CleanupModel::deleteLabel(int count)
{
    return QStringLiteral("Apagar ") + QString::number(count) + QStringLiteral(" cópia")
        + (count == 1 ? QString() : QStringLiteral("s"));
}

QString CleanupModel::failureText(const QStringList &titles)
{
    if (titles.isEmpty())
        return {};
    const QString head = titles.size() == 1 ? QStringLiteral("Não deu pra apagar a cópia ")
                                            : QStringLiteral("Não deu pra apagar as cópias ");
    return head + titles.join(QStringLiteral(", "))
        + QStringLiteral(". O que havia nelas não pôde ser guardado antes, ou a pasta fica fora da pasta de "
                         "cópias do Varnel. Confira a pasta e tente de novo.");
}

void CleanupModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT changed();
}

void CleanupModel::reload()
{
    readList();
    // Called after readList(), so that it gets the raised generation; with the earlier one it
    // would stop at its first check. The task is not awaited: it goes on from the event loop.
    measureJob(m_generation);
}

void CleanupModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_items.size())
        return;
    const QString path = m_items[row].path;
    if (checked == m_selected.contains(path))
        return;
    if (checked)
        m_selected.insert(path);
    else
        m_selected.remove(path);
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {CheckedRole});
    Q_EMIT changed();
}

void CleanupModel::deleteSelected()
{
    if (!canDelete())
        return;
    // Copied by value, since the list is read again while deleteJob() still needs what was chosen.
    QList<Leftover> chosen;
    for (const Leftover &item : std::as_const(m_items))
        if (m_selected.contains(item.path))
            chosen.append(item);
    m_working = true;
    m_error.clear();
    Q_EMIT changed();
    deleteJob(chosen);
}

void CleanupModel::close()
{
    if (m_store)
        m_store.navigation->setShowingCleanup(false);
}

void CleanupModel::readList()
{
    // A measurement still on its way belongs to the old list.
    ++m_generation;
    if (!m_store)
        return;
    setLoading(true);
    // Rows that stay keep their place on screen; every row is ticked again.
    const QList<Leftover> next = Cleanup::leftovers(*m_store.store());
    m_selected.clear();
    for (const Leftover &item : next)
        m_selected.insert(item.path);
    syncRows(m_items, next, identity);
    // The ticks live in m_selected, outside the items that syncRows() compares, so rows that
    // stayed must be told about them separately.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {CheckedRole});
    setLoading(false);
    Q_EMIT changed();
}

QCoro::Task<void> CleanupModel::measureJob(int generation)
{
    // The model can be destroyed, or its list read again, during any wait. Hence both checks after
    // each co_await, before a member is touched.
    QPointer<CleanupModel> self(this);
    if (!m_store)
        co_return;
    // The jobs capture their own copies of the function and the path, so they do not need the
    // model to be alive while they run.
    const Measure measure = m_measure;
    const QString root = Paths::worktrees();
    auto measureRoot = [measure, root] { return measure(root); };
    const std::optional<qint64> total = co_await measureQueue().run(measureRoot);
    if (!self || generation != m_generation)
        co_return;
    m_total = total;
    Q_EMIT changed();

    // The paths are taken beforehand because the loop writes into m_items as it goes. Each size is
    // then matched to its row by path, not by a remembered position.
    QStringList paths;
    for (const Leftover &item : std::as_const(m_items))
        paths.append(item.path);
    for (const QString &path : std::as_const(paths)) {
        auto measurePath = [measure, path] { return measure(path); };
        const std::optional<qint64> kilobytes = co_await measureQueue().run(measurePath);
        if (!self || generation != m_generation)
            co_return;
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            if (m_items[row].path != path)
                continue;
            m_items[row].kilobytes = kilobytes;
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at, {SizeTextRole});
            break;
        }
    }
}

QCoro::Task<void> CleanupModel::deleteJob(QList<Leftover> chosen)
{
    QPointer<CleanupModel> self(this);
    // A local copy keeps the store parts at hand in the coroutine even if the model goes away
    // during the cleanup.
    StoreParts store = m_store;
    if (!store)
        co_return;
    co_await Cleanup::cleanUp(store.store(), chosen, m_branches);
    if (!self)
        co_return;
    m_working = false;
    Q_EMIT changed();
    readList();
    // Failure is read from the result: a chosen path that is still in the fresh list was not
    // deleted. If two of three are gone, the third's title makes the message; if none is left,
    // failureText() gives an empty string and the error stays clear.
    QStringList left;
    for (const Leftover &gone : std::as_const(chosen)) {
        for (const Leftover &item : std::as_const(m_items)) {
            if (item.path == gone.path) {
                left.append(item.title);
                break;
            }
        }
    }
    m_error = failureText(left);
    Q_EMIT changed();
    co_await measureJob(m_generation);
}
