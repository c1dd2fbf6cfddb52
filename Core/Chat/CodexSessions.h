#pragma once

// Codex's session logs as the store follows them: finding the log a task's
// Codex writes, and turning the few records that move a task (a prompt, a
// tool call, a plan, the token total, the start and the end of a turn) into
// events. Stateless: safe to call from any thread.

#include "Model/TodoProgress.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace CodexSessions {

struct Event
{
    enum class Kind { prompt, activity, todos, finished, tokens, started };

    Kind kind = Kind::started;
    // The prompt of `prompt`, the activity line of `activity`.
    QString text;
    // The agent's last message of `finished`, when it gave one.
    std::optional<QString> message;
    // The plan of `todos`.
    TodoProgress progress;
    // The total of `tokens`.
    qint64 tokens = 0;

    static Event prompt(const QString &text);
    static Event activity(const QString &text);
    static Event todos(const TodoProgress &progress);
    static Event finished(const std::optional<QString> &message);
    static Event tokenTotal(qint64 total);
    static Event started();

    bool operator==(const Event &other) const;
};

// How many bytes of a file's start are read to learn its session folder.
inline constexpr qint64 kMetaBytes = 64000;

// A session file some process holds open: its path and identity.
struct HeldLog
{
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

// The session files under `sessionsRoot` (a folder without links) that a
// process descending from one of `processes` holds open for writing, as Codex
// holds its own log while it runs (the logs it only reads do not count). Blocking: a walk of the process table.
QList<HeldLog> heldLogs(const QList<qint64> &processes, const QString &sessionsRoot);

// The newest session file under `codexHome` (else the default one, see
// CodexHome::of) that a process
// of the task's terminal (`processes`, see Terminals::processes) holds open,
// whose session runs in `worktree` and that was modified no earlier than
// five seconds before `after`; empty when there is none. A file anyone else
// wrote there, whatever its folder and times say, is never one: the task's
// own Codex must have it open. Blocking: a walk of the process table and a
// short read per candidate.
QString find(const QString &worktree, const std::optional<QString> &codexHome, const QDateTime &after,
             const QList<qint64> &processes);

// Whether `path` is still a log that one of `processes` holds open (the
// same file, not another one put under its name).
bool isHeld(const QString &path, const std::optional<QString> &codexHome, const QList<qint64> &processes);

// The session folder named by the first line of a session file, when it is
// a regular file whose first line is a "session_meta" record.
std::optional<QString> sessionCwd(const QString &path);

// A path with its symbolic links resolved (as far as it exists).
QString normalised(const QString &path);

// The event of one log line, if it makes one.
std::optional<Event> parse(const QByteArray &line);
std::optional<Event> parse(const QJsonObject &line);

// The line's time ("timestamp", ISO 8601 with or without fractions).
std::optional<QDateTime> lineTime(const QJsonObject &line);

// Whether the line ends a turn: its completion or its interruption.
bool endsTurn(const QJsonObject &line);

// The activity line of a tool call ("Editando notes.txt", "Rodando ls").
QString describe(const QString &name, const QString &input);

// The activity line of a shell command: "Rodando " and the command without
// a leading change of folder, at most 44 characters.
QString describeCommand(const QString &command);

// Codex's own context texts in the person's role (the folder's AGENTS.md,
// the environment block): never the person's prompt.
bool isContextText(const QString &text);

} // namespace CodexSessions
