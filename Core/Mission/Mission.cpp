/*
 * Turns task records into what is said about a mission. log() derives events from plan notes and
 * team members through planEvent() and appendMember(), adds the recorded ones, then sorts and
 * trims the whole. isDone() settles what progress() counts as finished, while doing() words the
 * state of one task. title() reads plan notes through planMarkdown() so that it can find headings
 * behind escaped line breaks.
 */
#include "Mission/Mission.h"

#include "Foundation/IdText.h"
#include "Foundation/ShortId.h"
#include "Model/TextRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace Mission {

namespace {

// The upper-case text form of a record's id, as derived event ids carry it.
// The pieces between line feeds, empty pieces skipped.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString cut(const QString &text, qsizetype limit)
{
    return TextRules::shortened(text, limit);
}

MissionEvent planEvent(const PlanNote &note)
{
    const QStringList pieces = lines(note.text);
    // Text that is empty or only line feeds yields no pieces, and first() must not be called on an
    // empty list. The event's taskID stays unset, which is how phrase() tells the Maestro's own
    // plan.
    const QString line = pieces.isEmpty() ? note.text : TextRules::trimmed(pieces.first());
    MissionEvent event;
    event.id = QStringLiteral("plan-") + IdText::of(note.id);
    event.date = note.date;
    event.kind = MissionEvent::Kind::plan;
    event.text = QStringLiteral("Plano: ") + cut(line, 90);
    event.verb = QStringLiteral("atualizou o plano");
    return event;
}

QString change(const Turn &turn)
{
    // Only the file count decides here: 3 files with 10 lines added and 2 deleted read "+10 −2",
    // while 0 files give the words whatever the line counts are.
    if (turn.files == 0)
        return QStringLiteral("sem mudanças");
    return QStringLiteral("+%1 \u2212%2").arg(turn.added).arg(turn.deleted);
}

// Appends the arrival, the steps and the delivery in that order, which the stable sort in log()
// keeps for equal dates. Each text starts with the short id and a blank, the prefix that phrase()
// strips when an event has no verb. The id prefixes keep the created and delivered events of one
// member apart.
void appendMember(QList<MissionEvent> &out, const TaskItem &member, const AgentName &name)
{
    const QString shortId = shortTaskId(member.id);
    const QString agent = name ? name(member) : label(member.agent);

    MissionEvent created;
    created.id = QStringLiteral("created-") + IdText::of(member.id);
    created.date = member.createdAt;
    created.kind = MissionEvent::Kind::created;
    created.taskID = member.id;
    created.text = shortId + QStringLiteral(" criado com ") + agent + QStringLiteral(": ") + cut(member.title, 60);
    created.verb = QStringLiteral("entrou na equipe com ") + agent;
    out.append(created);

    for (const Turn &turn : member.ownTurns()) {
        if (turn.kind != TurnKind::agent && turn.kind != TurnKind::auto_)
            continue;
        MissionEvent finished;
        finished.id = QStringLiteral("turn-") + IdText::of(turn.id);
        finished.date = turn.date;
        finished.kind = MissionEvent::Kind::finished;
        finished.taskID = member.id;
        finished.text = shortId + QStringLiteral(" terminou o passo %1 (%2)").arg(turn.index).arg(change(turn));
        finished.verb = QStringLiteral("terminou o passo %1").arg(turn.index);
        finished.step = MissionEvent::Step{turn.index, turn.files, turn.added, turn.deleted};
        out.append(finished);
    }

    if (member.deliveredAt) {
        const QString pr = member.prURL ? QStringLiteral(" (PR)") : QString();
        MissionEvent delivered;
        delivered.id = QStringLiteral("delivered-") + IdText::of(member.id);
        delivered.date = *member.deliveredAt;
        delivered.kind = MissionEvent::Kind::delivered;
        delivered.taskID = member.id;
        delivered.text = shortId + QStringLiteral(" levado pro projeto") + pr;
        delivered.verb = QStringLiteral("foi levado pro projeto") + pr;
        out.append(delivered);
    }
}

bool hasOwnSteps(const TaskItem &task)
{
    return !task.ownTurns().isEmpty();
}

} // namespace

QList<MissionEvent> log(const TaskItem &maestro, const QList<TaskItem> &team, const QList<MissionEvent> &recorded,
                        int limit, const AgentName &name)
{
    QList<MissionEvent> events;
    for (const PlanNote &note : maestro.plan.value_or(QList<PlanNote>()))
        events.append(planEvent(note));
    for (const TaskItem &member : team)
        appendMember(events, member, name);
    events.append(recorded);
    // Recorded events were appended last, so on equal dates a stable sort leaves them behind the
    // derived ones.
    std::stable_sort(events.begin(), events.end(),
                     [](const MissionEvent &a, const MissionEvent &b) { return a.date < b.date; });
    // A negative limit counts as 0 and empties the log. With 70 events and a limit of 60, the
    // first 10 go, which are the oldest after the sort.
    const qsizetype keep = std::max(0, limit);
    if (events.size() > keep)
        events.remove(0, events.size() - keep);
    return events;
}

Progress progress(const QList<TaskItem> &team)
{
    Progress counts;
    counts.total = int(team.size());
    for (const TaskItem &task : team) {
        if (isDone(task))
            counts.done += 1;
        // Tested apart from isDone(): a delivered task that is running adds to both done and
        // working, so the counts can sum to more than the total.
        if (task.status == TaskStatus::running)
            counts.working += 1;
        else if (task.status == TaskStatus::waiting)
            counts.waiting += 1;
    }
    return counts;
}

