#pragma once

// How the chat reads Codex's tool calls: what a call is shown as (verb,
// target, files and line counts), the files of an apply-patch text, the
// command inside a shell call, and whether a call's output says it failed.
// Pure functions; the chat builder's Codex lines use them.

#include "Chat/AgentChat.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class AgentChatBuilder;

namespace CodexChat {

// One file of an apply-patch text: `write` for an added file, `edit` for an
// updated one, `delete_` for a deleted one.
struct PatchFile
{
    QString path;
    ChatTool::Kind kind = ChatTool::Kind::edit;
    qint64 added = 0;
    qint64 deleted = 0;
    bool operator==(const PatchFile &) const = default;
};

// The tool uses of one call (none, one, or one per file of a patch), with
// paths shown relative to the builder's task folder.
QList<ChatTool> describe(const AgentChatBuilder &builder, const QString &name, const QString &input);

// The files of an apply-patch text, in the patch's order.
QList<PatchFile> patchFiles(const QString &patch);

// The command line to show for a command given as words: the script of a
// `bash -lc` (and alike) call, else the words joined by spaces.
QString unwrapShell(const QStringList &words);

// Whether a call's output reports failure.
bool outputFailed(const QJsonValue &output);

} // namespace CodexChat
