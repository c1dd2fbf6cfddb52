/*
 * Plays a fixed scene as a state machine: play() performs the step in m_step, moves m_step on and
 * returns how long to wait, and resume() either hands that wait to the clock or goes straight to
 * the next step. The early steps create the project and the tasks and keep their ids in optionals
 * that later steps dereference unchecked, so the order of the steps is also the order of
 * initialisation. The two questions hold the scene by having a polling step come back to itself,
 * counted by m_polls, which both share.
 */
#include "Demo/DemoScript.h"

#include "Attention/DecisionAnswering.h"
#include "Demo/DemoClock.h"
#include "Git/Worktrees.h"
#include "Mission/TeamTraces.h"
#include "Store/AppStore.h"

#include <algorithm>

namespace {

// Matches by task rather than by decision id, so pollClaude keeps waiting while the task has any
// decision at all.
bool hasDecisionOf(const AppStore &store, const QUuid &task)
{
    const QList<Decision> &all = store.live().decisions();
    return std::any_of(all.begin(), all.end(), [&](const Decision &d) { return d.taskID == task; });
}

// Returns a copy, so the caller can go on using the decision even if answering it changes the
// list. Empty means the question is gone, which pollCodex takes as answered.
std::optional<Decision> pendingDecision(const AppStore &store, const QUuid &id)
{
    for (const Decision &d : store.live().decisions()) {
        if (d.id == id)
            return d;
    }
    return std::nullopt;
}

void setStatus(AppStore &store, const QUuid &task, TaskStatus status)
{
    store.update(task, [&](TaskItem &t) { t.status = status; });
}

// The total is fixed at 4 and `done` is held within it: 3 gives 3 of 4, and 7 would give 4 of 4.
void setTodos(AppStore &store, const QUuid &task, int done)
{
    store.update(task, [&](TaskItem &t) { t.todos = TodoProgress{std::clamp(done, 0, 4), 4}; });
}

// Builds the decision without storing it: the caller appends it and sets the task to waiting.
// `reason` may be empty, as it is for the Codex question.
Decision question(const QUuid &task, const QString &detail, std::optional<QString> reason, const QDateTime &now)
{
    Decision d;
    d.id = QUuid::createUuid();
    d.taskID = task;
    d.text = QStringLiteral("Quer rodar um comando");
    d.kind = Decision::Kind::approval;
    d.date = now;
    d.detail = detail;
    d.reason = std::move(reason);
    return d;
}

struct ClaudeEdit
{
    const char *text;
    double pause;
};
constexpr ClaudeEdit claudeEdits[] = {
    {"Editando Cupom.tsx", 1.8},
    {"Editando Checkout.tsx", 1.6},
    {"Procurando aplicarCupom", 1.4},
};

} // namespace

DemoScript::DemoScript(AppStore &store, DemoClock &clock, QString folder)
    : m_store(&store)
    , m_clock(clock)
    , m_folder(std::move(folder))
{
}

DemoScript::~DemoScript()
{
    // The wake-up callback captures this object by plain pointer, so the clock must let go of it
    // before the object is gone.
    m_clock.stop();
}

// Nothing is reset here: after cancel(), or once the story has ended, the loop in resume() does
// not run and the call has no effect.
void DemoScript::start()
{
    resume();
}

void DemoScript::cancel()
{
    // Stopping the clock is not enough for a cancel made from inside a step, as that step's pause
    // is scheduled afterwards; resume() then finds the flag when it wakes.
    m_cancelled = true;
    m_clock.stop();
}

void DemoScript::resume()
{
    // The store is tested before every step because it may have been destroyed during a pause, and
    // play() dereferences it. A step without a pause loops round at once: when pollClaude is done,
    // runTests plays in the same call.
    while (!m_cancelled && m_store && m_step != Step::ended) {
        const Pause pause = play();
        if (pause) {
            m_clock.wakeAfter(*pause, [this] { resume(); });
            return;
        }
    }
}

