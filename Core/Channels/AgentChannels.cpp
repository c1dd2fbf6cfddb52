/*
 * Connects the agents' request folders to the store, the team and the person. Work is driven by a
 * poll: pollSoon queues pollBridge, which checks the hooks, lets the approvals desk call back into
 * this object, then runs the agents' commands and updates the watched folders. Questions for the
 * person live in the store's list of decisions, tied to their request file by its path; those put
 * to the Maestro are held by m_asks. An answer is written to the request, the question leaves the
 * list, and the task's status changes only when no other question keeps it waiting.
 */
#include "Channels/AgentChannels.h"

#include "Mission/TeamTraces.h"
#include "Store/StatusChanges.h"
#include "Team/ActsAlone.h"
#include "Team/PlanAnswer.h"
#include "Model/PlanFirst.h"
#include "Team/MaestroAsks.h"
#include "Team/MaestroQuestions.h"
#include "Team/MaestroWake.h"
#include "Team/TeamEvents.h"

#include "Attention/DesktopAlerts.h"
#include "Channels/AgentTeamChannels.h"
#include "Channels/ClaudeHookSettings.h"
#include "Model/ApprovalAnswers.h"
#include "Channels/CommandSandbox.h"
#include "Channels/HookInstaller.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Terminal/Terminals.h"

#include "Foundation/FolderWatch.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

// The team's side of the agents' commands: the pulses, the wake and the
// Maestro's asks and questions.
class ChannelTeamCommands final : public CommandTeamSignals, public CommandMaestroAsks
{
public:
    // Holds references only: the store and the three team parts must outlive this object.
    ChannelTeamCommands(AppStore &store, MaestroAsks &asks, MaestroQuestions &questions, MaestroWake &wake)
        : m_store(store), m_asks(asks), m_questions(questions), m_wake(wake)
    {
    }

    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    void pulse(const QUuid &task, bool toMaestro) override
    {
        ::pulse(m_store, task, toMaestro ? OrchestraPulse::Direction::toMaestro : OrchestraPulse::Direction::toAgent);
    }
    void wakeSeen(const QUuid &task) override { m_wake.seen(task); }
    QCoro::Task<CommandReply> ask(std::optional<TaskItem> asking, QString question) override
    {
        return m_questions.ask(std::move(asking), std::move(question));
    }
    CommandReply answer(const QString &verb, const std::optional<QString> &code, const std::optional<QString> &reason,
                        const QUuid &maestro) override
    {
        return m_asks.answer(verb, code, reason, maestro);
    }

private:
    AppStore &m_store;
    MaestroAsks &m_asks;
    MaestroQuestions &m_questions;
    MaestroWake &m_wake;
};

// The desk and the post are both built on the same approvals folder. Nothing is polled or listened
// to until install().
AgentChannels::AgentChannels(AppStore &store, QString rpcFolder, QString approvalsFolder, QObject *parent)
    : QObject(parent), m_store(store), m_rpcFolder(std::move(rpcFolder)), m_desk(approvalsFolder),
      m_post(approvalsFolder)
{
    m_commands = std::make_unique<BridgeCommands>(store);
    QPointer<AgentChannels> self(this);
    // A coroutine lambda keeps its captures in the lambda, not in the coroutine's frame, so `self`
    // is read only before the wait. The command, its arguments and the caller are taken by value
    // and do live in the frame. The pointer turns null when these channels are destroyed, and a
    // late command then gets a polite refusal.
    auto handler = [self](QString command, QJsonObject args, std::optional<QUuid> caller,
                          BridgeCall call) -> QCoro::Task<CommandReply> {
        if (!self)
            co_return CommandReply{false, QStringLiteral("O Varnel está fechando. Tente de novo daqui a pouco.")};
        co_return co_await self->m_commands->handle(command, args, caller, BridgeCommands::Origin::Agent, call);
    };
    m_bridge = std::make_unique<RequestBridge>(handler);

    // The Maestro's team: its gate, its asks, its questions and the team
    // updates that wake it, reaching back through these channels.
    m_teamChannels = std::make_unique<AgentTeamChannels>(*this);
    // The order matters: the questions are built on the asks, and the team's commands on the asks,
    // the questions and the wake.
    m_asks = std::make_unique<MaestroAsks>(store, *m_teamChannels);
    m_questions = std::make_unique<MaestroQuestions>(store, *m_asks, *m_teamChannels);
    m_wake = std::make_unique<MaestroWake>(store, *m_teamChannels);
    m_teamCommands = std::make_unique<ChannelTeamCommands>(store, *m_asks, *m_questions, *m_wake);
    // One object serves both roles, and the services get plain pointers to it, so m_teamCommands
    // must stay alive while commands can run.
    m_commands->services().team = m_teamCommands.get();
    m_commands->services().asks = m_teamCommands.get();

    // The data folder is the approvals folder's.
    const QString dataDir = QFileInfo(approvalsFolder).absolutePath();
    // absolutePath() gives the parent: /x/approvals leads to /x. With a slash at the end it would
    // give /x/approvals itself, so the folder must be passed without one.
    m_hooks = std::make_unique<HookGuard>(dataDir, HookScript::channelFor(dataDir));
    m_hooks->setReport([self](const QList<HookGuard::Change> &changes) {
        if (self)
            self->hooksChanged(changes);
    });
}

