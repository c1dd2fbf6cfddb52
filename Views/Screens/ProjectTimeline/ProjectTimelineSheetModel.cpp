/*
 * Builds the rows of the history sheet from the store's tasks and turns clicks back into
 * navigation. Control runs through refresh: store signals, filter setters and the midnight timer
 * call it, and it gathers the project's entries, narrows them by range and agent, groups them by
 * day and hands the days to the row model. The row model flattens the days into parallel lists,
 * which data reads by row number. TimelineTexts builds the display strings for both classes.
 */
#include "ProjectTimelineSheetModel.h"

#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QLocale>

using namespace Qt::StringLiterals;
namespace PT = ProjectTimeline;

namespace TimelineTexts {

QString steps(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" passo"_s : u" passos"_s);
}

QString help(const PT::Entry &entry)
{
    if (entry.archived)
        return u"Tarefa arquivada"_s;
    return u"Abrir "_s + entry.taskTitle + u" no passo "_s + QString::number(entry.turnIndex);
}

QString subtitle(const PT::Entry &entry)
{
    QString text = entry.taskTitle + u" · passo "_s + QString::number(entry.turnIndex);
    if (entry.archived)
        text += u" · arquivada"_s;
    return text;
}

QString dayTitle(const QString &label)
{
    if (label.isEmpty())
        return label;
    // Upper-cases the first letter alone: "hoje" becomes "Hoje". The result is also compared as a
    // key in setDays and in dayDetail, so both must go through this function.
    return label.left(1).toUpper() + label.mid(1);
}

QString dayDetail(const PT::Day &day)
{
    // Sums over the entries left after filtering. Entries of +10 −1 and +2 −3 give "2 passos · +12
    // −4".
    qint64 added = 0, deleted = 0;
    for (const PT::Entry &e : day.entries) {
        added += e.added;
        deleted += e.deleted;
    }
    return steps(day.entries.size()) + u" · +"_s + QString::number(added) + u" \u2212"_s
           + QString::number(deleted);
}

QString timeOfDay(const QDateTime &when)
{
    // The user's short time style; some locales' (C's) still show seconds.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // A pattern with seconds, such as H:mm:ss, is replaced as a whole by 24-hour HH:mm, so an
    // AM/PM marker in it goes too.
    if (format.contains(u's'))
        format = u"HH:mm"_s;
    return locale.toString(when.toLocalTime().time(), format);
}

QString flows(const PT::Entry &entry)
{
    const qint64 total = entry.flowsPassed + entry.flowsFailed;
    if (total < 1)
        return {};
    return u"fluxos "_s + QString::number(entry.flowsPassed) + u'/' + QString::number(total);
}

} // namespace TimelineTexts

// ---- Rows ----

int TimelineEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TimelineEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PT::Entry &e = m_entries[index.row()];
    switch (role) {
    case EntryIdRole: return e.id();
    case DayTitleRole: return m_dayTitles[index.row()];
    case TimeRole: return TimelineTexts::timeOfDay(e.date);
    case TitleRole: return e.title;
    case SubtitleRole: return TimelineTexts::subtitle(e);
    case AgentRole: return rawText(e.agent);
    case AgentNameRole: return e.agentName;
    case ArchivedRole: return e.archived;
    case HelpRole: return TimelineTexts::help(e);
    case TestsRole: return !e.tests ? QString() : *e.tests ? u"ok"_s : u"failed"_s;
    case FlowsRole: return TimelineTexts::flows(e);
    case FlowsFailedRole: return e.flowsFailed != 0;
    case ReviewedRole: return e.reviewed;
    case ChangedRole: return e.files > 0;
    case AddedRole: return u"+"_s + QString::number(e.added);
    case DeletedRole: return u"\u2212"_s + QString::number(e.deleted);
    case FirstOfDayRole: return m_firsts[index.row()];
    case DayDetailRole: return m_dayDetails[index.row()];
    }
    return {};
}

QHash<int, QByteArray> TimelineEntriesModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},   {DayTitleRole, "dayTitle"},   {TimeRole, "time"},
            {TitleRole, "title"},       {SubtitleRole, "subtitle"},   {AgentRole, "agent"},
            {AgentNameRole, "agentName"}, {ArchivedRole, "archived"}, {HelpRole, "help"},
            {TestsRole, "tests"},       {FlowsRole, "flows"},         {FlowsFailedRole, "flowsFailed"},
            {ReviewedRole, "reviewed"}, {ChangedRole, "changed"},     {AddedRole, "added"},
            {DeletedRole, "deleted"},   {FirstOfDayRole, "firstOfDay"}, {DayDetailRole, "dayDetail"}};
}

