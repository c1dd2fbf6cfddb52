#pragma once

// Whether the desktop is dark, as the views read it: terminals under the
// "system" theme follow it. Without one the manager reads the application's
// palette. Main thread only.

class DesktopScheme
{
public:
    DesktopScheme() = default;
    DesktopScheme(const DesktopScheme &) = delete;
    DesktopScheme &operator=(const DesktopScheme &) = delete;
    virtual ~DesktopScheme() = default;

    virtual bool isDark() const = 0;
};
