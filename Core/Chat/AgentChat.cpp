/*
 * Works out the words, sums and matches a chat is shown with, from the plain values it holds. A
 * tool's state decides its wording first; its failed flag and kind matter only once it is done. A
 * turn gathers its tools and files afresh from its items on each call, so a tool whose state
 * changes later is counted rightly the next time. Saved steps are matched to turns by time first
 * and by prompt second, and nothing here changes the chat.
 */
#include "Chat/AgentChat.h"

#include "Model/TextRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString ChatTool::rawText(Kind kind)
{
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a kind is added.
    switch (kind) {
    case Kind::edit:
        return QStringLiteral("edit");
    case Kind::write:
        return QStringLiteral("write");
    case Kind::delete_:
        return QStringLiteral("delete");
    case Kind::read:
        return QStringLiteral("read");
    case Kind::run:
        return QStringLiteral("run");
    case Kind::search:
        return QStringLiteral("search");
    case Kind::web:
        return QStringLiteral("web");
    case Kind::delegate:
        return QStringLiteral("delegate");
    case Kind::plan:
        return QStringLiteral("plan");
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}

const QList<ChatTool::Kind> &ChatTool::allKinds()
{
    // A kind left out of this list would still have a raw text but could not be read back, as
    // kindFromRaw tries only these.
    static const QList<Kind> kinds{Kind::edit, Kind::write, Kind::delete_, Kind::read, Kind::run,
                                   Kind::search, Kind::web, Kind::delegate, Kind::plan, Kind::other};
    return kinds;
}

std::optional<ChatTool::Kind> ChatTool::kindFromRaw(const QString &raw)
{
    // Searching through rawText keeps one table for both directions. The match is exact and
    // case-sensitive, so "Edit" gives none.
    for (Kind kind : allKinds())
        if (rawText(kind) == raw)
            return kind;
    return std::nullopt;
}

bool ChatTool::changesFile() const
{
    return kind == Kind::edit || kind == Kind::write || kind == Kind::delete_;
}

namespace {

// The verb of an action not (yet) taken, from the past tense the readers
// give: "Escreveu" becomes "escrever".
QString infinitive(const QString &verb)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Editou"), QStringLiteral("editar")},
        {QStringLiteral("Escreveu"), QStringLiteral("escrever")},
        {QStringLiteral("Criou"), QStringLiteral("criar")},
        {QStringLiteral("Apagou"), QStringLiteral("apagar")},
        {QStringLiteral("Leu"), QStringLiteral("ler")},
        {QStringLiteral("Listou"), QStringLiteral("listar")},
        {QStringLiteral("Rodou"), QStringLiteral("rodar")},
        {QStringLiteral("Buscou"), QStringLiteral("buscar")},
        {QStringLiteral("Procurou"), QStringLiteral("procurar")},
        {QStringLiteral("Abriu"), QStringLiteral("abrir")},
        {QStringLiteral("Pesquisou"), QStringLiteral("pesquisar")},
        {QStringLiteral("Delegou"), QStringLiteral("delegar")},
        {QStringLiteral("Atualizou a lista de tarefas"), QStringLiteral("atualizar a lista de tarefas")},
        {QStringLiteral("Propôs um plano"), QStringLiteral("propor um plano")},
        {QStringLiteral("Perguntou"), QStringLiteral("perguntar")},
        {QStringLiteral("Parou um comando"), QStringLiteral("parar um comando")},
        {QStringLiteral("Usou"), QStringLiteral("usar")},
    };
    // A verb missing from the table, an empty one included, becomes "usar", so a past tense never
    // follows "Quer" or "Quis".
    return table.value(verb, QStringLiteral("usar"));
}

} // namespace

bool ChatTool::failureUndoesVerb() const
{
    // A failed edit, read or search did not happen; a failed command (or
    // delegation, plan, other call) still ran, and failed.
    switch (kind) {
    case Kind::edit:
    case Kind::write:
    case Kind::delete_:
    case Kind::read:
    case Kind::search:
    case Kind::web:
        return true;
    case Kind::run:
    case Kind::delegate:
    case Kind::plan:
    case Kind::other:
        break;
    }
    return false;
}

QString ChatTool::shownVerb() const
{
    // Waiting and refused calls return before the failed flag is read, so the negated form below
    // is kept for calls that are done.
    switch (state) {
    case State::waiting:
        return QStringLiteral("Quer ") + infinitive(verb);
    case State::refused:
        return QStringLiteral("Quis ") + infinitive(verb);
    case State::done:
        break;
    }
    // Only the first letter is lowered: "Leu" becomes "Não leu". The check for an empty verb must
    // come before front(), which needs a character to return.
    if (failed && failureUndoesVerb() && !verb.isEmpty())
        return QStringLiteral("Não ") + verb.front().toLower() + verb.mid(1);
    return verb;
}

QString ChatTool::outcomeText() const
{
    if (state == State::refused)
        return QStringLiteral("negado");
    // "Não editou" says it already.
    return failed && !failureUndoesVerb() ? QStringLiteral("falhou") : QString();
}

size_t qHash(const ChatTool &tool, size_t seed) noexcept
{
    // Takes in every field that equality compares. The path goes in as its presence and its text,
    // so that no path and an empty path are told apart.
    return qHashMulti(seed, int(tool.kind), tool.verb, tool.target, tool.added, tool.deleted, tool.failed,
                      tool.path.has_value(), tool.path.value_or(QString()), int(tool.state));
}

