// The appearance popover offscreen over a fixture store: what it shows
// with nothing stored, every control writing its setting at once (and
// the conditional rows following the source), the own-picture chip's rule,
// "aplicando…" while a picture is processed, and pictures of it in the
// dark and the light appearance with each option changed.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Wallpaper/WallpaperLoader.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

// Drives the popover with real clicks in an offscreen window and compares three places: the
// properties of the QML items, the settings object of the store and the keys in QSettings. init()
// builds a store and a wallpaper loader for each test row and shares both globally; the QML text
// in open() names neither, so they have to be shared before it loads. Items are found by
// objectName, or by walking the item tree where a name is not enough. Effects that arrive with a
// later event loop pass are awaited with waitUntil(), and render() comes after the state it
// pictures has been checked.
class AppearanceTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependency: the loader holds a reference to the store, and the screen
    // shows both. Members are destroyed in reverse, so the window goes first and the store last,
    // also without cleanup().
    std::unique_ptr<AppStore> store;
    std::unique_ptr<WallpaperLoader> loader;
    std::unique_ptr<ScreenTest> screen;

    static QString wallpaperFolder() { return QDir(home()).filePath(u"wallpaper"_s); }

    // Returns false when the QML does not load or no frame comes. Callers wrap it in QVERIFY, so a
    // failure ends the test before any control is looked up. State that must be there at first
    // display, such as a stored font size, is set before this call.
    bool open()
    {
        screen = std::make_unique<ScreenTest>();
        if (!screen->loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.raised
                AppearancePopover { objectName: "popover"; x: 14; y: 14 }
            })", {430, 980}))
            return false;
        QObject *look = screen->item(u"popover"_s)->property("look").value<QObject *>();
        // The tests answer importRequested() themselves through importFile(), so no file dialog
        // may open and wait for a user.
        look->setProperty("opensChooser", false);
        return screen->nextFrame();
    }

    // The popover's model as a plain QObject: this test includes no header for it, so callers
    // reach its signal and method by name, with SIGNAL() and invokeMethod(). Works after open()
    // has succeeded.
    QObject *look() { return screen->item(u"popover"_s)->property("look").value<QObject *>(); }

    // The segment of this value in a GlassSegments control.
    QQuickItem *segment(const QString &control, const QString &value)
    {
        // An item without modelData gives an invalid QVariant, whose map is empty and whose
        // "value" is an empty string. Such items never match as long as the wanted value is not
        // empty. With no match the result is null, which the caller checks before clicking.
        for (QQuickItem *item : ItemTree::descendants(screen->item(control))) {
            if (item->property("modelData").toMap().value(u"value"_s).toString() == value)
                return item;
        }
        return nullptr;
    }

    // isVisible() is the effective state: an item inside a hidden row counts as hidden although
    // its own flag is set. A name that is not in the tree also gives false, so a row that was
    // removed and a row that was hidden look the same here. The first item with the name decides.
    bool shown(const QString &name)
    {
        for (QQuickItem *item : ItemTree::descendants(screen->window()->contentItem())) {
            if (item->objectName() == name)
                return item->isVisible();
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // Comes after resetCase(), so that the store starts on a clean case and not on what the
        // row before left behind.
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        WallpaperLoader::Options options;
        options.folder = wallpaperFolder();
        // A desktop that names no picture. The default source is the desktop's picture, so without
        // this the wallpaper of the machine running the test would get into the results.
        options.desktopPicture = [] { return std::optional<QString>(); };
        loader = std::make_unique<WallpaperLoader>(*store, options);
        WallpaperLoader::setShared(loader.get());
    }

    // Takes things down from the user to the used: the window first, because its bindings read the
    // store and the loader, then the loader, which refers to the store, then the store. Each
    // shared pointer is cleared before its object is destroyed, so nothing can fetch a dangling
    // one in between.
    void cleanup()
    {
        screen.reset();
        WallpaperLoader::setShared(nullptr);
        loader.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Collects the visible texts that contain the default size, 12, and expects the readout alone.
    // A second label repeating the number would make the list longer and fail the comparison.
    void textSizeIsWrittenOnce()
    {
        QVERIFY(open());
        QStringList sizes;
        for (QQuickItem *item : ItemTree::descendants(screen->window()->contentItem())) {
            // An item can count as visible and still have no width, in which case it paints
            // nothing a reader could see.
            if (!item->isVisible() || item->width() <= 0)
                continue;
            const QString text = item->property("text").toString();
            // Buttons and dot-matrix items are left out, since a "12" in them is not a second
            // writing of the text size. inherits() goes by class name, so no private Qt header is
            // needed.
            if (text.contains(u"12"_s) && !item->inherits("QQuickAbstractButton") && !item->inherits("DotMatrix"))
                sizes << text;
        }
        QCOMPARE(sizes, QStringList{u"12 pt"_s});
    }

    void defaultsWithNothingStored()
    {
        QVERIFY(open());
        QCOMPARE(screen->item(u"appearanceTheme"_s)->property("selection").toString(), u"dark"_s);
        QCOMPARE(screen->item(u"appearanceGlass"_s)->property("selection").toString(), u"frosted"_s);
        // Lit although the desktop names no picture: the chip shows the chosen source, not whether
        // a picture was found for it.
        QVERIFY(screen->item(u"appearanceSource_mac"_s)->property("lit").toBool());
        QVERIFY(!screen->item(u"appearanceSource_custom"_s)->property("lit").toBool());
        QCOMPARE(screen->item(u"appearanceSource_mac"_s)->property("text").toString(), u"Papel de parede do sistema"_s);
        QVERIFY(!shown(u"appearanceImport"_s));
        QVERIFY(screen->item(u"appearanceEffect_fluted"_s)->property("lit").toBool());
        QCOMPARE(screen->item(u"appearanceEffect_halftone"_s)->property("text").toString(), u"Pontilhado"_s);
        QCOMPARE(screen->item(u"appearanceDim"_s)->property("value").toDouble(), 0.35);
        QCOMPARE(screen->item(u"appearanceDim"_s)->property("to").toDouble(), 0.8);
        QVERIFY(screen->item(u"appearanceLiving"_s)->property("checked").toBool());
        QVERIFY(!screen->item(u"appearanceHideIsland"_s)->property("checked").toBool());
        QVERIFY(screen->item(u"appearanceDotDigits"_s)->property("checked").toBool());
        QVERIFY(screen->item(u"appearanceMenuBar"_s)->property("checked").toBool());
        QCOMPARE(screen->item(u"appearanceFontSize"_s)->property("text").toString(), u"12 pt"_s);
        QVERIFY(!screen->item(u"appearanceSounds"_s)->property("checked").toBool());
        // Looking changed nothing.
        QSettings().sync();
        // Showing a default must not store it. This is also what lets
        // eachControlWritesItsSetting() expect exactly one key after a single click.
        QVERIFY(QSettings().allKeys().isEmpty());
        QVERIFY(screen->allControlsNamed());
        QVERIFY(screen->render(u"appearance"_s, u"defaults"_s));
    }

    // Each expected value differs from the default that defaultsWithNothingStored() checks, so a
    // click that does nothing cannot pass. "field" is the property name on the settings object,
    // not the key in QSettings.
    void eachControlWritesItsSetting_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value"); // a segment's value, or empty for a click on the control
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("theme") << u"appearanceTheme"_s << u"light"_s << u"theme"_s << QVariant(u"light"_s);
        QTest::newRow("glass") << u"appearanceGlass"_s << u"clear"_s << u"windowGlass"_s << QVariant(u"clear"_s);
        QTest::newRow("effect") << u"appearanceEffect_halftone"_s << QString() << u"wallpaperFilter"_s << QVariant(u"halftone"_s);
        // The click lands in the middle of the slider, and half of its upper end 0.8 is 0.4. The
        // default 0.35 is 0.05 away, more than the tolerance of 0.02 used below, so a slider that
        // did not move still fails.
        QTest::newRow("dim") << u"appearanceDim"_s << QString() << u"wallpaperDim"_s << QVariant(0.4);
        QTest::newRow("living") << u"appearanceLiving"_s << QString() << u"livingBackground"_s << QVariant(false);
        QTest::newRow("hide island") << u"appearanceHideIsland"_s << QString() << u"islandHideWhenActive"_s << QVariant(true);
        QTest::newRow("dot digits") << u"appearanceDotDigits"_s << QString() << u"islandDotDigits"_s << QVariant(false);
        QTest::newRow("menu bar") << u"appearanceMenuBar"_s << QString() << u"menuBarShown"_s << QVariant(false);
        QTest::newRow("sounds") << u"appearanceSounds"_s << QString() << u"sounds"_s << QVariant(true);
        QTest::newRow("source off") << u"appearanceSource_off"_s << QString() << u"wallpaperSource"_s << QVariant(u"off"_s);
    }
    void eachControlWritesItsSetting()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QVERIFY(open());
        // A segmented control is one item with several targets, so its row names the segment by
        // value; the other rows click the control itself.
        QQuickItem *target = value.isEmpty() ? screen->item(control) : segment(control, value);
        QVERIFY(target);
        QVERIFY(screen->click(target));
        // Kept in a local because property() takes a raw char pointer and the lambda below reads
        // it again on each poll.
        const QByteArray name = field.toUtf8();
        QVERIFY(screen->waitUntil([&] {
            const QVariant now = store->settings().property(name.constData());
            // The slider's value comes from a pixel position, so a double is compared with a
            // tolerance; other types must match exactly.
            return expected.typeId() == QMetaType::Double ? qAbs(now.toDouble() - expected.toDouble()) < 0.02
                                                          : now == expected;
        }, field));
        // One key and no more: the control wrote its own setting and did not store neighbouring
        // defaults along with it.
        QVERIFY(QSettings().allKeys().size() == 1);
        QVERIFY(screen->nextFrame());
        // The row's tag names the picture, with spaces turned into hyphens: "hide island" becomes
        // "hide-island".
        QVERIFY(screen->render(u"appearance"_s, QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    void noSourceRemovesTheBackdropRows()
    {
        QVERIFY(open());
        QVERIFY(shown(u"appearanceDim"_s));
        QVERIFY(screen->click(u"appearanceSource_off"_s));
        // The dim row is awaited first; the other rows depend on the same source change, so they
        // are checked at once after it.
        QVERIFY(screen->waitUntil([&] { return !shown(u"appearanceDim"_s); }, u"the rows gone"_s));
        QVERIFY(!shown(u"appearanceEffect_fluted"_s));
        QVERIFY(!shown(u"appearanceLiving"_s));
        QVERIFY(!shown(u"appearanceImport"_s));
        QVERIFY(screen->click(u"appearanceSource_mac"_s));
        QVERIFY(screen->waitUntil([&] { return shown(u"appearanceDim"_s); }, u"the rows back"_s));
        // This desktop names no picture: the popover says why and what to do.
        QVERIFY(screen->waitUntil([&] { return shown(u"appearanceSourceNote"_s); }, u"the note"_s));
        QVERIFY(screen->render(u"appearance"_s, u"no-desktop-picture"_s));
    }

    void ownPictureChipImportsFirstThenSwitches()
    {
        QVERIFY(open());
        // The string form of the signal is needed because look() returns a plain QObject, on which
        // the compiler knows no importRequested().
        QSignalSpy asked(look(), SIGNAL(importRequested()));
        QVERIFY(screen->click(u"appearanceSource_custom"_s));
        QCOMPARE(asked.count(), 1);
        // Nothing chosen yet: the source stays.
        QCOMPARE(store->settings().wallpaperSource(), WallpaperSource::mac);
        QVERIFY(!screen->item(u"appearanceSource_custom"_s)->property("lit").toBool());

        // The chooser's answer: the picture goes in and becomes the source.
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 60));
        // The suffix is in capitals, so the import has to accept a picture whatever the case of
        // its extension.
        const QString file = QDir(home()).filePath(u"Praia.PNG"_s);
        QVERIFY(picture.save(file));
        QMetaObject::invokeMethod(look(), "importFile", Q_ARG(QString, file));
        QVERIFY(screen->waitUntil([&] { return shown(u"appearanceImport"_s); }, u"the Imagem row"_s));
        QCOMPARE(store->settings().wallpaperSource(), WallpaperSource::custom);
        QCOMPARE(screen->item(u"appearanceImport"_s)->property("text").toString(), u"Trocar…"_s);
        // The setting changes before the processed picture is there, so the picture gets its own
        // wait; otherwise the rendering could show the backdrop without it.
        QVERIFY(screen->waitUntil([&] { return !store->live().wallpaperImage().image.isNull(); }, u"the picture"_s));
        QVERIFY(screen->render(u"appearance"_s, u"own-picture"_s));

        // With an own picture the chip switches at once.
        QVERIFY(screen->click(u"appearanceSource_mac"_s));
        QVERIFY(screen->waitUntil([&] { return !shown(u"appearanceImport"_s); }, u"the row gone"_s));
        QVERIFY(screen->click(u"appearanceSource_custom"_s));
        // Still 1 from the first click: with a picture in place the chip changes the source and
        // asks for nothing.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(store->settings().wallpaperSource(), WallpaperSource::custom);
        // The button asks for another picture.
        QVERIFY(screen->click(u"appearanceImport"_s));
        QCOMPARE(asked.count(), 2);
    }

    void busyShowsOnTheEffectHeader()
    {
        QVERIFY(open());
        QQuickItem *note = nullptr;
        // The name alone does not single out the wanted note, so the search also asks for an empty
        // text under a visible parent, which is how the effect header's note looks while nothing
        // is processed.
        for (QQuickItem *item : ItemTree::descendants(screen->window()->contentItem())) {
            if (item->objectName() == u"appearanceNote"_s && item->property("text").toString().isEmpty()
                && item->parentItem() && item->parentItem()->isVisible())
                note = item;
        }
        QVERIFY(note);
        QVERIFY(!note->isVisible());
        // The flag is set directly instead of importing a picture, so the busy state lasts until
        // the test ends it and the rendering cannot miss it.
        store->live().setWallpaperBusy(true);
        QVERIFY(screen->waitUntil([&] { return note->isVisible(); }, u"aplicando"_s));
        QCOMPARE(note->property("text").toString(), u"aplicando…"_s);
        QVERIFY(screen->render(u"appearance"_s, u"busy"_s));
        store->live().setWallpaperBusy(false);
        QVERIFY(screen->waitUntil([&] { return !note->isVisible(); }, u"no aplicando"_s));
    }

    void stepperStopsAtItsEnds()
    {
        // A stored size with a fraction is cut, not rounded: 17.6 reads "17 pt". One step up gives
        // 18, the upper end, and the second step has to leave it there.
        store->settings().setTerminalFontSize(17.6);
        QVERIFY(open());
        QCOMPARE(screen->item(u"appearanceFontSize"_s)->property("text").toString(), u"17 pt"_s);
        QQuickItem *stepper = screen->item(u"appearanceFontStepper"_s);
        // "up" is the grouped property of a Qt Quick Controls spin box, and its indicator is the
        // item that takes the click.
        auto *up = stepper->property("up").value<QObject *>()->property("indicator").value<QQuickItem *>();
        QVERIFY(up);
        QVERIFY(screen->click(up));
        QVERIFY(screen->waitUntil([&] { return store->settings().terminalFontSize() == 18; }, u"18"_s));
        QVERIFY(screen->click(up));
        QCOMPARE(store->settings().terminalFontSize(), 18.0);
        QCOMPARE(screen->item(u"appearanceFontSize"_s)->property("text").toString(), u"18 pt"_s);
    }

    void dotSampleDimsWhenOff()
    {
        QVERIFY(open());
        QQuickItem *sample = screen->item(u"appearanceDotSample"_s);
        // Taken before the click as the reference. The test asks for a different colour and not
        // for a certain one, so a change of palette does not break it.
        const QColor on = sample->property("color").value<QColor>();
        QVERIFY(screen->click(u"appearanceDotDigits"_s));
        QVERIFY(screen->waitUntil([&] { return sample->property("color").value<QColor>() != on; }, u"dimmed"_s));
    }
};

// A class with Q_OBJECT that is defined in a .cpp needs its moc output included after the
// definition, hence the include below.
QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
