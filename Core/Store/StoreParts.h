#pragma once

// The store's parts as the screens and services take them: the task list,
// where the person is, the settings, the persisted catalog, the live task
// state and the clock. Held by weak pointer (all of a destroyed store read
// as none), so a model that outlives its store sees nothing rather than a
// dangling part. Kept apart from the store's header: code that needs only
// parts includes this and the parts' own headers.

#include <QObject>
#include <QPointer>

class AppSettings;
class AppStore;
class Catalog;
class LiveState;
class Navigation;
class StoreClock;
class TaskRepository;

struct StoreParts
{
    StoreParts() = default;
    // The parts of this store; none of a null store.
    StoreParts(const AppStore *store); // NOLINT(google-explicit-constructor): a store is its parts
    StoreParts(const AppStore &store) // NOLINT(google-explicit-constructor)
        : StoreParts(&store)
    {
    }
    // The parts of the application's one store (AppStore::shared()).
    static StoreParts shared();

    // True while the store these parts belong to exists.
    explicit operator bool() const { return !owner.isNull(); }
    // The store itself, for the few calls that hand it on whole (the
    // per-store objects: `Models::of(parts.store())`); null once it is gone.
    AppStore *store() const { return owner ? m_store : nullptr; }
    // The parts of the same store (or both of none).
    friend bool operator==(const StoreParts &a, const StoreParts &b) { return a.store() == b.store(); }

    QPointer<const QObject> owner;
    QPointer<TaskRepository> tasks;
    QPointer<Navigation> navigation;
    QPointer<AppSettings> settings;
    QPointer<Catalog> catalog;
    QPointer<LiveState> live;
    const StoreClock *clock = nullptr;

private:
    AppStore *m_store = nullptr;
};
