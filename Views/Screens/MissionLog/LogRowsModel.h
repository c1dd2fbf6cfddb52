#pragma once

// The rows of the mission log's timeline as they are shown: a single
// event, the header of a group of like events, or (while a group is
// unfolded) one of its events under it. Rows follow the log by their id, so
// a row that stays keeps its delegate.

#include "Shared/StoreListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class LogRowsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The log section owns its rows")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        RowKindRole,
        FirstRole,
        LastRole,
        LineThroughRole,
        ExpandedRole,
        TimeRole,
        SymbolRole,
        EventKindRole,
        SubjectRole,
        RestRole,
        TargetIdRole,
        TooltipRole,
        HasStepRole,
        StepTaskIdRole,
        StepIndexRole,
        StepSummaryRole,
        StepAddedRole,
        StepDeletedRole,
        StepLiveRole,
        StepTooltipRole,
        GroupLabelRole,
        GroupAddedRole,
        GroupDeletedRole,
        AccessibleNameRole,
        AccessibleValueRole
    };

    struct Row
    {
        QString entryId;
        QString rowKind; // "single", "group" or "child"
        bool first = false;
        bool last = false;
        bool lineThrough = false; // a child row under a group that is not the last
        bool expanded = false;
        QString time;
        QString symbol;
        QString eventKind;
        QString subject;
        QString rest;
        QString targetId;
        QString tooltip;
        bool hasStep = false;
        QString stepTaskId;
        int stepIndex = 0;
        QString stepSummary;
        int stepAdded = 0;
        int stepDeleted = 0;
        bool stepLive = false;
        QString stepTooltip;
        QString groupLabel;
        int groupAdded = 0;
        int groupDeleted = 0;
        QString accessibleName;
        QString accessibleValue;
        friend bool operator==(const Row &, const Row &) = default;
    };

    using StoreListModel::StoreListModel;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};
