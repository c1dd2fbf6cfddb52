/*
 * Builds one day's report from the store and serves it to QML as scalar properties and three row
 * models. Store signals lead to rebuild(), which computes the report, passes its parts to the row
 * models and then emits changed(). Token counts take a slower path: readTokens() runs the reader
 * on a worker thread, and its result returns to the model's thread, where it is kept and another
 * rebuild() merges it in. refresh() runs the whole chain and arms the timer that calls it again
 * when the day ends.
 */
#include "DailySummaryModel.h"

#include "Reports/DailyText.h"
#include "Steps/TaskChanges.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtConcurrent>

#include <chrono>

int DailyEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString DailyEntriesModel::badgeOf(const DailyReport::Entry &entry)
{
    // Delivered wins: an entry that is delivered and also has a pr gets "delivered".
    if (entry.delivered)
        return QStringLiteral("delivered");
    return entry.pr ? QStringLiteral("pr") : QString();
}

QVariant DailyEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const DailyReport::Entry &e = m_rows[index.row()];
    switch (role) {
    case IdRole: return idText(e.id);
    case TitleRole: return e.title;
    case SubtitleRole: return DailyText::subtitle(e);
    case BadgeRole: return badgeOf(e);
    case AddedRole: return QString::number(e.added);
    case DeletedRole: return QString::number(e.deleted);
    case StatusRole: return rawText(e.status);
    case StatusTextRole: return DailyText::statusText(e);
    }
    return {};
}

QHash<int, QByteArray> DailyEntriesModel::roleNames() const
{
    return {{IdRole, "taskId"},   {TitleRole, "title"},     {SubtitleRole, "subtitle"}, {BadgeRole, "badge"},
            {AddedRole, "added"}, {DeletedRole, "deleted"}, {StatusRole, "status"},     {StatusTextRole, "statusText"}};
}

void DailyEntriesModel::setEntries(const QList<DailyReport::Entry> &entries)
{
    // The entry id is the key that identifies a row between the old list and the new one.
    syncRows(m_rows, entries, [](const DailyReport::Entry &e) { return e.id; });
}

int DailyAgentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DailyAgentsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DailyReport::AgentTotal &a = m_rows[index.row()];
    switch (role) {
    case NameRole: return a.name;
    case TasksRole: return DailyText::counted(a.tasks, QStringLiteral("tarefa"));
    case StepsRole: return DailyText::counted(a.steps, QStringLiteral("passo"));
    case TokensRole: return DailyText::tokensColumn(a.tokens);
    }
    return {};
}

QHash<int, QByteArray> DailyAgentsModel::roleNames() const
{
    return {{NameRole, "name"}, {TasksRole, "tasksText"}, {StepsRole, "stepsText"}, {TokensRole, "tokensText"}};
}

void DailyAgentsModel::setTotals(const QList<DailyReport::AgentTotal> &totals)
{
    // Token arrivals and task signals often rebuild the same totals; skipping the reset then keeps
    // the view's delegates and scroll position.
    if (totals == m_rows)
        return;
    // A handful of rows whose order can change with any step: reset.
    beginResetModel();
    m_rows = totals;
    endResetModel();
}

DailySummaryModel::DailySummaryModel(QObject *parent)
    : DailySummaryModel(StoreParts::shared(), &DailyReports::readDayTokens, parent)
{
}

