#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The application's side of persistent terminal sessions: whether they are
// on, where varnel-pty is, where each task's session socket lives, probing
// sockets and ending sessions that are no longer wanted. The app never
// speaks the frame protocol beyond connecting, writing the kill frame and
// asking which process group holds the terminal;
// viewing is done by `varnel-pty open` inside the terminal view.
//
// Main thread only (foreground() excepted). Every other call is quick: connections are local and never
// wait on a server that does not accept them.
class PTYSessions
{
public:
    static constexpr int kMaxSocketPathBytes = 103;

    // "/tmp/varnel-<real uid>".
    static QString defaultDirectoryPath();
    // The socket folder, checked once per process; none when it is not a
    // private folder of this user (persistent terminals are then off).
    static std::optional<QString> directory();
    // Creates the folder with mode 0700 when missing and checks it: a real
    // directory (not a symbolic link) owned by this user; group and other
    // permission bits are taken away. None when it cannot be used.
    static std::optional<QString> prepareDirectory(const QString &path);

    // 8 lower-case hex digits of the FNV-1a hash of the standardized data
    // folder path, so that sessions of different data folders never share
    // names.
    static QString rootTag(const QString &dataRoot);

    // User setting "varnel.terminals.persist"; on unless it holds false.
    static bool enabled();

    // varnel-pty next to the application's executable, when executable.
    static std::optional<QString> binary();
    static std::optional<QString> binaryIn(const QString &folder);

    // "<folder>/<root tag>-<lower-case task id>.sock"; the folder is "/tmp"
    // when the socket folder is unusable.
    static QString socket(const QUuid &task, const QString &dataRoot);
    static QString socketIn(const std::optional<QString> &folder, const QString &dataRoot, const QUuid &task);

    // A connected descriptor (close-on-exec), or none. The caller closes it.
    static std::optional<int> connect(const QString &path);

    // Tasks of this data folder whose sessions accept connections, in the
    // order the folder listing gives them.
    static QList<QUuid> liveIDs(const QString &dataRoot);
    static QList<QUuid> liveIDsIn(const std::optional<QString> &folder, const QString &dataRoot);

    // Ends every live session of this data folder whose task is not kept.
    static void sweep(const QSet<QUuid> &keep, const QString &dataRoot);
    static void sweepIn(const std::optional<QString> &folder, const QString &dataRoot, const QSet<QUuid> &keep);

    // Ends one session: connect, write the kill frame, close, remove the
    // socket file (removed even when nobody answered).
    static void endSession(const QString &socketPath);

    // The foreground process group of the session's terminal, as its
    // server reads it; none when the server does not answer within two
    // seconds or cannot tell. It waits on the server: any thread but the
    // GUI's.
    static std::optional<qint64> foreground(const QString &socketPath);

    // The five bytes that end a session.
    static QByteArray killFrame();
};