void DemoScript::setActivity(AppStore &store, const QUuid &task, const QString &text)
{
    store.live().editActivity([&](IdTextMap &activity) { activity.insert(task, text); });
}

void DemoScript::makeProject(AppStore &store)
{
    Project project;
    project.name = QStringLiteral("Demonstração");
    project.path = m_folder;
    project.demo = true;
    // addTask() reads this id without a check, so the project comes before the first task.
    m_project = project.id;
    store.catalog().editProjects([&](QList<Project> &projects) { projects.append(project); });
    store.catalog().setSelectedProjectID(project.id);
}

// One task gets the first Claude profile. The other gets the first Codex profile or, failing that,
// the first that is not Claude, together with its kind. With nothing but Claude profiles,
// m_codexProfile stays empty and m_codexAgent keeps its default, so the task is still made.
void DemoScript::lookUpProfiles(AppStore &store)
{
    const QList<AgentProfile> &profiles = store.catalog().profiles();
    for (const AgentProfile &p : profiles) {
        if (p.kind == AgentKind::claude) {
            m_claudeProfile = p.id;
            break;
        }
    }
    auto codex = std::find_if(profiles.begin(), profiles.end(), [](const AgentProfile &p) {
        return p.kind == AgentKind::codex;
    });
    if (codex == profiles.end()) {
        codex = std::find_if(profiles.begin(), profiles.end(), [](const AgentProfile &p) {
            return p.kind != AgentKind::claude;
        });
    }
    if (codex != profiles.end()) {
        m_codexProfile = codex->id;
        m_codexAgent = codex->kind;
    }
}

// A Maestro starts idle with an empty plan and no branch; the others start running as children of
// m_maestro, which therefore has to be set first.
QUuid DemoScript::addTask(AppStore &store, const QString &title, AgentKind agent, std::optional<QUuid> profile,
                          bool maestro)
{
    TaskItem task;
    task.projectID = *m_project;
    task.title = title;
    task.agent = agent;
    task.worktree = m_folder;
    task.status = maestro ? TaskStatus::idle : TaskStatus::running;
    task.x = 40;
    task.y = 40;
    task.createdAt = store.now();
    task.profileID = profile;
    task.demo = true;
    if (maestro) {
        task.maestroFlag = true;
        task.plan = QList<PlanNote>{};
    } else {
        // The report step spells out both branch names in its text, so a changed title has to be
        // followed there.
        task.branch = QStringLiteral("varnel/") + Worktrees::slugify(title);
        task.baseCommit = QStringLiteral("demo");
        task.parentID = m_maestro;
    }
    store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    return task.id;
}

// Numbering continues from the task's last turn: with none the index is 1 and the commit "demo1";
// after a turn with index 4 they are 5 and "demo5".
void DemoScript::finish(AppStore &store, const QUuid &task, int added, int deleted, int files, const QString &title,
                        const QString &message)
{
    qint64 index = 1;
    if (const std::optional<TaskItem> current = store.task(task); current && !current->turns.isEmpty())
        index = current->turns.last().index + 1;
    Turn turn;
    turn.index = index;
    turn.commit = QStringLiteral("demo") + QString::number(index);
    turn.parent = QStringLiteral("demo");
    turn.date = store.now();
    turn.kind = TurnKind::agent;
    turn.summary = message;
    turn.added = added;
    turn.deleted = deleted;
    turn.files = files;
    turn.aiTitle = title;
    // The prompt is the task's own title, at hand inside the update, so the turn is completed
    // there. Turn, message and status go in together, so the task enters review with its result in
    // place.
    store.update(task, [&](TaskItem &t) {
        Turn step = turn;
        step.prompt = t.title;
        t.turns.append(step);
        t.lastMessage = message;
        t.status = TaskStatus::review;
    });
    pulse(store, task, OrchestraPulse::Direction::toMaestro);
}

void DemoScript::claudeEdit(AppStore &store, int i)
{
    setActivity(store, *m_claude, QString::fromUtf8(claudeEdits[i].text));
    setTodos(store, *m_claude, i);
}

