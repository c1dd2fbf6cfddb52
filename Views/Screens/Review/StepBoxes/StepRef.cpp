/*
 * Holds a step by its ids rather than by pointer: each lookup searches the task's current steps
 * and returns a copy, so a store change cannot leave it dangling.
 */
#include "StepRef.h"

#include "Foundation/IdText.h"

StepRef::StepRef(QObject *owner)
    : m_task(new FollowedTask(owner))
{
}

bool StepRef::setTurnId(const QString &text)
{
    const QUuid id = IdText::from(text);
    // Parsed ids are compared, not texts, so the same id in another letter case reports no change.
    if (id == m_turn)
        return false;
    m_turn = id;
    return true;
}

std::optional<Turn> StepRef::turn() const
{
    const std::optional<TaskItem> t = task();
    if (!t || m_turn.isNull())
        return std::nullopt;
    for (const Turn &turn : t->turns) {
        if (turn.id == m_turn)
            return turn;
    }
    return std::nullopt;
}

bool StepRef::isLatest(const TaskItem &task, const Turn &turn)
{
    return !task.turns.isEmpty() && task.turns.last().id == turn.id;
}

void StepRef::follow(QObject *owner, const std::function<void()> &changed) const
{
    QObject::connect(m_task, &FollowedTask::changed, owner, changed);
}

QString StepRef::text(const QUuid &id)
{
    return id.isNull() ? QString() : IdText::of(id);
}
