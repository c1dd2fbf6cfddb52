#pragma once

// Turns the lines of an agent's session log, one at a time and in file
// order, into a chat. A value: its owner (the chat cache) copies it, feeds
// it the new lines and keeps it. Lines it cannot use leave it unchanged;
// nothing here reports an error, because the log is the agent's to write.

#include "Chat/AgentChat.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AgentChatBuilder
{
public:
    // One tool's place in the chat: turn, `tools` item of that turn, tool
    // within the item.
    struct Loc
    {
        qsizetype turn = 0;
        qsizetype item = 0;
        qsizetype call = 0;
        bool operator==(const Loc &) const = default;
    };

    // `root` is the task's folder, against which tool paths are shown
    // relative (one trailing "/" dropped).
    AgentChatBuilder(AgentChat::Format format, const std::optional<QString> &root);

    // One line of the log without its line feed. Invalid UTF-8 inside the
    // line reads as replacement characters.
    void feed(const QByteArray &line);
    void feed(const QString &line);

    AgentChat::Format format() const { return m_format; }
    const std::optional<QString> &root() const { return m_root; }
    const AgentChat &chat() const { return m_chat; }
    AgentChat &chat() { return m_chat; }
    const QHash<QString, QList<Loc>> &calls() const { return m_calls; }

    // The line's time: an internet date-time with a zone, with or without
    // fractional seconds; none otherwise.
    static std::optional<QDateTime> lineTime(const QJsonObject &line);

    // ---- Operations both readers share.

    // Marks the last turn finished, then opens a new one.
    void startTurn(const QString &prompt, const std::optional<QDateTime> &date);
    // Opens an untitled turn when the chat has none.
    void ensureTurn(const std::optional<QDateTime> &date);
    // Carries the last turn's times forward.
    void touch(const std::optional<QDateTime> &date);
    // Adds reply text to the last turn, joined to a text just before it.
    void appendText(const QString &text, const std::optional<QDateTime> &date);
    // Adds tool uses to the last turn and records their places under `id`.
    void appendTools(const QList<ChatTool> &tools, const std::optional<QString> &id,
                     const std::optional<QDateTime> &date);
    // Changes the tool at `loc`, when there is one.
    void mutateTool(const Loc &loc, const std::function<void(ChatTool &)> &change);
    // The path as shown: relative to the task's folder when inside it.
    QString relative(const QString &path) const;

    // The command as shown: a leading change of directory dropped, and only
    // the first line, with " …" when more followed.
    static QString shortCommand(const QString &command);
    // Lines added and deleted between two texts (common head and tail
    // lines left out).
    struct Delta
    {
        qint64 added = 0;
        qint64 deleted = 0;
        bool operator==(const Delta &) const = default;
    };
    static Delta lineDelta(const QString &oldText, const QString &newText);
    // The number of lines of a text: 0 when empty; a last line feed ends
    // the last line rather than opening a new one.
    static qint64 lineCount(const QString &text);

    // ---- The Claude transcript reader.

    void feedClaude(const QJsonObject &line, const std::optional<QDateTime> &date);
    ChatTool describeClaude(const QString &name, const QJsonObject &input) const;
    // `refused`: the line tells that the call was refused, not run.
    void applyClaudeResult(const QString &id, bool isError, const std::optional<QJsonObject> &extra, bool refused);
    // The prompt to show for a user text, or none when it is not a prompt
    // (reminders, caveats, local command output...).
    static std::optional<QString> claudePrompt(const QString &text);
    // The trimmed text inside the first <name>...</name>, or none.
    static std::optional<QString> tag(const QString &name, const QString &text);

    // ---- The Codex session-log reader (defined beside the Codex session code).

    void feedCodex(const QJsonObject &line, const std::optional<QDateTime> &date);

private:
    void feedObject(const QJsonObject &line);

    AgentChat::Format m_format;
    std::optional<QString> m_root;
    // The root with its links resolved, worked out once; empty when it
    // is the same as the root or there is none.
    QString m_resolvedRoot;
    AgentChat m_chat;
    QHash<QString, QList<Loc>> m_calls;
};