AgentChannels::~AgentChannels()
{
    // Takes back the handler that install() gave the store's plan answers, so none stays
    // registered for an object that is gone.
    servePlanAnswers(m_store, nullptr);
}

void AgentChannels::install()
{
    QPointer<AgentChannels> self(this);
    m_store.services().bridge.install(this, this);
    // While another process holds the answers' name the person is told, and
    // the alert goes once the app has the name back.
    connect(&m_post, &ApprovalPost::nameTakenChanged, this, [this](bool taken) {
        // The error shown may have been replaced by a newer one meanwhile, so it is dismissed only
        // while its text is still this one.
        Navigation &navigation = m_store.navigation();
        if (taken)
            navigation.reportError(ApprovalPost::takenMessage());
        else if (navigation.errorMessage() == ApprovalPost::takenMessage())
            navigation.dismissError();
    });
    // Listening starts after the connection above, so a name found taken right away is reported
    // too.
    m_post.listen();
    servePlanAnswers(m_store, [self](const Decision &decision, bool approve, const std::optional<QString> &feedback) {
        if (self)
            self->answerPlan(decision, approve, feedback);
    });
    // Whether the team's command sandbox runs here is learnt once, off the
    // window's thread, before any member starts.
    QThreadPool::globalInstance()->start([] { CommandSandbox::works(); });

    // The folders to watch change with the tasks: a new task's folder is
    // there once it is listed, or at the latest when its terminal starts.
    // The poll that follows brings the watch in step.
    connect(&m_store, &AppStore::taskListChanged, this, &AgentChannels::pollSoon);
    connect(&m_store, &AppStore::terminalStarted, this, &AgentChannels::pollSoon);
    watchFolders(true);
}

// Repeated calls are harmless: turning on what is on keeps the present watch. Turning off stops
// only the watch; new tasks, started terminals and direct calls still lead to polls.
void AgentChannels::watchFolders(bool on)
{
    if (!on) {
        m_watch.reset();
        return;
    }
    if (m_watch)
        return;
    m_watch = std::make_unique<FolderWatch>(QStringLiteral(".req"));
    connect(m_watch.get(), &FolderWatch::woke, this, &AgentChannels::pollSoon);
    // A new watch has no folders yet. This poll hands them over, and also picks up requests that
    // were there before the watch.
    pollSoon();
}

bool AgentChannels::watching(const QString &folder) const
{
    return m_watch && m_watch->holds(folder);
}

// Joins wakes together: ten of them before the event loop turns give one poll. Since the poll is
// queued, callers never have it run inside their own call.
void AgentChannels::pollSoon()
{
    if (m_pollQueued)
        return;
    m_pollQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the poll, not after, so a wake that comes during it queues another
            // one and is not lost.
            m_pollQueued = false;
            pollBridge();
        },
        Qt::QueuedConnection);
}

