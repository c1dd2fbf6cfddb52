/*
 * Holds two flags that mirror the store's settings object when there is one, and are otherwise
 * read from and saved to QSettings here. With that object, a setter only passes the value on, and
 * the object's change signal comes back through follow(), which updates the flag and signals.
 * Without it, the setters save, update and signal themselves.
 */
#include "IslandSettings.h"

#include "Store/AppSettings.h"
#include "Store/StoreParts.h"

#include <QQmlEngine>
#include <QSettings>

namespace {
const QString hideKey = QStringLiteral("varnel.island.hideWhenActive");
const QString dotsKey = QStringLiteral("varnel.island.dotDigits");
} // namespace

IslandSettings::IslandSettings()
{
    // With a store, its settings object holds both: the appearance popover
    // writes them there and the island follows.
    if (const StoreParts &store = StoreParts::shared()) {
        m_settings = store.settings;
        connect(m_settings, &AppSettings::islandHideWhenActiveChanged, this, &IslandSettings::follow);
        connect(m_settings, &AppSettings::islandDotDigitsChanged, this, &IslandSettings::follow);
    }
    reload();
}

void IslandSettings::follow()
{
    // The pointer turns null once the settings object is deleted; the flags then keep their last
    // values.
    if (!m_settings)
        return;
    // Comparing first keeps a second call for the same change silent, which reload() relies on
    // when it calls follow() after the setters.
    if (m_settings->islandHideWhenActive() != m_hideWhenActive) {
        m_hideWhenActive = m_settings->islandHideWhenActive();
        Q_EMIT hideWhenActiveChanged();
    }
    if (m_settings->islandDotDigits() != m_dotDigits) {
        m_dotDigits = m_settings->islandDotDigits();
        Q_EMIT dotDigitsChanged();
    }
}

IslandSettings *IslandSettings::instance()
{
    static IslandSettings *settings = new IslandSettings;
    return settings;
}

IslandSettings *IslandSettings::create(QQmlEngine *, QJSEngine *)
{
    IslandSettings *settings = instance();
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}

void IslandSettings::reload()
{
    if (m_settings) {
        const QSettings file;
        // A missing key gives false here and true for the dots, the same values the members start
        // with.
        m_settings->setIslandHideWhenActive(file.value(hideKey, false).toBool());
        m_settings->setIslandDotDigits(file.value(dotsKey, true).toBool());
        // Copies the values even if the setters sent no signal because the object already held
        // them.
        follow();
        return;
    }
    const QSettings settings;
    const bool hide = settings.value(hideKey, false).toBool();
    const bool dots = settings.value(dotsKey, true).toBool();
    if (hide != m_hideWhenActive) {
        m_hideWhenActive = hide;
        Q_EMIT hideWhenActiveChanged();
    }
    if (dots != m_dotDigits) {
        m_dotDigits = dots;
        Q_EMIT dotDigitsChanged();
    }
}

void IslandSettings::setHideWhenActive(bool on)
{
    if (m_settings) {
        m_settings->setIslandHideWhenActive(on);
        return;
    }
    // Saved before the comparison, so choosing the value already in use still writes the key.
    QSettings().setValue(hideKey, on);
    if (on == m_hideWhenActive)
        return;
    m_hideWhenActive = on;
    Q_EMIT hideWhenActiveChanged();
}

void IslandSettings::setDotDigits(bool on)
{
    if (m_settings) {
        m_settings->setIslandDotDigits(on);
        return;
    }
    QSettings().setValue(dotsKey, on);
    if (on == m_dotDigits)
        return;
    m_dotDigits = on;
    Q_EMIT dotDigitsChanged();
}
