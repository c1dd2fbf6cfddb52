/*
 * Starts scheduled work from the store's list and hands requests to a project's Maestro. A tick or
 * a run by hand first writes the changed list back and saves it, then calls start, which passes
 * the request on to the Maestro or to a new agent task. The hand-off runs as a coroutine that
 * finds or makes the Maestro task and then gets the prompt to its terminal. The store's creating
 * flag joins the two halves: a hand-off sets it before it begins, and a tick starts nothing while
 * it is set.
 */
#include "Lifecycle/Schedules.h"

#include "Lifecycle/AgentSettings.h"
#include "Lifecycle/TaskCreation.h"

#include "Attention/HookEvents.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Model/Routines.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QDir>
#include <QPointer>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>

namespace Schedules {

void runDueSchedules(AppStore &store)
{
    // One reading of the clock serves the whole tick, so the first check and the later passes
    // agree on what is due.
    const QDateTime now = store.now();
    bool anyDue = false;
    for (const ScheduledRequest &r : store.catalog().scheduled()) {
        // A run time equal to now counts as due. This pass only reads, so a tick with nothing due
        // does not rewrite or save the list.
        if (r.runAt <= now && !r.isPaused()) {
            anyDue = true;
            break;
        }
    }
    // While a creation is running the list is left untouched, so requests that are due stay in it
    // for a later tick.
    if (!anyDue || store.live().creating())
        return;
    // A due request whose project is gone cannot start: recording a run (or
    // dropping a one-time request) would tell the person something ran. It
    // is paused instead, so it is reported once and waits to be deleted.
    QList<ScheduledRequest> list = store.catalog().scheduled();
    QStringList gone;
    // Has to come before Routines::due, which is then given these requests already paused. The
    // pause also keeps them out of the check at the top on later ticks, which is why the notice is
    // not repeated every time.
    for (ScheduledRequest &r : list) {
        if (r.runAt <= now && !r.isPaused() && !store.project(r.projectID)) {
            r.paused = true;
            gone.append(projectGoneNotice(r));
        }
    }
    const Routines::DueResult result = Routines::due(list, now);
    // The new list is stored and saved before anything starts, so the record of this tick is on
    // file even if a start goes wrong.
    store.catalog().setScheduled(result.keep);
    store.save();
    if (!gone.isEmpty())
        store.navigation().reportError(gone.join(QStringLiteral("\n\n")));
    for (const ScheduledRequest &r : result.run)
        start(store, r);
}

QString projectGoneNotice(const ScheduledRequest &request)
{
    // The name is the title derived from the prompt, in curly quotes. The two sentences below are
    // written out whole because "rotina" and "pedido" differ in gender, which changes words all
    // through them.
    const QString name = QStringLiteral("“") + HookEvents::title(request.prompt) + QStringLiteral("”");
    if (request.isRoutine())
        return QStringLiteral("A rotina ") + name
            + QStringLiteral(" não rodou porque o projeto dela não está mais no Varnel, então ela foi pausada. "
                             "Apague-a em Agendados, na barra lateral, e crie-a de novo no projeto certo.");
    return QStringLiteral("O pedido agendado ") + name
        + QStringLiteral(" não rodou porque o projeto dele não está mais no Varnel, então ele ficou parado. "
                         "Apague-o em Agendados, na barra lateral, e agende-o de novo no projeto certo.");
}

// Does not touch the list or save it: both callers in this file have done that by now. They also
// report a missing project themselves, so the check here returns without a message.
void start(AppStore &store, const ScheduledRequest &request)
{
    if (!store.project(request.projectID))
        return;
    // The Maestro path passes no profile, so a profile set on the request has no effect there.
    if (request.useMaestro) {
        MaestroHandOff::sendToMaestro(store, request.projectID, request.prompt, std::nullopt);
        return;
    }
    const std::optional<AgentProfile> profile = store.profile(request.profileID);
    const QString title = HookEvents::title(request.prompt);
    // Without a profile the task falls back to the Claude kind. The title is only a label; the
    // whole prompt goes along as the request.
    TaskCreation::createTask(store, request.projectID, title, profile,
                             profile ? profile->kind : AgentKind::claude, request.prompt, std::nullopt, false);
}

// Only the last run changes and the run time stays, so the list is still in order and needs no
// sorting. An unknown id stores the list back as it was.
void markRoutineRan(AppStore &store, const QUuid &id, const QDateTime &at)
{
    QList<ScheduledRequest> list = store.catalog().scheduled();
    for (ScheduledRequest &r : list) {
        if (r.id == id) {
            r.lastRun = at;
            break;
        }
    }
    store.catalog().setScheduled(list);
}

namespace {

// Sorting matters after a resume, which can move a run time past its neighbours: a routine moved
// from Monday to Friday has to go behind one set for Wednesday.
void sortAndSave(AppStore &store, QList<ScheduledRequest> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ScheduledRequest &a, const ScheduledRequest &b) { return a.runAt < b.runAt; });
    store.catalog().setScheduled(list);
    store.save();
}

} // namespace

