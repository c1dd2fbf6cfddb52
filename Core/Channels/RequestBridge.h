#pragma once

#include "Channels/CommandReply.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

struct TaskItem;

// One folder the bridge polls for request files.
struct RequestFolder
{
    QString path;
    // The task whose own folder this is; its requests speak for that task
    // whatever they claim. None for the shared folder "<data>/rpc".
    std::optional<QUuid> owner;
    // The folder of the task's copy that holds it. Requests there are served
    // only when the folder really lies at that place (no link out of the
    // copy) and git does not track them (a request file that came with the
    // repository is never run).
    QString taskCopy;
};

// The app's side of the request files the command-line tool writes:
// "<id>.req" is claimed by renaming it to "<id>.work", read and deleted; the
// command runs as its own job on the main thread; its reply is published as
// "<id>.res" through "<id>.res.tmp". Everything here runs on the main thread
// except the git check of task folders.
class RequestBridge : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<CommandReply>(QString command, QJsonObject args,
                                                            std::optional<QUuid> caller)>;
    // May a request in the shared folder speak for this task?
    using SharedCallerCheck = std::function<bool(const QUuid &task)>;

    RequestBridge(Handler handler, SharedCallerCheck sharedCallerCheck, QObject *parent = nullptr);

    // One poll over the folders, in order. Returns at once: commands and the
    // git check of task folders finish later.
    void poll(const QList<RequestFolder> &folders);

    // Polls so far; every 240th poll sweeps stale files.
    quint64 pollCount() const { return m_polls; }

    // The folders of one poll: the shared folder first, then the folder of
    // every task that is neither archived nor a demo (a Maestro's ".rpc"
    // even when missing; another task's ".varnel/rpc" when it exists).
    static QList<RequestFolder> foldersFor(const QString &sharedFolder, const QList<TaskItem> &tasks);

    // Whether a task may speak through the shared folder: only one whose copy
    // has no request folder of its own (a Maestro always has one).
    static bool usesSharedFolder(const TaskItem &task);

    static void writeResponse(bool ok, const QString &text, const QString &responsePath);

    // Deletes ".res", ".work" and ".tmp" files of the listing older than 600
    // seconds; ".req" files stay.
    static void sweep(const QString &folder, const QStringList &names, const QDateTime &now);

    // Creates "<copy>/.varnel/rpc" and keeps "/.varnel" out of git.
    static void prepareAgentFolder(const QString &taskCopy);

    // "<copy>/.varnel/rpc" when it is a folder.
    static std::optional<QString> agentRPCDir(const QString &taskCopy);

private:
    void claimAll(const RequestFolder &folder, const QStringList &requestNames);
    void claim(const RequestFolder &folder, const QString &requestName);
    void vetThenClaim(const RequestFolder &folder, const QStringList &requestNames);
    void claimVetted(const RequestFolder &folder, const QStringList &requestNames, const QSet<QString> &tracked);
    bool liesInItsCopy(const RequestFolder &folder) const;

    Handler m_handler;
    SharedCallerCheck m_sharedCallerCheck;
    quint64 m_polls = 0;
    QSet<QString> m_vetting;          // task folders whose git check runs now
    QSet<QString> m_tracked;          // request files git tracks: never served
};
