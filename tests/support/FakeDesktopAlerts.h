#pragma once

// The desktop's alerts in a test: installed for everyone while it lives;
// counts the requests for attention and the raises, and keeps each phone
// alert as "<event> <title>".

#include "Attention/DesktopAlerts.h"

#include <QStringList>

class FakeDesktopAlerts final : public DesktopAlerts
{
public:
    FakeDesktopAlerts() { DesktopAlerts::install(this); }

    int attention = 0;
    int raised = 0;
    QStringList phone;

    void clear()
    {
        attention = raised = 0;
        phone.clear();
    }

    void requestAttention() override { ++attention; }
    void raiseApplication() override { ++raised; }
    void phoneAlert(const QString &event, const QString &title) override
    {
        phone << event + QLatin1Char(' ') + title;
    }
};
