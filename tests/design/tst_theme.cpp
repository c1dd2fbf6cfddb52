/*
 * Checks the colours, the stored appearance mode, the age texts and the window glass level. Theme
 * and WindowGlassSetting keep their choice in QSettings, so a test writes a value, builds the
 * object and reads back what it made of it. The settings are cleared before each run, while the
 * application palette is shared by the tests and has to be put back by the one that changes it.
 * Signal spies confirm that listeners hear about real changes and not about repeated or rejected
 * ones.
 */
#include "Design/Theme.h"
#include "Design/WindowGlassSetting.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void tokens_data();
    void tokens();
    void storedModes_data();
    void storedModes();
    void settingTheModeWritesTheSettingAndRecolours();
    void systemModeFollowsThePalette();
    void age_data();
    void age();
    void brandColoursFollowTheAppearance();
    void glassLevels_data();
    void glassLevels();

private:
    // Not a slot, so Qt Test does not run it as a test.
    static void setPaletteDark(bool dark);
};

// Runs once before the other functions and switches QStandardPaths to its test locations.
void TestTheme::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before each test function and each data row. The "absent" rows and the tests
// that expect a dark start depend on it.
void TestTheme::init()
{
    QSettings().clear();
}

void TestTheme::setPaletteDark(bool dark)
{
    // Starts from the current palette so that just the window colour changes. The two greys lie
    // near opposite ends of the lightness scale, which leaves no doubt which side they fall on.
    QPalette p = QGuiApplication::palette();
    p.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(p);
    // Lets pending events run, so that a palette change still in the queue reaches the Theme
    // before the caller's checks.
    QCoreApplication::processEvents();
}

void TestTheme::tokens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("light");

    // Builds a colour from 0xRRGGBB with the opacity given apart; left out, it is 1. c(0xFFFFFF,
    // 0.07) is white at 7 percent.
    auto c = [](quint32 rgb, double a = 1.0) {
        QColor col(QRgb(0xFF000000 | rgb));
        col.setAlphaF(float(a));
        return col;
    };
    QTest::newRow("panel") << "panel" << c(0x111113) << c(0xF3F3F6);
    QTest::newRow("raised") << "raised" << c(0x18181B) << c(0xFFFFFF);
    QTest::newRow("ink") << "ink" << c(0xFFFFFF) << c(0x000000);
    QTest::newRow("hairline") << "hairline" << c(0xFFFFFF, 0.07) << c(0x000000, 0.09);
    QTest::newRow("hover") << "hover" << c(0xFFFFFF, 0.05) << c(0x000000, 0.045);
    QTest::newRow("selected") << "selected" << c(0xFFFFFF, 0.09) << c(0x000000, 0.075);
    QTest::newRow("well") << "well" << c(0x000000, 0.3) << c(0x000000, 0.05);
    QTest::newRow("text") << "text" << c(0xF4F4F5) << c(0x1C1C1E);
    QTest::newRow("text2") << "text2" << c(0xCDCDD3) << c(0x3A3A40);
    QTest::newRow("text3") << "text3" << c(0xA2A2AA) << c(0x5C5C64);
    QTest::newRow("text4") << "text4" << c(0x82828A) << c(0x84848C);
    QTest::newRow("amber") << "amber" << c(0xF5B544) << c(0xB97800);
    QTest::newRow("blue") << "blue" << c(0x6CB4FF) << c(0x0A66D9);
    QTest::newRow("green") << "green" << c(0x4FD1B5) << c(0x0E8F74);
    QTest::newRow("coral") << "coral" << c(0xE58A6B) << c(0xC8582F);
    QTest::newRow("accent") << "accent" << c(0x0A84FF) << c(0x007AFF);
    QTest::newRow("addText") << "addText" << c(0x7FE3CB) << c(0x0B7A61);
    QTest::newRow("delText") << "delText" << c(0xF7B59A) << c(0xB8430F);
    QTest::newRow("red") << "red" << c(0xFF6B61) << c(0xC9302C);
}