// A case moves m_step on before it returns, except a poll still waiting, which leaves it so that
// the next wake-up returns to the same case.
DemoScript::Pause DemoScript::play()
{
    AppStore &store = *m_store;
    switch (m_step) {
    case Step::setUp:
        makeProject(store);
        lookUpProfiles(store);
        m_maestro = addTask(store, QStringLiteral("Maestro"), AgentKind::claude,
                            [&]() -> std::optional<QUuid> {
                                if (const std::optional<AgentProfile> p = store.maestroProfile())
                                    return p->id;
                                return std::nullopt;
                            }(),
                            true);
        store.open(*m_maestro);
        // addTask() makes a Maestro idle, so it is set running here for the planning steps; the
        // codex step puts it back to idle once both tasks are handed out.
        setStatus(store, *m_maestro, TaskStatus::running);
        setActivity(store, *m_maestro, QStringLiteral("Lendo o projeto"));
        m_step = Step::plan;
        return 2.2;
    case Step::plan: {
        setActivity(store, *m_maestro, QStringLiteral("Atualizando o plano"));
        PlanNote note;
        note.date = store.now();
        note.text = QStringLiteral("1) Claude faz o cupom no checkout  2) Codex escreve os testes do carrinho");
        store.update(*m_maestro, [&](TaskItem &t) { t.plan = QList<PlanNote>{note}; });
        m_step = Step::subagent;
        return 1.6;
    }
    case Step::subagent:
        setActivity(store, *m_maestro, QStringLiteral("Criando um subagente"));
        m_step = Step::claude;
        return 1.2;
    case Step::claude:
        m_claude = addTask(store, QStringLiteral("Cupom no checkout"), AgentKind::claude, m_claudeProfile, false);
        pulse(store, *m_claude, OrchestraPulse::Direction::toAgent);
        setActivity(store, *m_claude, QStringLiteral("Lendo Checkout.tsx"));
        m_step = Step::codex;
        return 0.9;
    case Step::codex:
        m_codex = addTask(store, QStringLiteral("Testes do carrinho"), m_codexAgent, m_codexProfile, false);
        pulse(store, *m_codex, OrchestraPulse::Direction::toAgent);
        setActivity(store, *m_codex, QStringLiteral("Trabalhando no terminal"));
        setStatus(store, *m_maestro, TaskStatus::idle);
        // Replaces the activity left by the previous step and starts the count at 0 of 4.
        claudeEdit(store, 0);
        m_step = Step::checkout;
        return claudeEdits[0].pause;
    case Step::checkout:
        claudeEdit(store, 1);
        m_step = Step::search;
        return claudeEdits[1].pause;
    case Step::search:
        // The Maestro's note reaches the Codex task once the checkout is
        // being edited.
        pulse(store, *m_codex, OrchestraPulse::Direction::toAgent);
        setActivity(store, *m_codex, QStringLiteral("Lendo o recado do maestro"));
        claudeEdit(store, 2);
        m_step = Step::askClaude;
        return claudeEdits[2].pause;
    case Step::askClaude: {
        const Decision d = question(*m_claude, QStringLiteral("pnpm test --filter carrinho"),
                                    QStringLiteral("Roda os testes do carrinho"), store.now());
        store.live().editDecisions([&](QList<Decision> &decisions) { decisions.append(d); });
        setStatus(store, *m_claude, TaskStatus::waiting);
        // The pause returned here counts as the first poll, hence 1. Left unanswered, the question
        // lasts 45 pauses of 0.2 s, 9 seconds in all.
        m_polls = 1;
        m_step = Step::pollClaude;
        return pollSeconds;
    }
    case Step::pollClaude:
        if (hasDecisionOf(store, *m_claude) && m_polls < claudeQuestionPolls) {
            ++m_polls;
            return pollSeconds;
        }
        // Still true here means the time ran out. The decision is then removed and the task set
        // running, and the story goes on to run the command. If the question was answered, the
        // status is left as it is.
        if (hasDecisionOf(store, *m_claude)) {
            const QUuid claude = *m_claude;
            store.live().editDecisions([&](QList<Decision> &decisions) {
                decisions.removeIf([&](const Decision &d) { return d.taskID == claude; });
            });
            setStatus(store, claude, TaskStatus::running);
        }
        m_step = Step::runTests;
        return std::nullopt;
    case Step::runTests:
        setActivity(store, *m_claude, QStringLiteral("Rodando pnpm test --filter carrinho"));
        setTodos(store, *m_claude, 3);
        m_step = Step::finishClaude;
        return 2.4;
    case Step::finishClaude:
        finish(store, *m_claude, 48, 6, 3, QStringLiteral("Adiciona cupom no checkout"),
               QStringLiteral("Cupom aplicado no total do checkout, com validação e mensagem de erro. Testes passando."));
        m_step = Step::askCodex;
        return 4.6;
    case Step::askCodex: {
        const Decision d = question(*m_codex, QStringLiteral("rm -rf dist node_modules/.cache"), std::nullopt,
                                    store.now());
        // Polling follows this question by its id, so another decision on the same task would not
        // hold the story up.
        m_codexQuestion = d.id;
        store.live().editDecisions([&](QList<Decision> &decisions) { decisions.append(d); });
        setStatus(store, *m_codex, TaskStatus::waiting);
        // Counted from 1 like Claude's question, but shorter: 35 pauses of 0.2 s, 7 seconds in
        // all.
        m_polls = 1;
        m_step = Step::pollCodex;
        return pollSeconds;
    }
    case Step::pollCodex:
        if (pendingDecision(store, m_codexQuestion) && m_polls < codexQuestionPolls) {
            ++m_polls;
            return pollSeconds;
        }
        // Left unanswered, the question is denied the way a person would.
        if (const std::optional<Decision> d = pendingDecision(store, m_codexQuestion))
            DecisionAnswering::answer(store, *d, false, false);
        // Reached after an answer and after a timeout alike; the rest of the story does not depend
        // on which it was.
        m_step = Step::rerunTests;
        return std::nullopt;
    case Step::rerunTests:
        setActivity(store, *m_codex, QStringLiteral("Rodando os testes de novo"));
        m_step = Step::finishCodex;
        return 2.6;
    case Step::finishCodex:
        finish(store, *m_codex, 112, 0, 2, QStringLiteral("Cria testes do carrinho"),
               QStringLiteral("12 testes novos pro carrinho (cupom, frete e totais). Todos passando."));
        m_step = Step::review;
        return 4.6;
    case Step::review:
        setStatus(store, *m_maestro, TaskStatus::running);
        setActivity(store, *m_maestro, QStringLiteral("Revisando as mudanças"));
        // finish() has already sent one pulse for this task; this second one belongs to the
        // review, and Codex's follows 0.5 s later in its own step.
        pulse(store, *m_claude, OrchestraPulse::Direction::toMaestro);
        m_step = Step::reviewCodex;
        return 0.5;
    case Step::reviewCodex:
        pulse(store, *m_codex, OrchestraPulse::Direction::toMaestro);
        m_step = Step::report;
        return 2.1;
    case Step::report:
        store.update(*m_maestro, [](TaskItem &t) {
            t.status = TaskStatus::idle;
            t.lastMessage = QStringLiteral("Cupom e testes prontos. Revise os branches varnel/cupom-no-checkout e "
                                           "varnel/testes-do-carrinho.");
        });
        m_step = Step::merged;
        return 1.2;
    case Step::merged:
        // The Claude task leaves review here, while the Codex task keeps the review status that
        // finish() gave it.
        setStatus(store, *m_claude, TaskStatus::idle);
        store.showFlash(*m_claude, QStringLiteral("Juntado em main"), IslandFlash::Kind::merged);
        m_step = Step::ended;
        return std::nullopt;
    // resume() stops before playing this step; the case keeps the switch covering the whole enum.
    case Step::ended:
        break;
    }
    return std::nullopt;
}