void TimelineEntriesModel::setDays(const QList<PT::Day> &days)
{
    // An unchanged list keeps the view's scroll position and rows.
    if (days == m_days)
        return;
    // The lists are refilled together inside one reset, so views drop their old indexes and do not
    // read them half built.
    beginResetModel();
    m_days = days;
    m_entries.clear();
    m_dayTitles.clear();
    m_dayDetails.clear();
    m_firsts.clear();
    for (const PT::Day &day : days) {
        const QString title = TimelineTexts::dayTitle(day.label);
        const QString detail = TimelineTexts::dayDetail(day);
        for (const PT::Entry &e : day.entries) {
            // Tested before this entry's title is appended, since last() must still be the
            // previous row's. Two days with three and two entries give true, false, false, true,
            // false.
            m_firsts.append(m_dayTitles.size() == 0 || m_dayTitles.last() != title);
            m_entries.append(e);
            m_dayTitles.append(title);
            m_dayDetails.append(detail);
        }
    }
    endResetModel();
}

QString TimelineEntriesModel::dayTitleAt(int row) const
{
    return m_dayTitles.value(row);
}

QString TimelineEntriesModel::dayDetailAt(int row) const
{
    return m_dayDetails.value(row);
}

// Returns a copy, so the caller may keep it across a later setDays, which replaces m_entries.
std::optional<PT::Entry> TimelineEntriesModel::entry(const QString &id) const
{
    for (const PT::Entry &e : m_entries)
        if (e.id() == id)
            return e;
    return std::nullopt;
}

// ---- Sheet ----

ProjectTimelineSheetModel::ProjectTimelineSheetModel()
    : ProjectTimelineSheetModel(StoreParts::shared())
{
}

ProjectTimelineSheetModel::ProjectTimelineSheetModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_rows(new TimelineEntriesModel(this))
{
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &ProjectTimelineSheetModel::refresh);
    if (store) {
        connect(store.tasks, &TaskRepository::tasksChanged, this, &ProjectTimelineSheetModel::refresh);
        connect(store.catalog, &Catalog::projectsChanged, this, &ProjectTimelineSheetModel::refresh);
        connect(store.catalog, &Catalog::profilesChanged, this, &ProjectTimelineSheetModel::refresh);
        connect(store.navigation, &Navigation::timelineProjectIDChanged, this,
                &ProjectTimelineSheetModel::presentationChanged);
    }
    // Picks up a project that was already requested before the signals were connected.
    presentationChanged();
}

bool ProjectTimelineSheetModel::shown() const
{
    return m_store && m_store.navigation->timelineProjectID().has_value();
}

void ProjectTimelineSheetModel::presentationChanged()
{
    const std::optional<QUuid> id = m_store ? m_store.navigation->timelineProjectID() : std::nullopt;
    // Compared with the stored project, so a repeated signal for the project already open keeps
    // the filters. closed() sets m_project back to null, which makes reopening the same project
    // count as new.
    if (id && *id != m_project) {
        // A new presentation: the filters start over.
        m_range = PT::Range::week;
        m_agent.reset();
        m_showArchived = false;
    }
    m_project = id.value_or(QUuid());
    // The rows are rebuilt before shownChanged goes out, so a sheet opening on that signal finds
    // them filled.
    refresh();
    Q_EMIT shownChanged();
}

void ProjectTimelineSheetModel::refresh()
{
    m_all.clear();
    m_visible.clear();
    m_days.clear();
    if (m_store && !m_project.isNull()) {
        const std::optional<Project> project = m_store.catalog->project(m_project);
        const bool demo = project && project->isDemo();
        StoreParts store = m_store;
        // agents() takes its names from m_all, and emptyText and seeAllShown use it to tell hidden
        // entries from none, so the range and agent filters must not be applied here.
        m_all = PT::entries(m_store.tasks->tasks(), m_project, m_showArchived, demo,
                            [store](const TaskItem &t) { return store ? store.catalog->agentName(t) : QString(); });
        const QDateTime now = m_store.clock->now();
        const std::optional<QDateTime> bound = PT::lowerBound(m_range, now);
        for (const PT::Entry &e : std::as_const(m_all)) {
            // An entry exactly on the bound is kept; no bound means no lower limit.
            if (bound && e.date < *bound)
                continue;
            if (m_agent && e.agentName != *m_agent)
                continue;
            m_visible.append(e);
        }
        m_days = PT::group(m_visible, now);
        armMidnight();
    } else {
        // No day titles are left to go stale, so a timer armed by an earlier refresh must not
        // fire.
        m_midnight.stop();
    }
    // setDays ignores equal days, yet changed goes out regardless, because the subtitle, filter
    // values and agent list can differ while the rows stay the same.
    m_rows->setDays(m_days);
    Q_EMIT changed();
}

