#pragma once

// One agent conversation as plain values: the user's prompts, the agent's
// reply texts and tool uses with the lines they changed. Built from the
// agent's own session log, kept current by the chat cache and shown by the
// chat view. Every type here copies deeply and shares nothing, so a chat
// built on a worker thread can be handed to the GUI thread as it is.

#include "Model/Turn.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One tool use as the chat shows it.
struct ChatTool
{
    // What sort of action it was. The raw texts are the case names
    // ("delete" for `delete_`, which C++ reserves).
    enum class Kind { edit, write, delete_, read, run, search, web, delegate, plan, other };

    Kind kind = Kind::other;
    // The action in Portuguese, past tense: "Editou", "Leu", "Rodou"...
    QString verb;
    // What it was about: a relative path, a shortened command, a pattern,
    // an address, a description or a tool name; may be empty.
    QString target;
    // The lines the change adds and removes, as the call asked for them;
    // they count only once the call is done and did not fail.
    qint64 added = 0;
    qint64 deleted = 0;
    bool failed = false;
    // The file the tool changed; only for edits, writes and deletions.
    std::optional<QString> path;

    // Where the call stands. An agent asks for a call before it runs, and
    // it may wait for the person's permission: until its result arrives it
    // only wants to act, and a refused call never acted.
    enum class State { waiting, done, refused };
    State state = State::done;

    static QString rawText(Kind kind);
    // Exactly the ten case names; anything else gives none.
    static std::optional<Kind> kindFromRaw(const QString &raw);
    static const QList<Kind> &allKinds();

    // True for the kinds that change a file: edit, write, delete.
    bool changesFile() const;
    // True when the call ran and succeeded: only then did its lines and its
    // file change.
    bool tookEffect() const { return state == State::done && !failed; }
    // A change of a file that took effect, with its path: what a turn's
    // files and line counts are made of.
    bool changedFile() const { return changesFile() && path && tookEffect(); }
    // The line counts as shown: none for a call that did not take effect.
    qint64 shownAdded() const { return tookEffect() ? added : 0; }
    qint64 shownDeleted() const { return tookEffect() ? deleted : 0; }
    // True for the kinds whose failure means the action did not happen (an
    // edit, a read, a search), not that it happened and failed (a command).
    bool failureUndoesVerb() const;
    // The verb as the row reads it: the past tense once done ("Não editou"
    // when the edit failed), the wish ("Quer escrever") while waiting,
    // "Quis escrever" once refused.
    QString shownVerb() const;
    // The word after the line: "falhou" for a command that failed, "negado",
    // or nothing.
    QString outcomeText() const;

    bool operator==(const ChatTool &) const = default;
};

size_t qHash(const ChatTool &tool, size_t seed = 0) noexcept;

inline size_t qHash(ChatTool::Kind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

// One file changed in a turn, with the lines of all its changes summed.
struct ChatFile
{
    QString path;
    qint64 added = 0;
    qint64 deleted = 0;

    bool operator==(const ChatFile &) const = default;
};

size_t qHash(const ChatFile &file, size_t seed = 0) noexcept;

// One piece of a reply: a text, or a run of tool uses with no text between.
struct ChatItem
{
    enum class Case { text, tools };

    Case kind = Case::text;
    // The reply text (already trimmed) when the case is `text`.
    QString text;
    // The tool uses when the case is `tools`.
    QList<ChatTool> tools;

    static ChatItem makeText(const QString &text);
    static ChatItem makeTools(const QList<ChatTool> &tools);

    bool isText() const { return kind == Case::text; }
    bool isTools() const { return kind == Case::tools; }

    bool operator==(const ChatItem &other) const;
};

// One turn: the prompt and the agent's reply to it.
struct ChatTurn
{
    // The turn's position in the chat, from 0, fixed when it is created.
    qint64 id = 0;
    // The prompt as shown; empty when the agent's output came first;
    // "(imagem)" for a prompt that held only an image.
    QString prompt;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    QList<ChatItem> items;
    // A later turn started, or the log said this one was over.
    bool finished = false;

    // Every tool of the turn, in order.
    QList<ChatTool> tools() const;
    // Every file the turn changed, once each, in the order first changed.
    QList<ChatFile> files() const;

    bool operator==(const ChatTurn &) const = default;
};

struct AgentChat
{
    // The kind of log a chat is read from.
    enum class Format { claude, codex };

    QList<ChatTurn> turns;
    // The model the log last named.
    std::optional<QString> model;
    // Built from the tail of a log too large to read whole: earlier turns
    // are missing.
    bool truncated = false;

    // The short duration under a turn: "45s", "2m 05s", "1h 02m".
    static QString durationText(double seconds);

    // Which saved step (agent or automatic) each chat turn produced, by turn
    // id: the newest step dated within the turn's time window or, failing
    // that, the newest step with the same prompt.
    static QHash<qint64, Turn> steps(const AgentChat &chat, const QList<Turn> &turns);

    bool operator==(const AgentChat &) const = default;
};

inline size_t qHash(AgentChat::Format format, size_t seed = 0) noexcept
{
    return ::qHash(int(format), seed);
}

Q_DECLARE_METATYPE(AgentChat)
