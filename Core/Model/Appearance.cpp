/*
 * Both functions lean to dark: an unreadable setting becomes the dark theme, and isDark is true
 * for whatever is neither light nor system.
 */
#include "Model/Appearance.h"

namespace Appearance {

AppTheme themeFromSetting(const QVariant &stored)
{
    // Checked first because toString() would also turn other types, such as numbers, into text.
    if (stored.typeId() != QMetaType::QString)
        return AppTheme::dark;
    return fromRawText<AppTheme>(stored.toString()).value_or(AppTheme::dark);
}

bool isDark(AppTheme theme, bool desktopDark)
{
    switch (theme) {
    case AppTheme::light:
        return false;
    case AppTheme::system:
        return desktopDark;
    case AppTheme::dark:
        break;
    }
    return true;
}

} // namespace Appearance
