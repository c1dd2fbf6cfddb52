/*
 * Cleans a text, sends it through the app's command channel and, once it is accepted, marks the
 * task with a pulse. A refused send becomes an error alert and no pulse. The store is held weakly
 * across the wait.
 */
#include "DiffActions/AgentMessage.h"

#include "Channels/AppCommands.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QJsonObject>
#include <QPointer>

namespace AgentMessage {

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

QCoro::Task<bool> send(AppStore *storePtr, QUuid taskID, QString text)
{
    QPointer<AppStore> store(storePtr);
    const QJsonObject args{{QStringLiteral("id"), IdText::of(taskID)},
                           {QStringLiteral("text"), withoutControls(text)}};
    const CommandReply reply = co_await AppCommands::run(QStringLiteral("send"), args);
    // The store may be gone after the wait: the reply's result still counts, but there is nothing
    // left to alert or pulse.
    if (!store)
        co_return reply.ok;
    if (!reply.ok) {
        store->navigation().reportError(reply.text);
        co_return false;
    }
    pulseToAgent(*store, taskID);
    co_return true;
}

void pulseToAgent(AppStore &store, const QUuid &taskID)
{
    OrchestraPulse pulse;
    pulse.direction = OrchestraPulse::Direction::toAgent;
    pulse.id = QUuid::createUuid();
    pulse.date = store.now();
    // Replaces the task's earlier pulse, if any; the fresh id tells the two apart.
    store.live().editOrchestraPulses([&](IdPulseMap &pulses) { pulses[taskID] = pulse; });
}

} // namespace AgentMessage
