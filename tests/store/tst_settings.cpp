// The sixteen user settings: their keys, typed fallbacks, clamping of
// values read from disk, and the writes and effects of every assignment.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void defaultsWithNothingStoredAndNothingWritten()
    {
        AppStore store;
        QCOMPARE(store.autoSwitchAccounts(), true);
        QCOMPARE(store.theme(), AppTheme::dark);
        QCOMPARE(store.terminalFontSize(), 12.0);
        QCOMPARE(store.sidebarCollapsed(), false);
        QVERIFY(store.collapsedProjects().isEmpty());
        QCOMPARE(store.sidebarGrouping(), SidebarGrouping::project);
        QVERIFY(store.collapsedStateGroups().isEmpty());
        QCOMPARE(store.autoArchiveClosedPRs(), true);
        QCOMPARE(store.sounds(), false);
        QCOMPARE(store.wallpaperSource(), WallpaperSource::mac);
        QCOMPARE(store.wallpaperFilter(), WallpaperFilter::fluted);
        QCOMPARE(store.wallpaperDim(), 0.35);
        QCOMPARE(store.livingBackground(), true);
        QCOMPARE(store.teamActsAlone(), true);
        QCOMPARE(store.autoWake(), true);
        QCOMPARE(store.aiTitles(), true);
        QCOMPARE(store.navigation().tab(), PanelTab::agent);
        QCOMPARE(store.navigation().appActive(), true);
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void storedValuesAndTheirFallbacks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("theme light") << "varnel.theme" << QVariant("light") << "theme" << QVariant("light");
        QTest::newRow("theme capitalised") << "varnel.theme" << QVariant("Light") << "theme" << QVariant("dark");
        QTest::newRow("theme system") << "varnel.theme" << QVariant("system") << "theme" << QVariant("system");
        QTest::newRow("font number") << "varnel.terminal.font" << QVariant(14.0) << "terminalFontSize" << QVariant(14.0);
        QTest::newRow("font text") << "varnel.terminal.font" << QVariant("grande") << "terminalFontSize" << QVariant(12.0);
        QTest::newRow("font too small") << "varnel.terminal.font" << QVariant(0.0) << "terminalFontSize" << QVariant(10.0);
        QTest::newRow("font too big") << "varnel.terminal.font" << QVariant(400.0) << "terminalFontSize" << QVariant(18.0);
        QTest::newRow("font nan") << "varnel.terminal.font" << QVariant("nan") << "terminalFontSize" << QVariant(12.0);
        QTest::newRow("dim negative") << "varnel.wallpaper.dim" << QVariant(-1.0) << "wallpaperDim" << QVariant(0.0);
        QTest::newRow("dim too strong") << "varnel.wallpaper.dim" << QVariant(3.0) << "wallpaperDim" << QVariant(0.8);
        QTest::newRow("dim kept") << "varnel.wallpaper.dim" << QVariant(0.5) << "wallpaperDim" << QVariant(0.5);
        QTest::newRow("team alone text") << "varnel.team.alone" << QVariant("sim") << "teamActsAlone" << QVariant(true);
        QTest::newRow("team alone off") << "varnel.team.alone" << QVariant(false) << "teamActsAlone" << QVariant(false);
        QTest::newRow("sounds on") << "varnel.sounds" << QVariant(true) << "sounds" << QVariant(true);
        QTest::newRow("sounds number") << "varnel.sounds" << QVariant(1) << "sounds" << QVariant(false);
        QTest::newRow("grouping state") << "varnel.sidebar.grouping" << QVariant("state") << "sidebarGrouping" << QVariant("state");
        QTest::newRow("grouping unknown") << "varnel.sidebar.grouping" << QVariant("States") << "sidebarGrouping" << QVariant("project");
        QTest::newRow("source off") << "varnel.wallpaper.source" << QVariant("off") << "wallpaperSource" << QVariant("off");
        QTest::newRow("filter halftone") << "varnel.wallpaper.filter" << QVariant("halftone") << "wallpaperFilter" << QVariant("halftone");
        QTest::newRow("filter unknown") << "varnel.wallpaper.filter" << QVariant("blur") << "wallpaperFilter" << QVariant("fluted");
        QTest::newRow("pr autoarchive off") << "varnel.pr.autoarchive" << QVariant(false) << "autoArchiveClosedPRs" << QVariant(false);
        QTest::newRow("ai titles text") << "varnel.ai.titles" << QVariant("no") << "aiTitles" << QVariant(true);
    }

    void storedValuesAndTheirFallbacks()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        {
            QSettings settings;
            settings.setValue(key, stored);
            settings.sync();
        }
        AppStore store;
        QCOMPARE(store.property(field.toUtf8().constData()), expected);
    }

    void collapsedProjectsSkipsBadTextsAndWritesSortedUpperCase()
    {
        const QUuid a = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
        const QUuid b = QUuid::fromString(QStringLiteral("FFFFFFFF-0000-4000-8000-000000000002"));
        {
            QSettings settings;
            settings.setValue(QStringLiteral("varnel.projects.collapsed"),
                              QStringList{b.toString(QUuid::WithoutBraces), QStringLiteral("nope"),
                                          a.toString(QUuid::WithoutBraces),
                                          a.toString(QUuid::WithoutBraces).toUpper()});
        }
        AppStore store;
        QCOMPARE(store.collapsedProjects(), (QSet<QUuid>{a, b}));

        QSignalSpy spy(&store, &AppStore::collapsedProjectsChanged);
        store.toggleProject(a);
        store.toggleProject(a);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store.collapsedProjects(), (QSet<QUuid>{a, b}));
        QCOMPARE(QSettings().value(QStringLiteral("varnel.projects.collapsed")).toStringList(),
                 (QStringList{QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001"),
                              QStringLiteral("FFFFFFFF-0000-4000-8000-000000000002")}));
    }

    void assignmentsWriteAndTakeEffect()
    {
        AppStore store;
        Recorder rec;
        rec.install(store);
        FakeTerminals terminals;
        terminals.log = &rec.calls;
        QSignalSpy themeSpy(&store, &AppStore::themeChanged);

        // The same value: written and re-styled again, but nobody is told.
        store.setTheme(AppTheme::dark);
        QCOMPARE(themeSpy.count(), 0);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(rec.calls, QStringList{QStringLiteral("appearance")});

        store.setTerminalFontSize(14);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.terminal.font")).toDouble(), 14.0);
        QVERIFY(rec.calls.contains(QStringLiteral("font 14")));

        rec.calls.clear();
        store.setWallpaperSource(WallpaperSource::off);
        store.setWallpaperFilter(WallpaperFilter::original);
        QCOMPARE(rec.calls, (QStringList{QStringLiteral("wallpaper"), QStringLiteral("wallpaper")}));

        store.setSounds(true);
        store.setSidebarGrouping(SidebarGrouping::state);
        store.editCollapsedStateGroups([](QSet<QString> &s) {
            s.insert(QStringLiteral("running"));
            s.insert(QStringLiteral("idle"));
        });

        // A new store reads back what was written.
        AppStore again;
        QCOMPARE(again.terminalFontSize(), 14.0);
        QCOMPARE(again.wallpaperSource(), WallpaperSource::off);
        QCOMPARE(again.wallpaperFilter(), WallpaperFilter::original);
        QCOMPARE(again.sounds(), true);
        QCOMPARE(again.sidebarGrouping(), SidebarGrouping::state);
        QCOMPARE(again.collapsedStateGroups(),
                 (QSet<QString>{QStringLiteral("idle"), QStringLiteral("running")}));
    }

    void writesFromQmlAreCheckedAndSaved()
    {
        AppStore store;
        QVERIFY(store.setProperty("theme", QStringLiteral("light")));
        QCOMPARE(store.theme(), AppTheme::light);
        store.setProperty("theme", QStringLiteral("Light")); // not a theme: ignored
        QCOMPARE(store.theme(), AppTheme::light);
        store.setProperty("sounds", true);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.sounds")).toBool(), true);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
