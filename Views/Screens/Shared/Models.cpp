/*
 * Builds the list models as one set per store and finds that set again among the store's direct
 * children, so no separate registry is kept.
 */
#include "Models.h"

#include "Store/AppStore.h"

#include <QQmlEngine>

Models::Models(AppStore *store, Inbox *inbox)
    : QObject(store)
    , m_tasks(new TaskListModel(store, this))
    , m_toasts(new ToastListModel(store, this))
    , m_inbox(new InboxListModel(inbox, this))
{
}

Models *Models::of(AppStore *store)
{
    if (!store)
        return nullptr;
    if (auto *made = store->findChild<Models *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return new Models(store, &Inbox::shared());
}

Models *Models::create(QQmlEngine *, QJSEngine *)
{
    Models *models = of(AppStore::shared());
    if (!models) {
        qCritical("Varnel.Screens: Models needs the store, and none is set.");
        return nullptr;
    }
    // Otherwise the QML engine could take the singleton as its own and delete it while the store
    // still parents it.
    QQmlEngine::setObjectOwnership(models, QQmlEngine::CppOwnership);
    return models;
}
