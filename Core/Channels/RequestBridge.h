#pragma once

#include "Channels/PresenceLocks.h"
#include "Model/CommandReply.h"
#include "Foundation/ConfinedFolder.h"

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
#include <memory>
#include <optional>

class TrackedFiles;
struct TaskItem;

// One folder the bridge polls for request files.
struct RequestFolder
{
    QString path;
    // The task whose own folder this is; its requests speak for that task
    // whatever they claim. None for the shared folder "<data>/rpc".
    std::optional<QUuid> owner;
    // The folder that holds it (a task copy, a Maestro's folder). The
    // request folder is reached from there without passing any link, so it
    // cannot lead out of it.
    QString taskCopy;
    // The folder came with a repository checkout: request files git tracks
    // there are never run, and nothing runs while git cannot tell which.
    bool checkTracked = true;
};

// The app's side of the request files the command-line tool writes:
// "<id>.req" is claimed by locking it and renaming it to "<id>.work"; the
// command runs as its own job on the main thread; its reply is published as
// "<id>.res" through a temporary, and only then is the claim removed and its
// lock let go. A claim found unlocked was left by an app that ended before
// it answered: it is answered now, as a resumed call. Everything here runs
// on the main thread except the git check of task folders.
class RequestBridge : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<CommandReply>(QString command, QJsonObject args,
                                                            std::optional<QUuid> caller, BridgeCall call)>;

    explicit RequestBridge(Handler handler, QObject *parent = nullptr);

    // One poll over the folders, in order. Returns at once: commands and the
    // git check of task folders finish later.
    void poll(const QList<RequestFolder> &folders);

    // Polls so far; every 240th poll sweeps stale files.
    quint64 pollCount() const { return m_polls; }

    // The folders of one poll: the shared folder first, then the folder of
    // every task that is neither archived nor a demo (a Maestro's ".rpc"
    // even when missing; another task's ".varnel/rpc" when it exists).
    static QList<RequestFolder> foldersFor(const QString &sharedFolder, const QList<TaskItem> &tasks);

    // Publishes "<name>" (an "<id>.res") in the folder through a fresh
    // temporary and a rename; failures are ignored (the tool times out).
    static void writeResponse(bool ok, const QString &text, const ConfinedFolder &folder, const QString &name);

    // Opens the folder as the poll does: below its task copy without links.
    static std::optional<ConfinedFolder> openFolder(const RequestFolder &folder);

    // Deletes ".res" and ".tmp" files of the listing older than 600 seconds;
    // ".req" files and claims (".work") stay: a claim is answered, never
    // thrown away.
    static void sweep(const ConfinedFolder &folder, const QStringList &names, const QDateTime &now);

    // The key a request of this folder is saved under (BridgeCall::key).
    static QString requestKey(const RequestFolder &folder, const QString &requestId);

    // The git check's kept listings.
    const TrackedFiles &trackedFiles() const { return *m_trackedFiles; }

    // Whether the presence lock beside a copy's request folder is held.
    bool showsPresenceIn(const QString &taskCopy) const { return m_presence.holds(taskCopy); }


private:
    void claimAll(const RequestFolder &folder, const QStringList &requestNames);
    // A name ending in ".req" is claimed; one ending in ".work" is a claim
    // left unanswered, taken over.
    void take(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder, const QString &name);
    void claim(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder, const QString &requestName);
    void resume(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder, const QString &workName);
    void serveClaim(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder, const QString &base,
                    int lockedFd, bool resumed);
    void refuse(const std::shared_ptr<ConfinedFolder> &dir, const QString &requestName, const QString &text);
    void vetThenClaim(const RequestFolder &folder, const QStringList &requestNames);
    // Without `tracked` (git could not tell), every request is refused with
    // `refusal`.
    void claimVetted(const RequestFolder &folder, const QStringList &requestNames,
                     const std::optional<QSet<QString>> &tracked, const QString &refusal);

    Handler m_handler;
    quint64 m_polls = 0;
    QSet<QString> m_vetting;          // task folders whose git check runs now
    QSet<QString> m_tracked;          // request files git tracks: never served
    // The claims this bridge serves now (their paths), shared with the jobs
    // that serve them.
    std::shared_ptr<QSet<QString>> m_serving;
    // Shared with the worker threads that list.
    std::shared_ptr<TrackedFiles> m_trackedFiles;
    // Beside every task copy's request folder, so that a tool in a sandbox
    // that hides the data folder still sees that the app serves it.
    PresenceLocks m_presence;
};
