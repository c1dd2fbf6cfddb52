#pragma once

// The sidebar's choice between tasks by project and by state: the picker's
// two items and the store's current value.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class GroupingPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // [{ value: "project", title: "Por projeto", symbol: "folder" }, { value: "state", ... }]
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    // "project" or "state"; assigning it stores the choice.
    Q_PROPERTY(QString grouping READ grouping WRITE setGrouping NOTIFY groupingChanged)

public:
    GroupingPickerModel();
    explicit GroupingPickerModel(const StoreParts &store, QObject *parent = nullptr);

    QVariantList items() const;
    QString grouping() const;
    void setGrouping(const QString &value);

Q_SIGNALS:
    void groupingChanged();

private:
    StoreParts m_store;
};
