#pragma once

// One row of the appearance popover's chips (the wallpaper sources, or the
// effects): each chip's raw value, its label and whether it is on.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppearanceChipsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The appearance model makes its chip rows.")
public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole, OnRole };

    struct Chip
    {
        QString value;
        QString title;
    };

    AppearanceChipsModel(QList<Chip> chips, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Marks the chip of this value on and every other off.
    void setCurrent(const QString &value);
    QString current() const { return m_current; }
    QStringList titles() const;

private:
    QList<Chip> m_chips;
    QString m_current;
};
