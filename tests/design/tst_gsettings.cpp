#include "Design/DesktopSettings.h"
#include "Design/Motion.h"
#include "support/Prerequisites.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Without a desktop portal the animation setting is read by running
// gsettings (bounded, never on the GUI thread's time); here a stand-in
// gsettings first on PATH answers that animations are off.
class TestGsettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void animationsOffMeansReduceMotion();

private:
    QProcess m_bus;
    QTemporaryDir m_bin;
};

void TestGsettings::initTestCase()
{
    QVERIFY(m_bin.isValid());
    const QString script = m_bin.filePath(QStringLiteral("gsettings"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "[ \"$1 $2 $3\" = \"get org.gnome.desktop.interface enable-animations\" ] || exit 1\n"
            "echo false\n");
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));

    // A private bus with no portal on it.
    REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("dbus-daemon")));
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(m_bus.waitForStarted(5000));
    QVERIFY(m_bus.waitForReadyRead(5000));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
}

void TestGsettings::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished(2000);
    }
}

void TestGsettings::animationsOffMeansReduceMotion()
{
    QVERIFY(!Motion::instance()->reduceMotion()); // animations on until told otherwise
    QTRY_VERIFY(DesktopSettings::instance()->animationsEnabled().has_value());
    QCOMPARE(*DesktopSettings::instance()->animationsEnabled(), false);
    QVERIFY(Motion::instance()->reduceMotion());
    QVERIFY(!DesktopSettings::instance()->colorScheme().has_value()); // no portal: the palette decides
}

QTEST_MAIN(TestGsettings)
#include "tst_gsettings.moc"
