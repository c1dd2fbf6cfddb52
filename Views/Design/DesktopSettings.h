#pragma once

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// The desktop's appearance settings that Qt 6.4 has no API for: the colour
// scheme (freedesktop portal, org.freedesktop.appearance color-scheme) and
// whether animations are enabled (GNOME org.gnome.desktop.interface
// enable-animations, through the portal or else a bounded gsettings run).
// Every read is asynchronous; the GUI thread never waits on the bus or a
// child process. One shared instance.
class DesktopSettings : public QObject
{
    Q_OBJECT
public:
    static DesktopSettings *instance();
    ~DesktopSettings() override;

    // 1 dark, 2 light, 0 no preference; empty while unknown or unavailable.
    std::optional<int> colorScheme() const { return m_colorScheme; }
    // Empty while unknown; the default then is animations on.
    std::optional<bool> animationsEnabled() const { return m_animations; }

Q_SIGNALS:
    void colorSchemeChanged();
    void animationsEnabledChanged();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    explicit DesktopSettings(QObject *parent = nullptr);
    void readPortal(const QString &ns, const QString &key, bool oldInterface);
    void applyValue(const QString &ns, const QString &key, const QVariant &value);
    void readAnimationsFromGsettings();
    void setColorScheme(std::optional<int> v);
    void setAnimations(std::optional<bool> v);

    std::optional<int> m_colorScheme;
    std::optional<bool> m_animations;
};
