#pragma once

// The items of one of the chip row's menus: an id, a title, an agent kind
// (empty for a project or a recipe) and a check mark. A new list with the
// same ids in the same order only updates the rows; any other change
// replaces them.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ChoiceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Choice
    {
        QString id;
        QString title;
        QString kind;
        bool checked = false;
        bool operator==(const Choice &) const = default;
    };
    enum Role { IdRole = Qt::UserRole, TitleRole, KindRole, CheckedRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Choice> &rows() const { return m_rows; }
    void setRows(const QList<Choice> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Choice> m_rows;
};
