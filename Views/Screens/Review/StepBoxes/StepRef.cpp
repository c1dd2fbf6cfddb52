#include "StepRef.h"

#include "Store/AppStore.h"

std::optional<TaskItem> StepRef::task() const
{
    const AppStore *store = AppStore::shared();
    if (!store || m_task.isNull())
        return std::nullopt;
    return store->task(m_task);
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
    AppStore *store = AppStore::shared();
    if (!store)
        return;
    // The ids may change after this call: compare with the current one.
    const StepRef *self = this;
    QObject::connect(store, &AppStore::taskChanged, owner, [self, changed](const QUuid &id) {
        if (id == self->m_task)
            changed();
    });
    QObject::connect(store, &AppStore::taskListChanged, owner, changed);
}

QString StepRef::text(const QUuid &id)
{
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toUpper();
}