TeamChannels &AgentChannels::teamChannels()
{
    return *m_teamChannels;
}

void AgentChannels::useTeamChannels(TeamChannels *channels)
{
    // Null goes back to the channels owned here. The asks, the questions and the wake change
    // together, so they never talk through different channels. Channels passed in stay the
    // caller's.
    TeamChannels &used = channels ? *channels : *m_teamChannels;
    m_asks->setChannels(used);
    m_questions->setChannels(used);
    m_wake->setChannels(used);
}

void AgentChannels::deliverWakes()
{
    m_questions->deliver();
    m_wake->deliver();
}

void AgentChannels::writeHookScript()
{
    m_hooks->start();
}

void AgentChannels::checkHooks()
{
    QList<HookGuard::Task> running;
    for (const TaskItem &task : m_store.tasks()) {
        // Only Claude tasks with a folder and a running terminal are checked, leaving out archived
        // and demo ones. The list is built anew for each poll, so a task whose terminal stopped
        // drops out by itself.
        if (task.agent != AgentKind::claude || task.archived || task.isDemo() || task.worktree.isEmpty()
            || !Terminals::current().isRunning(task.id))
            continue;
        running.append(ClaudeHookSettings::taskFor(m_store, task));
    }
    m_hooks->check(running);
}

void AgentChannels::hooksChanged(const QList<HookGuard::Change> &changes)
{
    // Starts from the tasks already held, so a new report adds to them and never lets one go.
    QSet<QUuid> held = m_store.live().hooksChanged();
    QStringList paragraphs;
    QSet<QUuid> told;
    for (const HookGuard::Change &change : changes) {
        // Done for every change, before the tests that may skip the text: a task is held even when
        // there is nothing to tell about it.
        held.insert(change.task);
        // What was put to the Maestro comes back to the person.
        for (const MaestroAsks::Ask &ask : m_asks->open()) {
            if (ask.taskID == change.task)
                m_asks->escalate(ask);
        }
        QStringList what;
        if (change.shared)
            what << QStringLiteral("o script de ganchos compartilhado (%1), que o agente dela ainda usa, foi mudado")
                        .arg(change.scriptPath);
        if (change.script == HookGuard::Change::Script::changed)
            what << QStringLiteral("o script de ganchos dela (%1) foi mudado").arg(change.scriptPath);
        else if (change.script == HookGuard::Change::Script::missing)
            what << QStringLiteral("o script de ganchos dela (%1) foi apagado").arg(change.scriptPath);
        if (change.settings)
            what << QStringLiteral("os ganchos nas configurações do agente (%1) foram mudados").arg(change.settingsPath);
        // A task gets one paragraph a report, made from its first change that has something to
        // say.
        if (what.isEmpty() || told.contains(change.task))
            continue;
        told.insert(change.task);
        const std::optional<TaskItem> task = m_store.task(change.task);
        const std::optional<Project> project = task ? m_store.project(task->projectID) : std::nullopt;
        // A task deleted meanwhile is named by its id, and its project is left out.
        const QString name = task ? QStringLiteral("“%1”").arg(task->title) : change.task.toString(QUuid::WithoutBraces);
        const QString where = project ? QStringLiteral(" (projeto %1)").arg(project->name) : QString();
        paragraphs << QStringLiteral("Na tarefa %1%2, alguém de fora do Varnel mexeu nos ganchos: %3.")
                          .arg(name, where, what.join(QStringLiteral("; ")));
    }
    // Set before the early return, so the hold counts even when no message is shown.
    m_store.live().setHooksChanged(held);
    if (paragraphs.isEmpty())
        return;
    paragraphs << QStringLiteral(
        "O Varnel já pôs os dele de volta. Até você responder aqui no computador um pedido dessa tarefa, nenhuma regra, "
        "maestro ou celular responde por ela: os pedidos vão pra ilha. Se não foi você, veja o que o agente andou "
        "fazendo no terminal dela.");
    m_store.navigation().reportError(paragraphs.join(QStringLiteral("\n\n")));
    DesktopAlerts::current().requestAttention();
}

