/*
 * Plays the browser's page and engine in memory: a call is recorded in a public field, and the
 * load state changes only through these methods. A load passes navigate(), then start(), and stays
 * open until finishAt() or failWith() ends it, from the test or from onLoad. The engine hands each
 * page its load hook and a pointer to its script answer, and takes over the global icon fetcher
 * while it lives.
 */
#include "support/FakeBrowserPage.h"

#include "Browser/Favicons.h"

#include <QTimer>

#include <QCoroSignal>

bool FakeBrowserPage::navigate(const QUrl &url)
{
    if (!navigationAllowed(url)) {
        Q_EMIT navigationRefused(url);
        return false;
    }
    start(url);
    return true;
}

void FakeBrowserPage::load(const QUrl &url)
{
    // The result is dropped, so a caller of load() learns of a refusal only through
    // navigationRefused().
    navigate(url);
}

void FakeBrowserPage::start(const QUrl &url)
{
    loads.append(url);
    // Set before the signal, so a slot that reads isLoading() already sees true. onLoad comes last
    // because it may call finishAt() at once, and false must follow true.
    loading = true;
    Q_EMIT loadingChanged(true);
    if (onLoad)
        onLoad(this, url);
}

void FakeBrowserPage::reload()
{
    // Neither listed in `loads` nor passed to onLoad, so the test has to end a reload itself;
    // going back or forward works the same way.
    ++reloads;
    loading = true;
    Q_EMIT loadingChanged(true);
}

void FakeBrowserPage::goBack()
{
    ++backs;
    loading = true;
    Q_EMIT loadingChanged(true);
}

void FakeBrowserPage::goForward()
{
    ++forwards;
    loading = true;
    Q_EMIT loadingChanged(true);
}

void FakeBrowserPage::showIn(QQuickItem *into)
{
    if (container == into)
        return;
    container = into;
    shown = true;
    moves.append(QStringLiteral("in"));
}

bool FakeBrowserPage::leave(QQuickItem *from, bool keepRunning)
{
    // A late leave from a former container must not take the page off its new one: after showIn(A)
    // and showIn(B), leave(A) returns false and B keeps it.
    if (container != from)
        return false;
    container = nullptr;
    shown = false;
    moves.append(keepRunning ? QStringLiteral("out-parked") : QStringLiteral("out"));
    if (keepRunning)
        ++parks;
    return true;
}

void FakeBrowserPage::finishAt(const QUrl &url, const QString &title)
{
    Q_EMIT committed();
    Q_EMIT urlChanged(url);
    Q_EMIT titleChanged(title);
    // Cleared once address and title are out, so a slot on loadingChanged(false) or finished()
    // finds the page complete.
    loading = false;
    Q_EMIT loadingChanged(false);
    Q_EMIT finished();
}

void FakeBrowserPage::failWith(int code, const QString &description)
{
    loading = false;
    Q_EMIT loadingChanged(false);
    Q_EMIT failed(code, description);
}

QCoro::Task<PageScriptResult> FakeBrowserPage::call(QString body, QJsonObject arguments, int timeoutMs)
{
    const Call made{body, arguments, timeoutMs};
    calls.append(made);
    if (answer)
        co_return answer(made);
    // Read through the pointer at call time, so an answer set on the engine after the page was
    // made still counts. The engine must outlive such calls.
    if (engineAnswer && *engineAnswer)
        co_return (*engineAnswer)(made);
    co_return PageScriptResult{false, std::nullopt, QStringLiteral("sem resposta")};
}

QCoro::Task<QImage> FakeBrowserPage::snapshot(std::optional<QRectF> rect)
{
    snapshots.append(rect);
    if (snapshotHangs) {
        // Never started, so its timeout never comes and the coroutine stays suspended here.
        QTimer never;
        co_await qCoro(&never, &QTimer::timeout);
    }
    co_return picture;
}

FakeBrowserEngine::FakeBrowserEngine()
{
    BrowserEngine::install(this);
    Favicons::cache().clear();
    Favicons::fetcher() = [this](QUrl url) -> QCoro::Task<std::optional<QImage>> {
        iconAsks.append(url);
        // Tested by key, so an address listed with a null image still yields an image rather than
        // no icon.
        if (!icons.contains(url))
            co_return std::nullopt;
        co_return icons.value(url);
    };
}

FakeBrowserEngine::~FakeBrowserEngine()
{
    // The installed lambda captures this engine, so it must not outlast it; clearing the cache
    // keeps test icons from later users.
    Favicons::fetcher() = Favicons::fetch;
    Favicons::cache().clear();
}

FakeBrowserPage *FakeBrowserEngine::pageOf(std::optional<QUuid> task) const
{
    // Searched from the newest, skipping pages already deleted.
    for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
        if (*it && (*it)->task == task)
            return it->data();
    }
    return nullptr;
}

std::unique_ptr<BrowserPage> FakeBrowserEngine::makePage(std::optional<QUuid> task, BrowserDevice device)
{
    auto page = std::make_unique<FakeBrowserPage>();
    page->task = task;
    page->madeAs = device;
    page->onLoad = onLoad;
    page->engineAnswer = &answer;
    // Only a guarded pointer is kept; the caller owns the page.
    pages.append(page.get());
    return page;
}
