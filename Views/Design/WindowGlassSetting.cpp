/*
 * Holds one window glass level and announces its changes through levelChanged. The constructor
 * picks the source once. With a store, m_level is a copy of the settings object's text: setLevel
 * and reload write to that object, and its change signal brings the value back here. Without one,
 * the level is read from and written to QSettings directly.
 */
#include "Design/WindowGlassSetting.h"

#include "Store/AppSettings.h"
#include "Store/StoreParts.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVariantMap>

namespace {
const QString kKey = QStringLiteral("varnel.window.glass");
}

WindowGlassSetting::WindowGlassSetting(QObject *parent) : QObject(parent)
{
    // With a store, its settings object holds the level: the menu, the
    // appearance popover and the windows then follow one value.
    if (const StoreParts &store = StoreParts::shared()) {
        m_settings = store.settings;
        m_level = m_settings->windowGlassText();
        connect(m_settings, &AppSettings::windowGlassChanged, this, [this] {
            // The pointer is empty once the settings object is gone, and the comparison keeps an
            // unchanged level from being announced.
            if (m_settings && m_settings->windowGlassText() != m_level) {
                m_level = m_settings->windowGlassText();
                Q_EMIT levelChanged();
            }
        });
        return;
    }
    m_level = fromSetting(QSettings().value(kKey));
}

WindowGlassSetting *WindowGlassSetting::instance()
{
    // Made on the first call, which also fixes whether a store is followed: one that appears later
    // is not picked up.
    static WindowGlassSetting *self = new WindowGlassSetting(QCoreApplication::instance());
    return self;
}

std::optional<QString> WindowGlassSetting::parse(const QString &raw)
{
    if (raw == QLatin1String("solid") || raw == QLatin1String("frosted") || raw == QLatin1String("glass")
        || raw == QLatin1String("clear"))
        return raw;
    return std::nullopt;
}

QString WindowGlassSetting::fromSetting(const QVariant &stored)
{
    return parse(stored.toString()).value_or(QStringLiteral("frosted"));
}

void WindowGlassSetting::setLevel(const QString &level)
{
    const auto parsed = parse(level);
    if (!parsed)
        return;
    if (m_settings) {
        m_settings->setWindowGlassText(*parsed);
        return;
    }
    // Written even when the level stays the same: a stored "blue" reads as "frosted", and choosing
    // "frosted" then replaces the unknown text.
    QSettings().setValue(kKey, *parsed);
    if (*parsed == m_level)
        return;
    m_level = *parsed;
    Q_EMIT levelChanged();
}

bool WindowGlassSetting::seeThrough() const
{
    return m_level == QLatin1String("glass") || m_level == QLatin1String("clear");
}

QVariantList WindowGlassSetting::levels() const
{
    auto item = [](const char *value, const char *label) {
        return QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                           {QStringLiteral("label"), QString::fromUtf8(label)}};
    };
    return {item("solid", "Sólido"), item("frosted", "Fosco"), item("glass", "Vidro"),
            item("clear", "Transparente")};
}

void WindowGlassSetting::reload()
{
    if (m_settings) {
        // m_level is not set here; it follows through the windowGlassChanged connection.
        m_settings->setWindowGlassText(fromSetting(QSettings().value(kKey)));
        return;
    }
    const QString stored = fromSetting(QSettings().value(kKey));
    if (stored == m_level)
        return;
    m_level = stored;
    Q_EMIT levelChanged();
}
