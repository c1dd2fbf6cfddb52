#pragma once

// Persistent sessions in a test: answers from what the test set and records
// the sessions ended. Give it to a manager with
// `manager.setSessions(sessions)` on a std::make_shared<FakeSessionServer>().
// Off by default: nothing usable, no binary, no session answers.

#include "Terminal/SessionServer.h"

#include <QStringList>

class FakeSessionServer final : public SessionServer
{
public:
    // What the test sets.
    bool on = false;                  // what `usable` answers
    QString program;                  // what `binary` answers
    QString socketPrefix;             // a task's socket: this, its id and ".sock"
    bool answering = false;           // every socket answers
    QList<QUuid> liveTasks;           // what `liveIds` answers
    std::optional<qint64> group;      // what `foreground` answers

    // The sockets whose sessions were ended, in order.
    QStringList ended;

    bool usable() const override { return on; }
    QString binary() const override { return program; }
    QString socket(const QUuid &task) const override
    {
        return socketPrefix + task.toString(QUuid::WithoutBraces) + QStringLiteral(".sock");
    }
    bool answers(const QString &socket) const override
    {
        Q_UNUSED(socket);
        return answering;
    }
    void end(const QString &socket) override { ended << socket; }
    QList<QUuid> liveIds() const override { return liveTasks; }
    std::optional<qint64> foreground(const QString &socket) const override
    {
        Q_UNUSED(socket);
        return group;
    }
};
