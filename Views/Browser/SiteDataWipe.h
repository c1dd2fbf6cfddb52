#pragma once

// Wipes what a page's store keeps. Qt WebEngine offers no single call for
// all of a profile's site data, and its storage files cannot be removed
// while the profile's pages run, so the wipe is made of what the engine
// allows on a live profile:
// - every site's cookies (the profile's cookie store) and cached answers
//   (its HTTP cache), whatever their age;
// - the page's own site's stored data, from a script in a world the page's
//   scripts cannot reach: local and session storage, IndexedDB databases,
//   Cache Storage and service workers.
// Other sites' local storage, IndexedDB and service workers stay until the
// task's data is removed with the task.

#include <QCoroTask>

#include <QPointer>

class WebPage;

namespace SiteDataWipe {

// How long the page's own storage may take to clear before the wipe goes on.
inline constexpr int storageTimeoutMs = 5000;

// Ends once everything was asked for and the page's storage cleared (or its
// time ran out); a null page, or one with no view, ends at once.
QCoro::Task<void> wipe(QPointer<WebPage> page);

} // namespace SiteDataWipe
