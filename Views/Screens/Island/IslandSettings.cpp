#include "IslandSettings.h"

#include <QQmlEngine>
#include <QSettings>

namespace {
const QString hideKey = QStringLiteral("varnel.island.hideWhenActive");
const QString dotsKey = QStringLiteral("varnel.island.dotDigits");
} // namespace

IslandSettings::IslandSettings()
{
    reload();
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
    QSettings().setValue(hideKey, on);
    if (on == m_hideWhenActive)
        return;
    m_hideWhenActive = on;
    Q_EMIT hideWhenActiveChanged();
}

void IslandSettings::setDotDigits(bool on)
{
    QSettings().setValue(dotsKey, on);
    if (on == m_dotDigits)
        return;
    m_dotDigits = on;
    Q_EMIT dotDigitsChanged();
}
