#pragma once

// Gives Codex tasks their status from the session log that Codex writes:
// Codex reports no hook events, so the store's tick asks this follower,
// which finds the task's log (only one that a process of the task's own
// terminal holds open: any agent can write a file with any folder and times
// into Codex's sessions folder, but none can make another task's Codex open
// it), reads what Codex appended (on a worker, never
// on the window's thread) and applies the events to the task: running on a
// start or a tool call, the activity line and plan progress, the token
// total, and the end of the turn (a saved step) on completion.
//
// Turns that ended before following began (an app restart, a resumed
// session) are not applied again; a new session Codex starts in the same
// terminal is picked up; a log that shrank or was replaced is read again
// from its start.

#include "Chat/CodexSessions.h"
#include "Model/TaskItem.h"
#include "Store/StoreServices.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class AppStore;

class CodexFollower : public QObject, public CodexPolling
{
    Q_OBJECT

public:
    // A log line that makes an event or ends a turn (its completion or
    // interruption), with its time.
    struct Line
    {
        std::optional<CodexSessions::Event> event;
        std::optional<QDateTime> time;
        bool endsTurn = false;
    };

    // The identity of a file: device and inode.
    using FileId = QPair<quint64, quint64>;

    // What one read of a log found.
    struct Read
    {
        bool opened = false;
        quint64 offset = 0;
        FileId id;
        bool skipping = false;
        bool restarted = false;
        QList<Line> lines;
    };

    // The most bytes one read takes: when more than this arrived since the
    // last read (or the log is larger at its first), the read takes the
    // newest bytes from their first line break on. Also the longest line
    // read; a longer one is passed over.
    static constexpr qint64 kMaxRead = 8000000;
    // Seconds between two searches for a task's log.
    static constexpr int kSearchSeconds = 3;

    explicit CodexFollower(AppStore *store, QObject *parent = nullptr);

    // Per task of the store: the Codex log followed, where it was read up
    // to, and when it was last looked for. Kept while the app runs; a task's
    // log and search time are forgotten when its terminal starts again.
    struct Logs
    {
        QMap<QUuid, QString> paths;
        QMap<QUuid, quint64> offsets;
        QMap<QUuid, QDateTime> lookups;
    };
    static Logs &logs(AppStore &store);

    // Makes the store's tick use a follower of its own.
    static CodexFollower *install(AppStore *store);

    // Called by the tick for every task that is not Claude's: true while
    // the task's log is followed and could be opened at the last read.
    bool poll(const TaskItem &task);
    bool pollCodex(const TaskItem &task) override { return poll(task); }

    // Applies one event to a task (main thread).
    void handle(const CodexSessions::Event &event, const QUuid &taskID);

    // No search or read is under way.
    bool settled() const;

    // Reads the complete lines of a log from `offset` (blocking), at most
    // kMaxRead of its newest bytes. A file that shrank or whose identity
    // changed is read from its start.
    static Read readLog(const QString &path, quint64 offset, std::optional<FileId> known, bool skipping);

    // The events of a first read that are still to be applied: turns that
    // ended before `since` are history, except the latest token total.
    static QList<CodexSessions::Event> fresh(const QList<Line> &lines, const QDateTime &since);

Q_SIGNALS:
    // A search or read finished and its events were applied.
    void settledChanged();

private:
    struct Follow
    {
        std::optional<FileId> id;
        bool opened = false;
        bool first = true;
        bool skipping = false;
        bool busy = false;
        // The last turn was interrupted and nothing came after: the log
        // says nothing more about the task, its screen does.
        bool interrupted = false;
        QDateTime since;
        quint64 generation = 0;
        // Logs followed earlier in this terminal, where they were left:
        // going back to one goes on from there rather than reading it again.
        struct Left
        {
            quint64 offset = 0;
            std::optional<FileId> id;
            bool skipping = false;
        };
        QHash<QString, Left> left;
    };

    struct Outcome
    {
        Read read;
        QString switchedTo;
        Read switched;
        // The log's name now leads to a file the task's Codex does not hold.
        bool dropped = false;
    };

    std::optional<QString> codexHome(const TaskItem &task) const;
    QDateTime openedAt(const TaskItem &task) const;
    void search(const TaskItem &task, Follow &follow);
    void read(const TaskItem &task, Follow &follow);
    void applyRead(const QUuid &taskID, const Read &r, bool &first);
    // Keeps the log the task's own Codex was found writing on the task's
    // record (saved with it), so its usage is still read once the terminal
    // is gone, after a restart too; none once that log was replaced.
    void keepOnRecord(const QUuid &taskID, const std::optional<QString> &path);
    void answerStale(const QUuid &taskID);

    QPointer<AppStore> m_store;
    QDateTime m_started;
    QHash<QUuid, Follow> m_follows;
    quint64 m_generation = 0;
    int m_busy = 0;
};
