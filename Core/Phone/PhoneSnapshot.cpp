/*
 * Builds the phone's view of projects, tasks and decisions from plain values. build makes the
 * whole status: it indexes projects and tasks by id, turns each decision into a PhoneDecision,
 * then sorts the tasks that aren't archived and makes rows of the first maxRows. row, decision and
 * steps can also be called alone for a single record. Messages pass through cut, which keeps the
 * start, and decision details through cutKeepingEnd, which keeps both ends.
 */
#include "Phone/PhoneSnapshot.h"

#include "Model/TextRules.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace PhoneSnapshot {

namespace {

const QString kPermissionPrefix = QStringLiteral("Claude needs your permission to use ");

// Lower ranks come first among a project's tasks, so those waiting for an answer stand above the
// running ones.
int statusRank(TaskStatus status)
{
    switch (status) {
    case TaskStatus::waiting: return 0;
    case TaskStatus::running: return 1;
    case TaskStatus::review: return 2;
    case TaskStatus::idle: return 3;
    }
    return 3;
}

QString phoneStatusLabel(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("Trabalhando");
    case TaskStatus::waiting: return QStringLiteral("Precisa de você");
    case TaskStatus::review: return QStringLiteral("Pronto pra revisar");
    case TaskStatus::idle: return QStringLiteral("Parado");
    }
    return QStringLiteral("Parado");
}

QString kindName(Decision::Kind kind)
{
    switch (kind) {
    case Decision::Kind::permission: return QStringLiteral("permission");
    case Decision::Kind::approval: return QStringLiteral("approval");
    case Decision::Kind::trust: return QStringLiteral("trust");
    case Decision::Kind::browse: return QStringLiteral("browse");
    case Decision::Kind::budget: return QStringLiteral("budget");
    }
    return QStringLiteral("permission");
}

QString taskTitle(const TaskItem &task)
{
    return task.isMaestro() ? QStringLiteral("Maestro") : task.title;
}

} // namespace

std::optional<QString> cut(const std::optional<QString> &text, int limit)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = TextRules::trimmed(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Never more characters than code units: a short text needs no count.
    if (trimmed.size() <= limit)
        return trimmed;
    return TextRules::shortened(trimmed, std::max(limit, 1));
}

Cut cutKeepingEnd(const std::optional<QString> &text, int limit)
{
    if (!text)
        return {};
    const QString trimmed = TextRules::trimmed(*text);
    if (trimmed.isEmpty())
        return {};
    limit = std::max(limit, 3);
    // The code unit count is tried first because it is cheap and never below the character count.
    // A text with many emoji can exceed the limit in code units and still fit when counted in
    // characters.
    if (trimmed.size() <= limit || TextRules::graphemeCount(trimmed) <= limit)
        return {trimmed, false};
    // With a limit of 600 the head is 300 and the tail 299, which with the ellipsis makes 600. The
    // minimum of 3 leaves one character on each side.
    const int head = limit / 2;
    const int tail = limit - 1 - head;
    return {TextRules::firstCharacters(trimmed, head) + QStringLiteral("…") + TextRules::lastCharacters(trimmed, tail),
            true};
}

PhoneTaskRow row(const TaskItem &task, const QString &projectName, const QString &agent, const QString &activity,
                 const std::optional<QDateTime> &runningSince)
{
    PhoneTaskRow r;
    r.id = task.id;
    r.projectID = task.projectID;
    r.maestro = task.isMaestro();
    r.title = taskTitle(task);
    r.project = projectName;
    r.agent = agent;
    r.activity = activity;
    r.agentKind = rawText(task.agent);
    r.status = task.status;
    r.statusLabel = phoneStatusLabel(task.status);
    // The message set on the task wins over the last turn's summary even when it is blank, in
    // which case the row has no message.
    if (task.lastMessage)
        r.lastMessage = cut(task.lastMessage, lastMessageLimit);
    else if (!task.turns.isEmpty())
        r.lastMessage = cut(task.turns.constLast().summary, lastMessageLimit);
    r.steps = task.ownTurns().size();
    // The later of creation and last turn. This looks at turns, not at ownTurns as the step count
    // does, so a turn that isn't counted as a step can still move the date.
    r.updated = task.createdAt;
    if (!task.turns.isEmpty() && task.turns.constLast().date > r.updated)
        r.updated = task.turns.constLast().date;
    // A start time still on record for a task that is no longer running is not passed on.
    if (task.status == TaskStatus::running && runningSince)
        r.runningSince = runningSince;
    return r;
}

