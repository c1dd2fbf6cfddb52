#include "AppServices.h"
#include "Design/Theme.h"
#include "Foundation/Paths.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QGuiApplication>
#include <QPalette>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The app's pieces the appearance choice reaches, wired as the app wires
// them: the store holds the choice, the views' theme is bound to it.
struct Pieces
{
    AppStore store;
    TerminalManager terminals;
    AppServices services{store, terminals};
    TerminalViews views{&terminals};
    Theme theme;

    Pieces() { theme.bindStore(&store); }
};

} // namespace

// The appearance choice has one holder, the store's theme setting: the
// views' colours and the terminals follow it, and the desktop's colour
// scheme under the "system" choice, live and by one rule.
class TestAppearance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{QStringLiteral("/tmp/vap-XXXXXX")};

private Q_SLOTS:
    void initTestCase();
    void init();
    void viewsStoreAndTerminalsShareOneChoice();
    void systemChoiceFollowsTheDesktopEverywhere();
    void unreadableChoiceIsDarkEverywhere_data();
    void unreadableChoiceIsDarkEverywhere();

private:
    static void setDesktopDark(bool dark);
    TerminalItem *startTerminal(TerminalManager &terminals, TerminalViews &views);
};

void TestAppearance::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VARNEL_HOME", m_home.path().toUtf8());
    Paths::ensure();
}

void TestAppearance::init()
{
    QSettings().clear();
    setDesktopDark(false);
}

// No desktop portal runs here: the palette's lightness is the desktop's
// colour scheme.
void TestAppearance::setDesktopDark(bool dark)
{
    QPalette p = QGuiApplication::palette();
    p.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(p);
    QCoreApplication::processEvents();
}

TerminalItem *TestAppearance::startTerminal(TerminalManager &terminals, TerminalViews &views)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    terminals.setApplicationEnvironment(env);
    terminals.setToolFolder(m_home.path());
    terminals.setDataRoot(m_home.path());
    const TerminalTask task{QUuid::createUuid(), m_home.path()};
    terminals.view(task);
    return views.item(task.id);
}

void TestAppearance::viewsStoreAndTerminalsShareOneChoice()
{
    Pieces app;
    TerminalItem *terminal = startTerminal(app.terminals, app.views);
    QVERIFY(terminal);
    QVERIFY(app.theme.dark());
    QVERIFY(terminal->darkPalette());

    // The views' own setter goes through the store: setting, terminals.
    app.theme.setMode(QStringLiteral("light"));
    QCOMPARE(app.store.settings().theme(), AppTheme::light);
    QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), QStringLiteral("light"));
    QVERIFY(!app.theme.dark());
    QVERIFY(!terminal->darkPalette());

    // The store's setter (the "Tema" menu) reaches the views.
    QSignalSpy dark(&app.theme, &Theme::darkChanged);
    QSignalSpy mode(&app.theme, &Theme::modeChanged);
    app.store.settings().setTheme(AppTheme::dark);
    QCOMPARE(app.theme.mode(), QStringLiteral("dark"));
    QVERIFY(app.theme.dark());
    QCOMPARE(dark.count(), 1);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(app.theme.panel(), QColor(0x11, 0x11, 0x13));
    QVERIFY(terminal->darkPalette());

    // Another writer changed the setting: reloading hands it to the store.
    QSettings().setValue(QStringLiteral("varnel.theme"), QStringLiteral("light"));
    app.theme.reload();
    QCOMPARE(app.store.settings().theme(), AppTheme::light);
    QVERIFY(!terminal->darkPalette());
    app.terminals.close(app.terminals.taskIds().value(0));
}

void TestAppearance::systemChoiceFollowsTheDesktopEverywhere()
{
    Pieces app;
    TerminalItem *terminal = startTerminal(app.terminals, app.views);
    QVERIFY(terminal);

    app.store.settings().setTheme(AppTheme::system);
    QVERIFY(!app.theme.dark());
    QVERIFY(!terminal->darkPalette());

    setDesktopDark(true);
    QVERIFY(app.theme.dark());
    QVERIFY(terminal->darkPalette());

    setDesktopDark(false);
    QVERIFY(!app.theme.dark());
    QVERIFY(!terminal->darkPalette());

    // A forced choice ignores the desktop, in the terminals too.
    app.store.settings().setTheme(AppTheme::dark);
    setDesktopDark(false);
    QVERIFY(app.theme.dark());
    QVERIFY(terminal->darkPalette());
    app.terminals.close(app.terminals.taskIds().value(0));
}

void TestAppearance::unreadableChoiceIsDarkEverywhere_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("absent") << QVariant();
    QTest::newRow("another text") << QVariant(QStringLiteral("sepia"));
    QTest::newRow("another case") << QVariant(QStringLiteral("Light"));
    QTest::newRow("blank around") << QVariant(QStringLiteral(" light"));
    QTest::newRow("a number") << QVariant(2);
}

void TestAppearance::unreadableChoiceIsDarkEverywhere()
{
    QFETCH(QVariant, stored);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("varnel.theme"), stored);
    AppStore store;
    TerminalManager terminals;
    Theme alone; // a view shown without a store reads the setting itself
    QCOMPARE(store.settings().theme(), AppTheme::dark);
    QVERIFY(alone.dark());
    QCOMPARE(alone.mode(), QStringLiteral("dark"));
    QVERIFY(terminals.darkScheme());
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
