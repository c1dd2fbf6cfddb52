/*
 * Holds the timeline's rows and serves each field of a `Row` to QML under its own role. `setRows`
 * is the one way in: it hands the whole new list to the shared `syncRows`, with `keyOf` telling
 * which rows are the same. The `Role` enum, `data` and `roleNames` have to be extended together,
 * since a role missing from one of them does not reach a delegate with its value.
 */
#include "LogRowsModel.h"

#include <QUuid>

namespace {

// Rows are keyed by text ids; the shared sync keys by uuid.
QUuid keyOf(const LogRowsModel::Row &row)
{
    // A version 5 UUID is a hash of its name, so the same kind and id give the same key on each
    // refresh. The kind is part of the name to keep a header and an event apart: "group:7" and
    // "child:7" get different keys although the id is the same.
    return QUuid::createUuidV5(QUuid(), row.rowKind + QLatin1Char(':') + row.entryId);
}

} // namespace

void LogRowsModel::setRows(const QList<Row> &rows)
{
    syncRows(m_rows, rows, keyOf);
}

int LogRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LogRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case EntryIdRole: return r.entryId;
    case RowKindRole: return r.rowKind;
    case FirstRole: return r.first;
    case LastRole: return r.last;
    case LineThroughRole: return r.lineThrough;
    case ExpandedRole: return r.expanded;
    case TimeRole: return r.time;
    case SymbolRole: return r.symbol;
    case EventKindRole: return r.eventKind;
    case SubjectRole: return r.subject;
    case RestRole: return r.rest;
    case TargetIdRole: return r.targetId;
    case TooltipRole: return r.tooltip;
    case HasStepRole: return r.hasStep;
    case StepTaskIdRole: return r.stepTaskId;
    case StepIndexRole: return r.stepIndex;
    case StepSummaryRole: return r.stepSummary;
    case StepAddedRole: return r.stepAdded;
    case StepDeletedRole: return r.stepDeleted;
    case StepLiveRole: return r.stepLive;
    case StepTooltipRole: return r.stepTooltip;
    case GroupLabelRole: return r.groupLabel;
    case GroupAddedRole: return r.groupAdded;
    case GroupDeletedRole: return r.groupDeleted;
    case AccessibleNameRole: return r.accessibleName;
    case AccessibleValueRole: return r.accessibleValue;
    default: return {};
    }
}

QHash<int, QByteArray> LogRowsModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},
            {RowKindRole, "rowKind"},
            {FirstRole, "first"},
            {LastRole, "last"},
            {LineThroughRole, "lineThrough"},
            {ExpandedRole, "expanded"},
            {TimeRole, "time"},
            {SymbolRole, "symbol"},
            {EventKindRole, "eventKind"},
            {SubjectRole, "subject"},
            {RestRole, "rest"},
            {TargetIdRole, "targetId"},
            {TooltipRole, "tooltip"},
            {HasStepRole, "hasStep"},
            {StepTaskIdRole, "stepTaskId"},
            {StepIndexRole, "stepIndex"},
            {StepSummaryRole, "stepSummary"},
            {StepAddedRole, "stepAdded"},
            {StepDeletedRole, "stepDeleted"},
            {StepLiveRole, "stepLive"},
            {StepTooltipRole, "stepTooltip"},
            {GroupLabelRole, "groupLabel"},
            {GroupAddedRole, "groupAdded"},
            {GroupDeletedRole, "groupDeleted"},
            {AccessibleNameRole, "accessibleName"},
            {AccessibleValueRole, "accessibleValue"}};
}
