#pragma once

#include "Shared/FollowedTask.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a detached task window shows of its task: whether the store still
// has it, and the window title (the task's title, "Tarefa" while there is
// no such task).
class TaskWindowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY changed)

public:
    TaskWindowModel();
    explicit TaskWindowModel(const StoreParts &store, QObject *parent = nullptr);

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    bool found() const { return m_found; }
    QString windowTitle() const { return m_title; }

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    void refresh();

    FollowedTask *m_followed;
    bool m_found = false;
    QString m_title = QStringLiteral("Tarefa");
};
