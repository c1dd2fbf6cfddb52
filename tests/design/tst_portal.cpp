#include "Design/DesktopSettings.h"
#include "Design/Motion.h"
#include "Design/Theme.h"
#include "support/Prerequisites.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cstdlib>

// A desktop portal on a private bus: answers the settings the app reads and
// announces changes, as xdg-desktop-portal does.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap values;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &ns, const QString &key)
    {
        return QDBusVariant(values.value(ns + QLatin1Char('/') + key));
    }

Q_SIGNALS:
    void SettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

public:
    void change(const QString &ns, const QString &key, const QVariant &value)
    {
        values.insert(ns + QLatin1Char('/') + key, value);
        Q_EMIT SettingChanged(ns, key, QDBusVariant(value));
    }
};

class TestPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void systemThemeAndMotionFollowThePortal();

private:
    QProcess m_bus;
    FakePortal m_portal;
    bool m_ready = false;
};

void TestPortal::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    // The bus is started before anything in this process touches D-Bus, so
    // the app's session-bus reads go to it and to nothing else.
    REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("dbus-daemon")));
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(m_bus.waitForStarted(5000));
    QVERIFY(m_bus.waitForReadyRead(5000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    // The portal is its own client of the bus, as the real one is.
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("portal"));
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    m_portal.values.insert(QStringLiteral("org.freedesktop.appearance/color-scheme"), uint(1));
    m_portal.values.insert(QStringLiteral("org.gnome.desktop.interface/enable-animations"), true);
    m_ready = true;
}

void TestPortal::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished(2000);
    }
}

void TestPortal::systemThemeAndMotionFollowThePortal()
{
    QVERIFY(m_ready);
    // a light palette, so a dark result can only come from the portal
    QPalette p = QGuiApplication::palette();
    p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(p);

    Theme *theme = Theme::instance();
    theme->setMode(QStringLiteral("system"));
    QTRY_VERIFY(DesktopSettings::instance()->colorScheme().has_value());
    QVERIFY(theme->systemDark());
    QVERIFY(theme->dark());
    QTRY_VERIFY(DesktopSettings::instance()->animationsEnabled().has_value());
    QVERIFY(!Motion::instance()->reduceMotion());

    // The desktop switches to light: every token follows without the app
    // doing anything.
    QSignalSpy dark(theme, &Theme::darkChanged);
    m_portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), uint(2));
    QTRY_VERIFY(!theme->dark());
    QCOMPARE(dark.count(), 1);
    QCOMPARE(theme->panel(), QColor(0xF3, 0xF3, 0xF6));

    // "No preference" falls back to the palette (light here).
    m_portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), uint(0));
    QTRY_COMPARE(DesktopSettings::instance()->colorScheme(), std::optional<int>(0));
    QVERIFY(!theme->dark());

    // Animations turned off on the desktop: reduce motion.
    QSignalSpy reduce(Motion::instance(), &Motion::reduceMotionChanged);
    m_portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    QTRY_VERIFY(Motion::instance()->reduceMotion());
    QCOMPARE(reduce.count(), 1);
    QCOMPARE(Motion::instance()->pick(Motion::instance()->snappy()), Motion::instance()->reduced());

    // Other settings are ignored.
    m_portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 3.0);
    QTest::qWait(50);
    QVERIFY(!theme->dark());
}

QTEST_MAIN(TestPortal)
#include "tst_portal.moc"