bool runScheduleNow(AppStore &store, const QUuid &id)
{
    // A copy, because a one-time request is removed from the list before start needs its prompt
    // and project.
    std::optional<ScheduledRequest> taken;
    for (const ScheduledRequest &r : store.catalog().scheduled()) {
        if (r.id == id) {
            taken = r;
            break;
        }
    }
    if (!taken)
        return false;
    // Nothing can start without its project: recording a run (or dropping a
    // one-time request) would tell the user something ran that never did.
    if (!store.project(taken->projectID)) {
        store.navigation().reportError(QString::fromUtf8(projectGoneText));
        return false;
    }
    // The pause is not looked at here, so a paused request can be run by hand, and a paused
    // routine stays paused afterwards.
    if (taken->isRoutine()) {
        markRoutineRan(store, id, store.now());
    } else {
        QList<ScheduledRequest> list = store.catalog().scheduled();
        list.removeIf([&](const ScheduledRequest &r) { return r.id == id; });
        store.catalog().setScheduled(list);
    }
    // Saved before the start, as in the tick, so a one-time request is already off the saved list
    // when its work begins.
    store.save();
    start(store, *taken);
    return true;
}

void setRoutinePaused(AppStore &store, const QUuid &id, bool paused)
{
    QList<ScheduledRequest> list = store.catalog().scheduled();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ScheduledRequest &r) { return r.id == id; });
    if (found == list.end())
        return;
    // Pausing sets just the flag and lets the run time go by. Resuming needs the current time to
    // tell whether the run time has passed, so it goes through Routines::resumed, which gives back
    // a whole new record.
    if (paused)
        found->paused = true;
    else
        *found = Routines::resumed(*found, store.now());
    sortAndSave(store, list);
}

QList<ScheduledRequest> routines(const QList<ScheduledRequest> &scheduled)
{
    QList<ScheduledRequest> result;
    for (const ScheduledRequest &r : scheduled)
        if (r.isRoutine())
            result.append(r);
    return result;
}

// Only the list entry goes; work already started from it is not stopped. Taking an entry out
// cannot upset the order, so there is no sort.
void cancelSchedule(AppStore &store, const QUuid &id)
{
    QList<ScheduledRequest> list = store.catalog().scheduled();
    list.removeIf([&](const ScheduledRequest &r) { return r.id == id; });
    store.catalog().setScheduled(list);
    store.save();
}

} // namespace Schedules

