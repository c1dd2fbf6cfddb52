#include "DemoTerminalModel.h"

#include "Store/AppStore.h"

DemoTerminalModel::DemoTerminalModel(QObject *parent)
    : QObject(parent)
{
    connect(m_followed, &FollowedTask::changed, this, &DemoTerminalModel::changed);
    if (AppStore *store = m_followed->store())
        connect(store, &AppStore::activityChanged, this, &DemoTerminalModel::changed);
}

void DemoTerminalModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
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
    AppStore *store = m_followed->store();
    if (!store || !shown())
        return QString();
    return store->live().activity().value(m_followed->id());
}