PhoneDecision decision(const Decision &d, const TaskItem *task, const std::optional<QString> &projectName,
                       const AgentName &agentName)
{
    PhoneDecision p;
    p.id = d.id;
    p.taskID = d.taskID;
    // A plan takes precedence over the decision's kind, here and for the length limit and button
    // labels below.
    p.kind = d.plan ? QStringLiteral("plan") : kindName(d.kind);
    p.task = task ? taskTitle(*task) : QStringLiteral("Tarefa");
    p.agent = task ? agentName(*task) : QStringLiteral("Agente");
    p.project = task ? projectName.value_or(QString()) : QString();
    p.text = d.text;
    if (p.text.startsWith(kPermissionPrefix))
        p.text = QStringLiteral("Quer usar ") + p.text.mid(kPermissionPrefix.size());
    if (d.kind == Decision::Kind::trust)
        p.text.prepend(QStringLiteral("Confiar nesta pasta? "));
    // detailCut records that the phone didn't get the whole text; StorePhoneSource::phoneAnswer
    // refuses an approval because of it.
    const Cut detail = d.plan ? cutKeepingEnd(d.plan, planLimit) : cutKeepingEnd(d.detail, detailLimit);
    p.detail = detail.text;
    p.detailCut = detail.shortened;
    if (d.plan) {
        p.approveLabel = QStringLiteral("Aprovar o plano");
        p.denyLabel = QStringLiteral("Pedir mudanças");
    } else if (d.kind == Decision::Kind::budget) {
        p.approveLabel = QStringLiteral("Continuar");
        p.denyLabel = QStringLiteral("Parar");
    } else if (d.kind == Decision::Kind::trust) {
        p.approveLabel = QStringLiteral("Confiar");
        p.denyLabel = QStringLiteral("Não");
    } else {
        p.approveLabel = QStringLiteral("Aprovar");
        p.denyLabel = QStringLiteral("Negar");
    }
    p.since = d.date;
    return p;
}

QList<PhoneStep> steps(const TaskItem &task, int limit)
{
    const QList<Turn> own = task.ownTurns();
    QList<PhoneStep> out;
    // With 20 own steps and a limit of 12, first is 8 and the loop runs from 19 down to 8. A limit
    // of 0 or less makes first the list's size, so nothing is added.
    const qsizetype first = std::max<qsizetype>(0, own.size() - std::max(limit, 0));
    for (qsizetype i = own.size() - 1; i >= first; --i) {
        const Turn &t = own.at(i);
        out.append(PhoneStep{t.index, t.title(), t.added, t.deleted, t.date});
    }
    return out;
}

PhoneStatus build(const QList<Project> &projects, const QList<TaskItem> &tasks, const QList<Decision> &decisions,
                  const QDateTime &now, const QMap<QUuid, QDateTime> &runningSince, const AgentName &agentName,
                  const Activity &activity)
{
    QHash<QUuid, const Project *> projectByID;
    QHash<QUuid, int> position;
    projectByID.reserve(projects.size());
    position.reserve(projects.size());
    // position keeps the lowest index of a repeated id. The second loop runs backwards so that the
    // lowest index is inserted last and overwrites the others: for an id at 0 and 2, both maps end
    // up with 0.
    for (int i = 0; i < projects.size(); ++i) {
        if (!position.contains(projects.at(i).id))
            position.insert(projects.at(i).id, i);
    }
    // The first project of an id wins, for its name as for its place.
    for (int i = projects.size() - 1; i >= 0; --i)
        projectByID.insert(projects.at(i).id, &projects.at(i));

    // Holds pointers into the caller's list, good only during this call. Archived tasks are
    // included, so a decision that belongs to one still finds its title.
    QHash<QUuid, const TaskItem *> taskByID;
    taskByID.reserve(tasks.size());
    for (const TaskItem &t : tasks) {
        if (!taskByID.contains(t.id))
            taskByID.insert(t.id, &t);
    }

    const auto projectName = [&](const QUuid &id) -> std::optional<QString> {
        const Project *p = projectByID.value(id);
        return p ? std::optional<QString>(p->name) : std::nullopt;
    };

    PhoneStatus status;
    status.now = now;
    status.decisions.reserve(decisions.size());
    for (const Decision &d : decisions) {
        const TaskItem *t = taskByID.value(d.taskID);
        status.decisions.append(decision(d, t, t ? projectName(t->projectID) : std::nullopt, agentName));
    }

    struct Key
    {
        int project;
        int maestro;
        int rank;
        qint64 created;
        const TaskItem *task;
    };
    std::vector<Key> keys;
    keys.reserve(tasks.size());
    for (const TaskItem &t : tasks) {
        if (t.archived)
            continue;
        // A task whose project isn't in the list sorts after those whose project is. Creation time
        // is negated so the newest comes first: 1000 and 2000 become -1000 and -2000.
        keys.push_back({position.value(t.projectID, std::numeric_limits<int>::max()), t.isMaestro() ? 0 : 1,
                        statusRank(t.status), -t.createdAt.toMSecsSinceEpoch(), &t});
    }
    const auto before = [](const Key &a, const Key &b) {
        if (a.project != b.project)
            return a.project < b.project;
        if (a.maestro != b.maestro)
            return a.maestro < b.maestro;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.created < b.created;
    };
    // Stable, so tasks equal in all four compared fields keep the order they came in. The limit is
    // applied after sorting, so rows drop off the end of this order; decisions have no such limit.
    std::stable_sort(keys.begin(), keys.end(), before);
    const size_t kept = std::min<size_t>(keys.size(), maxRows);
    status.tasks.reserve(qsizetype(kept));
    for (size_t i = 0; i < kept; ++i) {
        const TaskItem &t = *keys[i].task;
        const auto since = runningSince.constFind(t.id);
        status.tasks.append(row(t, projectName(t.projectID).value_or(QStringLiteral("Projeto")), agentName(t),
                                activity(t),
                                since == runningSince.cend() ? std::nullopt : std::optional<QDateTime>(*since)));
    }
    return status;
}

} // namespace PhoneSnapshot
