/*
 * Answers the phone's requests from the live AppStore and carries its answers and messages back to
 * the app. phoneStatus and phoneTask shape records through PhoneSnapshot, phoneAnswer hands a
 * pending decision to answerPlan or DecisionAnswering, and phoneMessage runs the app's send
 * command. The store may be gone when a request comes in, so each one tests for it first. The two
 * coroutines do their store access before the co_await and use only their own copies afterwards.
 */
#include "Phone/StorePhoneSource.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/IslandText.h"
#include "Channels/AppCommands.h"
#include "Phone/PhoneSnapshot.h"
#include "Steps/Transcript.h"
#include "Usage/ClaudeHome.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/PlanAnswer.h"

#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

namespace {

bool isPending(const AppStore &store, const QUuid &id)
{
    const QList<Decision> &pending = store.live().decisions();
    return std::any_of(pending.cbegin(), pending.cend(), [&](const Decision &d) { return d.id == id; });
}

} // namespace

StorePhoneSource::StorePhoneSource(AppStore &store) : m_store(&store) {}

// Drops control characters such as escape, carriage return and NUL, and keeps newline and tab. The
// printable rest of an escape sequence stays: ESC followed by "[A" leaves "[A".
QString StorePhoneSource::withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

PhoneStatus StorePhoneSource::phoneStatus()
{
    if (!m_store)
        return PhoneStatus{QDateTime::currentDateTimeUtc(), {}, {}};
    AppStore &store = *m_store;
    return PhoneSnapshot::build(
        store.catalog().projects(), store.tasks(), store.live().decisions(), store.now(), store.live().runningSince(),
        [&store](const TaskItem &t) { return store.agentName(t); },
        [&store](const TaskItem &t) { return IslandText::line(t, store); });
}

QCoro::Task<std::optional<PhoneTaskDetail>> StorePhoneSource::phoneTask(QUuid id)
{
    QPointer<AppStore> store = m_store;
    if (!store)
        co_return std::nullopt;
    // A copy, so it can still be read after the co_await below, whatever has happened to the task
    // in the store meanwhile.
    const std::optional<TaskItem> task = store->task(id);
    if (!task || task->archived)
        co_return std::nullopt;
    const std::optional<Project> project = store->project(task->projectID);
    const auto since = store->live().runningSince().constFind(id);
    PhoneTaskDetail detail;
    detail.task = PhoneSnapshot::row(*task, project ? project->name : QStringLiteral("Projeto"), store->agentName(*task),
                                     IslandText::line(*task, *store),
                                     since == store->live().runningSince().cend() ? std::nullopt
                                                                           : std::optional<QDateTime>(*since));
    detail.steps = PhoneSnapshot::steps(*task, PhoneSnapshot::stepLimit);
    detail.canMessage = !task->isDemo();

    std::optional<QString> reply;
    if (const std::optional<ClaudeTranscript> transcript = ClaudeTranscript::ofTask(*task, store->profile(task->profileID))) {
        // The transcript is a file of any size: read on the pool, never
        // on the window's thread.
        QFuture<std::optional<QString>> reading = QtConcurrent::run(QThreadPool::globalInstance(), [file = *transcript] {
            return Transcript::lastAssistantText(file, PhoneSnapshot::replyLimit);
        });
        reply = co_await reading;
    }
    // The task's last message stands in when there is no transcript or no reply was found in it.
    if (!reply)
        reply = task->lastMessage;
    // The transcript was already read with replyLimit, but the last message was not; this limits
    // both and turns a blank text into none.
    detail.lastReply = PhoneSnapshot::cut(reply, PhoneSnapshot::replyLimit);
    co_return detail;
}

PhoneAnswer StorePhoneSource::phoneAnswer(QUuid id, bool approve, std::optional<QString> message)
{
    if (!m_store)
        return PhoneAnswer::gone();
    AppStore &store = *m_store;
    const QList<Decision> &pending = store.live().decisions();
    const auto found = std::find_if(pending.cbegin(), pending.cend(), [&](const Decision &d) { return d.id == id; });
    if (found == pending.cend())
        return PhoneAnswer::gone();
    // Copied before answering, because the answer can take the decision out of the list that found
    // points into.
    const Decision decision = *found;

    // Someone else changed this task's hooks: the person decides at the
    // computer, where they are told what changed.
    if (store.live().hooksChanged().contains(decision.taskID))
        return PhoneAnswer::refused(QStringLiteral(
            "Os ganchos dessa tarefa foram mexidos por fora do Varnel. Responda no computador, onde o Varnel mostra o que "
            "mudou."));

    // Only an approval needs the whole text to have been shown; a denial goes through for a
    // shortened one too. The decision is built again just as for the phone, so both use the same
    // limits: a detail of 601 characters counts as cut, one of 600 doesn't. Project and agent
    // names have no effect on detailCut and are left blank.
    if (approve) {
        const std::optional<TaskItem> task = store.task(decision.taskID);
        const PhoneDecision shown = PhoneSnapshot::decision(decision, task ? &*task : nullptr, std::nullopt,
                                                            [](const TaskItem &) { return QString(); });
        // What the phone showed was shortened: approving it would approve
        // a text nobody read whole.
        if (shown.detailCut)
            return PhoneAnswer::refused(QStringLiteral(
                "Esse pedido é longo demais pra ler inteiro no celular. Negue por aqui ou responda no computador."));
    }

    if (decision.plan)
        answerPlan(store, decision, approve, message);
    else
        DecisionAnswering::answer(store, decision, approve, false);

    // Tested again because the store may have gone away while the answer was handled; the plain
    // reference store would not show it.
    if (!m_store)
        return PhoneAnswer::refused(QStringLiteral("O Varnel está fechando. Responda no computador."));
    // The answer path leaves a decision pending when its answer could not
    // reach the agent (a terminal that is not open): the phone says so
    // instead of hiding a question the agent is still waiting on.
    if (isPending(store, id)) {
        // The error message the store holds at this point is given as the reason, with a general
        // text when there is none.
        const std::optional<QString> why = store.navigation().errorMessage();
        return PhoneAnswer::refused(why.value_or(QStringLiteral(
            "A resposta não chegou ao agente. Abra a tarefa no computador e responda por lá.")));
    }
    return PhoneAnswer::answered();
}

QCoro::Task<std::optional<PhoneMessageResult>> StorePhoneSource::phoneMessage(QUuid id, QString text)
{
    if (!m_store)
        co_return std::nullopt;
    const std::optional<TaskItem> task = m_store->task(id);
    if (!task || task->archived)
        co_return std::nullopt;
    if (task->isDemo())
        co_return PhoneMessageResult{false, QStringLiteral("Na demonstração não dá pra mandar mensagem.")};
    // Trimmed after the control characters are gone, so a text made of nothing else ends up empty
    // and is refused below instead of being sent.
    const QString typed = withoutControls(text).trimmed();
    if (typed.isEmpty())
        co_return PhoneMessageResult{false, QStringLiteral("A mensagem está vazia.")};
    QJsonObject args{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toLower()},
                     {QStringLiteral("text"), typed}};
    QCoro::Task<CommandReply> sending = AppCommands::run(QStringLiteral("send"), args);
    // Nothing after this line reads m_store, which could be gone by the time the command replies.
    const CommandReply reply = co_await std::move(sending);
    if (reply.ok)
        co_return PhoneMessageResult{true, QStringLiteral("Mensagem enviada.")};
    co_return PhoneMessageResult{false, reply.text};
}
