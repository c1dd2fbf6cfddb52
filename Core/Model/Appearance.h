#pragma once

#include "Model/SettingKinds.h"

#include <QVariant>

// The one rule that turns the user's theme choice into the dark or the light
// appearance. The views' colour tokens and the terminals both go through it,
// so they never disagree.
namespace Appearance {

// The stored value of varnel.theme: "light" and "system" are kept; anything
// else (absent, another text, another type) is the dark theme.
AppTheme themeFromSetting(const QVariant &stored);

// Dark for the dark theme, light for the light one, the desktop's own for
// the system theme.
bool isDark(AppTheme theme, bool desktopDark);

} // namespace Appearance
