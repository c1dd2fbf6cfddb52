/*
 * Reads and opens the lock of the Secret Service's default collection. Both public calls fetch the
 * service and collection afresh through defaultCollection, use them, and release their references
 * before returning, so nothing is held between calls. Failure text travels from a GError through
 * taken into the sentence stillLocked builds.
 */
#include "KeychainLock.h"

#include <libsecret/secret.h>

namespace {

QString stillLocked(const QString &why)
{
    return why.isEmpty() ? QStringLiteral("O chaveiro do sistema continua trancado. Destranque e tente de novo.")
                         : QStringLiteral("O chaveiro do sistema continua trancado (") + why
                               + QStringLiteral("). Destranque e tente de novo.");
}

// Consumes the error: the text is copied out before the error is freed, so the caller must not
// touch it again. A null error gives an empty text.
QString taken(GError *error)
{
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

// The service and its default collection, both owned by the caller.
std::pair<SecretService *, SecretCollection *> defaultCollection(QString *why)
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        *why = taken(error);
        return {nullptr, nullptr};
    }
    if (error)
        g_error_free(error);
    error = nullptr;
    SecretCollection *collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    if (!collection)
        *why = taken(error);
    else if (error)
        g_error_free(error);
    // The service can come back without a collection, but never the reverse; callers release
    // whichever is set.
    return {service, collection};
}

} // namespace

std::optional<bool> KeychainLock::locked()
{
    QString why;
    auto [service, collection] = defaultCollection(&why);
    std::optional<bool> result;
    if (collection) {
        result = secret_collection_get_locked(collection) != FALSE;
        g_object_unref(collection);
    }
    if (service)
        g_object_unref(service);
    return result;
}

QString KeychainLock::unlock()
{
    QString why;
    auto [service, collection] = defaultCollection(&why);
    if (!collection) {
        if (service)
            g_object_unref(service);
        return stillLocked(why);
    }
    QString result;
    if (secret_collection_get_locked(collection)) {
        GList *objects = g_list_append(nullptr, collection);
        GList *unlocked = nullptr;
        GError *error = nullptr;
        secret_service_unlock_sync(service, objects, nullptr, &unlocked, &error);
        const QString failure = taken(error);
        // Success is judged by the list of unlocked objects, not by the error: with nothing in it,
        // the answer is a failure even when no error text came.
        const bool done = unlocked != nullptr;
        // The returned list owns references to its objects, so both go. The input list only
        // borrows the collection, so just its links are freed here.
        g_list_free_full(unlocked, g_object_unref);
        g_list_free(objects);
        if (!done)
            result = stillLocked(failure);
    }
    g_object_unref(collection);
    g_object_unref(service);
    return result;
}
