// The twenty user settings: their keys, typed fallbacks, clamping of
// values read from disk, the write and the one signal of every change, and
// the effects the store runs on a change.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

using namespace StoreTest;

// Checks AppSettings from three sides: what it makes of values already stored, what a change
// writes and signals, and what the store does in response. The two table-driven cases name a
// setting by its property, so they go through the same text, number and list forms that QML uses.
// The cases share the process-wide QSettings storage, which init resets; a case that needs stored
// values writes them before it builds its reader. Two helpers at the end read the settings file as
// text and set a value in its QML form.
class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void defaultsWithNothingStoredAndNothingWritten()
    {
        AppStore store;
        QCOMPARE(store.settings().autoSwitchAccounts(), true);
        QCOMPARE(store.settings().theme(), AppTheme::dark);
        QCOMPARE(store.settings().terminalFontSize(), 12.0);
        QCOMPARE(store.settings().sidebarCollapsed(), false);
        QVERIFY(store.settings().collapsedProjects().isEmpty());
        QCOMPARE(store.settings().sidebarGrouping(), SidebarGrouping::project);
        QVERIFY(store.settings().collapsedStateGroups().isEmpty());
        QCOMPARE(store.settings().autoArchiveClosedPRs(), true);
        QCOMPARE(store.settings().sounds(), false);
        QCOMPARE(store.settings().wallpaperSource(), WallpaperSource::mac);
        QCOMPARE(store.settings().wallpaperFilter(), WallpaperFilter::fluted);
        QCOMPARE(store.settings().wallpaperDim(), 0.35);
        QCOMPARE(store.settings().livingBackground(), true);
        QCOMPARE(store.settings().teamActsAlone(), true);
        QCOMPARE(store.settings().autoWake(), true);
        QCOMPARE(store.settings().aiTitles(), true);
        QCOMPARE(store.settings().windowGlass(), WindowGlassLevel::frosted);
        QCOMPARE(store.settings().islandHideWhenActive(), false);
        QCOMPARE(store.settings().islandDotDigits(), true);
        QCOMPARE(store.settings().menuBarShown(), true);
        QCOMPARE(store.navigation().tab(), PanelTab::agent);
        QCOMPARE(store.navigation().appActive(), true);
        // Building the store and reading its settings must leave the storage empty: a fallback is
        // answered, never saved as if the user had chosen it.
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    // A row gives the stored value and what the property must then read. Usable values are kept,
    // numbers out of range go to the nearest bound, and the rest gives the default. Names of
    // choices match by exact case: "Light" is not a theme and gives "dark".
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
        // Out of range is not the same as unusable: 0 is raised to the lower bound 10 and 400
        // lowered to 18, while the text "grande" above gives the default 12.
        QTest::newRow("font too small") << "varnel.terminal.font" << QVariant(0.0) << "terminalFontSize" << QVariant(10.0);
        QTest::newRow("font too big") << "varnel.terminal.font" << QVariant(400.0) << "terminalFontSize" << QVariant(18.0);
        // Qt parses the text "nan" as a number, so a successful conversion isn't enough; the value
        // must also be finite. The result is the default 12, not a bound.
        QTest::newRow("font nan") << "varnel.terminal.font" << QVariant("nan") << "terminalFontSize" << QVariant(12.0);
        // The dim ranges from 0 to 0.8, so -1 becomes 0 and 3 becomes 0.8.
        QTest::newRow("dim negative") << "varnel.wallpaper.dim" << QVariant(-1.0) << "wallpaperDim" << QVariant(0.0);
        QTest::newRow("dim too strong") << "varnel.wallpaper.dim" << QVariant(3.0) << "wallpaperDim" << QVariant(0.8);
        QTest::newRow("dim kept") << "varnel.wallpaper.dim" << QVariant(0.5) << "wallpaperDim" << QVariant(0.5);
        QTest::newRow("team alone text") << "varnel.team.alone" << QVariant("sim") << "teamActsAlone" << QVariant(true);
        QTest::newRow("team alone off") << "varnel.team.alone" << QVariant(false) << "teamActsAlone" << QVariant(false);
        QTest::newRow("sounds on") << "varnel.sounds" << QVariant(true) << "sounds" << QVariant(true);
        // A number is not taken for a switch: 1 leaves sounds at its default, off, just as 0 in
        // the menubar row leaves that one on.
        QTest::newRow("sounds number") << "varnel.sounds" << QVariant(1) << "sounds" << QVariant(false);
        QTest::newRow("grouping state") << "varnel.sidebar.grouping" << QVariant("state") << "sidebarGrouping" << QVariant("state");
        QTest::newRow("grouping unknown") << "varnel.sidebar.grouping" << QVariant("States") << "sidebarGrouping" << QVariant("project");
        QTest::newRow("source off") << "varnel.wallpaper.source" << QVariant("off") << "wallpaperSource" << QVariant("off");
        QTest::newRow("filter halftone") << "varnel.wallpaper.filter" << QVariant("halftone") << "wallpaperFilter" << QVariant("halftone");
        QTest::newRow("filter unknown") << "varnel.wallpaper.filter" << QVariant("blur") << "wallpaperFilter" << QVariant("fluted");
        QTest::newRow("pr autoarchive off") << "varnel.pr.autoarchive" << QVariant(false) << "autoArchiveClosedPRs" << QVariant(false);
        QTest::newRow("ai titles text") << "varnel.ai.titles" << QVariant("no") << "aiTitles" << QVariant(true);
        // Infinity would clamp to the upper bound 18 if the range were applied first; expecting 12
        // fixes the order as the finite check before the range.
        QTest::newRow("font infinite") << "varnel.terminal.font" << QVariant("inf") << "terminalFontSize" << QVariant(12.0);
        QTest::newRow("font fraction") << "varnel.terminal.font" << QVariant(12.5) << "terminalFontSize" << QVariant(12.5);
        QTest::newRow("dim nan") << "varnel.wallpaper.dim" << QVariant("nan") << "wallpaperDim" << QVariant(0.35);
        QTest::newRow("dim infinite") << "varnel.wallpaper.dim" << QVariant("-inf") << "wallpaperDim" << QVariant(0.35);
        QTest::newRow("glass clear") << "varnel.window.glass" << QVariant("clear") << "windowGlass" << QVariant("clear");
        QTest::newRow("glass unknown") << "varnel.window.glass" << QVariant("Glass") << "windowGlass" << QVariant("frosted");
        QTest::newRow("glass empty") << "varnel.window.glass" << QVariant("") << "windowGlass" << QVariant("frosted");
        QTest::newRow("island hide on") << "varnel.island.hideWhenActive" << QVariant(true) << "islandHideWhenActive" << QVariant(true);
        // A plain conversion to bool would make true of the text "yes". The default here is false,
        // so this row shows that such text is rejected and not converted.
        QTest::newRow("island hide text") << "varnel.island.hideWhenActive" << QVariant("yes") << "islandHideWhenActive" << QVariant(false);
        QTest::newRow("dot digits off") << "varnel.island.dotDigits" << QVariant(false) << "islandDotDigits" << QVariant(false);
        QTest::newRow("menubar off") << "varnel.menubar" << QVariant(false) << "menuBarShown" << QVariant(false);
        QTest::newRow("menubar number") << "varnel.menubar" << QVariant(0) << "menuBarShown" << QVariant(true);
    }

    // A size or a dim that is not a finite number never reaches the
    // setting; one out of range is brought inside it.
    void nonFiniteAndOutOfRangeWritesAreRefused()
    {
        // No store is involved: refusing and clamping must happen in the setters themselves.
        AppSettings settings;
        QSignalSpy font(&settings, &AppSettings::terminalFontSizeChanged);
        QSignalSpy dim(&settings, &AppSettings::wallpaperDimChanged);
        // NaN is unequal even to itself, so a setter that only compared old and new would take it
        // for a change, then write and signal it.
        settings.setTerminalFontSize(std::numeric_limits<double>::quiet_NaN());
        settings.setTerminalFontSize(std::numeric_limits<double>::infinity());
        settings.setWallpaperDim(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(font.count(), 0);
        QCOMPARE(dim.count(), 0);
        QVERIFY(!QSettings().contains(QStringLiteral("varnel.terminal.font")));
        // Finite values are clamped and not refused: 40 becomes 18, and the 2 below becomes 0.8.
        settings.setTerminalFontSize(40);
        QCOMPARE(settings.terminalFontSize(), 18.0);
        settings.setWallpaperDim(2);
        QCOMPARE(settings.wallpaperDim(), 0.8);
    }

    void storedValuesAndTheirFallbacks()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        {
            // The inner scope and the sync finish the write before the store is built, so the
            // value is there when its settings are first read.
            QSettings settings;
            settings.setValue(key, stored);
            settings.sync();
        }
        AppStore store;
        // Read through the property, a choice comes back as its text, so one comparison serves
        // texts, numbers and switches.
        QCOMPARE(store.settings().property(field.toUtf8().constData()), expected);
    }

    void collapsedProjectsSkipsBadTextsAndWritesSortedUpperCase()
    {
        const QUuid a = QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
        const QUuid b = QUuid::fromString(QStringLiteral("FFFFFFFF-0000-4000-8000-000000000002"));
        {
            QSettings settings;
            // Four texts give two ids: b in lower case, one that is no id, and a twice in
            // different case. The bad text must be dropped and must not enter the set as a null
            // id.
            settings.setValue(QStringLiteral("varnel.projects.collapsed"),
                              QStringList{b.toString(QUuid::WithoutBraces), QStringLiteral("nope"),
                                          a.toString(QUuid::WithoutBraces),
                                          a.toString(QUuid::WithoutBraces).toUpper()});
        }
        AppStore store;
        QCOMPARE(store.settings().collapsedProjects(), (QSet<QUuid>{a, b}));

        QSignalSpy spy(&store.settings(), &AppSettings::collapsedProjectsChanged);
        // Toggling twice takes the id out and puts it back. The set ends as it began, but two
        // signals were sent and the list was rewritten, now without the bad text and the
        // duplicate, in upper case and sorted.
        store.toggleProject(a);
        store.toggleProject(a);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store.settings().collapsedProjects(), (QSet<QUuid>{a, b}));
        QCOMPARE(QSettings().value(QStringLiteral("varnel.projects.collapsed")).toStringList(),
                 (QStringList{QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001"),
                              QStringLiteral("FFFFFFFF-0000-4000-8000-000000000002")}));
    }

    void changesWriteAndTakeEffect()
    {
        AppStore store;
        Recorder rec;
        rec.install(store);
        FakeTerminals terminals;
        // The terminals log into the recorder's list, so one list shows the order of the effects
        // and what had happened by the time the signal came.
        terminals.log = &rec.calls;
        AppSettings &settings = store.settings();
        QSignalSpy themeSpy(&settings, &AppSettings::themeChanged);

        // The same value: nothing written, nothing re-styled, nobody told.
        settings.setTheme(AppTheme::dark);
        QCOMPARE(themeSpy.count(), 0);
        QVERIFY(!QSettings().contains(QStringLiteral("varnel.theme")));
        QVERIFY(rec.calls.isEmpty());

        // A change: the key first (the terminals re-read it as they
        // restyle), then the restyling, then everyone else.
        QStringList seenByObserver;
        QString keyWhenTold;
        // This runs inside setTheme, on the same thread, and captures what an observer finds at
        // that moment. "appearance" in the list and "light" under the key show that both the write
        // and the restyling came before the signal.
        connect(&settings, &AppSettings::themeChanged, this, [&] {
            seenByObserver = rec.calls;
            keyWhenTold = QSettings().value(QStringLiteral("varnel.theme")).toString();
        });
        settings.setTheme(AppTheme::light);
        QCOMPARE(themeSpy.count(), 1);
        QCOMPARE(rec.calls, QStringList{QStringLiteral("appearance")});
        QCOMPARE(seenByObserver, QStringList{QStringLiteral("appearance")});
        QCOMPARE(keyWhenTold, QStringLiteral("light"));

        settings.setTerminalFontSize(14);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.terminal.font")).toDouble(), 14.0);
        // The list still holds "appearance" from the theme change, so this looks for the entry
        // instead of comparing the whole list.
        QVERIFY(rec.calls.contains(QStringLiteral("font 14")));

        rec.calls.clear();
        settings.setWallpaperSource(WallpaperSource::off);
        settings.setWallpaperFilter(WallpaperFilter::original);
        settings.setWallpaperFilter(WallpaperFilter::original);
        // Three calls but two entries: setting the same filter again must not redo the wallpaper.
        QCOMPARE(rec.calls, (QStringList{QStringLiteral("wallpaper"), QStringLiteral("wallpaper")}));

        settings.setSounds(true);
        settings.setSidebarGrouping(SidebarGrouping::state);
        settings.setCollapsedStateGroups({QStringLiteral("running"), QStringLiteral("idle")});

        // A new store reads back what was written.
        AppStore again;
        // The first store is still alive, so these values must have been written at each change
        // and not when a store ends.
        QCOMPARE(again.settings().terminalFontSize(), 14.0);
        QCOMPARE(again.settings().theme(), AppTheme::light);
        QCOMPARE(again.settings().wallpaperSource(), WallpaperSource::off);
        QCOMPARE(again.settings().wallpaperFilter(), WallpaperFilter::original);
        QCOMPARE(again.settings().sounds(), true);
        QCOMPARE(again.settings().sidebarGrouping(), SidebarGrouping::state);
        QCOMPARE(again.settings().collapsedStateGroups(),
                 (QSet<QString>{QStringLiteral("idle"), QStringLiteral("running")}));
    }

    void writesFromQmlAreCheckedAndSaved()
    {
        AppStore store;
        AppSettings &settings = store.settings();
        QVERIFY(settings.setProperty("theme", QStringLiteral("light")));
        QCOMPARE(settings.theme(), AppTheme::light);
        // The result of setProperty isn't checked: it tells whether the property took a value of
        // that type, not whether the setter accepted the text. The theme staying light is the
        // proof.
        settings.setProperty("theme", QStringLiteral("Light")); // not a theme: ignored
        QCOMPARE(settings.theme(), AppTheme::light);
        settings.setProperty("sounds", true);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.sounds")).toBool(), true);
    }

    // The changed value must differ from the default and lie within the setting's range, such as
    // 13.5 for a font between 10 and 18, or the setter would skip or clamp it. Lists stand in the
    // order in which the property and the file give them, because both are compared exactly.
    void eachKeyRoundTripsThroughTheFileWithOneSignal_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("changed");    // as QML reads it
        QTest::addColumn<QStringList>("stored"); // the text in the settings file

        const QString id1 = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
        const QString id2 = QStringLiteral("FFFFFFFF-0000-4000-8000-000000000002");
        QTest::newRow("auto switch") << "autoSwitchAccounts" << "varnel.accounts.autoswitch" << QVariant(false) << QStringList{"false"};
        QTest::newRow("theme") << "theme" << "varnel.theme" << QVariant("system") << QStringList{"system"};
        QTest::newRow("font") << "terminalFontSize" << "varnel.terminal.font" << QVariant(13.5) << QStringList{"13.5"};
        QTest::newRow("sidebar") << "sidebarCollapsed" << "varnel.sidebar.collapsed" << QVariant(true) << QStringList{"true"};
        QTest::newRow("projects") << "collapsedProjects" << "varnel.projects.collapsed" << QVariant(QStringList{id1, id2}) << QStringList{id1, id2};
        QTest::newRow("grouping") << "sidebarGrouping" << "varnel.sidebar.grouping" << QVariant("state") << QStringList{"state"};
        QTest::newRow("states") << "collapsedStateGroups" << "varnel.sidebar.collapsedStates" << QVariant(QStringList{"idle", "review"}) << QStringList{"idle", "review"};
        QTest::newRow("pr archive") << "autoArchiveClosedPRs" << "varnel.pr.autoarchive" << QVariant(false) << QStringList{"false"};
        QTest::newRow("sounds") << "sounds" << "varnel.sounds" << QVariant(true) << QStringList{"true"};
        QTest::newRow("source") << "wallpaperSource" << "varnel.wallpaper.source" << QVariant("custom") << QStringList{"custom"};
        QTest::newRow("filter") << "wallpaperFilter" << "varnel.wallpaper.filter" << QVariant("frosted") << QStringList{"frosted"};
        QTest::newRow("dim") << "wallpaperDim" << "varnel.wallpaper.dim" << QVariant(0.5) << QStringList{"0.5"};
        QTest::newRow("living") << "livingBackground" << "varnel.wallpaper.living" << QVariant(false) << QStringList{"false"};
        QTest::newRow("team alone") << "teamActsAlone" << "varnel.team.alone" << QVariant(false) << QStringList{"false"};
        QTest::newRow("wake") << "autoWake" << "varnel.maestro.autowake" << QVariant(false) << QStringList{"false"};
        QTest::newRow("ai titles") << "aiTitles" << "varnel.ai.titles" << QVariant(false) << QStringList{"false"};
        QTest::newRow("glass") << "windowGlass" << "varnel.window.glass" << QVariant("solid") << QStringList{"solid"};
        QTest::newRow("island hide") << "islandHideWhenActive" << "varnel.island.hideWhenActive" << QVariant(true) << QStringList{"true"};
        QTest::newRow("dot digits") << "islandDotDigits" << "varnel.island.dotDigits" << QVariant(false) << QStringList{"false"};
        QTest::newRow("menubar") << "menuBarShown" << "varnel.menubar" << QVariant(false) << QStringList{"false"};
    }

    // Follows one setting from its default to a new value and back. For the theme row that is
    // dark, system, system again, dark, with its signal count going 0, 1, 1, 2 while the other
    // nineteen stay at 0.
    void eachKeyRoundTripsThroughTheFileWithOneSignal()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QVariant, changed);
        QFETCH(QStringList, stored);

        AppSettings settings;
        const QByteArray name = field.toUtf8();
        // A misspelt property name gives an invalid variant, so this catches a wrong row before
        // the later checks can mislead.
        const QVariant initial = settings.property(name.constData());
        QVERIFY(initial.isValid());
        QVERIFY(initial != changed);

        // Every setting's signal, so a change is seen to tell its own only.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        int own = -1;
        const QMetaObject *meta = settings.metaObject();
        // Starting at the offset leaves out what QObject itself declares, such as objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY(property.hasNotifySignal());
            // The index is taken before the spy is added, so it is the position that this
            // property's spy is about to get.
            if (QLatin1String(property.name()) == field)
                own = int(spies.size());
            spies.push_back(std::make_unique<QSignalSpy>(&settings, property.notifySignal()));
        }
        // The expected lists below have a fixed length of 20, so adding or removing a property
        // means changing the number here and there, and the rows as well.
        QCOMPARE(spies.size(), size_t(20));
        QVERIFY(own >= 0);
        const auto counts = [&] {
            QList<int> out;
            for (const auto &spy : spies)
                out.append(int(spy->count()));
            return out;
        };
        QList<int> once(20, 0);
        once[own] = 1;

        // Setting the default again is no change: no signal, and the key stays out of the storage.
        assign(settings, field, initial);
        QCOMPARE(counts(), QList<int>(20, 0));
        QVERIFY(!QSettings().contains(key));

        assign(settings, field, changed);
        QCOMPARE(settings.property(name.constData()), changed);
        QCOMPARE(counts(), once);
        assign(settings, field, changed);
        QCOMPARE(counts(), once);

        // The settings file itself, read as text.
        QSettings().sync();
        const QString path = QSettings().fileName();
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(storedText(path, key), stored);

        // A new reader sees what was written.
        AppSettings again;
        QCOMPARE(again.property(name.constData()), changed);

        // Going back to the default is a change like the first one, so the setting's own count
        // rises to 2 and a new reader finds the default again.
        assign(settings, field, initial);
        once[own] = 2;
        QCOMPARE(counts(), once);
        QCOMPARE(AppSettings().property(name.constData()), initial);
    }

