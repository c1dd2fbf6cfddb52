#pragma once

// The one-line field under the agent chat: what is typed, whether it can
// go, the placeholder for the task's state, and the send through the
// agents' command set ("send"), which types the message into the task's
// terminal as text and presses Enter once.

#include "Shared/FollowedTask.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class ChatComposerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY textChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged)

public:
    explicit ChatComposerModel(QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool sending() const { return m_sending; }
    // Something besides spaces was typed (line breaks count): the key cap
    // shows and the button fills.
    bool hasText() const;
    bool canSend() const { return hasText() && !m_sending; }
    QString placeholder() const;

    // The message that goes: the text without white space at its ends, its
    // line breaks made spaces and control characters dropped, so what is
    // typed into the terminal is one line of text and nothing else.
    static QString message(const QString &text);

    // Sends the text; nothing while a send is on its way or when the
    // message is empty. On success the field is cleared; on failure the
    // text stays and the reply shows as the store's error.
    Q_INVOKABLE void send();

Q_SIGNALS:
    void taskIdChanged();
    void textChanged();
    void sendingChanged();
    void stateChanged();
    // The reply of the last send (for the view and tests).
    void sent(bool ok);

private:
    void setSending(bool on);

    FollowedTask *m_followed = new FollowedTask(this);
    QString m_text;
    bool m_sending = false;
};
