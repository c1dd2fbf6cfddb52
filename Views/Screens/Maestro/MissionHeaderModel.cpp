/*
 * Keeps a snapshot of one Maestro task, its child tasks and its mission title, and serves the
 * header's properties from it. refresh() takes the snapshot anew when the id, the store's tasks or
 * the Maestro's chat changes, and signals only if something differs. The age is not part of the
 * snapshot: summaryParts() works it out from the clock at each read, so the timer only has to
 * announce summaryChanged.
 */
#include "MissionHeaderModel.h"

#include "Chat/AgentChatFeed.h"
#include "Design/Theme.h"
#include "Foundation/IdText.h"
#include "MaestroTexts.h"
#include "Mission/Mission.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

MissionHeaderModel::MissionHeaderModel(QObject *parent)
    : QObject(parent)
{
    m_tick.setInterval(30 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &MissionHeaderModel::tick);
    m_tick.start();
    if (const StoreParts &s = StoreParts::shared())
        connect(s.tasks, &TaskRepository::tasksChanged, this, &MissionHeaderModel::refresh);
    // The title is worked out from the chat's prompts among other things, so a chat change needs a
    // refresh of its own. Other conversations are ignored.
    connect(&AgentChatFeed::shared(), &AgentChatFeed::chatChanged, this, [this](const QUuid &id) {
        if (id == m_maestro)
            refresh();
    });
}

QString MissionHeaderModel::maestroId() const
{
    return m_maestro.isNull() ? QString() : IdText::of(m_maestro);
}

void MissionHeaderModel::setMaestroId(const QString &id)
{
    // Text that is not a UUID gives the null id, which follows no task.
    const QUuid uuid(id.trimmed());
    if (uuid == m_maestro)
        return;
    m_maestro = uuid;
    Q_EMIT maestroIdChanged();
    refresh();
}

QStringList MissionHeaderModel::prompts(const QUuid &task)
{
    QStringList out;
    if (const std::optional<AgentChat> chat = AgentChatFeed::shared().chat(task)) {
        for (const ChatTurn &turn : chat->turns)
            out.append(turn.prompt);
    }
    return out;
}

void MissionHeaderModel::refresh()
{
    const StoreParts &s = StoreParts::shared();
    std::optional<TaskItem> task = s && !m_maestro.isNull() ? s.tasks->task(m_maestro) : std::nullopt;
    // Children are read only when the Maestro's own task was found, so an unknown id shows no team
    // either.
    QList<TaskItem> team = task && s ? s.tasks->children(m_maestro) : QList<TaskItem>();
    std::optional<QString> title =
        task ? Mission::title(task->issue, prompts(m_maestro), task->plan) : std::nullopt;
    // The three counts need no comparison, because they are derived from the team.
    if (task == m_task && team == m_team && title == m_title)
        return;
    m_task = std::move(task);
    m_team = std::move(team);
    m_title = std::move(title);
    const Mission::Progress progress = Mission::progress(m_team);
    m_done = progress.done;
    m_working = progress.working;
    m_waiting = progress.waiting;
    // Emitted once all fields are set, as a binding may call the getters during the signal.
    // summaryParts listens to the second signal only, which lets the tick renew it alone.
    Q_EMIT changed();
    Q_EMIT summaryChanged();
}

QVariantList MissionHeaderModel::summaryParts() const
{
    if (!m_task)
        return {};
    std::optional<QString> age;
    // A mission without a start simply has no age part, and the line begins with the counts.
    if (const std::optional<QDateTime> start = Mission::start(*m_task, m_team)) {
        const StoreParts &s = StoreParts::shared();
        const QDateTime now = s ? s.clock->now() : QDateTime::currentDateTimeUtc();
        age = Theme::ageText(start->msecsTo(now) / 1000);
    }
    QVariantList out;
    for (const QString &part : MaestroTexts::summaryParts(age, m_done, total(), m_working))
        out.append(part);
    return out;
}

QString MissionHeaderModel::waitingText() const { return MaestroTexts::waitingText(m_waiting); }

double MissionHeaderModel::fraction() const { return MaestroTexts::fraction(m_done, total()); }

QString MissionHeaderModel::percentText() const { return MaestroTexts::percentText(fraction()); }
