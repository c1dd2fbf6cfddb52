/*
 * Provides alerts that do nothing as the fallback, and window alerts that flash the visible
 * top-level windows and forward phone alerts to a callback.
 */
#include "Attention/DesktopAlerts.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

class NoAlerts final : public DesktopAlerts
{
public:
    void requestAttention() override {}
    void raiseApplication() override {}
    void phoneAlert(const QString &, const QString &) override {}
};

} // namespace

DesktopAlerts::~DesktopAlerts()
{
    uninstall(this);
}

DesktopAlerts &DesktopAlerts::fallback()
{
    static NoAlerts alerts;
    return alerts;
}

void WindowAlerts::phoneAlert(const QString &event, const QString &title)
{
    // Calling an empty std::function would throw, so an unset callback drops the alert.
    if (phone)
        phone(event, title);
}

void WindowAlerts::requestAttention()
{
    // The desktop's informational request: each window asks once.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        // The duration is in milliseconds.
        if (w->isVisible())
            w->alert(2000);
    }
}
