/*
 * Passes the store's preview, browser and flow requests on to the objects that do the work. The
 * constructor receives the preview, picture and browser objects, and creates the flow runner and
 * the flow run state itself.
 */
#include "App/AppBrowsers.h"

#include "Browser/Browsers.h"
#include "Preview/PreviewManager.h"
#include "Preview/StepPictures.h"
#include "Store/Previews.h"

AppBrowsers::AppBrowsers(AppStore &store, PreviewManager &previews, StepPictures &pictures, Browsers &browsers)
    : m_store(store)
    , m_previews(previews)
    , m_pictures(pictures)
    , m_browsers(browsers)
    , m_flows(std::make_unique<FlowRuns>(store, browsers.manager()))
    , m_flowRunState(std::make_unique<FlowRunState>())
{
    // Hands out a plain pointer; ownership stays with this object.
    FlowRunState::setShared(m_flowRunState.get());
}

AppBrowsers::~AppBrowsers() = default;

void AppBrowsers::stopPreview(QUuid task)
{
    m_previews.stop(task);
}

void AppBrowsers::closeBrowserTask(QUuid task)
{
    m_browsers.closeBrowserTask(task);
}

bool AppBrowsers::answerBrowse(const Decision &decision, bool approve, bool always)
{
    return m_browsers.answerBrowse(decision, approve, always);
}

void AppBrowsers::previewAfter(const QUuid &task, const Turn &turn)
{
    m_pictures.after(task, turn);
}

void AppBrowsers::browserAfterTurn(const QUuid &task, const Turn &turn)
{
    m_browsers.browserAfterTurn(task, turn);
}

void AppBrowsers::flowsAfter(const QUuid &task, const Turn &turn)
{
    m_flows->flowsAfter(task, turn);
}

std::optional<QUrl> AppBrowsers::previewURL(const QUuid &task) const
{
    const std::optional<TaskPreviews::Entry> entry = m_previews.entry(task);
    // A preview that is known but not ready counts as having no address yet.
    if (!entry || !entry->ready)
        return std::nullopt;
    return entry->url();
}

QCoro::Task<std::optional<QUrl>> AppBrowsers::ensurePreview(TaskItem task)
{
    // The task was taken by value, so the coroutine holds its own copy while suspended and can
    // move it onward.
    co_return co_await Previews::ensure(m_store, std::move(task));
}