void AgentChannels::pollBridge()
{
    // A command run by the poll may spin an event loop in which a wake or
    // the timer asks again: that poll runs after this one, never inside it.
    if (m_polling) {
        // Just a mark: several requests during one poll lead to a single further poll.
        m_pollAgain = true;
        return;
    }
    m_polling = true;
    struct Running
    {
        // Clears the mark on every way out of the poll, an exception included; a mark left
        // standing would turn away every later poll. The further poll is queued through pollSoon,
        // so it starts only after this one has unwound.
        AgentChannels &channels;
        ~Running()
        {
            channels.m_polling = false;
            if (channels.m_pollAgain) {
                channels.m_pollAgain = false;
                channels.pollSoon();
            }
        }
    } running{*this};

    // The hooks first: a request from a task whose hooks were changed is
    // then already the person's.
    checkHooks();
    m_desk.poll(*this);
    const QList<RequestFolder> folders = RequestBridge::foldersFor(m_rpcFolder, m_store.tasks());
    m_bridge->poll(folders);
    // Tested after the polls, since a command they ran may have turned the watch off. With three
    // request folders it is given four paths, the approvals folder first.
    if (m_watch) {
        QStringList paths{m_desk.folder()};
        for (const RequestFolder &folder : folders)
            paths.append(folder.path);
        m_watch->follow(paths);
    }
}

// For commands from the app itself, marked with origin App where the bridge's handler uses Agent.
// The parameters are taken by value because the coroutine may outlast the caller's own variables.
QCoro::Task<CommandReply> AgentChannels::handleCommand(QString command, QJsonObject args, std::optional<QUuid> caller)
{
    co_return co_await m_commands->handle(command, args, caller, BridgeCommands::Origin::App);
}

ApprovalHost::TaskFacts AgentChannels::taskFacts(const QUuid &id) const
{
    TaskFacts facts;
    const std::optional<TaskItem> task = m_store.task(id);
    // An unknown task gives the default facts, with neither the task nor its project marked as
    // known.
    if (!task)
        return facts;
    facts.known = true;
    facts.archived = task->archived;
    facts.terminalRunning = Terminals::current().isRunning(id);
    facts.worktree = task->worktree;
    // This is how the hold set in hooksChanged reaches the decision on a request.
    facts.personOnly = m_store.live().hooksChanged().contains(id);
    if (const std::optional<Project> project = m_store.project(task->projectID)) {
        facts.projectKnown = true;
        facts.denyRules = project->denyRules;
        facts.allowRules = project->allowRules.value_or(QStringList());
    }
    return facts;
}

// `except` lets a caller ask about the rest of a task's questions whether or not that decision has
// already left the list.
bool AgentChannels::hasOtherQuestion(const QUuid &task, const QUuid &except) const
{
    for (const Decision &decision : m_store.live().decisions()) {
        if (decision.taskID == task && decision.id != except)
            return true;
    }
    return false;
}

void AgentChannels::removeDecision(const QUuid &id)
{
    QList<Decision> decisions = m_store.live().decisions();
    decisions.removeIf([&](const Decision &d) { return d.id == id; });
    m_store.live().setDecisions(decisions);
}

// No text removes the task's line altogether and does not leave an empty one.
void AgentChannels::setActivity(const QUuid &task, const std::optional<QString> &text)
{
    m_store.live().editActivity([&](IdTextMap &activity) {
        if (text)
            activity.insert(task, *text);
        else
            activity.remove(task);
    });
}

void AgentChannels::droop(const QUuid &task)
{
    const AvatarMoment moment = AvatarMoment::make(AvatarMoment::Kind::droop, m_store.now());
    m_store.live().editAvatarMoments([&](IdMomentMap &moments) { moments.insert(task, moment); });
}

