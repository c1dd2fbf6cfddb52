/*
 * Works out whether the interface is light or dark and resolves named colour tokens to match. The
 * user's choice comes from the bound store's settings, or from m_mode when no store is bound, and
 * is combined with m_systemDark, which follows the desktop. Changes arrive through choiceChanged()
 * or updateSystemDark(), which compare against the last announced values so that signals go out
 * only on a real change.
 */
#include "Design/Theme.h"

#include "Store/StoreParts.h"
#include "Design/DesktopSettings.h"
#include "Store/AppSettings.h"
#include "Model/AgeText.h"
#include "Model/Appearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QSettings>

void Theme::loadFonts()
{
    // The lambda runs once per process. It returns true even when the font file is absent, so a
    // failed search is not repeated.
    static const bool loaded = [] {
        // Installed fonts are found by fontconfig; adding the symbol font by
        // path as well keeps icons working where fontconfig has no cache
        // for it. Only then: reading the font in costs the window's first
        // frame time.
        if (QFontDatabase::families().contains(QStringLiteral("Material Icons")))
            return true;
        const QString material = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (QFile::exists(material))
            QFontDatabase::addApplicationFont(material);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

const QString kThemeKey = QStringLiteral("varnel.theme");

const QHash<QString, ThemeToken> &tokens()
{
    // Each entry holds the light colour, the dark colour and, where given, their opacities in that
    // order: "hairline" is black at 0.09 in light and white at 0.07 in dark.
    static const QHash<QString, ThemeToken> table = {
        {QStringLiteral("panel"), {0xF3F3F6, 0x111113}},
        {QStringLiteral("raised"), {0xFFFFFF, 0x18181B}},
        {QStringLiteral("ink"), {0x000000, 0xFFFFFF}},
        {QStringLiteral("hairline"), {0x000000, 0xFFFFFF, 0.09, 0.07}},
        {QStringLiteral("hover"), {0x000000, 0xFFFFFF, 0.045, 0.05}},
        {QStringLiteral("selected"), {0x000000, 0xFFFFFF, 0.075, 0.09}},
        {QStringLiteral("well"), {0x000000, 0x000000, 0.05, 0.3}},
        {QStringLiteral("text"), {0x1C1C1E, 0xF4F4F5}},
        {QStringLiteral("text2"), {0x3A3A40, 0xCDCDD3}},
        {QStringLiteral("text3"), {0x5C5C64, 0xA2A2AA}},
        {QStringLiteral("text4"), {0x84848C, 0x82828A}},
        {QStringLiteral("amber"), {0xB97800, 0xF5B544}},
        {QStringLiteral("blue"), {0x0A66D9, 0x6CB4FF}},
        {QStringLiteral("green"), {0x0E8F74, 0x4FD1B5}},
        {QStringLiteral("coral"), {0xC8582F, 0xE58A6B}},
        {QStringLiteral("accent"), {0x007AFF, 0x0A84FF}},
        {QStringLiteral("addText"), {0x0B7A61, 0x7FE3CB}},
        {QStringLiteral("delText"), {0xB8430F, 0xF7B59A}},
        {QStringLiteral("red"), {0xC9302C, 0xFF6B61}},
    };
    return table;
}

} // namespace

QColor ThemeToken::resolve(bool isDark) const
{
    // The mask keeps 24 bits, split below into bytes: 0xF5B544 gives red 245, green 181 and blue
    // 68. Opacity comes from its own field, never from the top byte.
    const quint32 rgb = (isDark ? dark : light) & 0xFFFFFF;
    QColor c = QColor::fromRgbF(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                                float(rgb & 0xFF) / 255.0f, float(isDark ? darkOpacity : lightOpacity));
    return c.toRgb();
}

Theme::Theme(QObject *parent) : QObject(parent)
{
    m_mode = modeFromSetting(QSettings().value(kThemeKey));
    auto *desktop = DesktopSettings::instance();
    connect(desktop, &DesktopSettings::colorSchemeChanged, this, &Theme::updateSystemDark);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    updateSystemDark();
    bindStore(StoreParts::shared());
    // Seeded explicitly because bindStore() returns early when the store equals the one already
    // held. Without this the first choiceChanged() would compare against unset values.
    m_lastMode = mode();
    m_lastDark = dark();
}

void Theme::bindStore(const StoreParts &store)
{
    if (store == m_store)
        return;
    // The old store must be let go first, or its later changes would still trigger choiceChanged()
    // here.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store.settings, &AppSettings::themeChanged, this, &Theme::choiceChanged);
    choiceChanged();
}

AppTheme Theme::choice() const
{
    if (m_store)
        return m_store.settings->theme();
    return Appearance::themeFromSetting(m_mode);
}

void Theme::choiceChanged()
{
    const QString now = rawText(choice());
    if (now != m_lastMode) {
        // The new value is recorded before the signal, so a slot that leads back here finds
        // nothing left to announce. A switch that leaves dark() as it was emits modeChanged alone.
        m_lastMode = now;
        Q_EMIT modeChanged();
    }
    if (dark() != m_lastDark) {
        m_lastDark = dark();
        Q_EMIT darkChanged();
    }
}

Theme *Theme::instance()
{
    static Theme *self = [] {
        // Every text takes its family from here, so the fonts are in place
        // before QML sets the first one.
        loadFonts();
        return new Theme(QCoreApplication::instance());
    }();
    return self;
}

// The pointer leads into the static table, so callers may keep it; an unknown name gives null.
const ThemeToken *Theme::token(const QString &name)
{
    const auto &table = tokens();
    const auto it = table.constFind(name);
    return it == table.cend() ? nullptr : &it.value();
}

QStringList Theme::tokenNames()
{
    QStringList names = tokens().keys();
    names.sort();
    return names;
}

QString Theme::modeFromSetting(const QVariant &stored)
{
    return rawText(Appearance::themeFromSetting(stored));
}

std::optional<QString> Theme::parseMode(const QString &raw)
{
    if (const auto theme = fromRawText<AppTheme>(raw))
        return rawText(*theme);
    return std::nullopt;
}

QString Theme::mode() const
{
    return rawText(choice());
}

void Theme::setMode(const QString &mode)
{
    const auto parsed = fromRawText<AppTheme>(mode);
    if (!parsed)
        return;
    if (m_store) {
        // The store's settings write the key, the store restyles the
        // terminals, and this object hears of it through the change signal.
        m_store.settings->setTheme(*parsed);
        // m_mode stays untouched on this path, because choice() reads the store while one is
        // bound.
        return;
    }
    QSettings().setValue(kThemeKey, rawText(*parsed));
    m_mode = rawText(*parsed);
    choiceChanged();
}

void Theme::reload()
{
    const AppTheme stored = Appearance::themeFromSetting(QSettings().value(kThemeKey));
    if (m_store) {
        m_store.settings->setTheme(stored);
        return;
    }
    m_mode = rawText(stored);
    choiceChanged();
}

bool Theme::dark() const
{
    return Appearance::isDark(choice(), m_systemDark);
}

void Theme::updateSystemDark()
{
    // The portal's answer wins; without one (no portal, or "no preference")
    // the palette's lightness tells.
    bool isDark = false;
    const auto scheme = DesktopSettings::instance()->colorScheme();
    // 0 means no preference and falls through to the palette; 1 is dark, and another value such as
    // 2 counts as light.
    if (scheme && *scheme != 0) {
        isDark = *scheme == 1;
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The cast guards the palette, which needs a GUI application; under a plain
        // QCoreApplication the answer stays light. Lightness runs from 0 to 255, so 127 is dark
        // and 128 is light.
        isDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }
    if (isDark != m_systemDark) {
        m_systemDark = isDark;
        Q_EMIT systemDarkChanged();
    }
    // Checked apart from the system flag, since a fixed choice can leave dark() unchanged when the
    // desktop switches.
    if (dark() != m_lastDark) {
        m_lastDark = dark();
        Q_EMIT darkChanged();
    }
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        updateSystemDark();
    // Passes the event on, so the application still handles its own palette change.
    return QObject::eventFilter(watched, event);
}

QString Theme::fontFamily() const { return QStringLiteral("Inter"); }
QString Theme::monoFamily() const { return QStringLiteral("JetBrains Mono"); }
QString Theme::symbolFamily() const { return QStringLiteral("Material Icons"); }

QColor Theme::get(const char *name) const
{
    return tokenFor(QString::fromLatin1(name), dark());
}

QColor Theme::windowBackground() const
{
    // The window colour behind glass: the desktop's own in the light
    // appearance is not reliable on every desktop, so take the panel token.
    return panel();
}

QColor Theme::tokenFor(const QString &name, bool isDark) const
{
    const ThemeToken *t = token(name);
    return t ? t->resolve(isDark) : QColor();
}

// Kinds answered with a token colour change with the appearance; the two literal colours are the
// same in light and dark. Unknown kinds get text3.
QColor Theme::brandColor(const QString &kind) const
{
    if (kind == QLatin1String("claude"))
        return QColor::fromRgbF(0.851f, 0.467f, 0.341f, 1.0f);
    if (kind == QLatin1String("codex"))
        return text();
    if (kind == QLatin1String("gemini"))
        return QColor::fromRgbF(0.37f, 0.56f, 0.98f, 1.0f);
    if (kind == QLatin1String("opencode"))
        return green();
    if (kind == QLatin1String("custom"))
        return amber();
    return text3();
}

QString Theme::ageText(qint64 s)
{
    // The leading :: picks the free function; without it this method would call itself forever.
    return ::ageText(s);
}

QString Theme::age(const QDateTime &since, const QDateTime &now) const
{
    // Whole seconds, fractions dropped toward zero.
    return ageText(since.msecsTo(now) / 1000);
}

QVariantList Theme::modes() const
{
    return {
        QVariantMap{{QStringLiteral("value"), QStringLiteral("dark")}, {QStringLiteral("label"), QStringLiteral("Escuro")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("light")}, {QStringLiteral("label"), QStringLiteral("Claro")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("system")}, {QStringLiteral("label"), QStringLiteral("Do sistema")}},
    };
}
