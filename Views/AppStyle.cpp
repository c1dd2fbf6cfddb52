#include "AppStyle.h"

#include "Design/Theme.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QStyleHints>

void AppStyle::install()
{
    // Setting it again once Qt Quick Controls is loaded only earns a warning.
    static const bool installed = [] {
        QQuickStyle::setStyle(QStringLiteral("Varnel.Style"));
        Theme::loadFonts();
        return true;
    }();
    Q_UNUSED(installed);
    steadyCaret();
}

void AppStyle::steadyCaret()
{
    // A steady caret, as the desktops' accessibility setting gives one: a
    // blink changes the scene, and the scene graph draws every pixel of the
    // window again for any change (through Mesa's software OpenGL a focused
    // field then takes a fifth of a core, each blink a full frame). Set on
    // the application's hints, so every text field and area of every window
    // follows it.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->styleHints()->setCursorFlashTime(0);
}
