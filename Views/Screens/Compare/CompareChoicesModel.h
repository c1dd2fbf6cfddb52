#pragma once

// The tasks one task's menu offers to compare it with ("Comparar com…"):
// the first 12 candidates, related ones first, each labelled with its title
// and agent ("Corrigir o login · Codex"). Choosing one opens the comparison
// with the menu's task first.
//
//     CompareChoicesModel { taskId: root.model.taskId }

#include "Shared/FollowedTask.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class CompareChoicesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CandidateIdRole = Qt::UserRole, LabelRole };
    Q_ENUM(Role)

    static constexpr int most = 12;

    CompareChoicesModel(); // AppStore::shared()
    CompareChoicesModel(const StoreParts &store, QObject *parent = nullptr);

    QString taskId() const { return m_task->idText(); }
    void setTaskId(const QString &id);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void taskIdChanged();
    void countChanged();

private:
    struct Row
    {
        QUuid id;
        QString label;
        bool operator==(const Row &) const = default;
    };
    void refresh();

    FollowedTask *m_task;
    QList<Row> m_rows;
};
