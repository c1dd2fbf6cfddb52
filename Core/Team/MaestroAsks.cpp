/*
 * Decides who answers when a team task's hook asks for permission. A request enters through
 * gate(), which either writes the allow answer at once or stores an ask in m_asks and types it
 * into the Maestro's terminal. The ask leaves m_asks in one of three ways: answer() delivers the
 * Maestro's reply to the hook, escalate() turns it into a decision for the user, or check() finds
 * that the hook no longer waits. Answered request paths stay in m_answered until check() sees them
 * gone, so check() has to run repeatedly with the current set of waiting requests.
 */
#include "Team/MaestroAsks.h"

#include "Store/StatusChanges.h"
#include "Team/ActsAlone.h"
#include "Team/TeamChannels.h"
#include "Team/TeamEvents.h"
#include "Team/TeamGate.h"

#include "Attention/DesktopAlerts.h"
#include "Model/ApprovalAnswers.h"
#include "Foundation/ShortId.h"
#include "Mission/TeamTraces.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Terminal/Terminals.h"

#include <algorithm>

namespace {

constexpr qsizetype kMessageDetail = 300;
constexpr qsizetype kDecisionDetail = 400;

QString oneLine(QString text)
{
    // The pair goes first so that "a\r\nb" gives one blank between the letters, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

MaestroAsks::MaestroAsks(AppStore &store, TeamChannels &channels)
    : m_store(store)
    , m_channels(&channels)
{
}

QJsonObject MaestroAsks::allowAnswer()
{
    return ApprovalAnswers::wrap({{QStringLiteral("behavior"), QStringLiteral("allow")}});
}

QJsonObject MaestroAsks::denyAnswer(const QString &message)
{
    return ApprovalAnswers::wrap({{QStringLiteral("behavior"), QStringLiteral("deny")},
                                  {QStringLiteral("message"), message}});
}

// A running Maestro is accepted, so a message may reach it in the middle of a turn. What rules it
// out is being archived, waiting, without a running terminal, or having a decision of its own
// open. MaestroQuestions uses the same test to choose between typing a question and queueing it,
// so a change here moves both.
bool MaestroAsks::maestroCanAnswer(const TaskItem &maestro) const
{
    if (maestro.archived || maestro.status == TaskStatus::waiting || !Terminals::current().isRunning(maestro.id))
        return false;
    const QList<Decision> decisions = m_store.live().decisions();
    return std::none_of(decisions.cbegin(), decisions.cend(),
                        [&](const Decision &d) { return d.taskID == maestro.id; });
}

void MaestroAsks::setActivity(const QUuid &task, const QString &text)
{
    m_store.live().editActivity([&](IdTextMap &activity) { activity.insert(task, text); });
}

QString MaestroAsks::message(const Ask &ask, const QString &taskTitle, const QString &reason)
{
    QString text = QStringLiteral("[Varnel] Pedido de permissão ") + ask.code + QStringLiteral(": ")
        + shortTaskId(ask.taskID) + QStringLiteral(" \"") + taskTitle + QStringLiteral("\" ") + ask.title.toLower();
    // A missing or blank detail leaves out the ": ..." part altogether. Only the detail is
    // shortened; the code and the commands that follow it always appear in full.
    const QString target = TextRules::trimmed(ask.detail.value_or(QString()));
    if (!target.isEmpty())
        text += QStringLiteral(": ") + TextRules::shortened(target, kMessageDetail);
    text += QStringLiteral(" (cuidado: ") + reason + QStringLiteral("). Responda com varnel allow ") + ask.code
        + QStringLiteral(" — ou varnel deny ") + ask.code + QStringLiteral(" \"<o que fazer em vez disso>\". ")
        + QStringLiteral("Se só o usuário puder decidir, varnel escalate ") + ask.code + QLatin1Char('.');
    // Runs over the finished text, so line breaks in the task title or the reason are replaced as
    // well.
    return oneLine(text);
}

// Each path that returns false does so before an ask is stored or a code is used up, so the caller
// can put the request to the user without undoing anything here.
bool MaestroAsks::gate(const ApprovalRequest &request, const QUuid &taskID, const QString &requestPath)
{
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!task || !actsAlone(m_store, *task))
        return false;
    const TeamGate::Verdict verdict =
        TeamGate::classify(request.tool, request.raw, task->worktree, request.cwd, m_channels->commands(*task));
    if (!verdict.ask) {
        // A pass that cannot be delivered is not a pass: the user is asked.
        if (!m_channels->writeAnswer(allowAnswer(), requestPath))
            return false;
        // What the team ran on its own is kept in the team log only: in the
        // mission log it would push the steps' own events out of view.
        QString text = QStringLiteral("liberado sem perguntar: ") + request.title.toLower();
        const QString target = TextRules::trimmed(request.raw.value_or(QString()));
        if (!target.isEmpty())
            text += QStringLiteral(": ") + TextRules::shortened(target, kMessageDetail);
        recordTeamTrace(taskID, QStringLiteral("allowed"), oneLine(text));
        return true;
    }
    // A file put in the app's folders could answer for the Maestro or for
    // another task: only the person decides on it.
    if (verdict.personOnly || task->isMaestro() || !task->parentID)
        return false;
    // The ask goes to the direct parent only. If that one cannot answer, the request is refused
    // here at once instead of waiting for the time limit.
    const std::optional<TaskItem> maestro = m_store.task(*task->parentID);
    if (!maestro || !maestroCanAnswer(*maestro))
        return false;

    // The counter only grows, so a late answer to "p2" finds nothing rather than hitting a newer
    // ask.
    m_next += 1;
    Ask ask;
    ask.code = QStringLiteral("p") + QString::number(m_next);
    ask.taskID = taskID;
    ask.maestroID = maestro->id;
    ask.request = requestPath;
    ask.title = request.title;
    ask.detail = request.raw;
    ask.suggestions = request.suggestions;
    // Starts the answer window that check() measures, using the store's clock on both sides.
    ask.date = m_store.now();
    m_asks.insert(ask.code, ask);

    setActivity(taskID, QStringLiteral("Esperando o maestro liberar"));
    recordTeamEvent(m_store, taskID, QStringLiteral("permission"),
                   oneLine(QStringLiteral("pediu permissão (") + ask.code + QStringLiteral("): ") + ask.title.toLower()
                           + QStringLiteral(" — ") + verdict.reason));
    pulse(m_store, taskID, OrchestraPulse::Direction::toMaestro);
    const QString text = message(ask, task->title, verdict.reason);
    // The ask is already stored by now, and no result of the typing is used. If the Maestro never
    // replies, check() finds the ask and passes it to the user once the window is over.
    changeStatus(m_store, maestro->id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
    m_channels->type(maestro->id, text);
    return true;
}

// `pending` holds the request paths whose hooks still wait, in the same form as Ask::request. For
// each ask the vanished hook is tested before the age, so an old ask that nobody waits for is
// dropped and does not become a decision.
void MaestroAsks::check(const QSet<QString> &pending)
{
    // Forgets answered requests that are gone. Without this the set would keep growing, and a path
    // used again would still count as held.
    m_answered.intersect(pending);
    // The loop walks a copy because both remove() and escalate() change m_asks; the copy also
    // keeps `ask` valid after its stored twin is gone.
    const QMap<QString, Ask> asks = m_asks;
    const QDateTime now = m_store.now();
    for (const Ask &ask : asks) {
        if (!pending.contains(ask.request)) {
            m_asks.remove(ask.code);
            continue;
        }
        // The limit itself still belongs to the Maestro: at 150000 ms the ask stays, at 150001 ms
        // it is passed on.
        if (ask.date.msecsTo(now) > kAnswerWindowMs) {
            escalate(ask);
            continue;
        }
        const std::optional<TaskItem> maestro = m_store.task(ask.maestroID);
        if (!maestro || !maestroCanAnswer(*maestro))
            escalate(ask);
    }
}

QSet<QString> MaestroAsks::requests() const
{
    // An escalated request is in neither set: from then on its path is carried by the Decision
    // made in escalate().
    QSet<QString> held = m_answered;
    for (const Ask &ask : m_asks)
        held.insert(ask.request);
    return held;
}

// The caller must pass an ask of its own, not a reference into m_asks: the first step removes the
// stored one and the rest still reads `ask`. check() and answer() both hand over copies.
void MaestroAsks::escalate(const Ask &ask)
{
    m_asks.remove(ask.code);
    Decision decision = Decision::make(ask.taskID, ask.title, Decision::Kind::approval, m_store.now());
    // The hook has had no answer yet, so the decision takes over its request path, along with the
    // suggestions below.
    decision.request = ask.request;
    if (ask.detail)
        decision.detail = TextRules::shortened(*ask.detail, kDecisionDetail);
    decision.always = ask.suggestions;
    QList<Decision> decisions = m_store.live().decisions();
    // The newest decision goes to the front of the list.
    decisions.prepend(decision);
    m_store.live().setDecisions(decisions);
    changeStatus(m_store, ask.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));
    setActivity(ask.taskID, ask.title);
    recordTeamEvent(m_store, ask.taskID, QStringLiteral("escalated"),
                   QStringLiteral("pedido ") + ask.code + QStringLiteral(" foi pra você decidir"));
    DesktopAlerts::current().requestAttention();
}

CommandReply MaestroAsks::answer(const QString &verb, const std::optional<QString> &givenCode,
                                 const std::optional<QString> &reason, const std::optional<QUuid> &maestro)
{
    // Codes are stored in lower case, so " P3 " typed by the Maestro finds "p3". A missing code
    // becomes empty text and ends in the not-found reply.
    const QString code = TextRules::trimmed(givenCode.value_or(QString())).toLower();
    const auto found = m_asks.constFind(code);
    if (found == m_asks.cend()) {
        QString text = QStringLiteral("Não achei o pedido \"") + code
            + QStringLiteral("\" (já foi respondido ou o tempo acabou e foi pro usuário).");
        QStringList mine;
        for (const Ask &ask : m_asks) {
            // Lists only the caller's own open asks; those of another Maestro are not revealed.
            if (maestro && ask.maestroID == *maestro)
                mine.append(ask.code);
        }
        if (!mine.isEmpty()) {
            std::sort(mine.begin(), mine.end());
            text += QStringLiteral(" Pedidos abertos: ") + mine.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
        return {false, text};
    }
    // A copy, because the entry is removed from m_asks further down, by escalate() or after
    // delivery, while its fields are still needed.
    const Ask ask = *found;
    // Only the Maestro the ask was sent to may answer it. A command that comes with no Maestro is
    // turned away with the same reply.
    if (!maestro || ask.maestroID != *maestro)
        return {false, QStringLiteral("Esse pedido é de outro maestro.")};

    // The task may be gone by now. That only changes how the reply names it; the answer is still
    // written for the hook.
    const std::optional<TaskItem> task = m_store.task(ask.taskID);
    const QString who = task ? shortTaskId(task->id) : QStringLiteral("a tarefa");

    if (verb == QLatin1String("escalate")) {
        escalate(ask);
        return {true, QStringLiteral("Passei o pedido ") + code + QStringLiteral(" pro usuário (aparece na ilha do Varnel). ")
                          + who + QStringLiteral(" segue depois que ele responder.")};
    }

    // Only the exact word "allow" grants. Whatever else gets this far is handled as a denial.
    const bool allow = verb == QLatin1String("allow");
    // A blank reason is replaced by a standard sentence, so the denial never carries an empty
    // message.
    const QString refusal = TextRules::trimmed(reason.value_or(QString()));
    const QString told = refusal.isEmpty() ? QStringLiteral("O maestro negou esse pedido. Siga sem isso.")
                                           : QStringLiteral("O maestro negou: ") + refusal;
    // The agent only goes on when its hook reads the answer: one that could
    // not be written keeps the ask open, so the Maestro can try again.
    if (!m_channels->writeAnswer(allow ? allowAnswer() : denyAnswer(told), ask.request)) {
        return {false, QStringLiteral("Não consegui entregar a resposta do pedido ") + code
                           + QStringLiteral(": o Varnel não conseguiu gravar na pasta de permissões. O pedido continua "
                                            "aberto; tente de novo ou passe pro usuário com varnel escalate ")
                           + code + QLatin1Char('.')};
    }
    m_asks.remove(code);
    // The request file may outlive the answer for a while. Keeping its path here makes requests()
    // go on reporting it, so it is not taken for a new request.
    m_answered.insert(ask.request);
    if (allow) {
        setActivity(ask.taskID, QStringLiteral("Liberado pelo maestro"));
        recordTeamEvent(m_store, ask.taskID, QStringLiteral("allowed"),
                       QStringLiteral("pedido ") + code + QStringLiteral(" liberado pelo maestro"));
        pulse(m_store, ask.taskID, OrchestraPulse::Direction::toAgent);
        return {true, QStringLiteral("Liberado. ") + who + QStringLiteral(" segue.")};
    }
    setActivity(ask.taskID, QStringLiteral("Negado pelo maestro"));
    recordTeamEvent(m_store, ask.taskID, QStringLiteral("denied"),
                   QStringLiteral("pedido ") + code + QStringLiteral(" negado pelo maestro"));
    const AvatarMoment moment = AvatarMoment::make(AvatarMoment::Kind::droop, m_store.now());
    m_store.live().editAvatarMoments([&](IdMomentMap &moments) { moments.insert(ask.taskID, moment); });
    pulse(m_store, ask.taskID, OrchestraPulse::Direction::toAgent);
    return {true, QStringLiteral("Negado. ") + who + QStringLiteral(" recebeu o recado e segue sem isso.")};
}
