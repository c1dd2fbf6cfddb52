#pragma once

// The rail's fixed buttons: which one is highlighted, the waiting count,
// and what each click does. The rail keeps nothing of its own; every click
// is a store operation (or the menu command behind it).

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class RailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool homeSelected READ homeSelected NOTIFY changed)
    Q_PROPERTY(bool agentsSelected READ agentsSelected NOTIFY changed)
    Q_PROPERTY(bool browserSelected READ browserSelected NOTIFY changed)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY changed)

public:
    RailModel(); // AppStore::shared()
    explicit RailModel(const StoreParts &store, QObject *parent = nullptr);

    bool homeSelected() const;
    bool agentsSelected() const;
    bool browserSelected() const;
    int waitingCount() const;

    Q_INVOKABLE void goHome();
    Q_INVOKABLE void showAgents();
    // Through the menu commands, which know whether this build has the
    // browser and the folder chooser.
    Q_INVOKABLE void showBrowser();
    Q_INVOKABLE void addProject();
    // Opens the first task, in the store's order, that waits for the user
    // and is not archived; nothing when there is none.
    Q_INVOKABLE void openFirstWaiting();

Q_SIGNALS:
    void changed();

private:
    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { Q_EMIT changed(); }};
};
