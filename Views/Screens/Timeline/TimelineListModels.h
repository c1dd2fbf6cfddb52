#pragma once

// The two lists of a task's step timeline: its steps (the dock's marks and
// the track's bars, by step id) and the ruler's ticks (by position). A new
// step is one inserted row; a row whose look changed is one dataChanged
// naming only the roles that changed.

#include "Shared/StoreListModel.h"
#include "TimelineRows.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

class TimelineStepsModel : public StoreListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TurnIdRole = Qt::UserRole + 1,
        StepIndexRole,
        TitleRole,
        KindRole,
        CurrentRole,
        SelectedRole,
        IsLastRole,
        IsForkPointRole,
        FreshForkRole,
        InheritedRole,
        TestsRole,
        DotRole,
        AccessibleNameRole,
        AddedRole,
        DeletedRole,
        FilesRole,
        TimeTextRole,
        BarXRole,
        BarWidthRole,
        TooltipRole,
    };
    Q_ENUM(Role)

    using StoreListModel::StoreListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<TimelineRow> &next);
    const QList<TimelineRow> &rows() const { return m_rows; }
    // The row of the step with this index, -1 for none.
    int rowOf(qint64 stepIndex) const;

private:
    QList<TimelineRow> m_rows;
    QLocale m_locale;
};

class TimelineTicksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TickXRole = Qt::UserRole + 1, LabelRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<TimelineLayout::Tick> &next);

private:
    QList<TimelineLayout::Tick> m_ticks;
};
