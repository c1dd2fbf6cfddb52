#pragma once

// Switching the demonstration on and off for one store. Starting stops any
// demonstration, makes the sample folder (a fresh private folder of the
// user's, mode 0700, under the runtime folder, else the cache folder: never
// a fixed name in a shared folder) and plays the story (DemoScript).
// Stopping cancels the story and removes every sample record with what
// hangs on it (terminals, decisions, the island's flash, running times and
// activity lines, the selection that pointed to them), then the folder.
// Quitting the application stops the demonstration the same way, so a
// quit leaves nothing behind; the state file never holds sample records.
//
// Installed as the store's demonstration service while it lives; the app
// makes one (VarnelApp/AppServices.cpp). Main thread only.

#include "Store/StoreServices.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AppStore;
class DemoClock;
class DemoScript;

class DemoMode final : public QObject, public StoreDemo
{
    Q_OBJECT

public:
    using ClockMaker = std::function<std::unique_ptr<DemoClock>()>;

    // Without `clocks`, the story keeps time on a real timer.
    explicit DemoMode(AppStore &store, ClockMaker clocks = {}, QObject *parent = nullptr);
    ~DemoMode() override;

    bool hasDemo() const override { return true; }
    void startDemo() override;
    void stopDemo() override;

    // The running demonstration's sample folder; empty when none.
    QString folder() const;
    // The story being played, or played to its end; null when none.
    const DemoScript *script() const { return m_script.get(); }

    // The folder the sample folders are made in.
    static QString folderBase();

private:
    QPointer<AppStore> m_store;
    ClockMaker m_clocks;
    std::unique_ptr<DemoClock> m_clock;
    std::unique_ptr<DemoScript> m_script;
    std::unique_ptr<QTemporaryDir> m_folder;
};
