#include "Intake/RequestIntake.h"

#include "Attention/HookEvents.h"
#include "Lifecycle/Schedules.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QStringList>

namespace RequestIntake {

namespace {

QString stringArg(const QJsonObject &args, const char *key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

std::optional<Project> chooseProject(const AppStore &store, const QString &name)
{
    const QList<Project> &projects = store.projects();
    if (!name.isEmpty()) {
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

} // namespace

CommandReply newRequest(AppStore &store, const QJsonObject &args, const ProfileLookup &resolveProfile)
{
    const QString prompt = TextRules::trimmed(stringArg(args, "prompt"));
    if (prompt.isEmpty())
        return {false, QStringLiteral("Falta o pedido.")};

    const QString name = TextRules::trimmed(stringArg(args, "project")).toLower();
    const std::optional<Project> project = chooseProject(store, name);
    if (!project)
        return {false, QStringLiteral("Não achei o projeto \"") + name + QStringLiteral("\".")};

    const QString agent = TextRules::trimmed(stringArg(args, "agent"));
    if (agent.isEmpty() || agent.toLower() == QLatin1String("maestro")) {
        MaestroHandOff::sendToMaestro(store, project->id, prompt, std::nullopt);
        return {true, QStringLiteral("Mandei pro maestro de ") + project->name + QStringLiteral(".")};
    }

    const std::optional<AgentProfile> profile = resolveProfile ? resolveProfile(agent) : std::nullopt;
    if (!profile)
        return {false, QStringLiteral("Não conheço o agente \"") + agent + QStringLiteral("\".")};
    TaskCreation::createTask(store, project->id, HookEvents::title(prompt), profile, profile->kind, prompt,
                             std::nullopt, false);
    return {true, QStringLiteral("Criei a tarefa com ") + profile->name + QStringLiteral(" em ") + project->name
                      + QStringLiteral(".")};
}

QString statusSummary(const AppStore &store)
{
    QList<TaskItem> working;
    QList<TaskItem> waiting;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.isDemo())
            continue;
        if (t.status == TaskStatus::running)
            working.append(t);
        else if (t.status == TaskStatus::waiting)
            waiting.append(t);
    }
    QList<TaskItem> ready;
    for (const TaskItem &t : store.reviewTasks()) {
        if (!t.isDemo())
            ready.append(t);
    }

    const QString dot = QStringLiteral(" \u00B7 ");
    QStringList lines;
    lines << QString::number(working.size()) + QStringLiteral(" trabalhando") + dot + QString::number(waiting.size())
            + QStringLiteral(" precisa de você") + dot + QString::number(ready.size()) + QStringLiteral(" pronta")
            + (ready.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" pra revisar");
    for (const TaskItem &t : waiting) {
        QString question = QStringLiteral("esperando você");
        for (const Decision &d : store.decisions()) {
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
        const auto activity = store.activity().constFind(t.id);
        if (activity != store.activity().constEnd())
            line += QStringLiteral(": ") + *activity;
        lines << line;
    }
    for (const TaskItem &t : ready)
        lines << QStringLiteral("\u2713 ") + t.title + QStringLiteral(" (") + store.agentName(t) + QLatin1Char(')');
    return lines.join(QLatin1Char('\n'));
}

} // namespace RequestIntake
