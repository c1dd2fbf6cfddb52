#include "Design/DesignTypes.h"

#include "Design/BrandMark.h"
#include "Design/Choreo.h"
#include "Design/ConfettiBurst.h"
#include "Design/DotMatrix.h"
#include "Design/Facts.h"
#include "Design/Motion.h"
#include "Design/NotchGlowItem.h"
#include "Design/RingItem.h"
#include "Design/Symbols.h"
#include "Design/Theme.h"
#include "Design/WindowGlassSetting.h"

#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>

namespace {

void loadFonts()
{
    // Installed fonts are found by fontconfig; adding the symbol font by
    // path as well keeps icons working where fontconfig has no cache for it.
    const QString material = QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    if (QFile::exists(material))
        QFontDatabase::addApplicationFont(material);
}

// The same C++-owned instance in every engine (the app may run more than one).
template <typename T, T *(*Get)()>
void registerShared(const char *uri, const char *name)
{
    qmlRegisterSingletonType<T>(uri, 1, 0, name, [](QQmlEngine *, QJSEngine *) -> QObject * {
        QObject *o = Get();
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
        return o;
    });
}

} // namespace

void registerDesignTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    loadFonts();

    const char *uri = "Design";
    registerShared<Theme, &Theme::instance>(uri, "Theme");
    registerShared<Motion, &Motion::instance>(uri, "Motion");
    registerShared<Symbols, &Symbols::instance>(uri, "Symbols");
    registerShared<Facts, &Facts::instance>(uri, "Facts");
    registerShared<Choreo, &Choreo::shared>(uri, "Choreo");
    registerShared<WindowGlassSetting, &WindowGlassSetting::instance>(uri, "WindowGlassSetting");
    qmlRegisterType<BrandMark>(uri, 1, 0, "BrandMark");
    qmlRegisterType<DotMatrix>(uri, 1, 0, "DotMatrix");
    qmlRegisterType<ConfettiBurst>(uri, 1, 0, "ConfettiCanvas");
    qmlRegisterType<ChoreoAnchor>(uri, 1, 0, "ChoreoAnchor");
    qmlRegisterType<RingItem>(uri, 1, 0, "RingItem");
    qmlRegisterType<NotchGlowItem>(uri, 1, 0, "NotchGlowItem");
}
