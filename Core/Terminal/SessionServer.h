#pragma once

// The persistent sessions of varnel-pty, as the session client offers them
// to the terminal manager: a terminal inside a session outlives the
// application, and a later run joins it again. Without a session server
// every terminal runs its shell directly.
//
// The manager shares the server with the workers that ask it for a
// terminal's foreground, so it lives as long as any of them needs it.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class SessionServer
{
public:
    SessionServer() = default;
    SessionServer(const SessionServer &) = delete;
    SessionServer &operator=(const SessionServer &) = delete;
    virtual ~SessionServer() = default;

    // Sessions are on, the server is found and the socket folder is usable.
    virtual bool usable() const = 0;
    // The path of varnel-pty; empty when it is not found.
    virtual QString binary() const = 0;
    // The socket path of a task's session.
    virtual QString socket(const QUuid &task) const = 0;
    // A session answers on that socket.
    virtual bool answers(const QString &socket) const = 0;
    // Ends the session on that socket when it answers, then removes the
    // socket file.
    virtual void end(const QString &socket) = 0;
    // The tasks of this data folder whose sessions answer.
    virtual QList<QUuid> liveIds() const = 0;
    // The foreground process group of a session's terminal; none when it
    // cannot be told. Called on a worker thread.
    virtual std::optional<qint64> foreground(const QString &socket) const = 0;
};
