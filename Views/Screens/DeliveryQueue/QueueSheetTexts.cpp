/*
 * Turns set-up choices and queue state into the sheet's Portuguese text, symbol names and tone
 * names, and decides whether a start is allowed. The functions keep nothing between calls; task
 * titles and readiness come in through callbacks. Warnings and positions both go through
 * DeliveryQueue::queueOrder, so they follow the same order of ticked tasks. The functions for a
 * running queue choose their result by an item's state kind or the queue's phase.
 */
#include "QueueSheetTexts.h"

#include <QUrl>

namespace QueueSheetTexts {

namespace {
// Counts are plain decimal numbers, never in the user's locale.
QString num(qint64 n) { return QString::number(n); }
} // namespace

QString countText(int selected, int listed) { return num(selected) + u" de "_qs + num(listed); }

// The number appears from two tasks up; zero and one both give the bare verb.
QString startLabel(int selected) { return selected > 1 ? u"Levar "_qs + num(selected) : u"Levar"_qs; }

QString toggleAllLabel(int selected, int rows)
{
    // A partial selection, such as 2 of 5, still offers to tick the rest; only equal counts offer
    // to untick.
    return selected != rows ? u"Marcar todas"_qs : u"Desmarcar todas"_qs;
}

QString mergeTitle(const std::optional<QString> &target)
{
    return u"Juntar em "_qs + (target ? *target : u"\u2026"_qs);
}

QString pullRequestDetail(bool hasRemote)
{
    return hasRemote ? u"um PR por tarefa (não abre o navegador)"_qs : u"o projeto não tem remoto (origin)"_qs;
}

QString explanation(DeliverMode mode, const std::optional<QString> &target)
{
    if (mode == DeliverMode::pullRequest)
        return u"Cada tarefa vira um commit, o branch vai pro origin e o PR é aberto. Os links ficam na lista."_qs;
    return u"Cada tarefa vira um commit no branch dela e é juntada em "_qs + (target ? *target : u"seu branch"_qs)
        + u", uma de cada vez. Se der conflito, a fila para e pergunta."_qs;
}

QString subtitle(const std::optional<QString> &projectName, const std::optional<QString> &target)
{
    QString out = projectName ? *projectName : u"Projeto"_qs;
    if (target)
        out += u" \u00B7 "_qs + *target;
    return out;
}

bool canStart(const StartGate &gate)
{
    if (gate.selected <= 0)
        return false;
    // Only merging depends on a known target branch; pull requests can start without one.
    if (gate.mode == DeliverMode::merge && !gate.hasTarget)
        return false;
    if (gate.checking)
        return false;
    // The acknowledgement matters only when there is a blocking warning; other warnings never hold
    // the start back.
    return !(gate.blocks && !gate.acknowledged);
}

QList<DeliveryWarning> aggregatedWarnings(const QList<QUuid> &order, const QSet<QUuid> &selected,
                                          const QMap<QUuid, QList<DeliveryWarning>> &warnings,
                                          const std::function<QString(const QUuid &)> &title)
{
    QList<DeliveryWarning> out;
    for (const QUuid &id : DeliveryQueue::queueOrder(order, selected)) {
        const QString name = title(id);
        // Each warning is taken by value, so the prefix goes on the copy and the caller's map
        // keeps the bare file name. A task with no entry in the map adds nothing.
        for (DeliveryWarning w : warnings.value(id)) {
            w.file = name + u" \u203A "_qs + w.file;
            out.append(w);
        }
    }
    return out;
}

QStringList blockingKey(const QList<DeliveryWarning> &warnings)
{
    QStringList out;
    for (const DeliveryWarning &w : warnings) {
        // Kind, file, line and detail all count, so a change in one of them gives a different key.
        // A warning without a line uses 0, as in "kind|file|0|detail".
        if (w.blocks())
            out << rawText(w.kind) + u'|' + w.file + u'|' + num(w.line.value_or(0)) + u'|' + w.detail;
    }
    return out;
}

std::optional<int> position(const QList<QUuid> &order, const QSet<QUuid> &selected, const QUuid &id)
{
    // Unticked tasks take no number: with A, B, C, D listed and B and D ticked, D is at index 1
    // and gets position 2, while A gets none.
    const qsizetype at = DeliveryQueue::queueOrder(order, selected).indexOf(id);
    if (at < 0)
        return std::nullopt;
    return int(at) + 1;
}

QString warningTip(int count)
{
    return num(count) + (count == 1 ? u" aviso antes de levar"_qs : u" avisos antes de levar"_qs);
}

QString filesTip(qint64 files) { return num(files) + (files == 1 ? u" arquivo"_qs : u" arquivos"_qs); }

QString removedTitle() { return u"Tarefa removida"_qs; }

QString firstLine(const QString &message)
{
    // Leading blank lines are passed over, so "\n\nerror\nhint" gives "error". The line comes back
    // untrimmed, and a message with only blank lines comes back whole.
    for (const QString &line : message.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return message;
}

bool openableAddress(const QString &address)
{
    // Strict parsing rejects malformed text instead of repairing it, and the host check refuses
    // addresses such as "https:path" that have a scheme but name no server.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"https"_qs || url.scheme() == u"http"_qs);
}

QString stateText(const DeliveryQueue::Item &item, const Names &names)
{
    using K = DeliveryQueue::StateKind;
    const DeliveryQueue::State &s = item.state;
    switch (s.kind) {
    case K::merged: return u"Juntada em "_qs + s.text;
    case K::pullRequest: return u"PR aberto"_qs;
    case K::conflict: {
        const qsizetype n = s.files.size();
        return u"Conflito com "_qs + s.target + u" em "_qs + num(n) + (n == 1 ? u" arquivo"_qs : u" arquivos"_qs);
    }
    case K::failed: return firstLine(s.text);
    case K::handedOff: {
        // The agent's task may be gone from the store by now, so the sentence falls back to a
        // generic name.
        const std::optional<QString> agent = names.title(s.agentTask);
        return u"Um agente vai juntar em \""_qs + agent.value_or(u"outra tarefa"_qs) + u'"';
    }
    case K::waiting: return u"Na fila"_qs;
    case K::running: return u"Levando\u2026"_qs;
    case K::skipped: return u"Pulada"_qs;
    case K::waitingAgent: {
        std::optional<QString> t;
        if (item.replaces)
            t = names.title(*item.replaces);
        const QString which = t.value_or(u"a tarefa"_qs);
        // Readiness is asked for the item's own id, while the title in the sentence belongs to the
        // task it replaces.
        if (names.ready(item.id))
            return u"Pronta: junta "_qs + which + u" quando a fila continuar"_qs;
        return u"O agente está juntando "_qs + which + u" \u2014 entra quando ele terminar"_qs;
    }
    }
    // With no default case above, a compiler that checks enum switches can report a newly added
    // kind; until it is handled, its text is empty.
    return {};
}

QString stateIcon(DeliveryQueue::StateKind kind)
{
    using K = DeliveryQueue::StateKind;
    switch (kind) {
    case K::merged: return u"checkmark.circle.fill"_qs;
    case K::pullRequest: return u"arrow.up.forward.app.fill"_qs;
    case K::conflict: return u"exclamationmark.triangle.fill"_qs;
    case K::failed: return u"xmark.octagon.fill"_qs;
    case K::handedOff: return u"person.crop.circle.badge.checkmark"_qs;
    case K::waiting: return u"circle"_qs;
    case K::running: return {}; // a spinner
    case K::skipped: return u"forward.fill"_qs;
    case K::waitingAgent: return u"hourglass"_qs;
    }
    return {};
}

QString stateTone(DeliveryQueue::StateKind kind)
{
    using K = DeliveryQueue::StateKind;
    switch (kind) {
    case K::merged:
    case K::pullRequest: return u"green"_qs;
    case K::conflict: return u"amber"_qs;
    case K::failed: return u"red"_qs;
    case K::handedOff:
    case K::running:
    case K::waitingAgent: return u"blue"_qs;
    case K::waiting:
    case K::skipped: return u"muted"_qs;
    }
    return u"muted"_qs;
}

QString footerText(const DeliveryQueue &queue)
{
    // Read once up front because every phase except running builds its text on it.
    const QString summary = queue.summaryText();
    switch (queue.phase()) {
    case DeliveryQueue::Phase::running: return u"Levando uma de cada vez\u2026 dá pra fechar: a fila segue sozinha."_qs;
    case DeliveryQueue::Phase::blocked: return summary;
    case DeliveryQueue::Phase::paused: return u"Fila parada. "_qs + summary;
    case DeliveryQueue::Phase::waitingForAgent:
        return summary + u". A fila continua quando o agente terminar de juntar."_qs;
    case DeliveryQueue::Phase::finished: return u"Pronto: "_qs + summary + u'.';
    }
    return summary;
}

QString blockedTitle(const DeliveryQueue::Item &item, const QString &title)
{
    // Only a conflict names the target branch; any other state gets the general wording.
    if (item.state.kind == DeliveryQueue::StateKind::conflict)
        return u"Deu conflito com "_qs + item.state.target + u" ao levar "_qs + title;
    return u"Não deu pra levar "_qs + title;
}

} // namespace QueueSheetTexts
