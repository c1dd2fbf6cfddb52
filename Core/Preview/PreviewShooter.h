#pragma once

// Photographs a web page for the step pictures: loads the address in a
// hidden browser view and gives what it shows. The app installs the one
// that uses the web engine; until then nothing is photographed.

#include "Foundation/InstalledService.h"

#include <QImage>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class PreviewShooter : public InstalledService<PreviewShooter>
{
public:
    ~PreviewShooter() override;
    // Captures nothing.
    static PreviewShooter &fallback();

    // The page as shown once it loaded; none when it failed to load (an
    // error page is never a picture) or could not be photographed.
    virtual QCoro::Task<std::optional<QImage>> capture(QUrl url) = 0;
};