void ProjectTimelineSheetModel::armMidnight()
{
    // "Hoje" and the range follow the calendar while the sheet stays open.
    const QDateTime now = m_store.clock->now();
    const QDateTime next = now.toLocalTime().date().addDays(1).startOfDay();
    const qint64 ms = now.msecsTo(next);
    // The extra 500 ms puts the timeout just after midnight. At 23:59:59.800 the wait is 200 + 500
    // = 700 ms, raised to 1000. On a 25-hour day it is cut to 24 hours at most; that earlier
    // firing runs refresh, which arms the timer for the rest.
    m_midnight.start(int(std::clamp<qint64>(ms + 500, 1000, 24 * 3600 * 1000LL)));
}

QString ProjectTimelineSheetModel::subtitle() const
{
    const std::optional<Project> project = m_store ? m_store.catalog->project(m_project) : std::nullopt;
    return (project ? project->name : u"Projeto"_s) + u" · "_s + TimelineTexts::steps(m_visible.size());
}

void ProjectTimelineSheetModel::setRange(const QString &raw)
{
    const std::optional<PT::Range> range = PT::rangeFrom(raw);
    if (!range || *range == m_range)
        return;
    m_range = *range;
    refresh();
}

void ProjectTimelineSheetModel::setAgent(const QString &name)
{
    const std::optional<QString> agent = name.isEmpty() ? std::nullopt : std::optional(name);
    if (agent == m_agent)
        return;
    m_agent = agent;
    refresh();
}

QString ProjectTimelineSheetModel::agentLabel() const
{
    return m_agent.value_or(u"Todos os agentes"_s);
}

QStringList ProjectTimelineSheetModel::agents() const
{
    QStringList names;
    for (const PT::Agent &a : PT::agents(m_all))
        names << a.name;
    return names;
}

void ProjectTimelineSheetModel::setShowArchived(bool on)
{
    if (on == m_showArchived)
        return;
    m_showArchived = on;
    refresh();
}

QString ProjectTimelineSheetModel::emptyText() const
{
    return m_all.isEmpty() ? u"Nenhum passo ainda neste projeto."_s : u"Nenhum passo nesse período."_s;
}

bool ProjectTimelineSheetModel::seeAllShown() const
{
    // Offered when entries exist but the filters hide them all; with the range at all there is no
    // wider one to switch to.
    return empty() && !m_all.isEmpty() && m_range != PT::Range::all;
}

QString ProjectTimelineSheetModel::dayDetail(const QString &dayTitle) const
{
    // Matches the formatted title, not the raw label, because the caller passes back the section
    // key.
    for (const PT::Day &day : m_days)
        if (TimelineTexts::dayTitle(day.label) == dayTitle)
            return TimelineTexts::dayDetail(day);
    return {};
}

void ProjectTimelineSheetModel::open(const QString &entryId)
{
    const std::optional<PT::Entry> entry = m_rows->entry(entryId);
    // The checks come before the first call that changes the store, so a refused click leaves the
    // selection and the sheet as they were.
    if (!m_store || !entry || entry->archived || !m_store.tasks->task(entry->taskID))
        return;
    // The project first: selecting it may clear a task of another project.
    m_store.catalog->setSelectedProjectID(m_project);
    m_store.navigation->openTask(entry->taskID);
    m_store.navigation->selectTurn(entry->taskID, int(entry->turnIndex));
    Q_EMIT dismissRequested();
}

void ProjectTimelineSheetModel::closed()
{
    if (m_store)
        m_store.navigation->setTimelineProjectID(std::nullopt);
    // Cleared here too, so the refresh below empties the rows without depending on the navigation
    // signal.
    m_project = QUuid();
    refresh();
}
