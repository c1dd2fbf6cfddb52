/*
 * Serves captures in order by chaining them: each request leaves its own Settled in m_last and
 * awaits the one it replaced. shoot() then wakes the shared page, loads, photographs and idles it
 * again.
 */
#include "Browser/WebPreviewShooter.h"
#include "Browser/Settled.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebPage.h"

#include <QCoroTimer>
#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

WebPreviewShooter::WebPreviewShooter(WebEngineBrowser &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

WebPreviewShooter::~WebPreviewShooter() = default;

QCoro::Task<std::optional<QImage>> WebPreviewShooter::capture(QUrl url)
{
    // Each request waits for the one before it.
    const std::shared_ptr<Settled<bool>> before = m_last;
    const auto mine = std::make_shared<Settled<bool>>();
    // Replaced before the first wait, so later requests queue behind this one: while A runs, B
    // awaits A and C awaits B.
    m_last = mine;
    if (before)
        co_await *before;
    std::optional<QImage> picture = co_await shoot(url);
    // Reached without a picture too, or the next request would wait forever.
    mine->settle(true);
    co_return picture;
}

QCoro::Task<std::optional<QImage>> WebPreviewShooter::shoot(QUrl url)
{
    QPointer<WebPreviewShooter> self(this);
    if (!m_page) {
        m_page = m_engine.makeWebPage(std::nullopt, BrowserDevice::desktop);
        m_page->park();
    }
    WebPage *page = m_page.get();
    page->setIdle(false);
    bool failed = false;
    const QMetaObject::Connection failure = connect(page, &BrowserPage::failed, this, [&failed] { failed = true; });
    page->load(url);
    for (int wait = 0; wait < 40; ++wait) {
        co_await QCoro::sleepFor(250ms);
        // The shooter may be deleted during any wait, and m_page with it, so this test precedes
        // every use of a member.
        if (!self)
            co_return std::nullopt;
        if (!m_page->isLoading())
            break;
    }
    co_await QCoro::sleepFor(900ms);
    if (!self)
        co_return std::nullopt;
    // The lambda writes to a local of this coroutine, so the connection must end before the
    // coroutine does.
    disconnect(failure);
    if (failed) {
        m_page->setIdle(true);
        co_return std::nullopt;
    }
    QImage image = co_await m_page->snapshot(std::nullopt);
    if (!self)
        co_return std::nullopt;
    m_page->setIdle(true);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}
