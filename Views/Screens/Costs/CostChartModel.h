#pragma once

// The daily chart of the costs sheet: one bar per day of the report's 30,
// its height a share of the value axis's top, a date under some of them;
// and the value axis's lines with their labels.

#include "Costs/CostReport.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CostChartModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chart comes from the costs sheet's model.")

public:
    enum Role { ShareRole = Qt::UserRole, DayRole, CostRole };
    Q_ENUM(Role)

    explicit CostChartModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDays(const QList<CostReport::Day> &days);

private:
    struct Bar
    {
        double share = 0;
        QString day;  // "19/12" under every fifth bar from today back
        QString cost; // what a screen reader says
    };
    QList<Bar> m_bars;
};

class CostAxisModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The axis comes from the costs sheet's model.")

public:
    enum Role { ShareRole = Qt::UserRole, LabelRole };
    Q_ENUM(Role)

    explicit CostAxisModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setLargest(double largest);
    double top() const { return m_top; }

private:
    QList<double> m_shares;
    QStringList m_labels;
    double m_top = 1;
};
