#pragma once

#include <QString>

#include <optional>

// The lock of the keychain collection that new secrets go to. A locked
// collection still lists its items' names but gives no values and takes no
// new ones; unlocking asks the Secret Service, which shows its own password
// prompt. Both calls block: run them off the window's thread.
namespace KeychainLock {

// Whether the default collection is locked; none when no Secret Service
// answers or it has no default collection.
std::optional<bool> locked();

// Asks for the default collection to be unlocked. An empty text when it is
// unlocked afterwards, else what failed, in words for the person.
QString unlock();

} // namespace KeychainLock
