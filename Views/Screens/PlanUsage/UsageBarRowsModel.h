#pragma once

// The rows of the compact two-row usage view of one account: "5 h" and
// "semana", each shown while its window is live, with the percentage, the
// reset column and the bar's tooltip; and the tooltip of the whole view.
//
// Roles: title, used, percentText, marker (NaN without a pace), tip (empty
// without a pace), resetText (empty without a reset time).

#include "Model/UsageInfo.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class UsageBarRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UsageInfo info READ info WRITE setInfo NOTIFY infoChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY infoChanged)
    Q_PROPERTY(int count READ count NOTIFY infoChanged)

public:
    enum Role { TitleRole = Qt::UserRole, UsedRole, PercentTextRole, MarkerRole, TipRole, ResetTextRole };
    Q_ENUM(Role)

    explicit UsageBarRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    UsageInfo info() const { return m_info; }
    void setInfo(const UsageInfo &info);
    QString tooltip() const;
    int count() const { return int(m_rows.size()); }

    // The time the texts are made for (the store's clock in the app).
    std::function<QDateTime()> clock;

Q_SIGNALS:
    void infoChanged();

private:
    struct Row
    {
        QString title;
        UsageWindow window;
        std::optional<UsagePace> pace;
    };

    UsageInfo m_info;
    QList<Row> m_rows;
};
