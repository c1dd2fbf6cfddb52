/*
 * Turns the log of one Maestro into timeline rows. A new store, another Maestro, a toggle and the
 * change signals of tasks, profiles and log all end in `refresh`, which reads the log again, folds
 * it into entries, cuts the list and lets `rowsOf` build the flat rows for `m_rows`. Rows are made
 * anew each time, so the unfolded groups and the show-all flag are kept outside them. The open
 * calls go the other way, from a row's ids back to the store's navigation.
 */
#include "LogSectionModel.h"

#include "Foundation/IdText.h"
#include "Mission/StoreMission.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "Mission/Mission.h"
#include "Mission/MissionLog.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

LogSectionModel::LogSectionModel(QObject *parent)
    : QObject(parent)
    , m_rows(this)
{
    // No refresh is needed yet: without a Maestro the log is empty.
    connectStore(StoreParts::shared());
}

void LogSectionModel::setStore(const StoreParts &store)
{
    connectStore(store);
    refresh();
}

void LogSectionModel::connectStore(const StoreParts &store)
{
    // `m_links` holds the connections to the current store, so a switch drops exactly those;
    // otherwise the old store's changes would still cause refreshes.
    for (const QMetaObject::Connection &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_store = store;
    if (!store)
        return;
    m_links << connect(store.tasks, &TaskRepository::tasksChanged, this, [this] { refresh(); })
            << connect(store.catalog, &Catalog::profilesChanged, this, [this] { refresh(); })
            << connect(&MissionLog::of(*store.store()), &MissionLog::changed, this,
                       [this](const QUuid &maestro) {
                           // The signal names the Maestro whose log changed, and one that is not
                           // shown here needs no rebuild.
                           if (maestro == m_maestro)
                               refresh();
                       });
}

QString LogSectionModel::maestroId() const
{
    return m_maestro.isNull() ? QString() : IdText::of(m_maestro);
}

void LogSectionModel::setMaestroId(const QString &id)
{
    const QUuid next = IdText::from(id);
    if (next == m_maestro)
        return;
    m_maestro = next;
    // The unfolded groups and the show-all choice belong to the previous Maestro, so both are
    // reset before the new rows are built.
    m_open.clear();
    m_showAll = false;
    Q_EMIT maestroIdChanged();
    refresh();
}

QString LogSectionModel::countText() const
{
    if (m_eventCount == 0)
        return {};
    return QString::number(m_eventCount)
           + (m_eventCount == 1 ? QStringLiteral(" evento") : QStringLiteral(" eventos"));
}

QString LogSectionModel::moreText() const
{
    if (m_showAll)
        return QStringLiteral("Mostrar menos");
    return QStringLiteral("Mostrar tudo (") + QString::number(m_entryCount) + QLatin1Char(')');
}

QString LogSectionModel::timeText(const QDateTime &date)
{
    // The locale's short time without its seconds: hours and minutes fit
    // the timeline's narrow time column.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Takes the separator out along with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP".
    format.remove(QRegularExpression(QStringLiteral("[:.]?ss")));
    return QLocale().toString(date.toLocalTime().time(), format.trimmed());
}

void LogSectionModel::toggle(const QString &entryId)
{
    if (m_open.contains(entryId))
        m_open.remove(entryId);
    else
        m_open.insert(entryId);
    refresh();
}

void LogSectionModel::toggleShowAll()
{
    m_showAll = !m_showAll;
    refresh();
}

void LogSectionModel::openTask(const QString &taskId)
{
    const QUuid id = IdText::from(taskId);
    // The task is looked up again at the moment of the click, so an id that the store no longer
    // has, or whose task is archived, opens nothing.
    const std::optional<TaskItem> task = m_store ? m_store.tasks->task(id) : std::nullopt;
    if (task && !task->archived)
        m_store.navigation->openTask(id);
}

void LogSectionModel::openStep(const QString &taskId, int index)
{
    const QUuid id = IdText::from(taskId);
    const std::optional<TaskItem> task = m_store ? m_store.tasks->task(id) : std::nullopt;
    if (task && !task->archived)
        m_store.navigation->selectTurn(id, index);
}

std::optional<QString> LogSectionModel::titleOf(const MissionEvent &event) const
{
    if (!event.taskID || !m_store)
        return std::nullopt;
    if (const std::optional<TaskItem> task = m_store.tasks->task(*event.taskID))
        return task->title;
    return std::nullopt;
}

QString LogSectionModel::targetOf(const MissionEvent &event) const
{
    if (!event.taskID || !m_store)
        return {};
    const std::optional<TaskItem> task = m_store.tasks->task(*event.taskID);
    if (!task || task->archived)
        return {};
    return IdText::of(*event.taskID);
}

void LogSectionModel::refresh()
{
    QList<MissionEvent> log;
    if (m_store && !m_maestro.isNull()) {
        if (const std::optional<TaskItem> maestro = m_store.tasks->task(m_maestro))
            log = Mission::logOf(*m_store.store(), *maestro, logLimit);
    }
    QList<MissionEntry> entries = Mission::entries(log, 2);
    // The order is turned to newest first before the cut, so `mid(0, shownRows)` keeps the newest
    // entries: of 15, the 12 latest stay and the 3 oldest are left out.
    std::reverse(entries.begin(), entries.end());
    const QList<MissionEntry> shown = m_showAll || entries.size() <= shownRows
                                          ? entries
                                          : entries.mid(0, shownRows);
    m_rows.setRows(rowsOf(shown));
    // Both counts come from the full lists, not from the rows shown: 20 events folded into 15
    // entries give "20 eventos" and "Mostrar tudo (15)" above 12 entries.
    m_eventCount = int(log.size());
    m_entryCount = int(entries.size());
    Q_EMIT changed();
}

QList<LogRowsModel::Row> LogSectionModel::rowsOf(const QList<MissionEntry> &shown) const
{
    QList<LogRowsModel::Row> rows;
    const auto stepInto = [](LogRowsModel::Row &row, const MissionEvent &event, const QString &target) {
        // An event without a step or a task leaves the row's step fields at their defaults, with
        // `hasStep` false.
        if (!event.step || !event.taskID)
            return;
        row.hasStep = true;
        row.stepTaskId = IdText::of(*event.taskID);
        row.stepIndex = int(event.step->index);
        row.stepSummary = Mission::stepSummary(event.step->files);
        row.stepAdded = int(event.step->added);
        row.stepDeleted = int(event.step->deleted);
        // An empty target means the task is archived or not in the store; the step's summary and
        // counts are still filled in, but the row is not marked live.
        row.stepLive = !target.isEmpty();
        row.stepTooltip = row.stepLive ? QStringLiteral("Abrir o passo ") + QString::number(event.step->index)
                                       : QStringLiteral("A tarefa foi arquivada");
    };

    for (qsizetype i = 0; i < shown.size(); ++i) {
        const MissionEntry &entry = shown[i];
        const QList<MissionEvent> &events = entry.events();
        if (events.isEmpty())
            continue;
        // The last event stands for the whole entry: its date, symbol and phrase go into the
        // header, and the children of an unfolded group are listed from it backwards.
        const MissionEvent &rep = events.last();
        const Mission::Phrase phrase = Mission::phrase(rep, titleOf(rep));
        const QString target = targetOf(rep);

        LogRowsModel::Row row;
        row.entryId = entry.id();
        // `first` and `last` go by the place among entries, not rows. An unfolded group at the end
        // keeps `last` on its header, and its children then get `lineThrough` false.
        row.first = i == 0;
        row.last = i == shown.size() - 1;
        row.time = timeText(rep.date);
        row.symbol = rep.symbol();
        row.eventKind = rawText(rep.kind);
        row.subject = phrase.subject.value_or(QString());
        row.rest = phrase.rest;
        if (!entry.isGroup()) {
            row.rowKind = QStringLiteral("single");
            row.targetId = target;
            row.tooltip = target.isEmpty() ? rep.text : QStringLiteral("Abrir a tarefa");
            row.accessibleName = phrase.subject ? *phrase.subject + QLatin1Char(' ') + phrase.rest
                                                : phrase.rest;
            stepInto(row, rep, target);
            rows.append(row);
            continue;
        }

        row.rowKind = QStringLiteral("group");
        row.expanded = m_open.contains(row.entryId);
        row.groupLabel = Mission::groupLabel(rep.kind, int(events.size()));
        for (const MissionEvent &e : events) {
            // Events without a step add nothing to the sums: steps of +3 -1 and +5 -0 beside one
            // plain event give 8 added and 1 deleted.
            if (e.step) {
                row.groupAdded += int(e.step->added);
                row.groupDeleted += int(e.step->deleted);
            }
        }
        row.accessibleName = row.subject + QLatin1Char(' ') + row.groupLabel;
        row.accessibleValue = row.expanded ? QStringLiteral("aberto") : QStringLiteral("fechado");
        rows.append(row);
        if (!row.expanded)
            continue;
        for (qsizetype k = events.size() - 1; k >= 0; --k) {
            const MissionEvent &e = events[k];
            LogRowsModel::Row child;
            child.rowKind = QStringLiteral("child");
            child.entryId = e.id;
            child.lineThrough = !row.last;
            child.time = timeText(e.date);
            child.symbol = e.symbol();
            child.eventKind = rawText(e.kind);
            // The header already carries the subject, so a child takes just the rest of the phrase
            // and its `subject` stays empty.
            child.rest = Mission::phrase(e, std::nullopt).rest;
            child.accessibleName = child.rest;
            stepInto(child, e, targetOf(e));
            rows.append(child);
        }
    }
    return rows;
}
