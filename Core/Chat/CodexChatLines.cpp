// The Codex session-log half of the chat builder: which records open a
// turn, add reply text or tool uses, mark a call failed or finish a turn.

#include "Chat/AgentChatBuilder.h"
#include "Chat/CodexChat.h"
#include "Chat/CodexSessions.h"
#include "Model/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace CodexChat {

namespace {

std::optional<QJsonObject> objectOf(const QString &text)
{
    if (!text.startsWith(QLatin1Char('{')))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QStringList> textList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList words;
    for (const QJsonValue &w : value.toArray()) {
        if (!w.isString())
            return std::nullopt;
        words.append(w.toString());
    }
    return words;
}

ChatTool plain(ChatTool::Kind kind, const QString &verb, const QString &target)
{
    ChatTool t;
    t.kind = kind;
    t.verb = verb;
    t.target = target;
    return t;
}

// A whole number stored as JSON.
std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != d || d < -9.0e15 || d > 9.0e15 || double(qint64(d)) != d)
        return std::nullopt;
    return qint64(d);
}

} // namespace

QList<PatchFile> patchFiles(const QString &patch)
{
    QList<PatchFile> files;
    const auto header = [&](const QString &line, const char *prefix, ChatTool::Kind kind) {
        const QLatin1String p(prefix);
        if (!line.startsWith(p))
            return false;
        PatchFile f;
        f.kind = kind;
        f.path = TextRules::trimmed(line.mid(p.size()));
        files.append(f);
        return true;
    };
    for (const QString &line : patch.split(QLatin1Char('\n'))) {
        if (header(line, "*** Add File: ", ChatTool::Kind::write) || header(line, "*** Update File: ", ChatTool::Kind::edit)
            || header(line, "*** Delete File: ", ChatTool::Kind::delete_))
            continue;
        if (line.startsWith(QLatin1String("***")) || files.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('+')))
            ++files.last().added;
        else if (line.startsWith(QLatin1Char('-')))
            ++files.last().deleted;
    }
    return files;
}

QString unwrapShell(const QStringList &words)
{
    static const QStringList shells{QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("sh"),
                                    QStringLiteral("/bin/bash"), QStringLiteral("/bin/zsh"), QStringLiteral("/bin/sh")};
    if (words.size() > 2 && shells.contains(words.at(0))
        && (words.at(1) == QStringLiteral("-lc") || words.at(1) == QStringLiteral("-c")))
        return words.at(2);
    return words.join(QLatin1Char(' '));
}

bool outputFailed(const QJsonValue &output)
{
    if (!output.isString())
        return false;
    const QString text = output.toString();
    if (const std::optional<QJsonObject> o = objectOf(text)) {
        const QJsonValue metadata = o->value(QStringLiteral("metadata"));
        if (metadata.isObject()) {
            if (const std::optional<qint64> code = integerOf(metadata.toObject().value(QStringLiteral("exit_code"))))
                return *code != 0;
        }
    }
    static const QRegularExpression exitCode(QStringLiteral("\\AExit code: (\\d+)"));
    const QRegularExpressionMatch m = exitCode.match(text);
    if (m.hasMatch())
        return m.captured(1) != QStringLiteral("0");
    // The command tool reports its end in a header before "Output:" (a
    // running command says so instead); what the command printed, after
    // that line, never counts.
    static const QRegularExpression exited(QStringLiteral("^Process exited with code (-?\\d+)$"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line == QStringLiteral("Output:"))
            break;
        const QRegularExpressionMatch e = exited.match(line);
        if (e.hasMatch())
            return e.captured(1) != QStringLiteral("0");
    }
    return false;
}