bool isDone(const TaskItem &task)
{
    // Delivery outweighs the status, so a delivered task stays done even while it is running or
    // waiting.
    if (task.deliveredAt)
        return true;
    switch (task.status) {
    case TaskStatus::review:
        return true;
    case TaskStatus::idle:
        return hasOwnSteps(task);
    case TaskStatus::running:
    case TaskStatus::waiting:
        return false;
    }
    return false;
}

std::optional<QDateTime> start(const TaskItem &maestro, const QList<TaskItem> &team)
{
    std::optional<QDateTime> earliest;
    auto consider = [&](const QDateTime &date) {
        if (!earliest || date < *earliest)
            earliest = date;
    };
    for (const PlanNote &note : maestro.plan.value_or(QList<PlanNote>()))
        consider(note.date);
    for (const TaskItem &member : team)
        consider(member.createdAt);
    return earliest;
}

double duration(const TaskItem &task, const QDateTime &now)
{
    const bool stopped = task.status == TaskStatus::review || task.status == TaskStatus::idle;
    // A stopped task without turns has no last date and is measured up to now as well. Created at
    // 10:00:00 with its last turn at 10:01:30.500, a task in review gives 90.5.
    const QDateTime end = stopped && !task.turns.isEmpty() ? task.turns.last().date : now;
    const double seconds = double(task.createdAt.msecsTo(end)) / 1000.0;
    return std::max(0.0, seconds);
}

QString doing(const TaskItem &task, const std::optional<QString> &activity)
{
    switch (task.status) {
    case TaskStatus::running:
        return activity.value_or(QStringLiteral("Trabalhando"));
    case TaskStatus::waiting:
        return activity.value_or(QStringLiteral("Esperando você"));
    case TaskStatus::review:
    case TaskStatus::idle:
        break;
    }
    if (task.deliveredAt)
        return QStringLiteral("Levado pro projeto");
    if (task.lastMessage) {
        const QString message = TextRules::trimmed(*task.lastMessage);
        if (!message.isEmpty()) {
            QString line = message;
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return cut(line, 140);
        }
    }
    if (hasOwnSteps(task))
        return QStringLiteral("Parado");
    return QStringLiteral("Ainda não começou");
}

std::optional<QString> title(const std::optional<IssueRef> &issue, const QStringList &prompts,
                             const std::optional<QList<PlanNote>> &plan)
{
    if (issue)
        return QStringLiteral("#%1 ").arg(issue->number) + cut(issue->title, 90);

    for (auto it = prompts.crbegin(); it != prompts.crend(); ++it) {
        const QString prompt = TextRules::trimmed(*it);
        // Blank prompts and those starting with this mark or with '<' are passed over, so an older
        // prompt can still give the title.
        if (prompt.isEmpty() || prompt.startsWith(QLatin1String("[Varnel]")) || prompt.startsWith(QLatin1Char('<')))
            continue;
        const QStringList pieces = lines(prompt);
        const QString first = pieces.isEmpty() ? prompt : TextRules::trimmed(pieces.first());
        return cut(first, 90);
    }

    for (const PlanNote &note : plan.value_or(QList<PlanNote>())) {
        // The escapes must be turned first, because a heading after an escaped break does not yet
        // begin a line of its own.
        for (const QString &piece : lines(planMarkdown(note.text))) {
            const QString line = TextRules::trimmed(piece);
            if (!line.startsWith(QLatin1Char('#')))
                continue;
            qsizetype hashes = 0;
            while (hashes < line.size() && line.at(hashes) == QLatin1Char('#'))
                ++hashes;
            return cut(TextRules::trimmed(line.mid(hashes)), 90);
        }
    }
    return std::nullopt;
}

QString planMarkdown(const QString &text)
{
    QString out = text;
    // Must come before the line-feed test: text with escaped breaks counts as multi-line from here
    // on and is not split as a list.
    out.replace(QLatin1String("\\n"), QLatin1String("\n"));
    out = TextRules::trimmed(out);
    if (out.contains(QLatin1Char('\n')))
        return out;
    // Unicode digits and white space, as the plan's own text may use them.
    static const QRegularExpression listStart(QStringLiteral("^\\d{1,2}[.)]\\s"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Matches only the white space between an item and the next number; the look-arounds leave
    // both in place. "1. Ler 2. Mudar" becomes "1. Ler" and "2. Mudar" on two lines.
    static const QRegularExpression itemBreak(QStringLiteral("(?<=\\S)\\s+(?=\\d{1,2}[.)]\\s)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    if (!listStart.isValid() || !itemBreak.isValid())
        return out;
    // Without a number at the start the text is taken as prose, and a number inside it must not
    // break the line.
    if (!listStart.match(out).hasMatch())
        return out;
    out.replace(itemBreak, QStringLiteral("\n"));
    return out;
}

QString todoText(const TodoProgress &todos)
{
    // The total picks the noun, not the done count: 1 of 3 gives "1 de 3 itens".
    return QStringLiteral("%1 de %2").arg(todos.done).arg(todos.total)
        + (todos.total == 1 ? QStringLiteral(" item") : QStringLiteral(" itens"));
}

QString stepSummary(qint64 files)
{
    if (files == 0)
        return QStringLiteral("Sem mudanças");
    return QStringLiteral("Mudou %1 arquivo").arg(files) + (files == 1 ? QString() : QStringLiteral("s"));
}

} // namespace Mission