void TestTheme::tokens()
{
    QFETCH(QString, name);
    QFETCH(QColor, dark);
    QFETCH(QColor, light);
    Theme theme;
    const QColor d = theme.tokenFor(name, true);
    const QColor l = theme.tokenFor(name, false);
    // rgb() leaves the opacity out, so it is compared separately below.
    QCOMPARE(d.rgb(), dark.rgb());
    QCOMPARE(l.rgb(), light.rgb());
    // QColor stores opacity in steps of 1/65535, so it is compared within a tolerance. A wrong
    // value such as 0.05 for 0.045 is off by 0.005 and still fails.
    QVERIFY2(qAbs(d.alphaF() - dark.alphaF()) < 1e-4, qPrintable(QString::number(d.alphaF())));
    QVERIFY2(qAbs(l.alphaF() - light.alphaF()) < 1e-4, qPrintable(QString::number(l.alphaF())));

    // The property of the same name gives the value of the appearance in effect.
    theme.setMode(QStringLiteral("light"));
    // Reading through the property system also proves that a property with the token's name
    // exists, which is how QML reaches it. A missing one would give an invalid colour.
    QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), l);
    theme.setMode(QStringLiteral("dark"));
    QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), d);
}

// An invalid QVariant means that nothing is stored. Matching is exact, so "Light" with a capital
// counts as unknown and falls back to dark, as does the number 2.
void TestTheme::storedModes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("mode");
    QTest::newRow("absent") << QVariant() << "dark";
    QTest::newRow("dark") << QVariant("dark") << "dark";
    QTest::newRow("light") << QVariant("light") << "light";
    QTest::newRow("system") << QVariant("system") << "system";
    QTest::newRow("other case") << QVariant("Light") << "dark";
    QTest::newRow("other text") << QVariant("sepia") << "dark";
    QTest::newRow("a number") << QVariant(2) << "dark";
}

void TestTheme::storedModes()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, mode);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("varnel.theme"), stored);
    // Built after the setting is written, because the checks below read the mode without a
    // reload().
    Theme theme;
    QCOMPARE(theme.mode(), mode);
    // In system mode the result depends on the desktop running the test, so it is compared with
    // systemDark() and not with a fixed value.
    QCOMPARE(theme.dark(), mode == QLatin1String("dark") || (mode == QLatin1String("system") && theme.systemDark()));
    // Unknown text gives an empty result here rather than dark, so a caller can tell it from a
    // real choice.
    QCOMPARE(Theme::parseMode(QStringLiteral("sepia")), std::nullopt);
}

void TestTheme::settingTheModeWritesTheSettingAndRecolours()
{
    Theme theme;
    // The spies start after construction and count just the changes made below.
    QSignalSpy dark(&theme, &Theme::darkChanged);
    QSignalSpy mode(&theme, &Theme::modeChanged);
    QVERIFY(theme.dark());

    theme.setMode(QStringLiteral("light"));
    QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), QStringLiteral("light"));
    QCOMPARE(mode.count(), 1);
    QCOMPARE(dark.count(), 1);
    QVERIFY(!theme.dark());
    QCOMPARE(theme.panel(), QColor(0xF3, 0xF3, 0xF6));

    // An unknown choice changes nothing and writes nothing.
    theme.setMode(QStringLiteral("sepia"));
    QCOMPARE(theme.mode(), QStringLiteral("light"));
    QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), QStringLiteral("light"));

    // Another writer changed the setting: reload picks it up.
    QSettings().setValue(QStringLiteral("varnel.theme"), QStringLiteral("dark"));
    theme.reload();
    QVERIFY(theme.dark());
    // Two flips, dark to light and back again. The rejected "sepia" in between added none.
    QCOMPARE(dark.count(), 2);

    // The order is part of the check: dark, light, then system, with the Portuguese labels shown
    // to the user.
    const QVariantList modes = theme.modes();
    QCOMPARE(modes.size(), 3);
    QCOMPARE(modes.at(0).toMap().value("label").toString(), QStringLiteral("Escuro"));
    QCOMPARE(modes.at(1).toMap().value("label").toString(), QStringLiteral("Claro"));
    QCOMPARE(modes.at(2).toMap().value("label").toString(), QStringLiteral("Do sistema"));
}

