// The Claude Code transcript half of the chat builder: which lines open a
// turn, which add reply text or tool uses, how each Claude tool reads in the
// chat, and how a tool's result marks it failed or corrects its line counts.

#include "Chat/AgentChatBuilder.h"

#include "Model/TextRules.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// A missing key and a value that is not text both give an empty string, so callers need only one
// test.
QString textOf(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Only a JSON true counts; the text "true" or the number 1 reads as false.
bool isTrue(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

ChatTool tool(ChatTool::Kind kind, const QString &verb, const QString &target = QString())
{
    ChatTool t;
    t.kind = kind;
    t.verb = verb;
    t.target = target;
    return t;
}

// Whether a tool-result line tells of a call that was refused rather than
// run: Claude Code names the kind of refusal and records the permission
// decision as rejected.
bool isRefusal(const QJsonObject &line)
{
    const QJsonValue kind = line.value(QLatin1String("toolDenialKind"));
    if (kind.isString() && !kind.toString().isEmpty())
        return true;
    const QJsonValue decision = line.value(QLatin1String("permissionDecision"));
    if (!decision.isObject())
        return false;
    const QString verdict = decision.toObject().value(QLatin1String("decision")).toString();
    return verdict == QLatin1String("reject") || verdict == QLatin1String("deny");
}

// The last piece of an MCP tool's name: "mcp__github__create_issue" reads
// "issue"; the whole name when every piece is empty.
QString mcpTarget(const QString &name)
{
    // Skipping empty parts makes the double underscores vanish: the pieces of the example are mcp,
    // github, create and issue. A bare "mcp__" reads "mcp".
    const QStringList pieces = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.last();
}

} // namespace

// Routes one parsed line. An assistant line adds text and tool calls; a user line either settles
// earlier calls, opens a turn, or only passes its date to touch(). Sidechain, meta and
// compact-summary lines, and those without a message object, return before touch() and leave no
// trace.
void AgentChatBuilder::feedClaude(const QJsonObject &line, const std::optional<QDateTime> &date)
{
    if (isTrue(line, QLatin1String("isSidechain")))
        return;
    const QJsonValue type = line.value(QLatin1String("type"));
    const QJsonValue messageValue = line.value(QLatin1String("message"));
    if (!type.isString() || !messageValue.isObject())
        return;
    const QJsonObject message = messageValue.toObject();
    const QJsonValue content = message.value(QLatin1String("content"));

    if (type.toString() == QLatin1String("assistant")) {
        const QJsonValue model = message.value(QLatin1String("model"));
        // Each later name replaces the earlier one, so the chat carries the last model seen. A
        // blank name or one starting with '<' is passed over and the previous name stays.
        if (model.isString() && TextRules::nonEmpty(model.toString())
            && !model.toString().startsWith(QLatin1Char('<')))
            m_chat.model = model.toString();
        if (content.isArray()) {
            // Blocks are added in their order in the message, which keeps reply text and tool
            // calls in sequence.
            for (const QJsonValue &blockValue : content.toArray()) {
                if (!blockValue.isObject())
                    continue;
                const QJsonObject block = blockValue.toObject();
                const QString kind = textOf(block, QLatin1String("type"));
                if (kind == QLatin1String("text")) {
                    const QString text = TextRules::trimmed(textOf(block, QLatin1String("text")));
                    if (!text.isEmpty())
                        appendText(text, date);
                } else if (kind == QLatin1String("tool_use")) {
                    const QJsonValue input = block.value(QLatin1String("input"));
                    const QJsonValue id = block.value(QLatin1String("id"));
                    ChatTool use = describeClaude(textOf(block, QLatin1String("name")),
                                                  input.isObject() ? input.toObject() : QJsonObject());
                    // Asked for, not carried out: it may still wait for the
                    // person's permission. Its result line settles it.
                    if (id.isString())
                        use.state = ChatTool::State::waiting;
                    // The id is what applyClaudeResult() later finds the call by. A call without
                    // one can't be matched to a result, which is why it isn't set to waiting
                    // above.
                    appendTools({use}, id.isString() ? std::optional<QString>(id.toString()) : std::nullopt, date);
                }
            }
        }
        touch(date);
        return;
    }

    if (type.toString() != QLatin1String("user"))
        return;
    if (isTrue(line, QLatin1String("isMeta")) || isTrue(line, QLatin1String("isCompactSummary")))
        return;

    if (content.isString()) {
        if (const std::optional<QString> prompt = claudePrompt(content.toString()))
            startTurn(*prompt, date);
        else
            touch(date);
        return;
    }
    if (!content.isArray())
        return;

    // All blocks are scanned before any is handled: a single tool_result makes the whole line a
    // result line, and text beside it opens no turn.
    const QJsonArray blocks = content.toArray();
    bool hasResults = false;
    for (const QJsonValue &block : blocks)
        if (block.isObject() && block.toObject().value(QLatin1String("type")).toString() == QLatin1String("tool_result"))
            hasResults = true;

    if (hasResults) {
        const QJsonValue extraValue = line.value(QLatin1String("toolUseResult"));
        int k = 0;
        for (const QJsonValue &blockValue : blocks) {
            if (!blockValue.isObject())
                continue;
            const QJsonObject block = blockValue.toObject();
            if (block.value(QLatin1String("type")).toString() != QLatin1String("tool_result"))
                continue;
            // Counts tool_result blocks only, and counts one even when its id is unusable. For
            // text, result A, result B, A has position 0 and gets the line's extra data and
            // refusal; B has position 1 and gets neither. Were A's id missing, B would still not
            // inherit them.
            const int position = k++;
            const QJsonValue id = block.value(QLatin1String("tool_use_id"));
            if (!id.isString())
                continue;
            std::optional<QJsonObject> extra;
            if (position == 0 && extraValue.isObject())
                extra = extraValue.toObject();
            // The line says when the call was refused (by the person, a
            // rule or the permission hook); it is about its first result.
            const bool refused = position == 0 && isRefusal(line);
            applyClaudeResult(id.toString(), isTrue(block, QLatin1String("is_error")), extra, refused);
        }
        touch(date);
        return;
    }

    QStringList prompts;
    bool hasImage = false;
    for (const QJsonValue &blockValue : blocks) {
        if (!blockValue.isObject())
            continue;
        const QJsonObject block = blockValue.toObject();
        const QString kind = textOf(block, QLatin1String("type"));
        if (kind == QLatin1String("image"))
            hasImage = true;
        // Each text block is filtered by itself, so a reminder block next to a typed one is
        // dropped without losing the typed text.
        if (kind == QLatin1String("text") && block.value(QLatin1String("text")).isString())
            if (const std::optional<QString> prompt = claudePrompt(block.value(QLatin1String("text")).toString()))
                prompts.append(*prompt);
    }
    const QString prompt = prompts.join(QStringLiteral("\n\n"));
    // Text wins over images: the placeholder stands in only when no block gave a prompt, so that a
    // message of images alone still opens a turn.
    if (!prompt.isEmpty())
        startTurn(prompt, date);
    else if (hasImage)
        startTurn(QStringLiteral("(imagem)"), date);
    else
        touch(date);
}

// Turns a tool's name and input into the verb and target the chat shows. Names are matched
// exactly, including case, and an unknown name falls through to the last line, where it is shown
// as it stands. Line counts set here come from the request alone; applyClaudeResult() may replace
// them once the result arrives.
ChatTool AgentChatBuilder::describeClaude(const QString &name, const QJsonObject &input) const
{
    using Kind = ChatTool::Kind;
    QString rawPath;
    // The first key holding a string wins, even an empty one, and the later keys are then not
    // looked at.
    for (const char *key : {"file_path", "notebook_path", "path"}) {
        const QJsonValue value = input.value(QLatin1String(key));
        if (value.isString()) {
            rawPath = value.toString();
            break;
        }
    }
    const QString shown = relative(rawPath);
    // Unlike the target, which may be an empty text, the path stays unset when there is nothing to
    // show.
    const std::optional<QString> changed = TextRules::nonEmpty(shown) ? std::optional<QString>(shown) : std::nullopt;
    auto field = [&input](const char *key) { return textOf(input, QLatin1String(key)); };

    if (name == QLatin1String("Edit")) {
        ChatTool t = tool(Kind::edit, QStringLiteral("Editou"), shown);
        const Delta delta = lineDelta(field("old_string"), field("new_string"));
        t.added = delta.added;
        t.deleted = delta.deleted;
        t.path = changed;
        return t;
    }
    if (name == QLatin1String("MultiEdit")) {
        ChatTool t = tool(Kind::edit, QStringLiteral("Editou"), shown);
        // Counts are summed over the edits: deltas of +2 -1 and +3 -0 give +5 -1. If "edits" is
        // not an array, toArray() is empty and nothing is added.
        for (const QJsonValue &edit : input.value(QLatin1String("edits")).toArray()) {
            if (!edit.isObject())
                continue;
            const Delta delta = lineDelta(textOf(edit.toObject(), QLatin1String("old_string")),
                                          textOf(edit.toObject(), QLatin1String("new_string")));
            t.added += delta.added;
            t.deleted += delta.deleted;
        }
        t.path = changed;
        return t;
    }
    // No counts are worked out here; the tool keeps its default ones.
    if (name == QLatin1String("NotebookEdit")) {
        ChatTool t = tool(Kind::edit, QStringLiteral("Editou"), shown);
        t.path = changed;
        return t;
    }
    if (name == QLatin1String("Write")) {
        ChatTool t = tool(Kind::write, QStringLiteral("Escreveu"), shown);
        // The whole content counts as added, because the input doesn't tell whether the file
        // existed. A patch in the result corrects this for an overwrite.
        t.added = lineCount(field("content"));
        t.path = changed;
        return t;
    }
    if (name == QLatin1String("Read"))
        return tool(Kind::read, QStringLiteral("Leu"), shown);
    if (name == QLatin1String("Bash") || name == QLatin1String("BashOutput"))
        return tool(Kind::run, QStringLiteral("Rodou"), shortCommand(field("command")));
    if (name == QLatin1String("Grep"))
        return tool(Kind::search, QStringLiteral("Buscou"), field("pattern"));
    if (name == QLatin1String("Glob"))
        return tool(Kind::search, QStringLiteral("Procurou"), field("pattern"));
    if (name == QLatin1String("LS"))
        return tool(Kind::read, QStringLiteral("Listou"), shown);
    if (name == QLatin1String("WebFetch"))
        return tool(Kind::web, QStringLiteral("Abriu"), field("url"));
    if (name == QLatin1String("WebSearch"))
        return tool(Kind::web, QStringLiteral("Pesquisou"), field("query"));
    if (name == QLatin1String("Task") || name == QLatin1String("Agent"))
        return tool(Kind::delegate, QStringLiteral("Delegou"), field("description"));
    if (name == QLatin1String("TodoWrite") || name == QLatin1String("TaskCreate") || name == QLatin1String("TaskUpdate")
        || name == QLatin1String("TaskList"))
        return tool(Kind::plan, QStringLiteral("Atualizou a lista de tarefas"));
    if (name == QLatin1String("ExitPlanMode"))
        return tool(Kind::plan, QStringLiteral("Propôs um plano"));
    if (name == QLatin1String("AskUserQuestion"))
        return tool(Kind::other, QStringLiteral("Perguntou"));
    if (name == QLatin1String("KillShell") || name == QLatin1String("KillBash"))
        return tool(Kind::run, QStringLiteral("Parou um comando"));
    if (name.startsWith(QLatin1String("mcp__")))
        return tool(Kind::other, QStringLiteral("Usou"), mcpTarget(name));
    return tool(Kind::other, QStringLiteral("Usou"), name);
}

// Settles the call that feedClaude() recorded under this id. An unknown id is ignored, as when the
// line with the call was never fed. If the id has several places, only the first is changed.
void AgentChatBuilder::applyClaudeResult(const QString &id, bool isError, const std::optional<QJsonObject> &extra,
                                         bool refused)
{
    const auto places = m_calls.constFind(id);
    if (places == m_calls.constEnd() || places->isEmpty())
        return;
    mutateTool(places->first(), [&](ChatTool &t) {
        // A refused call comes back as an error too, but it never ran.
        t.state = refused ? ChatTool::State::refused : ChatTool::State::done;
        if (isError)
            t.failed = true;
        // Leaves before the counts and the verb are touched, so a refused edit keeps what its
        // request described.
        if (refused)
            return;
        if (!extra || (t.kind != ChatTool::Kind::edit && t.kind != ChatTool::Kind::write))
            return;
        const QJsonValue patch = extra->value(QLatin1String("structuredPatch"));
        // An absent or empty patch says nothing about lines, so the counts taken from the request
        // stay.
        if (patch.isArray() && !patch.toArray().isEmpty()) {
            bool allObjects = true;
            qint64 added = 0;
            qint64 deleted = 0;
            for (const QJsonValue &hunk : patch.toArray()) {
                // One hunk that is not an object makes the whole patch unusable, and the counts
                // from the request stay. A hunk that merely lacks a lines array is skipped and the
                // others still count.
                if (!hunk.isObject()) {
                    allObjects = false;
                    break;
                }
                const QJsonValue lines = hunk.toObject().value(QLatin1String("lines"));
                if (!lines.isArray())
                    continue;
                const QJsonArray list = lines.toArray();
                // A hunk whose lines are not all texts counts as none.
                bool allTexts = true;
                qint64 plus = 0;
                qint64 minus = 0;
                for (const QJsonValue &lineValue : list) {
                    if (!lineValue.isString()) {
                        allTexts = false;
                        break;
                    }
                    const QString diffLine = lineValue.toString();
                    // Only the first character decides: the lines " a", "-b", "+c" and "+d" give
                    // plus 2 and minus 1, and the context line counts for neither.
                    if (diffLine.startsWith(QLatin1Char('+')))
                        ++plus;
                    else if (diffLine.startsWith(QLatin1Char('-')))
                        ++minus;
                }
                // Added per hunk only after all its lines were checked, so a hunk that breaks off
                // halfway leaves no partial count.
                if (allTexts) {
                    added += plus;
                    deleted += minus;
                }
            }
            if (allObjects) {
                // Assigned, not added: the patch replaces the estimate, and applying the same
                // result twice gives the same numbers.
                t.added = added;
                t.deleted = deleted;
            }
        }
        // Stands outside the patch test, so a newly created file gets its own verb even when the
        // patch is empty.
        if (extra->value(QLatin1String("type")).toString() == QLatin1String("create"))
            t.verb = QStringLiteral("Criou");
    });
}

// Gives the text to show as the person's prompt, or none when the text is blank or begins with one
// of the markers below. Callers open a turn only for a value.
std::optional<QString> AgentChatBuilder::claudePrompt(const QString &text)
{
    const QString trimmed = TextRules::trimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Compared with the start of the trimmed text only, so a prompt that mentions a marker further
    // on is kept.
    for (const char *prefix : {"[Request interrupted", "Caveat:", "<local-command", "<system-reminder>", "<bash-",
                               "<task-notification"})
        if (trimmed.startsWith(QLatin1String(prefix)))
            return std::nullopt;
    // Must come before the "<command-" test below, which would otherwise drop a slash command
    // whose text starts with one of its tags. A name of /review with the arguments src gives
    // "/review src"; with blank arguments tag() gives none and the prompt is just "/review".
    if (trimmed.contains(QLatin1String("<command-name>"))) {
        QStringList parts;
        if (const std::optional<QString> name = tag(QStringLiteral("command-name"), trimmed))
            parts.append(*name);
        if (const std::optional<QString> args = tag(QStringLiteral("command-args"), trimmed))
            parts.append(*args);
        if (parts.isEmpty())
            return std::nullopt;
        return parts.join(QLatin1Char(' '));
    }
    if (trimmed.startsWith(QLatin1String("<command-")))
        return std::nullopt;
    return trimmed;
}

// Returns the trimmed text between the first opening tag of that name and the next closing one. A
// missing tag, an unclosed one and a blank value all give none, so callers need not test for empty
// text.
std::optional<QString> AgentChatBuilder::tag(const QString &name, const QString &text)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype inside = start + open.size();
    // Searched from behind the opening tag, so a closing tag that stands earlier in the text is
    // not taken and the length below can't be negative.
    const qsizetype end = text.indexOf(close, inside);
    if (end < 0)
        return std::nullopt;
    const QString value = TextRules::trimmed(text.mid(inside, end - inside));
    if (value.isEmpty())
        return std::nullopt;
    return value;
}