void AgentChannels::requestsPending(const QSet<QString> &pending)
{
    // A copy, because removeDecision replaces the store's list while this loop runs.
    const QList<Decision> decisions = m_store.live().decisions();
    for (const Decision &decision : decisions) {
        // A decision without a request file has no hook waiting on it, so it stays until someone
        // answers.
        if (decision.kind != Decision::Kind::approval || !decision.request || pending.contains(*decision.request))
            continue;
        // The hook stopped waiting: the question is withdrawn.
        removeDecision(decision.id);
        const std::optional<TaskItem> task = m_store.task(decision.taskID);
        // With two approvals open and one withdrawn the task goes on waiting; when both go in one
        // poll, the second one changes the status. A task that is no longer waiting keeps the
        // status it has.
        if (task && task->status == TaskStatus::waiting && !hasOtherQuestion(task->id, decision.id))
            changeStatus(m_store, task->id, TaskStatusEvent::of(TaskStatusEvent::Kind::questionWithdrawn));
    }
    m_asks->check(pending);
}

QSet<QString> AgentChannels::handledRequests() const
{
    // Both places count: requests put to the Maestro and those already in front of the person.
    QSet<QString> handled = m_asks->requests();
    for (const Decision &decision : m_store.live().decisions()) {
        if (decision.request)
            handled.insert(*decision.request);
    }
    return handled;
}

void AgentChannels::ruleApplied(const SafetyRules::Verdict &verdict, const QUuid &task)
{
    if (verdict.kind == SafetyRules::Kind::Deny) {
        setActivity(task, QStringLiteral("Bloqueado pela regra ") + verdict.rule);
        droop(task);
        m_store.showFlash(task, QStringLiteral("Bloqueado: ") + verdict.rule, IslandFlash::Kind::blocked);
    } else {
        // Any verdict but Deny reads as allowed here, so only a rule that really decided may be
        // passed in.
        setActivity(task, QStringLiteral("Liberado pela regra ") + verdict.rule);
    }
}

bool AgentChannels::gateTeamRequest(const ApprovalRequest &request, const QUuid &task, const QString &requestPath)
{
    return m_asks->gate(request, task, requestPath);
}

void AgentChannels::askUser(const ApprovalRequest &request, const QUuid &task, const QString &requestPath)
{
    Decision decision = Decision::make(task, request.title, Decision::Kind::approval, m_store.now());
    // The path is the question's tie to its hook: requestsPending withdraws by it, handledRequests
    // lists it, and the answer is written to it.
    decision.request = requestPath;
    decision.detail = request.detail;
    decision.plan = request.plan;
    decision.reason = request.reason;
    decision.always = request.suggestions;
    QList<Decision> decisions = m_store.live().decisions();
    decisions.prepend(decision);
    m_store.live().setDecisions(decisions);
    // Comes after the question is listed, so whatever reacts to the status finds it there.
    changeStatus(m_store, task, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));
    setActivity(task, request.title);
    recordTeamEvent(m_store, task, QStringLiteral("waiting"),
                      request.plan ? QStringLiteral("mandou o plano pra você aprovar")
                                   : QStringLiteral("precisa da sua permissão: ") + request.title.toLower());
    DesktopAlerts::current().requestAttention();
}

bool AgentChannels::answer(const Decision &decision, bool approve, bool always)
{
    answerApproval(decision, approve, always);
    return true;
}

// The decision is taken by value because the caller's may be an element of the very list that
// removeDecision replaces, and it is read again after that.
void AgentChannels::answerApproval(Decision decision, bool approve, bool always)
{
    // A plan has its own answer and its own status change; `always` has no meaning for it and is
    // dropped.
    if (decision.plan) {
        answerPlan(decision, approve, std::nullopt);
        return;
    }
    if (!approve)
        droop(decision.taskID);
    // With no request file there is no hook to answer, so only the list and the status change.
    if (!decision.request) {
        removeDecision(decision.id);
        changeStatus(m_store, decision.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAnswered));
        return;
    }
    ApprovalAnswers::answerUser(*decision.request, approve, always, decision.always);
    removeDecision(decision.id);
    // One answer does not free a task with another question open: it stays waiting until the last
    // one is settled.
    if (!hasOtherQuestion(decision.taskID, decision.id))
        changeStatus(m_store, decision.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAnswered));
    // Approval clears the line, which still showed the request's title from askUser.
    setActivity(decision.taskID, approve ? std::nullopt : std::optional<QString>(QStringLiteral("Pedido negado")));
    recordTeamEvent(m_store, decision.taskID, approve ? QStringLiteral("allowed") : QStringLiteral("denied"),
                      (approve ? QStringLiteral("você liberou: ") : QStringLiteral("você negou: "))
                          + decision.text.toLower());
}

