/*
 * Shows the store's routines as list rows for QML and carries the row actions back to the store.
 * What the rows show is built in sync(), which reads the catalog and the clock, makes a fresh list
 * and hands it to syncRows(). Actions arrive with a row number, which idAt() turns into a routine
 * id. A pending delete is held as an id in m_confirming, not as a row, so it stays with its
 * routine when rows move. Without a store the list stays empty and the actions do nothing.
 */
#include "RoutinesModel.h"

#include "Attention/HookEvents.h"
#include "Lifecycle/Schedules.h"
#include "Model/ScheduledLine.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

RoutinesModel::RoutinesModel()
    : RoutinesModel(StoreParts::shared())
{
}

RoutinesModel::RoutinesModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        connect(store.catalog, &Catalog::scheduledChanged, this, &RoutinesModel::sync);
        connect(store.catalog, &Catalog::projectsChanged, this, &RoutinesModel::sync);
    }
    sync();
}

int RoutinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RoutinesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows[index.row()];
    const ScheduledRequest &r = row.request;
    switch (role) {
    case IdRole: return idText(r.id);
    case TitleRole: return HookEvents::title(r.prompt);
    case DetailRole: return detailLine(r, row.projectName);
    case StatusRole: return row.status;
    case SymbolRole: return symbolOf(r);
    case PausedRole: return r.isPaused();
    case PromptRole: return r.prompt;
    case PauseSymbolRole: return r.isPaused() ? QStringLiteral("playpause") : QStringLiteral("pause");
    case PauseHelpRole: return r.isPaused() ? QStringLiteral("Retomar") : QStringLiteral("Pausar");
    case ConfirmingRole: return row.confirming;
    }
    return {};
}

QHash<int, QByteArray> RoutinesModel::roleNames() const
{
    return {{IdRole, "routineId"},       {TitleRole, "title"},          {DetailRole, "detail"},
            {StatusRole, "status"},      {SymbolRole, "symbol"},        {PausedRole, "paused"},
            {PromptRole, "prompt"},      {PauseSymbolRole, "pauseSymbol"}, {PauseHelpRole, "pauseHelp"},
            {ConfirmingRole, "confirming"}};
}

void RoutinesModel::setZone(const QTimeZone &zone)
{
    m_zone = zone;
    sync();
}

QString RoutinesModel::detailLine(const ScheduledRequest &request, const QString &projectName)
{
    QStringList parts;
    // Empty parts are left out before joining, so the separator appears only between two texts:
    // project "Loja" without a rule gives just "Loja".
    if (!projectName.isEmpty())
        parts.append(projectName);
    if (request.repeatRule)
        parts.append(request.repeatRule->label());
    return parts.join(QStringLiteral(" · "));
}

QString RoutinesModel::symbolOf(const ScheduledRequest &request)
{
    // Paused is tested first, so a paused routine that uses Maestro still shows the pause symbol.
    if (request.isPaused())
        return QStringLiteral("pause.circle");
    return request.useMaestro ? QStringLiteral("wand.and.stars") : QStringLiteral("repeat");
}

void RoutinesModel::sync()
{
    QList<Row> next;
    if (m_store) {
        // Read once, so all rows tell their times from the same moment.
        const QDateTime now = m_store.clock->now();
        for (const ScheduledRequest &r : Schedules::routines(m_store.catalog->scheduled())) {
            Row row;
            row.request = r;
            if (const std::optional<Project> p = m_store.catalog->project(r.projectID))
                row.projectName = p->name;
            row.status = ScheduledLine::routineStatus(r, now, m_zone);
            // The mark is worked out again from the id on each pass, which is how it follows a
            // routine to another row.
            row.confirming = m_confirming && *m_confirming == r.id;
            next.append(row);
        }
    }
    // A routine that went (deleted elsewhere) takes its question with it.
    if (m_confirming && std::none_of(next.cbegin(), next.cend(), [&](const Row &r) { return r.confirming; })) {
        m_confirming.reset();
        Q_EMIT questionChanged();
    }
    // Taken before syncRows() alters m_rows. changed() serves only count and empty, so going from
    // 3 rows to 2 emits it, while an edit inside a row does not.
    const int before = int(m_rows.size());
    syncRows(m_rows, next, [](const Row &r) { return r.request.id; });
    if (before != m_rows.size())
        Q_EMIT changed();
}

std::optional<QUuid> RoutinesModel::idAt(int row) const
{
    // A row of -1 or one past the end gives no id, and the callers then do nothing.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row].request.id;
}

bool RoutinesModel::runNow(int row)
{
    const std::optional<QUuid> id = idAt(row);
    return id && m_store && Schedules::runScheduleNow(*m_store.store(), *id);
}

void RoutinesModel::togglePaused(int row)
{
    // The new state is the opposite of what the row showed at the last sync().
    if (const std::optional<QUuid> id = idAt(row); id && m_store)
        Schedules::setRoutinePaused(*m_store.store(), *id, !m_rows[row].request.isPaused());
}

void RoutinesModel::askDelete(int row)
{
    if (const std::optional<QUuid> id = idAt(row)) {
        m_confirming = *id;
        // Nothing in the catalog changed, so the row's mark has to be refreshed by hand. It comes
        // before the signal so that question() already reads the current rows.
        sync();
        Q_EMIT questionChanged();
    }
}

QString RoutinesModel::question() const
{
    if (!m_confirming)
        return {};
    for (const Row &row : m_rows)
        if (row.request.id == *m_confirming)
            return QStringLiteral("Apagar a rotina \u201c") + HookEvents::title(row.request.prompt)
                + QStringLiteral("\u201d?");
    return {};
}

void RoutinesModel::confirmAsked()
{
    if (!m_confirming || !m_store)
        return;
    // Copied because the reset on the next line destroys the held id. Dropping the mark before
    // cancelling also means that a sync() set off by the removal finds no question left to drop
    // and does not announce it twice.
    const QUuid id = *m_confirming;
    m_confirming.reset();
    Q_EMIT questionChanged();
    Schedules::cancelSchedule(*m_store.store(), id);
}

void RoutinesModel::confirmDelete(int row)
{
    const std::optional<QUuid> id = idAt(row);
    // Compares ids, not rows: if row 2 was asked about and another routine has since moved into
    // row 2, nothing is removed.
    if (!id || !m_store || m_confirming != id)
        return;
    m_confirming.reset();
    Q_EMIT questionChanged();
    Schedules::cancelSchedule(*m_store.store(), *id);
}

void RoutinesModel::cancelDelete()
{
    // After an answer was taken the mark is already gone, so the late call queued by
    // questionClosed() ends here.
    if (!m_confirming)
        return;
    m_confirming.reset();
    sync();
    Q_EMIT questionChanged();
}

void RoutinesModel::questionClosed()
{
    // Queued so that it runs on a later pass of the event loop. A direct call would clear
    // m_confirming before confirmAsked() could read it.
    QMetaObject::invokeMethod(this, &RoutinesModel::cancelDelete, Qt::QueuedConnection);
}

void RoutinesModel::newRequest()
{
    if (!m_store)
        return;
    close();
    m_store.navigation->goHome();
}

void RoutinesModel::close()
{
    if (m_store)
        m_store.navigation->setShowingRoutines(false);
}