void TestTheme::systemModeFollowsThePalette()
{
    // No desktop portal runs in the tests, so the palette's lightness decides.
    setPaletteDark(false);
    // The palette is light before the Theme exists, so system mode has a known starting point.
    Theme theme;
    theme.setMode(QStringLiteral("system"));
    QVERIFY(!theme.dark());
    // Created after the switch to system mode, since going from the default dark to a light
    // desktop is a change of its own.
    QSignalSpy dark(&theme, &Theme::darkChanged);

    setPaletteDark(true);
    QVERIFY(theme.systemDark());
    QVERIFY(theme.dark());
    QCOMPARE(dark.count(), 1);
    QCOMPARE(theme.text(), QColor(0xF4, 0xF4, 0xF5));

    // A forced choice ignores the desktop.
    theme.setMode(QStringLiteral("light"));
    // The desktop stays dark while the forced mode is light, so the two disagree and the mode must
    // win.
    setPaletteDark(true);
    QVERIFY(!theme.dark());
    // The palette outlives this Theme, so it is set to light again for the tests that follow.
    setPaletteDark(false);
}

void TestTheme::age_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("future") << qint64(-5000) << "agora";
    QTest::newRow("9.9 s") << qint64(9900) << "agora";
    QTest::newRow("10 s") << qint64(10000) << "10s";
    QTest::newRow("45 s") << qint64(45000) << "45s";
    QTest::newRow("60 s") << qint64(60000) << "1m";
    QTest::newRow("3599 s") << qint64(3599000) << "59m";
    QTest::newRow("3600 s") << qint64(3600000) << "1h";
    QTest::newRow("86399 s") << qint64(86399000) << "23h";
    QTest::newRow("86400 s") << qint64(86400000) << "1d";
    QTest::newRow("ten days") << qint64(864000000) << "10d";
}

void TestTheme::age()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    // A fixed present time keeps the result independent of the clock. Subtracting ms turns an age
    // into a past moment, so -5000 lands five seconds ahead.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T02:36:12Z"), Qt::ISODate);
    QCOMPARE(Theme::instance()->age(now.addMSecs(-ms), now), text);
}

void TestTheme::brandColoursFollowTheAppearance()
{
    Theme theme;
    theme.setMode(QStringLiteral("dark"));
    // Four brands borrow a token and so change with the appearance. The claude colour is a fixed
    // (217, 119, 87), kept here to be compared again after the switch to light.
    QCOMPARE(theme.brandColor(QStringLiteral("codex")), theme.text());
    QCOMPARE(theme.brandColor(QStringLiteral("opencode")), theme.green());
    QCOMPARE(theme.brandColor(QStringLiteral("custom")), theme.amber());
    QCOMPARE(theme.brandColor(QStringLiteral("shell")), theme.text3());
    const QColor claude = theme.brandColor(QStringLiteral("claude"));
    QCOMPARE(claude.red(), 217);
    QCOMPARE(claude.green(), 119);
    QCOMPARE(claude.blue(), 87);
    theme.setMode(QStringLiteral("light"));
    QCOMPARE(theme.brandColor(QStringLiteral("codex")), QColor(0x1C, 0x1C, 0x1E));
    QCOMPARE(theme.brandColor(QStringLiteral("claude")), claude);
}

// Nothing stored and unknown text both give "frosted". Only "glass" and "clear" count as
// see-through.
void TestTheme::glassLevels_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("seeThrough");
    QTest::newRow("absent") << QVariant() << "frosted" << false;
    QTest::newRow("solid") << QVariant("solid") << "solid" << false;
    QTest::newRow("glass") << QVariant("glass") << "glass" << true;
    QTest::newRow("clear") << QVariant("clear") << "clear" << true;
    QTest::newRow("other text") << QVariant("opaque") << "frosted" << false;
}

void TestTheme::glassLevels()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, level);
    QFETCH(bool, seeThrough);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("varnel.window.glass"), stored);
    WindowGlassSetting glass;
    QCOMPARE(glass.level(), level);
    QCOMPARE(glass.seeThrough(), seeThrough);

    QSignalSpy changed(&glass, &WindowGlassSetting::levelChanged);
    glass.setLevel(QStringLiteral("clear"));
    QCOMPARE(QSettings().value(QStringLiteral("varnel.window.glass")).toString(), QStringLiteral("clear"));
    // Setting the level already in force sends no signal, so the "clear" row expects 0 and the
    // others 1.
    QCOMPARE(changed.count(), level == QLatin1String("clear") ? 0 : 1);
    // An unknown level is ignored and the one set before stays.
    glass.setLevel(QStringLiteral("nope"));
    QCOMPARE(glass.level(), QStringLiteral("clear"));
    QCOMPARE(glass.levels().size(), 4);
    QCOMPARE(glass.levels().at(3).toMap().value("label").toString(), QStringLiteral("Transparente"));
}

// The palette calls need a GUI application object, which this main provides.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