bool AgentChannels::actsAlone(const TaskItem &task) const
{
    return ::actsAlone(m_store, task);
}

QJsonObject AgentChannels::planResponse(bool approve, bool autonomous, const std::optional<QString> &feedback)
{
    return PlanFirst::response(approve, autonomous, feedback);
}

void AgentChannels::answerPlan(Decision decision, bool approve, std::optional<QString> feedback)
{
    // The person answered at the computer (the phone is refused for such
    // tasks): their questions may be decided as usual again.
    QSet<QUuid> held = m_store.live().hooksChanged();
    if (held.remove(decision.taskID))
        m_store.live().setHooksChanged(held);
    // A plan is answered once: a second answer (a shortcut and a click, the
    // phone after the island) would rewrite the agent's answer file after
    // its hook read the first and flip the task's state back and forth.
    const QList<Decision> &pending = m_store.live().decisions();
    if (std::none_of(pending.cbegin(), pending.cend(), [&](const Decision &d) { return d.id == decision.id; }))
        return;
    removeDecision(decision.id);
    const std::optional<TaskItem> task = m_store.task(decision.taskID);
    // Stays true for a plan without a request file, where there is nothing to deliver and the
    // answer counts as given.
    bool delivered = true;
    if (decision.request) {
        const std::optional<AgentProfile> profile = task ? m_store.profile(task->profileID) : std::nullopt;
        // Either is enough: a profile whose autonomy is edits, or a task that acts alone. A task
        // no longer in the store has neither and counts as not autonomous.
        const bool autonomous = (profile && profile->autonomy == Autonomy::edits) || (task && actsAlone(*task));
        delivered = ApprovalAnswers::write(PlanFirst::response(approve, autonomous, feedback), *decision.request);
    }
    const bool otherQuestion = hasOtherQuestion(decision.taskID, decision.id);
    // The agent stays in plan mode when the answer never reached it.
    const bool leftPlanMode = approve && delivered;
    // Passed as an edit to either branch below. A refused or undelivered plan leaves planFirst as
    // it was, so the task still counts as planning.
    const auto leavePlan = [leftPlanMode](TaskItem &t) {
        if (leftPlanMode)
            t.planFirst.reset();
    };
    // While another question is open only the plan mark changes and the task stays waiting;
    // otherwise the mark and the status change in one step.
    if (otherQuestion)
        m_store.update(decision.taskID, leavePlan);
    else
        changeStatus(m_store, decision.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionWithdrawn), leavePlan);
    // Returns before the activity line and the team event, so neither claims an answer that the
    // agent never got.
    if (!delivered) {
        m_store.navigation().reportError(QStringLiteral(
            "Não consegui entregar a resposta do plano ao agente. O pedido pode ter expirado; se o agente ainda "
            "estiver esperando, responda no terminal da tarefa."));
        return;
    }
    // Only approval saves here, as it is the case that cleared planFirst on the task.
    if (approve) {
        m_store.save();
        setActivity(decision.taskID, QStringLiteral("Plano aprovado"));
        recordTeamEvent(m_store, decision.taskID, QStringLiteral("allowed"), QStringLiteral("plano aprovado"));
    } else {
        setActivity(decision.taskID, QStringLiteral("Revisando o plano"));
        recordTeamEvent(m_store, decision.taskID, QStringLiteral("denied"), QStringLiteral("pediram mudanças no plano"));
    }
}