size_t qHash(const ChatFile &file, size_t seed) noexcept
{
    return qHashMulti(seed, file.path, file.added, file.deleted);
}

ChatItem ChatItem::makeText(const QString &text)
{
    ChatItem item;
    item.kind = Case::text;
    item.text = text;
    return item;
}

ChatItem ChatItem::makeTools(const QList<ChatTool> &tools)
{
    ChatItem item;
    item.kind = Case::tools;
    item.tools = tools;
    return item;
}

bool ChatItem::operator==(const ChatItem &other) const
{
    if (kind != other.kind)
        return false;
    // Only the member that the case selects is compared; whatever the other one holds does not
    // make two items differ.
    return kind == Case::text ? text == other.text : tools == other.tools;
}

QList<ChatTool> ChatTurn::tools() const
{
    QList<ChatTool> all;
    for (const ChatItem &item : items)
        if (item.isTools())
            all += item.tools;
    return all;
}

QList<ChatFile> ChatTurn::files() const
{
    QList<ChatFile> files;
    // Maps a path to its position in the list, not to a pointer, because appending may move the
    // entries. An edit of a (+2 -1), a write of b (+5) and another edit of a (+1) give a with +3
    // -1, then b with +5 -0.
    QHash<QString, qsizetype> index;
    for (const ChatItem &item : items) {
        if (!item.isTools())
            continue;
        for (const ChatTool &tool : item.tools) {
            // A call still waiting, refused or failed changed nothing.
            if (!tool.changedFile())
                continue;
            auto at = index.constFind(*tool.path);
            if (at == index.constEnd()) {
                at = index.insert(*tool.path, files.size());
                files.append(ChatFile{*tool.path, 0, 0});
            }
            files[*at].added += tool.added;
            files[*at].deleted += tool.deleted;
        }
    }
    return files;
}

QString AgentChat::durationText(double seconds)
{
    // std::round rounds halves away from zero. The value is clamped so a
    // huge duration cannot overflow the integer it becomes.
    const double limit = double(std::numeric_limits<qint64>::max() / 2);
    // Infinity and NaN count as 0. Rounding comes before the unit is chosen, so 59.6 becomes 60
    // and reads "1m 00s", never "60s".
    const qint64 total = qint64(std::round(std::clamp(std::isfinite(seconds) ? seconds : 0.0, -limit, limit)));
    if (total < 60)
        return QString::number(total) + QLatin1Char('s');
    if (total < 3600)
        return QStringLiteral("%1m %2s").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
    // Seconds are dropped from an hour on, not rounded into the minutes: 3779 reads "1h 02m".
    return QStringLiteral("%1h %2m").arg(total / 3600).arg((total % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QHash<qint64, Turn> AgentChat::steps(const AgentChat &chat, const QList<Turn> &turns)
{
    QHash<qint64, Turn> result;
    // These point into the caller's list, which stays unchanged during the call; the result holds
    // copies of the steps and does not depend on it.
    QList<const Turn *> candidates;
    for (const Turn &step : turns)
        if (step.kind == TurnKind::agent || step.kind == TurnKind::auto_)
            candidates.append(&step);
    if (candidates.isEmpty())
        return result;

    // The start of the next turn that has one, for each position: the upper
    // end of that turn's window.
    const qsizetype count = chat.turns.size();
    QList<std::optional<QDateTime>> nextStart(count);
    std::optional<QDateTime> later;
    for (qsizetype p = count - 1; p >= 0; --p) {
        // Stored before this turn's own start is taken in, so a window never ends at its own
        // beginning. With starts 10:00, none and 10:05, the first two turns get 10:05 and the last
        // gets no upper end.
        nextStart[p] = later;
        if (chat.turns.at(p).start)
            later = chat.turns.at(p).start;
    }

    for (qsizetype p = 0; p < count; ++p) {
        const ChatTurn &turn = chat.turns.at(p);
        const Turn *found = nullptr;
        if (turn.start) {
            // The window opens one second early, so a step dated slightly before its prompt still
            // matches: a turn started at 10:00:00.400 accepts a step dated 10:00:00. The upper end
            // is exclusive.
            const QDateTime from = turn.start->addMSecs(-1000);
            // Walks from the back and stops at the first hit, so the latest entry of the list
            // wins; this gives the newest step when the list runs from oldest to newest.
            for (qsizetype c = candidates.size() - 1; c >= 0 && !found; --c) {
                const QDateTime &date = candidates.at(c)->date;
                if (date >= from && (!nextStart[p] || date < *nextStart[p]))
                    found = candidates.at(c);
            }
        }
        if (!found) {
            // Reached when the turn has no start or no step fell in its window. A blank prompt is
            // not compared, or an untitled turn would match any step whose prompt is blank too.
            const QString prompt = TextRules::trimmed(turn.prompt);
            if (!prompt.isEmpty()) {
                for (qsizetype c = candidates.size() - 1; c >= 0 && !found; --c) {
                    const std::optional<QString> &stepPrompt = candidates.at(c)->prompt;
                    if (stepPrompt && TextRules::trimmed(*stepPrompt) == prompt)
                        found = candidates.at(c);
                }
            }
        }
        // A turn without a match gets no entry, so callers must allow for a missing id.
        if (found)
            result.insert(turn.id, *found);
    }
    return result;
}
