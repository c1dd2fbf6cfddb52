#include "AppStyle.h"

#include "Design/Theme.h"

#include <QQuickStyle>

void AppStyle::install()
{
    // Setting it again once Qt Quick Controls is loaded only earns a warning.
    static const bool installed = [] {
        QQuickStyle::setStyle(QStringLiteral("Varnel.Style"));
        Theme::loadFonts();
        return true;
    }();
    Q_UNUSED(installed);
}
