#pragma once

// The delivery guard's findings as the rows of the warnings box of the
// deliver sheets, with the grade of the whole list: findings that only
// deserve a second look, or findings that hold the delivery back until the
// user confirms. Blocking findings come first and are never left out; the
// list shows at most maxRows rows and says how many others it leaves out.

#include "Delivery/DeliveryWarnings.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class DeliveryWarningsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // QList<DeliveryWarning>, or a list of DeliveryWarning values.
    Q_PROPERTY(QVariant warnings READ warningsValue WRITE setWarningsValue NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool blocks READ blocksNow NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, DetailRole, LocationRole };
    Q_ENUM(Role)

    static constexpr int maxRows = 40;

    explicit DeliveryWarningsModel(QObject *parent = nullptr);

    // Whether the findings hold delivery back until confirmed: any secret
    // or environment file. False for an empty list.
    static bool blocks(const QList<DeliveryWarning> &warnings);
    // The rows in the order shown: secrets, then environment files, then
    // the rest, each in the given order; the rest only as far as maxRows
    // allows.
    static QList<DeliveryWarning> shownRows(const QList<DeliveryWarning> &warnings);
    static QString title(DeliveryWarning::Kind kind);
    // The file, with ":" and the line when there is one.
    static QString location(const DeliveryWarning &warning);

    QVariant warningsValue() const { return QVariant::fromValue(m_warnings); }
    void setWarningsValue(const QVariant &value);
    void setWarnings(const QList<DeliveryWarning> &warnings);
    const QList<DeliveryWarning> &warnings() const { return m_warnings; }

    bool shown() const { return !m_warnings.isEmpty(); }
    bool blocksNow() const { return blocks(m_warnings); }
    QString header() const;
    QString symbol() const;
    // "Mais 3 avisos" when rows were left out, else "".
    QString moreText() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    QList<DeliveryWarning> m_warnings;
    QList<DeliveryWarning> m_rows;
};
