#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The bar over the diff that counts a task's pending review comments,
// clears them, or sends them to the agent as one message.
class CommentsBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    explicit CommentsBarModel(QObject *parent = nullptr);

    // "1 comentário na revisão", "3 comentários na revisão".
    static QString countTextFor(int count);

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id);
    int count() const;
    QString countText() const { return countTextFor(count()); }
    bool sending() const { return m_sending; }

    // Drops every pending comment of the task at once.
    Q_INVOKABLE void clear();
    // Sends the pending comments; nothing while a send is on its way.
    Q_INVOKABLE void send();

Q_SIGNALS:
    void changed();

private:
    QString m_taskId;
    bool m_sending = false;
};
