#pragma once

// The app's side of the task browsers and previews: what the store calls
// on archive (the task's preview is stopped, its browser tab, windows and
// data go, its pending browse questions are refused), what follows each
// saved step (the picture of the running preview, the reload of the task's
// local page, the replay of the project's recorded flows), the previews as
// the browser's commands reach them, and the flow runs.

#include "Browser/BrowserPreviews.h"
#include "BrowserTools/FlowRunState.h"
#include "BrowserTools/FlowRuns.h"
#include "Steps/StepFollowUps.h"
#include "Store/StoreServices.h"

#include <memory>

class AppStore;
class Browsers;
class PreviewManager;
class StepPictures;

class AppBrowsers final : public TaskBrowsers, public StepFollowUps, public BrowserPreviews
{
public:
    // `pictures` takes the step pictures of the previews `previews` runs;
    // `browsers` holds the tasks' pages.
    AppBrowsers(AppStore &store, PreviewManager &previews, StepPictures &pictures, Browsers &browsers);
    ~AppBrowsers() override;

    // ---- TaskBrowsers ----
    void stopPreview(QUuid task) override;
    void closeBrowserTask(QUuid task) override;
    bool answerBrowse(const Decision &decision, bool approve, bool always) override;

    // ---- StepFollowUps ----
    void previewAfter(const QUuid &task, const Turn &turn) override;
    void browserAfterTurn(const QUuid &task, const Turn &turn) override;
    void flowsAfter(const QUuid &task, const Turn &turn) override;

    // ---- BrowserPreviews ----
    std::optional<QUrl> previewURL(const QUuid &task) const override;
    QCoro::Task<std::optional<QUrl>> ensurePreview(TaskItem task) override;

    // The flows' replays (what the browser's commands reach) and the runs
    // the flows menu starts.
    FlowRuns &flows() { return *m_flows; }
    FlowRunState &flowRunState() { return *m_flowRunState; }

private:
    AppStore &m_store;
    PreviewManager &m_previews;
    StepPictures &m_pictures;
    Browsers &m_browsers;
    std::unique_ptr<FlowRuns> m_flows;
    std::unique_ptr<FlowRunState> m_flowRunState;
};
