/*
 * Turns a request from outside into work for a project's Maestro or a new task, and describes the
 * store's tasks as text. newRequest() settles the prompt, then the project, then the agent, and
 * answers a refusal at the first that fails, before anything is made. It is a coroutine: the store
 * may be gone after each wait, so it is held by a QPointer and tested again before its next use.
 * statusSummary() only reads the store.
 */
#include "Intake/RequestIntake.h"

#include "Attention/HookEvents.h"
#include "Lifecycle/Schedules.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QPointer>
#include <QStringList>

namespace RequestIntake {

namespace {

// A missing key and a value of another type both give an empty string, so a number sent as
// "prompt" is answered as a missing request.
QString stringArg(const QJsonObject &args, const char *key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

const QString kOwnProjectGone =
    QStringLiteral("O projeto desta tarefa não está mais no Varnel, então não criei nada.");

// What a task is told when its request names another project. The same
// words whether that project exists or not: a task learns nothing of the
// other projects.
QString otherProjectRefusal(const Project &own)
{
    return QStringLiteral("Esta tarefa é do projeto %1: daqui só dá pra criar pedidos nele (rode o varnel new sem "
                          "--project). Um pedido pra outro projeto só pode vir do Varnel ou do terminal da própria "
                          "pessoa.")
        .arg(own.name);
}

// The task was made and its agent runs, but the state file could not hold
// it: asking again would make a second one.
QString notSavedReply(const AgentProfile &profile, const Project &project)
{
    return QStringLiteral("Criei a tarefa com %1 em %2, mas não consegui salvá-la no disco (o Varnel mostrou o "
                          "motivo): se o Varnel fechar agora, ela se perde. Libere espaço ou confira as permissões da "
                          "pasta de dados do Varnel; não peça de novo, a tarefa já está rodando.")
        .arg(profile.name, project.name);
}

} // namespace

// The name must come in trimmed and lower case, because only the projects' names are lowered here.
// An empty name means the current project, or else the first that is not a demo.
std::optional<Project> chooseProject(const AppStore &store, const QString &name)
{
    const QList<Project> &projects = store.catalog().projects();
    if (!name.isEmpty()) {
        // Exact names are tried over the whole list before prefixes: with "App Web" listed ahead
        // of "App", the name "app" still finds "App".
        for (const Project &p : projects) {
            if (p.name.toLower() == name)
                return p;
        }
        for (const Project &p : projects) {
            if (p.name.toLower().startsWith(name))
                return p;
        }
        return std::nullopt;
    }
    if (std::optional<Project> current = store.currentProject())
        return current;
    for (const Project &p : projects) {
        if (!p.isDemo())
            return p;
    }
    return std::nullopt;
}

// The arguments are taken by value so that they live in the coroutine's own frame; references
// could dangle once it has been suspended.
QCoro::Task<CommandReply> newRequest(AppStore *storePtr, QJsonObject args, std::optional<QUuid> ownProject,
                                     ProfileLookup resolveProfile, std::optional<QString> requestKey)
{
    QPointer<AppStore> store(storePtr);
    const QString prompt = TextRules::trimmed(stringArg(args, "prompt"));
    if (prompt.isEmpty())
        co_return CommandReply{false, QStringLiteral("Falta o pedido.")};

    const QString name = TextRules::trimmed(stringArg(args, "project")).toLower();
    // A task's own project is used whatever name it sent; the name is only checked further down.
    const std::optional<Project> project = ownProject ? store->project(*ownProject) : chooseProject(*store, name);
    if (!project && ownProject)
        co_return CommandReply{false, kOwnProjectGone};
    if (!project)
        co_return CommandReply{false, QStringLiteral("Não achei o projeto \"") + name + QStringLiteral("\".")};
    // A task's name for a project counts only when it names the task's own,
    // by the same rule the person's terminal follows.
    if (ownProject && !name.isEmpty()) {
        // The name goes through the same lookup, so a task of "Site" may write "si" as long as
        // that resolves to its own project. A name that finds nothing and one that finds another
        // project get the same refusal.
        const std::optional<Project> named = chooseProject(*store, name);
        if (!named || named->id != project->id)
            co_return CommandReply{false, otherProjectRefusal(*project)};
    }

    const QString agent = TextRules::trimmed(stringArg(args, "agent"));
    if (agent.isEmpty() || agent.toLower() == QLatin1String("maestro")) {
        // The Maestro is made first, here, so that a project without one that
        // cannot get one is answered as a failure and not as sent.
        try {
            // Whatever this throws becomes a reply carrying its description, so the caller gets an
            // answer and not an exception.
            MaestroHandOff::ensureMaestro(*store, project->id);
        } catch (...) {
            co_return CommandReply{false, QStringLiteral("Não deu pra mandar pro maestro de ") + project->name
                                              + QStringLiteral(": ") + TaskCreation::describe(std::current_exception())};
        }
        // A Maestro made just now is on disk before the request goes to it.
        const bool saved = co_await store->saveConfirmed();
        // The wait may outlive the store, so this test has to come before the hand-off below uses
        // it.
        if (!store)
            co_return CommandReply{false, QStringLiteral("O app está fechando.")};
        // Nothing has been sent yet at this point, so the person can repeat the request without it
        // running twice.
        if (!saved) {
            co_return CommandReply{false, QStringLiteral("Não consegui salvar o maestro de %1 no disco (o Varnel mostrou "
                                                         "o motivo), então não mandei o pedido. Libere espaço ou confira "
                                                         "as permissões da pasta de dados do Varnel e tente de novo.")
                                              .arg(project->name)};
        }
        MaestroHandOff::sendToMaestro(*store, project->id, prompt, std::nullopt);
        co_return CommandReply{true, QStringLiteral("Mandei pro maestro de ") + project->name + QStringLiteral(".")};
    }

    // When no lookup was given, any agent name but the Maestro's counts as unknown.
    const std::optional<AgentProfile> profile = resolveProfile ? resolveProfile(agent) : std::nullopt;
    if (!profile)
        co_return CommandReply{false, QStringLiteral("Não conheço o agente \"") + agent + QStringLiteral("\".")};
    const TaskCreation::Started started = co_await TaskCreation::startTask(
        store.data(), project->id, HookEvents::title(prompt), profile, profile->kind, prompt, std::nullopt, false,
        requestKey);
    // Tested before the task, because a queued request is a success: one that has no task yet
    // would otherwise be answered as a failure.
    if (started.queued) {
        co_return CommandReply{true, QStringLiteral("Todas as contas ") + label(profile->kind)
                                         + QStringLiteral(" passaram do limite do plano: o pedido ficou guardado e "
                                                          "começa quando o limite renovar.")};
    }
    if (!started.task) {
        co_return CommandReply{false, QStringLiteral("Não deu pra criar a tarefa em ") + project->name
                                          + QStringLiteral(": ") + started.failure};
    }
    // Answered only once the state file holding the task is on disk: an app
    // that ends right after the answer must not lose what it acknowledged.
    if (!store)
        co_return CommandReply{false, QStringLiteral("O app está fechando.")};
    const bool saved = co_await store->saveConfirmed();
    // The answer is a failure although the task was made, so its text has to say not to ask again.
    // The profile and project are local copies and can still be read when the store is gone.
    if (!store || !saved)
        co_return CommandReply{false, notSavedReply(*profile, *project)};
    co_return CommandReply{true, QStringLiteral("Criei a tarefa com ") + profile->name + QStringLiteral(" em ")
                                     + project->name + QStringLiteral(".")};
}

// Builds a line of totals followed by one line per task: waiting first, then working, then ready
// for review. With a project given, both the totals and the lines cover that project alone.
QString statusSummary(const AppStore &store, const std::optional<QUuid> &project)
{
    auto shown = [&project](const TaskItem &t) { return !project || t.projectID == *project; };
    QList<TaskItem> working;
    QList<TaskItem> waiting;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.isDemo() || !shown(t))
            continue;
        // Tasks in any other state are left out here; those ready for review come from the store's
        // own list below.
        if (t.status == TaskStatus::running)
            working.append(t);
        else if (t.status == TaskStatus::waiting)
            waiting.append(t);
    }
    QList<TaskItem> ready;
    for (const TaskItem &t : store.reviewTasks()) {
        if (!t.isDemo() && shown(t))
            ready.append(t);
    }

