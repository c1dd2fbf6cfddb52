#pragma once

// Keeps a task's chat current in the chat feed while this object lives and
// is active: the task screen holds one for the task it shows.

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ChatFeedFollow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)

public:
    explicit ChatFeedFollow(QObject *parent = nullptr);
    ~ChatFeedFollow() override;

    QString taskId() const;
    void setTaskId(const QString &id);
    bool active() const { return m_active; }
    void setActive(bool on);

Q_SIGNALS:
    void changed();

private:
    void restart();

    QUuid m_id;
    bool m_active = true;
    std::unique_ptr<QObject> m_loop;
};