private:
    // The value of `key` as the settings file holds it, its list items
    // apart; empty when the file has no such line.
    static QStringList storedText(const QString &path, const QString &key)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        // The equals sign belongs to the prefix, so that a key doesn't match a longer one:
        // "varnel.sidebar.collapsed" would otherwise also find the line of
        // "varnel.sidebar.collapsedStates".
        const QString prefix = key + QLatin1Char('=');
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // The file joins list items with a comma and a blank, so "idle, review" gives two
            // texts, while a single value gives a list of one.
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).split(QStringLiteral(", "));
        }
        // No row expects an empty list, so a key that is not in the file fails the comparison.
        return {};
    }

    // Sets a setting in its QML form; the two sets, which QML only reads,
    // through their setters.
    static void assign(AppSettings &settings, const QString &field, const QVariant &value)
    {
        if (field == QLatin1String("collapsedProjects")) {
            QSet<QUuid> ids;
            for (const QString &text : value.toStringList())
                ids.insert(QUuid::fromString(text));
            settings.setCollapsedProjects(ids);
        } else if (field == QLatin1String("collapsedStateGroups")) {
            const QStringList texts = value.toStringList();
            settings.setCollapsedStateGroups(QSet<QString>(texts.begin(), texts.end()));
        } else {
            // A failed check returns from this helper alone: the case is marked as failed, but the
            // caller goes on to its next line.
            QVERIFY(settings.setProperty(field.toUtf8().constData(), value));
        }
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
