#pragma once

// How the app reaches for the user outside its own views: the desktop's
// request for attention, the window brought to the front and the phone's
// push alerts. The app installs its window alerts; until something is
// installed nothing is asked of the desktop.

#include "Foundation/InstalledService.h"

#include <QString>

#include <functional>

class DesktopAlerts : public InstalledService<DesktopAlerts>
{
public:
    ~DesktopAlerts() override;
    static DesktopAlerts &fallback();

    // The informational request for the user's attention.
    virtual void requestAttention() = 0;
    // Brings the application's window to the front.
    virtual void raiseApplication() = 0;
    // A phone push alert ("needsYou", "finished").
    virtual void phoneAlert(const QString &event, const QString &title) = 0;
};

// The application's own: every top-level window asks the desktop for
// attention; the window is not raised. Phone alerts go to `phone`, which
// the phone remote (a layer above) sets; until then they go nowhere.
class WindowAlerts final : public DesktopAlerts
{
public:
    void requestAttention() override;
    void raiseApplication() override {}
    void phoneAlert(const QString &event, const QString &title) override;

    static inline std::function<void(const QString &event, const QString &title)> phone;
};