    const QString dot = QStringLiteral(" \u00B7 ");
    QStringList lines;
    // Two working, one waiting and none ready give "2 trabalhando · 1 precisa de você · 0 prontas
    // pra revisar"; only a count of exactly one leaves out the plural "s".
    lines << QString::number(working.size()) + QStringLiteral(" trabalhando") + dot + QString::number(waiting.size())
            + QStringLiteral(" precisa de você") + dot + QString::number(ready.size()) + QStringLiteral(" pronta")
            + (ready.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" pra revisar");
    for (const TaskItem &t : waiting) {
        QString question = QStringLiteral("esperando você");
        // The first decision found for the task supplies the question; a waiting task without one
        // keeps the general words.
        for (const Decision &d : store.live().decisions()) {
            if (d.taskID == t.id) {
                question = d.text;
                break;
            }
        }
        lines << QStringLiteral("\u23F8 ") + t.title + QStringLiteral(" (") + store.agentName(t) + QStringLiteral("): ")
                + question;
    }
    for (const TaskItem &t : working) {
        QString line = QStringLiteral("\u25B6 ") + t.title + QStringLiteral(" (") + store.agentName(t) + QLatin1Char(')');
        // A running task with no known activity is still listed, with just its title and agent.
        const auto activity = store.live().activity().constFind(t.id);
        if (activity != store.live().activity().constEnd())
            line += QStringLiteral(": ") + *activity;
        lines << line;
    }
    for (const TaskItem &t : ready)
        lines << QStringLiteral("\u2713 ") + t.title + QStringLiteral(" (") + store.agentName(t) + QLatin1Char(')');
    // Joining puts breaks only between lines, so with no tasks the result is the totals line
    // alone.
    return lines.join(QLatin1Char('\n'));
}

} // namespace RequestIntake
