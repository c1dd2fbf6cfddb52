#pragma once

// The owner of a terminal manager's terminals in a test: installed on the
// manager while it lives. Each question goes to its handler when set;
// otherwise a terminal starts a plain login shell, launches and ends go
// unheard and no screen asks first.

#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalOwner.h"

#include <QPointer>

#include <functional>

class FakeTerminalOwner final : public TerminalOwner
{
public:
    explicit FakeTerminalOwner(TerminalManager &manager)
        : m_manager(&manager)
    {
        manager.setOwner(this);
    }
    ~FakeTerminalOwner() override
    {
        if (m_manager && m_manager->owner() == this)
            m_manager->setOwner(nullptr);
    }

    std::function<TerminalLaunch(const TerminalTask &task, const std::optional<QString> &prompt)> onLaunch;
    std::function<void(const QUuid &task)> onLaunched;
    std::function<void(const QUuid &task)> onTerminated;
    std::function<bool(const QString &screen)> onAsksFirst;

    TerminalLaunch launchFor(const TerminalTask &task, const std::optional<QString> &prompt) override
    {
        return onLaunch ? onLaunch(task, prompt) : TerminalLaunch{};
    }
    void launched(const QUuid &task) override
    {
        if (onLaunched)
            onLaunched(task);
    }
    void terminated(const QUuid &task) override
    {
        if (onTerminated)
            onTerminated(task);
    }
    bool asksFirst(const QString &screen) const override { return onAsksFirst && onAsksFirst(screen); }

private:
    QPointer<TerminalManager> m_manager;
};
