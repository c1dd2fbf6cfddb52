#include "App/AppBrowsers.h"

#include "Preview/PreviewManager.h"
#include "Preview/StepPictures.h"

AppBrowsers::AppBrowsers(PreviewManager &previews, StepPictures &pictures)
    : m_previews(previews)
    , m_pictures(pictures)
{
}

AppBrowsers::~AppBrowsers() = default;

void AppBrowsers::stopPreview(QUuid task)
{
    m_previews.stop(task);
}

void AppBrowsers::closeBrowserTask(QUuid)
{
}

bool AppBrowsers::answerBrowse(const Decision &, bool, bool)
{
    // No browser takes the question: the store answers it the default way.
    return false;
}

void AppBrowsers::previewAfter(const QUuid &task, const Turn &turn)
{
    m_pictures.after(task, turn);
}

void AppBrowsers::browserAfterTurn(const QUuid &, const Turn &)
{
}

void AppBrowsers::flowsAfter(const QUuid &, const Turn &)
{
}
