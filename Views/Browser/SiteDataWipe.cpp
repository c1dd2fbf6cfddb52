/*
 * Clears the profile's cookies and HTTP cache, then has a script clear the page's own storage and
 * polls until that script reports its end. Both scripts go through one helper that turns the
 * page's callback into an awaitable value. The start script must run first, since the read script
 * only looks at the global it sets.
 */
#include "Browser/SiteDataWipe.h"
#include "Browser/WebPage.h"

#include <QCoroTimer>

#include <memory>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QWebEngineCookieStore>

namespace {

// Starts clearing the site's storage and marks its end in this world's
// own global, which the app reads back.
constexpr char startScript[] = R"JS(
(() => {
  const swallow = (p) => Promise.resolve(p).catch(() => undefined);
  const jobs = [];
  try { window.localStorage && window.localStorage.clear(); } catch (e) {}
  try { window.sessionStorage && window.sessionStorage.clear(); } catch (e) {}
  try {
    if (window.indexedDB && indexedDB.databases) {
      jobs.push(swallow(indexedDB.databases().then((dbs) => Promise.all(dbs.map((db) =>
        new Promise((done) => {
          const request = indexedDB.deleteDatabase(db.name);
          request.onsuccess = request.onerror = request.onblocked = () => done();
        }))))));
    }
  } catch (e) {}
  try {
    if (window.caches)
      jobs.push(swallow(caches.keys().then((keys) => Promise.all(keys.map((k) => caches.delete(k))))));
  } catch (e) {}
  try {
    if (navigator.serviceWorker)
      jobs.push(swallow(navigator.serviceWorker.getRegistrations().then((all) =>
        Promise.all(all.map((r) => r.unregister())))));
  } catch (e) {}
  window.__varnelWipe = 'running';
  Promise.all(jobs).then(() => { window.__varnelWipe = 'done'; });
  return 'started';
})()
)JS";

// False also when the global is missing, as after the page moves to a new document.
constexpr char readScript[] = "window.__varnelWipe === 'done'";

// Gives an invalid QVariant for a null page or after a second without an answer; callers read that
// as an empty text or false.
QCoro::Task<QVariant> run(QPointer<WebPage> page, QString script)
{
    // Shared with the callback, which may still fire after the deadline, when this coroutine's
    // frame is gone.
    struct Answer
    {
        QVariant value;
        // Kept apart from the value, because a script may validly answer with nothing.
        bool arrived = false;
    };
    auto answer = std::make_shared<Answer>();
    if (!page)
        co_return QVariant();
    page->runIsolated(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->arrived = true;
    });
    // The engine answers from its own loop; a page that runs no script
    // never does.
    QDeadlineTimer deadline(1000);
    while (!answer->arrived && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return answer->value;
}

} // namespace

QCoro::Task<void> SiteDataWipe::wipe(QPointer<WebPage> page)
{
    if (!page || !page->item())
        co_return;
    if (auto *profile = page->item()->property("profile").value<QQuickWebEngineProfile *>()) {
        if (QWebEngineCookieStore *cookies = profile->cookieStore())
            cookies->deleteAllCookies();
        profile->clearHttpCache();
    }
    QCoro::Task<QVariant> starting = run(page, QString::fromLatin1(startScript));
    const QVariant started = co_await std::move(starting);
    // Without this answer there is no end to wait for; cookies and cache were already asked to go.
    if (started.toString() != QLatin1String("started"))
        co_return;
    QDeadlineTimer deadline(storageTimeoutMs);
    // The page may be deleted during any wait, so it is checked each round. The deadline is tested
    // only between reads: one begun at 4990 ms may last until about 5990.
    while (page && !deadline.hasExpired()) {
        QCoro::Task<QVariant> reading = run(page, QString::fromLatin1(readScript));
        if ((co_await std::move(reading)).toBool())
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    }
}
