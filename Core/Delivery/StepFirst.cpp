/*
 * Wraps the callback-style snapshot in a coroutine, so that a caller can await the save and read
 * its outcome. The callback fills a shared result and finishes a promise, and the coroutine waits
 * on that promise's future. Failure is inferred from the store's alert, as the callback brings
 * only an optional turn.
 */
#include "Delivery/StepFirst.h"

#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace Delivery {

QCoro::Task<StepFirst> keepStepFirst(QPointer<AppStore> store, QUuid taskID, QString note)
{
    auto state = std::make_shared<StepFirst>();
    auto errorShown = std::make_shared<bool>(false);
    const std::optional<QString> errorBefore = store->navigation().errorMessage();
    // Connected before the snapshot starts, so an alert raised while that call is still running is
    // noticed too.
    QMetaObject::Connection watch = QObject::connect(&store.data()->navigation(), &Navigation::errorMessageChanged, store.data(),
                                                     [errorShown] { *errorShown = true; });
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    promise.start();
    // QPromise can only be moved, while a callback kept in a std::function must be copyable; the
    // shared pointer bridges the two.
    auto shared = std::make_shared<QPromise<void>>(std::move(promise));
    QPointer<AppStore> s = store;
    Steps::snapshot(*store, taskID, TurnKind::manual, std::nullopt, note, false,
                    [s, state, errorShown, errorBefore, shared](std::optional<Turn> turn) {
                        if (!turn && s && s->navigation().errorMessage()
                            && (*errorShown || s->navigation().errorMessage() == errorBefore)) {
                            state->failed = true;
                            state->reason = *s->navigation().errorMessage();
                        }
                        // Finished on success and failure alike, since the coroutine resumes only
                        // through this.
                        shared->finish();
                    });
    co_await done;
    // Without this, each call would leave one more watcher on the store's alert.
    QObject::disconnect(watch);
    co_return *state;
}

} // namespace Delivery
