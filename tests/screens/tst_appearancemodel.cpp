// The appearance popover's model over a fixture store: the chips in their
// order with the current one on, the source chip's rule for the own
// picture, the rows that come and go with the source, the busy note, the
// size readout of a stored size with a fraction, the dim's range and a
// stored glass name that is no level.

#include "store/StoreTestEnv.h"
#include "Appearance/AppearanceModel.h"
#include "Design/WindowGlassSetting.h"
#include "Store/AppSettings.h"
#include "Wallpaper/WallpaperLoader.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

// Checks the model directly, without a window: a call on AppearanceModel is compared with its own
// readouts, with the store's settings and with the raw keys. The tests, not init(), build the
// store, so a test can first put values into QSettings or give the loader another desktop picture.
// The model gets its store as an argument, while the loader is found through its shared pointer.
// Each model is a local of its test and is therefore gone before cleanup() destroys the loader and
// the store.
class AppearanceModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Declared after the store it refers to, so it is also destroyed before it.
    std::unique_ptr<WallpaperLoader> loader;

    // Call it after writing any stored value the test needs, since the store built here is to find
    // that value already in place. It does not share the store; a test with an object that looks
    // for the shared one has to do that itself.
    void start()
    {
        store = std::make_unique<AppStore>();
        WallpaperLoader::Options options;
        options.folder = QDir(home()).filePath(u"wallpaper"_s);
        options.desktopPicture = [] { return std::optional<QString>(); };
        loader = std::make_unique<WallpaperLoader>(*store, options);
        WallpaperLoader::setShared(loader.get());
    }

    // Returns the values of all lit rows in row order instead of the first one, so two chips lit
    // together, or none, show up as a wrong list.
    static QStringList lit(const AppearanceChipsModel *chips)
    {
        QStringList on;
        for (int row = 0; row < chips->rowCount(); ++row) {
            const QModelIndex i = chips->index(row);
            if (i.data(AppearanceChipsModel::OnRole).toBool())
                on << i.data(AppearanceChipsModel::ValueRole).toString();
        }
        return on;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }
    // Also holds when a test ended before building anything: resetting an empty unique_ptr does
    // nothing.
    void cleanup()
    {
        WallpaperLoader::setShared(nullptr);
        loader.reset();
        store.reset();
    }

    void chipsInOrderWithTheCurrentOneOn()
    {
        start();
        AppearanceModel look(store.get());
        // The testers listen to the models' signals for the whole test and check them at each
        // change, so they have to stay alive until its end. Being declared after the model, they
        // are destroyed before it.
        QAbstractItemModelTester sources(look.sources());
        QAbstractItemModelTester effects(look.effects());
        QCOMPARE(look.sources()->titles(), (QStringList{u"Papel de parede do sistema"_s, u"Imagem minha"_s, u"Nenhum"_s}));
        QCOMPARE(look.effects()->titles(),
                 (QStringList{u"Vidro canelado"_s, u"Pontilhado"_s, u"Vidro fosco"_s, u"Original"_s}));
        QCOMPARE(lit(look.sources()), QStringList{u"mac"_s});
        QCOMPARE(lit(look.effects()), QStringList{u"fluted"_s});
        QSignalSpy changed(look.effects(), &QAbstractItemModel::dataChanged);
        look.chooseEffect(u"frosted"_s);
        QCOMPARE(store->settings().wallpaperFilter(), WallpaperFilter::frosted);
        QCOMPARE(lit(look.effects()), QStringList{u"frosted"_s});
        QCOMPARE(changed.count(), 2); // the chip turned off and the one turned on
        // Differs from a known value by its capital alone. Values are matched exactly, and an
        // unknown one leaves the setting at "frosted".
        look.chooseEffect(u"Fluted"_s);
        QCOMPARE(store->settings().wallpaperFilter(), WallpaperFilter::frosted);
    }

    // showsImage() stays false with both sources used here;
    // theOwnPictureChipImportsWhenThereIsNone() covers the case where it turns true.
    void rowsFollowTheSource()
    {
        start();
        AppearanceModel look(store.get());
        QVERIFY(!look.showsImage());
        QVERIFY(look.showsEffects());
        look.chooseSource(u"off"_s);
        QVERIFY(!look.showsEffects());
        QVERIFY(!look.showsImage());
        look.chooseSource(u"mac"_s);
        QVERIFY(look.showsEffects());
    }

    // "Papel de parede do sistema" with no desktop picture says why the backdrop
    // is plain and what to do; another source, or a picture found, says
    // nothing.
    void noDesktopPictureIsSaid()
    {
        std::optional<QString> desktop;
        store = std::make_unique<AppStore>();
        WallpaperLoader::Options options;
        options.folder = QDir(home()).filePath(u"wallpaper"_s);
        // Captured by reference, so that assigning "desktop" later in the test changes what the
        // loader hears the next time it asks.
        options.desktopPicture = [&desktop] { return desktop; };
        loader = std::make_unique<WallpaperLoader>(*store, options);
        WallpaperLoader::setShared(loader.get());
        AppearanceModel look(store.get());
        const QString said = u"A área de trabalho não informou nenhum wallpaper, por isso o fundo fica liso. Escolha "
                             u"um nas configurações do sistema ou use \"Imagem minha\" e importe uma imagem."_s;
        // The note depends on what the loader found, which can arrive after the constructor has
        // returned; QTRY_COMPARE runs the event loop until it does.
        QTRY_COMPARE(look.sourceNote(), said);
        look.chooseSource(u"off"_s);
        QTRY_COMPARE(look.sourceNote(), QString());
        look.chooseSource(u"mac"_s);
        QTRY_COMPARE(look.sourceNote(), said);
        QImage picture(32, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = QDir(home()).filePath(u"desktop.png"_s);
        QVERIFY(picture.save(path));
        desktop = path;
        // Assigning the variable notifies nobody; the loader has to be told to ask for the desktop
        // picture again.
        loader->reload();
        QTRY_COMPARE(look.sourceNote(), QString());
    }

    void theOwnPictureChipImportsWhenThereIsNone()
    {
        start();
        AppearanceModel look(store.get());
        look.setProperty("opensChooser", false);
        QSignalSpy asked(&look, &AppearanceModel::importRequested);
        // With no own picture the chip turns into a request: one signal goes out and the source
        // stays where it was. Once a picture is in, the same call further down switches the source
        // and sends no second signal.
        look.chooseSource(u"custom"_s);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(store->settings().wallpaperSource(), WallpaperSource::mac);
        QCOMPARE(look.imageButton(), u"Escolher…"_s);

        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // QImage::save() takes the format from the suffix, so this file is a real JPEG.
        const QString file = QDir(home()).filePath(u"foto.jpg"_s);
        QVERIFY(picture.save(file));
        look.importFile(file);
        // The source changes when the import is done and not within the call to importFile(),
        // hence the polling.
        QTRY_COMPARE(store->settings().wallpaperSource(), WallpaperSource::custom);
        QVERIFY(look.showsImage());
        QCOMPARE(look.imageButton(), u"Trocar…"_s);

        look.chooseSource(u"mac"_s);
        look.chooseSource(u"custom"_s);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(store->settings().wallpaperSource(), WallpaperSource::custom);
    }

    void busyNote()
    {
        start();
        AppearanceModel look(store.get());
        QVERIFY(look.busyText().isEmpty());
        QSignalSpy changed(&look, &AppearanceModel::changed);
        store->live().setWallpaperBusy(true);
        // Read with no event loop pass after the flag was set: the model has to follow the live
        // state directly.
        QCOMPARE(look.busyText(), u"aplicando…"_s);
        QVERIFY(changed.count() > 0);
        store->live().setWallpaperBusy(false);
        QVERIFY(look.busyText().isEmpty());
    }

    // Values as they might be found in the settings. 13.7 loses its fraction, 40 is brought down
    // to the upper end 18, and the text "nan", which Qt parses as a valid double, falls back to
    // the default 12.
    void sizesAndRanges_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("readout");
        QTest::newRow("fraction") << QVariant(13.7) << u"13 pt"_s;
        QTest::newRow("not a number") << QVariant(u"nan"_s) << u"12 pt"_s;
        QTest::newRow("too big") << QVariant(40) << u"18 pt"_s;
    }
    void sizesAndRanges()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, readout);
        // Has to come before start(), so that the store meets the value as one already stored.
        QSettings().setValue(u"varnel.terminal.font"_s, stored);
        start();
        AppearanceModel look(store.get());
        QCOMPARE(look.fontSizeText(), readout);
        // Both ends of the range: 9 is raised to 10, and 30 is lowered to 18. The model limits
        // what it is given and does not refuse it.
        look.setFontSize(9);
        QCOMPARE(look.fontSize(), 10);
        look.setFontSize(30);
        QCOMPARE(look.fontSize(), 18);
        look.setDim(1.5);
        QCOMPARE(look.dim(), 0.8);
        // Every comparison with NaN is false, so a plain range check would let it through. The dim
        // keeps the 0.8 of the call before; a reset to the default would read 0.35.
        look.setDim(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(look.dim(), 0.8);
    }

    void aStoredGlassThatIsNoLevelShowsFrosted()
    {
        QSettings().setValue(u"varnel.window.glass"_s, u"blurry"_s);
        start();
        AppearanceModel look(store.get());
        QCOMPARE(look.glass(), u"frosted"_s);
        look.setGlass(u"glass"_s);
        QCOMPARE(QSettings().value(u"varnel.window.glass"_s).toString(), u"glass"_s);
        // An unknown name given to the setter is dropped and the last valid level stays. That
        // differs from an unknown name found in the settings, which shows as "frosted".
        look.setGlass(u"Vidro"_s);
        QCOMPARE(look.glass(), u"glass"_s);
    }

    // The windows' glass reads the one settings object: a level chosen in
    // the popover (or the menu) reaches it, and its own writes go there.
    void theWindowGlassFollowsTheSettings()
    {
        start();
        // WindowGlassSetting takes no store as an argument, so the shared one has to be set before
        // it is built.
        AppStore::setShared(store.get());
        WindowGlassSetting glass;
        AppearanceModel look(store.get());
        QSignalSpy changed(&glass, &WindowGlassSetting::levelChanged);
        look.setGlass(u"solid"_s);
        QCOMPARE(glass.level(), u"solid"_s);
        QCOMPARE(changed.count(), 1);
        glass.setLevel(u"clear"_s);
        QCOMPARE(store->settings().windowGlass(), WindowGlassLevel::clear);
        QCOMPARE(look.glass(), u"clear"_s);
        // One signal for each change, whichever side made it: the setter's own write does not come
        // back as an extra one.
        QCOMPARE(changed.count(), 2);
        // Done here because cleanup() clears the loader's shared pointer but not the store's.
        AppStore::setShared(nullptr);
    }

    // "initial" is what the model reads with nothing stored. The test always writes the opposite,
    // so a switch that ignores the write cannot pass by chance.
    void eachSwitchWritesItsKey_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initial");
        QTest::newRow("living") << u"living"_s << u"varnel.wallpaper.living"_s << true;
        QTest::newRow("hide island") << u"hideIsland"_s << u"varnel.island.hideWhenActive"_s << false;
        QTest::newRow("dot digits") << u"dotDigits"_s << u"varnel.island.dotDigits"_s << true;
        QTest::newRow("menu bar") << u"menuBarShown"_s << u"varnel.menubar"_s << true;
        QTest::newRow("sounds") << u"sounds"_s << u"varnel.sounds"_s << false;
    }
    void eachSwitchWritesItsKey()
    {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(bool, initial);
        start();
        AppearanceModel look(store.get());
        const QByteArray name = property.toUtf8();
        QCOMPARE(look.property(name.constData()).toBool(), initial);
        // setProperty() returns true for a declared, writable property. For a misspelt name it
        // would make a dynamic property and return false, which this check catches.
        QVERIFY(look.setProperty(name.constData(), !initial));
        QCOMPARE(look.property(name.constData()).toBool(), !initial);
        // Reads the raw key through a new QSettings object, so the value must have reached the
        // settings and not just the model.
        QCOMPARE(QSettings().value(key).toBool(), !initial);
    }
};

QTEST_MAIN(AppearanceModelTest)
#include "tst_appearancemodel.moc"