QList<ChatTool> describe(const AgentChatBuilder &builder, const QString &name, const QString &input)
{
    if (name != QStringLiteral("apply_patch") && !input.contains(QLatin1String("*** Begin Patch"))) {
        const std::optional<QJsonObject> object = objectOf(input);
        if (name == QStringLiteral("update_plan"))
            return {plain(ChatTool::Kind::plan, QStringLiteral("Atualizou o plano"), QString())};
        if (name == QStringLiteral("view_image") && object) {
            const QJsonValue path = object->value(QStringLiteral("path"));
            return {plain(ChatTool::Kind::read, QStringLiteral("Viu"),
                          builder.relative(path.isString() ? path.toString() : QString()))};
        }
        if (object) {
            const QJsonValue command = object->value(QStringLiteral("command"));
            const QJsonValue cmd = object->value(QStringLiteral("cmd"));
            std::optional<QString> line;
            if (const std::optional<QStringList> words = textList(command))
                line = unwrapShell(*words);
            else if (cmd.isString())
                line = cmd.toString();
            else if (command.isString())
                line = command.toString();
            if (line)
                return {plain(ChatTool::Kind::run, QStringLiteral("Rodou"), AgentChatBuilder::shortCommand(*line))};
        }
        if (name == QStringLiteral("shell") || name == QStringLiteral("exec_command")
            || name == QStringLiteral("container.exec"))
            return {plain(ChatTool::Kind::run, QStringLiteral("Rodou"), AgentChatBuilder::shortCommand(input))};
        QString target = name;
        if (name.startsWith(QLatin1String("mcp__")) || name.contains(QLatin1Char('.'))) {
            static const QRegularExpression cuts(QStringLiteral("[_.]"));
            const QStringList pieces = name.split(cuts, Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                target = pieces.last();
        }
        return {plain(ChatTool::Kind::other, QStringLiteral("Usou"), target)};
    }

    QString patch = input;
    if (const std::optional<QJsonObject> object = objectOf(input)) {
        const std::optional<QStringList> words = textList(object->value(QStringLiteral("command")));
        if (words && !words->isEmpty())
            patch = words->last();
        else if (object->value(QStringLiteral("input")).isString())
            patch = object->value(QStringLiteral("input")).toString();
        else if (object->value(QStringLiteral("patch")).isString())
            patch = object->value(QStringLiteral("patch")).toString();
    }
    QList<ChatTool> tools;
    for (const PatchFile &f : patchFiles(patch)) {
        const QString shown = builder.relative(f.path);
        ChatTool t;
        t.kind = f.kind;
        t.verb = f.kind == ChatTool::Kind::write    ? QStringLiteral("Criou")
            : f.kind == ChatTool::Kind::delete_     ? QStringLiteral("Apagou")
                                                    : QStringLiteral("Editou");
        t.target = shown;
        t.added = f.added;
        t.deleted = f.deleted;
        t.path = TextRules::nonEmpty(shown);
        tools.append(t);
    }
    return tools;
}

} // namespace CodexChat

void AgentChatBuilder::feedCodex(const QJsonObject &line, const std::optional<QDateTime> &date)
{
    // A line without a kind or a record has no effect at all.
    const QJsonValue typeValue = line.value(QStringLiteral("type"));
    const QJsonValue payloadValue = line.value(QStringLiteral("payload"));
    if (!typeValue.isString() || !payloadValue.isObject())
        return;
    const QString type = typeValue.toString();
    const QJsonObject payload = payloadValue.toObject();
    const QJsonValue kindValue = payload.value(QStringLiteral("type"));
    const QString kind = kindValue.isString() ? kindValue.toString() : QString();
    const auto text = [&](const char *key) {
        const QJsonValue v = payload.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };

    if (type == QStringLiteral("turn_context")) {
        if (const std::optional<QString> model = text("model"); model && !TextRules::trimmed(*model).isEmpty())
            m_chat.model = *model;
        return;
    }
    if (type == QStringLiteral("response_item") && kind == QStringLiteral("message")) {
        QStringList parts;
        for (const QJsonValue &item : payload.value(QStringLiteral("content")).toArray()) {
            const QJsonValue t = item.toObject().value(QStringLiteral("text"));
            if (t.isString())
                parts.append(t.toString());
        }
        const QString body = TextRules::trimmed(parts.join(QLatin1Char('\n')));
        if (body.isEmpty())
            return;
        const std::optional<QString> role = text("role");
        if (role == QStringLiteral("user")) {
            // Codex's own context (environment, the folder's AGENTS.md) is
            // sent in the person's role: it opens no turn.
            if (!CodexSessions::isContextText(body))
                startTurn(body, date);
        } else if (role == QStringLiteral("assistant")) {
            appendText(body, date);
        }
        return;
    }
    if (type == QStringLiteral("response_item")
        && (kind == QStringLiteral("function_call") || kind == QStringLiteral("custom_tool_call")
            || kind == QStringLiteral("local_shell_call"))) {
        const QString name = text("name").value_or(QString());
        QString input = text("input").value_or(text("arguments").value_or(QString()));
        if (kind == QStringLiteral("local_shell_call") && payload.value(QStringLiteral("action")).isObject())
            input = QString::fromUtf8(
                QJsonDocument(payload.value(QStringLiteral("action")).toObject()).toJson(QJsonDocument::Compact));
        const QList<ChatTool> tools = CodexChat::describe(*this, name, input);
        std::optional<QString> key = text("call_id");
        if (!key)
            key = text("id");
        appendTools(tools, key, date);
        return;
    }
    if (type == QStringLiteral("response_item")
        && (kind == QStringLiteral("function_call_output") || kind == QStringLiteral("custom_tool_call_output"))) {
        if (const std::optional<QString> key = text("call_id");
            key && CodexChat::outputFailed(payload.value(QStringLiteral("output")))) {
            const QList<Loc> places = m_calls.value(*key);
            for (const Loc &loc : places)
                mutateTool(loc, [](ChatTool &t) { t.failed = true; });
        }
        touch(date);
        return;
    }
    if (type == QStringLiteral("event_msg")
        && (kind == QStringLiteral("task_complete") || kind == QStringLiteral("turn_aborted"))) {
        touch(date);
        if (!m_chat.turns.isEmpty())
            m_chat.turns.last().finished = true;
        return;
    }
    touch(date);
}
