/*
 * Holds the steps and ruler ticks of a timeline as list models and brings each up to date from a
 * freshly built list through its sync(). Steps are matched by id, so a row keeps its identity when
 * its index or look changes, and a change is narrowed to the roles it touches. Ticks are matched
 * by position instead, which needs only in-place updates and growth or shrinkage at the end.
 */
#include "TimelineListModels.h"

namespace {

// Lists the roles to announce for two versions of the same step. The id isn't compared, because
// sync() pairs rows by it. A field added to data() needs a check here too, or views keep showing
// its old value.
QList<int> changedRoles(const TimelineRow &a, const TimelineRow &b)
{
    using R = TimelineStepsModel;
    QList<int> roles;
    auto check = [&roles](bool differs, int role) {
        if (differs)
            roles.append(role);
    };
    check(a.index != b.index, R::StepIndexRole);
    check(a.title != b.title, R::TitleRole);
    check(a.kind != b.kind, R::KindRole);
    check(a.current != b.current, R::CurrentRole);
    check(a.selected != b.selected, R::SelectedRole);
    check(a.isLast != b.isLast, R::IsLastRole);
    check(a.isForkPoint != b.isForkPoint, R::IsForkPointRole);
    check(a.freshFork != b.freshFork, R::FreshForkRole);
    check(a.inherited != b.inherited, R::InheritedRole);
    check(a.tests != b.tests, R::TestsRole);
    check(a.dot != b.dot, R::DotRole);
    check(a.accessibleName != b.accessibleName, R::AccessibleNameRole);
    check(a.added != b.added, R::AddedRole);
    check(a.deleted != b.deleted, R::DeletedRole);
    check(a.files != b.files, R::FilesRole);
    // The raw date stands in for the formatted time, so nothing is formatted just to compare.
    check(a.date != b.date, R::TimeTextRole);
    check(a.x != b.x, R::BarXRole);
    check(a.width != b.width, R::BarWidthRole);
    // The tooltip is put together from several fields. Duration, prompt, summary and testsPassed
    // have no role of their own, so this is the only role that reports a change in them.
    check(a.date != b.date || a.duration != b.duration || a.prompt != b.prompt || a.summary != b.summary
              || a.title != b.title || a.testsPassed != b.testsPassed || a.index != b.index,
          R::TooltipRole);
    return roles;
}

} // namespace

int TimelineStepsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TimelineStepsModel::data(const QModelIndex &index, int role) const
{
    // An index that isn't one of the rows yields an empty value before m_rows is read.
    if (!isRow(index))
        return {};
    const TimelineRow &r = m_rows[index.row()];
    switch (role) {
    case TurnIdRole: return idText(r.id);
    case StepIndexRole: return r.index;
    case TitleRole: return r.title;
    case KindRole: return r.kind;
    case CurrentRole: return r.current;
    case SelectedRole: return r.selected;
    case IsLastRole: return r.isLast;
    case IsForkPointRole: return r.isForkPoint;
    case FreshForkRole: return r.freshFork;
    case InheritedRole: return r.inherited;
    case TestsRole: return r.tests;
    case DotRole: return r.dot;
    case AccessibleNameRole: return r.accessibleName;
    case AddedRole: return r.added;
    case DeletedRole: return r.deleted;
    case FilesRole: return r.files;
    case TimeTextRole: return TimelineRows::timeOf(r.date, m_locale);
    case BarXRole: return r.x;
    case BarWidthRole: return r.width;
    case TooltipRole: return TimelineRows::tooltipOf(r, m_locale);
    }
    return {};
}

QHash<int, QByteArray> TimelineStepsModel::roleNames() const
{
    return {{TurnIdRole, "turnId"},
            {StepIndexRole, "stepIndex"},
            {TitleRole, "title"},
            {KindRole, "kind"},
            {CurrentRole, "current"},
            {SelectedRole, "selected"},
            {IsLastRole, "isLast"},
            {IsForkPointRole, "isForkPoint"},
            {FreshForkRole, "freshFork"},
            {InheritedRole, "inherited"},
            {TestsRole, "tests"},
            {DotRole, "dot"},
            {AccessibleNameRole, "accessibleName"},
            {AddedRole, "added"},
            {DeletedRole, "deleted"},
            {FilesRole, "files"},
            {TimeTextRole, "timeText"},
            {BarXRole, "barX"},
            {BarWidthRole, "barWidth"},
            {TooltipRole, "tooltip"}};
}

void TimelineStepsModel::sync(const QList<TimelineRow> &next)
{
    // A task's steps arriving all at once (the screen just opened) are one
    // insertion, not one per step.
    if (m_rows.isEmpty() && !next.isEmpty()) {
        // Both ends are inclusive: five steps are announced as rows 0 to 4. The list may change
        // only between the begin and end calls.
        beginInsertRows({}, 0, int(next.size() - 1));
        m_rows = next;
        endInsertRows();
        return;
    }
    syncRows(m_rows, next, [](const TimelineRow &r) { return r.id; },
             [](const TimelineRow &a, const TimelineRow &b) -> std::optional<QList<int>> {
                 return changedRoles(a, b);
             });
}

// Searches by the step's own index, which needn't equal its row, so callers must convert before
// indexing rows().
int TimelineStepsModel::rowOf(qint64 stepIndex) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].index == stepIndex)
            return int(i);
    }
    return -1;
}

int TimelineTicksModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_ticks.size());
}

QVariant TimelineTicksModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one out of range and one from another model, so the lookup below
    // stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TimelineLayout::Tick &t = m_ticks[index.row()];
    switch (role) {
    case TickXRole: return t.x;
    case LabelRole: return t.label;
    }
    return {};
}

QHash<int, QByteArray> TimelineTicksModel::roleNames() const
{
    return {{TickXRole, "tickX"}, {LabelRole, "label"}};
}

void TimelineTicksModel::sync(const QList<TimelineLayout::Tick> &next)
{
    // Ticks only grow or shrink at the end as steps come and go; a tick
    // that stays in place and keeps its label is left alone.
    const qsizetype common = std::min(m_ticks.size(), next.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (!(m_ticks[i] == next[i])) {
            m_ticks[i] = next[i];
            // No roles are named, which tells views to read them all again.
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (next.size() > m_ticks.size()) {
        // Growing from 3 ticks to 5 announces rows 3 to 4 and appends next.mid(3).
        beginInsertRows({}, int(m_ticks.size()), int(next.size() - 1));
        m_ticks.append(next.mid(m_ticks.size()));
        endInsertRows();
    } else if (next.size() < m_ticks.size()) {
        // Shrinking from 5 ticks to 3 announces rows 3 to 4 as removed, before the resize drops
        // them.
        beginRemoveRows({}, int(next.size()), int(m_ticks.size() - 1));
        m_ticks.resize(next.size());
        endRemoveRows();
    }
}
