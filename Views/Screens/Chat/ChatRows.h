#pragma once

// The agent chat laid out as a flat list of rows: each turn is a run of
// rows (its prompt bubble, step header, each Markdown block of its reply,
// each tool group and the tools of an open group, the working line and the
// footer), so the list view makes only the rows on screen, and a turn that
// grows changes only the rows that grew. Pure: the rows follow from the
// chat, the task's steps, the view mode and what the user opened.

#include "Chat/AgentChat.h"
#include "Chat/MarkdownLite.h"
#include "Model/Turn.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct ChatRow
{
    enum class Kind {
        notice,      // "conversa longa: mostrando só o fim"
        prompt,      // the user's prompt bubble
        stepHeader,  // summary mode: "Passo N" and the step's title
        block,       // one Markdown block of a reply text
        tools,       // a tool group: its header, or the bare row of one tool
        toolRow,     // one tool of an open group
        summaryLine, // summary mode: "N ferramentas, sem resposta escrita"
        working,     // the agent is still at it
        footer,      // duration, files and the step link
        waiting,     // the note that the agent waits in the terminal
    };

    Kind kind = Kind::block;
    // Stable identity of the row: the turn, the item and the part.
    QString key;
    int turn = -1;
    int item = -1;
    // Space above the row.
    int gap = 0;

    // prompt, working, summaryLine: the text shown.
    QString text;
    // prompt: longer than 600 characters; shown whole when expanded.
    bool longPrompt = false;
    bool expanded = false;

    // block
    MarkdownBlock block;

    // tools: the group (one tool and not live: a bare row, `single`).
    QList<ChatTool> tools;
    bool single = false;
    bool live = false;
    bool open = false;
    QString overview;
    // toolRow: the tool; `last` closes the open list.
    bool last = false;

    // stepHeader, footer: the matched step.
    std::optional<qint64> stepIndex;
    QString stepTitle;

    // footer
    QString duration;
    QList<ChatFile> chips;   // at most five
    int moreFiles = 0;
    QString filesText;       // summary mode: "7 arquivos"
    qint64 added = 0;
    qint64 deleted = 0;
    bool stepLink = false;

    bool operator==(const ChatRow &) const = default;
};

struct ChatRowsInput
{
    AgentChat chat;
    QList<Turn> steps;       // the task's saved steps
    bool summary = false;    // the view mode is "summary"
    bool running = false;    // the task's status
    bool waiting = false;
    std::optional<QString> activity;
    QSet<QString> openGroups;    // row keys of open tool groups
    QSet<int> expandedPrompts;   // turn ids
};

// The rows each turn gave when last built, with what they were built from.
// A running turn that grows changes one turn of a long chat: with the
// cache, only that turn's rows are built again (its Markdown parsed, its
// keys written) and every other turn's rows are taken as they were.
class ChatRowsCache
{
public:
    void clear();

private:
    friend class ChatRowsBuilder;
    struct Entry
    {
        ChatTurn turn;
        std::optional<Turn> step;
        bool live = false;
        std::optional<QString> activity; // only a live turn shows it
        int firstGap = 0;
        QList<ChatRow> rows;
    };
    // What every turn's rows depend on alike.
    bool summary = false;
    QSet<QString> openGroups;
    QSet<int> expandedPrompts;
    QList<Entry> turns; // by position in the chat
};

namespace ChatRows {

// With a cache, the turns that did not change keep their rows (the same
// rows as without it).
QList<ChatRow> build(const ChatRowsInput &input, ChatRowsCache *cache = nullptr);
// The same rows in runs that change together: the long-chat notice, each
// turn's rows, the waiting note. With a cache, a turn that did not change
// gives the very list it gave last time (shared, `isSharedWith` the last
// one), so a caller finds the turns that changed without comparing rows.
QList<QList<ChatRow>> runs(const ChatRowsInput &input, ChatRowsCache *cache = nullptr);

// "3 ferramentas"
QString toolCount(qsizetype count);
// The prompt as the bubble shows it: whole, or its first 560 characters
// and "…" when longer than 600 and not expanded. Counted in whole
// characters.
QString promptShown(const QString &prompt, bool expanded, bool *isLong = nullptr);
// The title of a step for its header: the AI title, else the summary when
// it has more than white space; none otherwise. The header shows it with
// its Markdown markers taken away.
std::optional<QString> stepTitle(const Turn &step);
// Whether a step's summary is the start of a reply (the summary is the
// reply cut short, its line breaks made spaces).
bool repeatsReply(const QString &summary, const QString &reply);

} // namespace ChatRows