DailySummaryModel::DailySummaryModel(const StoreParts &store, TokenReader reader, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_reader(std::move(reader))
    , m_entries(new DailyEntriesModel(this))
    , m_pending(new DailyEntriesModel(this))
    , m_agents(new DailyAgentsModel(this))
{
    m_dayEnd.setSingleShot(true);
    connect(&m_dayEnd, &QTimer::timeout, this, &DailySummaryModel::refresh);
    // Tasks change many times a second while agents work; the logs are read
    // again once things settle.
    m_tokenDelay.setSingleShot(true);
    m_tokenDelay.setInterval(std::chrono::seconds(2));
    connect(&m_tokenDelay, &QTimer::timeout, this, &DailySummaryModel::readTokens);
    if (store) {
        // The report updates at once with the token counts already held, while start() restarts
        // the two-second wait. Changes at 0, 1 and 1.5 seconds therefore cause one log read, at
        // 3.5 seconds.
        connect(store.tasks, &TaskRepository::tasksChanged, this, [this] {
            rebuild();
            m_tokenDelay.start();
        });
        connect(store.catalog, &Catalog::projectsChanged, this, &DailySummaryModel::rebuild);
        // The change counts arrive from git after the task changed.
        connect(&TaskChanges::of(*store.store()), &TaskChanges::counted, this, &DailySummaryModel::rebuild);
        connect(store.catalog, &Catalog::profilesChanged, this, &DailySummaryModel::rebuild);
    }
    // Runs without a store too, so the day text and the empty lists are valid from the start.
    refresh();
}

void DailySummaryModel::setZone(const QTimeZone &zone)
{
    m_zone = zone;
    refresh();
}

QString DailySummaryModel::dayText() const
{
    return DailyText::dayText(m_report.day, m_zone);
}

QString DailySummaryModel::tokensValue() const
{
    return DailyText::tokensTile(m_report.tokens());
}

qint64 DailySummaryModel::totalSteps() const
{
    // Summed on each call from the current report, so there is no cached total to keep in step.
    qint64 steps = 0;
    for (const DailyReport::Entry &e : m_report.entries)
        steps += e.steps;
    return steps;
}

void DailySummaryModel::refresh()
{
    // The order matters: readTokens() takes its sources and its day from the m_report that
    // rebuild() has just filled.
    rebuild();
    readTokens();
    armDayEnd();
}

void DailySummaryModel::rebuild()
{
    const QDateTime now = m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc();
    // Counts read for another day are not this day's.
    if (m_tokensDay != DailyReports::dayStart(now, m_zone))
        m_tokens.clear();
    // Without a store the report still carries the current moment but has no entries.
    m_report = m_store ? DailyReports::build(*m_store.store(), now, m_tokens, m_zone) : DailyReport{now, {}};
    // The row models are filled before changed() goes out, so a handler that reads both properties
    // and rows sees the same report.
    m_entries->setEntries(m_report.entries);
    m_pending->setEntries(m_report.pending());
    m_agents->setTotals(m_report.agents());
    Q_EMIT changed();
}

void DailySummaryModel::readTokens()
{
    if (!m_store || !m_reader)
        return;
    const QList<DailyReports::TokenSource> sources = DailyReports::tokenSources(*m_store.store(), m_report);
    if (sources.isEmpty())
        return;
    const QDateTime from = DailyReports::dayStart(m_report.day, m_zone);
    const QDateTime to = DailyReports::nextDayStart(m_report.day, m_zone);
    // Numbers this read so that a slower, earlier one can be recognised when it finishes. With
    // reads 4 and 5 both running, only the result of 5 is kept, whichever ends first.
    const quint64 generation = ++m_generation;
    QPointer<DailySummaryModel> self(this);
    // The worker gets copies of the reader, sources and bounds and never touches this object.
    // Passing this as context to then() runs the continuation on the model's thread.
    QtConcurrent::run([reader = m_reader, sources, from, to] { return reader(sources, from, to); })
        .then(this, [self, generation, from](DailyReports::DayTokens tokens) {
            if (!self || self->m_generation != generation)
                return;
            self->m_tokens = std::move(tokens);
            // Stored as the start of the day that was read, not of the day it is now: if midnight
            // passed during the read, rebuild() sees the mismatch and drops the counts.
            self->m_tokensDay = from;
            self->rebuild();
        });
}

void DailySummaryModel::armDayEnd()
{
    const QDateTime now = m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc();
    // At 23:59:30 this gives 30000 ms, so the timer is set to 31000. The 26-hour ceiling leaves
    // room for a 25-hour day when clocks go back.
    const qint64 ms = now.msecsTo(DailyReports::nextDayStart(now, m_zone));
    // A second past midnight, so the new day is surely the current one.
    m_dayEnd.start(std::chrono::milliseconds(std::clamp<qint64>(ms + 1000, 1000, qint64(26) * 3600 * 1000)));
}

void DailySummaryModel::copy()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(DailyText::plainText(m_report, m_zone));
    }
    // The flag is never cleared, so changed() is emitted for the first copy only.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT changed();
    }
}

void DailySummaryModel::open(const QString &taskID)
{
    if (!m_store)
        return;
    // Text that is not a UUID parses to a null id, which is passed on as it is.
    m_store.navigation->openTask(QUuid::fromString(taskID));
    close();
}

void DailySummaryModel::close()
{
    if (m_store)
        m_store.navigation->setShowingDaily(false);
}
