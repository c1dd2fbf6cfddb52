#pragma once

// The browser's page tools of a test: it records which tabs were inspected
// and wiped. A wipe ends at once unless `holdWipes` is set; then it ends
// when the test calls finishWipes(). Installed for everyone while it lives.

#include "Browser/BrowserPageTools.h"
#include "Browser/BrowserGate.h"
#include "Browser/BrowserTab.h"

#include <QCoroSignal>
#include <QList>
#include <QPointer>
#include <QUuid>

class FakePageTools final : public BrowserPageTools
{
public:
    FakePageTools() { install(this); }
    ~FakePageTools() override = default;

    QList<QUuid> inspected;
    QList<QUuid> wiped;
    bool holdWipes = false;

    void inspect(BrowserTab &tab) override { inspected.append(tab.id()); }

    QCoro::Task<void> wipeData(QPointer<BrowserTab> tab) override
    {
        if (tab)
            wiped.append(tab->id());
        if (!holdWipes)
            co_return;
        BrowserGate gate;
        m_gates.append(&gate);
        co_await qCoro(&gate, &BrowserGate::opened);
    }

    void finishWipes()
    {
        const QList<QPointer<BrowserGate>> gates = std::exchange(m_gates, {});
        for (const QPointer<BrowserGate> &gate : gates) {
            if (gate)
                gate->open();
        }
    }

private:
    QList<QPointer<BrowserGate>> m_gates;
};
