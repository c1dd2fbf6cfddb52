#include "Store/StoreParts.h"

#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/TaskRepository.h"

StoreParts::StoreParts(const AppStore *store)
{
    if (!store)
        return;
    owner = store;
    // The parts are the store's to change, also through a const store.
    m_store = const_cast<AppStore *>(store);
    tasks = &store->taskRepository();
    navigation = &store->navigation();
    settings = &store->settings();
    catalog = &store->catalog();
    live = &store->live();
    clock = &store->clock;
}

StoreParts StoreParts::shared()
{
    return StoreParts(AppStore::shared());
}
