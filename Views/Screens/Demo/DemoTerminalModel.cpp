/*
 * Follows one task by id and offers its live activity line as long as it is a demonstration task.
 * Changes of the task and of the live activity both end in the same changed signal, on which QML
 * reads shown and line again.
 */
#include "DemoTerminalModel.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

DemoTerminalModel::DemoTerminalModel(QObject *parent)
    : QObject(parent)
{
    connect(m_followed, &FollowedTask::changed, this, &DemoTerminalModel::changed);
    if (const StoreParts &store = m_followed->store())
        connect(store.live, &LiveState::activityChanged, this, &DemoTerminalModel::changed);
}

void DemoTerminalModel::setTaskId(const QString &id)
{
    // When setIdText reports false, neither signal goes out.
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    // shown and line depend on the id too, and they notify through this signal, not taskIdChanged.
    Q_EMIT changed();
}

bool DemoTerminalModel::shown() const
{
    const std::optional<TaskItem> task = m_followed->task();
    return task && task->isDemo();
}

QString DemoTerminalModel::title()
{
    return QStringLiteral("Demonstração");
}

QString DemoTerminalModel::message()
{
    return QStringLiteral("Aqui ficaria o terminal do agente. Na demonstração ninguém roda de verdade: acompanhe pela "
                          "ilha, pela orquestra e pelos passos.");
}

QString DemoTerminalModel::line() const
{
    const StoreParts &store = m_followed->store();
    if (!store || !shown())
        return QString();
    // A task without an entry gives an empty string.
    return store.live->activity().value(m_followed->id());
}
