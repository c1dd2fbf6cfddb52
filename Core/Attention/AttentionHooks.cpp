#include "Attention/AttentionHooks.h"

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalSession.h"

#include <QPointer>

TerminalAccess TerminalAccess::of(TerminalManager &manager)
{
    QPointer<TerminalManager> m(&manager);
    TerminalAccess a;
    a.tail = [m](const QUuid &id, int lines) {
        return m ? m->tail(id, lines) : std::optional<QString>();
    };
    a.isRunning = [m](const QUuid &id) { return m && m->isRunning(id); };
    a.lastOutput = [m](const QUuid &id) -> std::optional<QDateTime> {
        if (!m)
            return std::nullopt;
        const auto all = m->lastOutput();
        const auto it = all.constFind(id);
        return it == all.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
    };
    a.openedAt = [m](const QUuid &id) -> std::optional<QDateTime> {
        if (!m)
            return std::nullopt;
        const auto all = m->openedAt();
        const auto it = all.constFind(id);
        return it == all.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
    };
    a.type = [m](const QString &text, const QUuid &id) { return m && m->type(text, id); };
    a.press = [m](TerminalManager::Key key, const QUuid &id) {
        if (m)
            m->press(key, id);
    };
    a.applicationCursorKeys = [m](const QUuid &id) -> std::optional<bool> {
        if (!m)
            return std::nullopt;
        TerminalSession *session = m->existingView(id);
        if (!session || !session->engine())
            return std::nullopt;
        return session->engine()->applicationCursorKeys();
    };
    return a;
}

AttentionHooks &attentionHooks()
{
    static AttentionHooks hooks;
    return hooks;
}
