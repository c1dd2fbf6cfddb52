#pragma once

// The app's side of the task browsers and previews: what the store calls
// on archive (the task's preview is stopped; its browser tab and pending
// browse questions are left to the browser, which this build does not have
// yet), and what follows each saved step (the picture of the running
// preview; the browser's reload and the recorded flows are not here yet).

#include "Steps/StepFollowUps.h"
#include "Store/StoreServices.h"

#include <memory>

class PreviewManager;
class StepPictures;

class AppBrowsers final : public TaskBrowsers, public StepFollowUps
{
public:
    // `pictures` takes the step pictures of the previews `previews` runs.
    AppBrowsers(PreviewManager &previews, StepPictures &pictures);
    ~AppBrowsers() override;

    // ---- TaskBrowsers ----
    void stopPreview(QUuid task) override;
    void closeBrowserTask(QUuid task) override;
    bool answerBrowse(const Decision &decision, bool approve, bool always) override;

    // ---- StepFollowUps ----
    void previewAfter(const QUuid &task, const Turn &turn) override;
    void browserAfterTurn(const QUuid &task, const Turn &turn) override;
    void flowsAfter(const QUuid &task, const Turn &turn) override;

private:
    PreviewManager &m_previews;
    StepPictures &m_pictures;
};
