#pragma once

// What stands in for the terminal of a demonstration task, followed by id:
// the words that say no agent runs here, and the task's live line as the
// story writes it (what it is reading, editing or running), shown read-only.
// Nothing is ever typed into it.

#include "Shared/FollowedTask.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DemoTerminalModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // A demonstration task is named: the stand-in is shown.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // The task's activity line; empty while it has none.
    Q_PROPERTY(QString line READ line NOTIFY changed)

public:
    explicit DemoTerminalModel(QObject *parent = nullptr);

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);

    bool shown() const;
    static QString title();
    static QString message();
    QString line() const;

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    FollowedTask *m_followed = new FollowedTask(this);
};