namespace MaestroHandOff {

// Holds no co_await, so when two hand-offs for one project follow each other, the second looks for
// a Maestro only after the first has added its task. All the checks that can refuse come before
// the first folder is made, so a refusal leaves nothing on disk.
TaskItem ensureMaestro(AppStore &store, const QUuid &projectID)
{
    if (const std::optional<TaskItem> existing = store.maestro(projectID))
        return *existing;
    const std::optional<Project> project = store.project(projectID);
    if (!project)
        throw GitError(QStringLiteral("Projeto não encontrado."));
    const std::optional<AgentProfile> profile = store.maestroProfile();
    if (!profile)
        throw GitError(QStringLiteral("Escolha quem vai ser o maestro em Agentes e contas."));
    // A shell cannot act on a brief, and a custom agent whose command is only spaces counts as
    // having none.
    if (profile->kind == AgentKind::shell
        || (profile->kind == AgentKind::custom && TextRules::trimmed(profile->command).isEmpty()))
        throw GitError(QStringLiteral("O maestro precisa ser uma IA (Claude, Codex, Gemini…)."));

    // The folder is the project name as a slug plus six characters of a new id, such as
    // "my-app-3f9a1c", so two projects of the same name do not share one.
    const QString folder = Paths::maestros() + QLatin1Char('/') + Worktrees::slugify(project->name)
        + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower();
    if (!PrivateFiles::makeFolder(folder + QStringLiteral("/.rpc")))
        throw GitError(QStringLiteral("Não consegui criar a pasta do maestro em ") + folder
                       + QStringLiteral(". Veja se há espaço e permissão na pasta de dados do Varnel."));

    const QString brief = store.services().accounts->maestroBrief(*project, store.catalog().profiles(), profile);
    // The same brief goes out under three names, so that whichever of these agents runs here finds
    // the file it reads.
    for (const char *name : {"CLAUDE.md", "AGENTS.md", "GEMINI.md"})
        PrivateFiles::writeAtomically(folder + QLatin1Char('/') + QLatin1String(name), brief.toUtf8());

    // The id is chosen before the record exists because the agent settings written next are given
    // it.
    const QUuid id = QUuid::createUuid();
    if (profile->kind == AgentKind::claude)
        AgentSettings::current().write(folder, id, true, false, TaskCreation::claudeConfigDir(profile));

    TaskItem t;
    t.id = id;
    t.projectID = projectID;
    t.title = QStringLiteral("Maestro");
    t.agent = profile->kind;
    // The Maestro works in a plain folder of the app's data, not in a git copy, so it has no
    // branch or base commit.
    t.branch.clear();
    t.baseCommit.clear();
    t.worktree = folder;
    t.status = TaskStatus::idle;
    t.x = 40;
    t.y = 40;
    t.createdAt = store.now();
    t.profileID = profile->id;
    t.maestroFlag = true;
    t.plan = QList<PlanNote>();
    store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
    store.setEventOffset(t.id, 0);
    store.save();
    return t;
}

namespace {

// The parameters are taken by value because the coroutine outlives the call that made it, and
// references would dangle after the first wait. The store can go away during a wait too, so its
// pointer is checked again after each one.
QCoro::Task<void> handOff(QPointer<AppStore> store, QUuid projectID, QString prompt, std::optional<IssueRef> issue)
{
    // The caller gets control back first; the rest runs as its own job.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!store)
        co_return;
    TaskItem maestro;
    try {
        maestro = ensureMaestro(*store, projectID);
    } catch (...) {
        // The flag set by sendToMaestro has to be cleared on this way out too, or the scheduler's
        // tick would go on seeing a creation in progress.
        store->navigation().reportError(TaskCreation::describe(std::current_exception()));
        store->live().setCreating(false);
        co_return;
    }
    const QUuid id = maestro.id;
    // Written even when there is no issue, so that one from an earlier request does not stay on
    // the Maestro.
    store->update(id, [&](TaskItem &t) { t.issue = issue; });
    store->catalog().setSelectedProjectID(projectID);
    store->open(id);

    // A demonstration Maestro only acts out a turn: two seconds of shown activity, then the turn's
    // end, with no terminal opened.
    if (maestro.isDemo()) {
        changeStatus(*store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
        store->live().editActivity([&](IdTextMap &m) { m.insert(id, QStringLiteral("Lendo o seu pedido")); });
        co_await QCoro::sleepFor(std::chrono::seconds(2));
        if (!store)
            co_return;
        changeStatus(*store, id, TaskStatusEvent::turnEnd(false));
        store->live().setCreating(false);
        co_return;
    }

    store->refreshMaestroBriefs();
    changeStatus(*store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
    const std::optional<TaskItem> current = store->task(id);
    // The prompt takes one of three ways. A running terminal gets it typed in. A Maestro launched
    // before but not running is opened without it, given four seconds to come up, and then typed
    // to. One not yet launched gets it as its opening request.
    if (Terminals::current().isRunning(id)) {
        QCoro::Task<bool> typing = Terminals::current().submit(prompt, id);
        co_await std::move(typing);
    } else if (current && current->launched) {
        Terminals::current().open(*current, std::nullopt);
        co_await QCoro::sleepFor(std::chrono::seconds(4));
        if (!store)
            co_return;
        QCoro::Task<bool> typing = Terminals::current().submit(prompt, id);
        co_await std::move(typing);
    } else if (current) {
        Terminals::current().open(*current, prompt);
    }
    // The wait for the typing may have outlived the store, hence the last check.
    if (store)
        store->live().setCreating(false);
}

} // namespace

void sendToMaestro(AppStore &store, const QUuid &projectID, const QString &prompt,
                   const std::optional<IssueRef> &issue)
{
    // Set here and not inside the job, so a tick that falls between this call and the job's start
    // already sees it.
    store.live().setCreating(true);
    handOff(QPointer<AppStore>(&store), projectID, prompt, issue);
}

} // namespace MaestroHandOff
