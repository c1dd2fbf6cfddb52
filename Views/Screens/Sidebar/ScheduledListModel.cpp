/*
 * Turns the store's scheduled requests into display rows. sync() runs at construction, on
 * scheduledChanged and through refresh(), and makes each row with rowFor() before syncRows brings
 * m_rows in line. The summary lines depend on the time of that run, and no clock signal is
 * connected, so they stay as they are until one of these triggers comes.
 */
#include "ScheduledListModel.h"

#include "Attention/HookEvents.h"
#include "Model/ScheduledLine.h"
#include "Store/Catalog.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

ScheduledListModel::ScheduledListModel()
    : ScheduledListModel(StoreParts::shared())
{
}

ScheduledListModel::ScheduledListModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store)
        connect(store.catalog, &Catalog::scheduledChanged, this, &ScheduledListModel::sync);
    sync();
}

// The time is passed in, not read here, so the caller decides which moment the summary line is
// worked out for.
ScheduledListModel::Row ScheduledListModel::rowFor(const ScheduledRequest &request, const QDateTime &now)
{
    Row row;
    row.id = request.id;
    // The routine test comes first: a repeating request that also has useMaestro set still gets
    // "repeat".
    row.symbol = request.isRoutine() ? QStringLiteral("repeat")
                 : request.useMaestro ? QStringLiteral("wand.and.stars")
                                      : QStringLiteral("clock");
    row.title = HookEvents::title(request.prompt);
    row.line = ScheduledLine::sidebarLine(request, now);
    row.prompt = request.prompt;
    row.repeats = request.isRoutine();
    return row;
}

QString ScheduledListModel::spoken(const Row &row)
{
    // An empty line leaves the title alone, so "Resumo do dia" is not read out with a trailing
    // comma.
    return row.line.isEmpty() ? row.title : row.title + QStringLiteral(", ") + row.line;
}

void ScheduledListModel::sync()
{
    QList<Row> next;
    if (const StoreParts &store = m_store) {
        // Read once before the loop, so that all rows are worded against the same moment even when
        // the run crosses midnight.
        const QDateTime now = store.clock->now();
        for (const ScheduledRequest &r : store.catalog->scheduled())
            next.append(rowFor(r, now));
    }
    // Matching by id keeps a request's row when only its texts changed, as after a refresh().
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
}

int ScheduledListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScheduledListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return idText(row.id);
    case SymbolRole:
        return row.symbol;
    case TitleRole:
        return row.title;
    case LineRole:
        return row.line;
    case PromptRole:
        return row.prompt;
    case RepeatsRole:
        return row.repeats;
    case SpokenRole:
        // Put together from the title and line on each read, so it cannot fall out of step with
        // them.
        return spoken(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> ScheduledListModel::roleNames() const
{
    // QML delegates bind to these names as text, so renaming one breaks them without a compile
    // error.
    return {{IdRole, "requestId"}, {SymbolRole, "symbol"}, {TitleRole, "title"},
            {LineRole, "line"},    {PromptRole, "prompt"}, {RepeatsRole, "repeats"},
            {SpokenRole, "spoken"}};
}
