// The store's backdrop following the wallpaper settings through the
// loader: cache keys, one processing per picture and effect, results of
// outdated jobs dropped, the busy flag over overlapping jobs, the error
// for a desktop picture that is no picture (once), the import that never
// loses the picture already there, and the cache's pruning. A picture that
// draws for minutes, imported or planted as a cached backdrop, is cut by the
// decoder's limits and shows nothing of itself.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Wallpaper/WallpaperCache.h"
#include "Wallpaper/WallpaperLoader.h"
#include "Wallpaper/WallpaperProcessor.h"
#include "support/CostlyPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

// Each test sets up files and settings, starts a real store and loader with a fake desktop, and
// waits on the loader's settled signal. Work finishes asynchronously, so results are read after
// settle() has seen the expected number of signals.
class LoaderTest : public QObject
{
    Q_OBJECT

    QString m_desktop; // what the fake desktop reports
    // The loader is built on a reference to this store, so the store has to be created first and
    // outlive it. Members are destroyed in reverse order, which keeps that true.
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<WallpaperLoader> m_loader;
    std::unique_ptr<QSignalSpy> m_settled;

    QString folder() const { return QDir(home()).filePath(QStringLiteral("wallpaper")); }

    // The left third is painted darker, giving a hard vertical edge that one test uses to tell the
    // original effect from the others. A failed write aborts the run, since later checks would
    // mean nothing without the picture.
    static QString writePicture(const QString &path, QColor color, QSize size = QSize(800, 500))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        // The painter is a temporary and ends with this statement, so painting is finished before
        // the image is saved.
        QPainter(&image).fillRect(QRect(0, 0, size.width() / 3, size.height()), color.darker(200));
        if (!image.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Starts a fresh store and loader and waits for the first load. The source is set before the
    // loader exists, so that setting does not cause a second reload and the count begins at
    // exactly 1.
    void start(WallpaperSource source = WallpaperSource::mac, int timeoutMs = 20000)
    {
        m_store = std::make_unique<AppStore>();
        m_store->settings().setWallpaperSource(source);
        WallpaperLoader::Options options;
        options.folder = folder();
        // Reads m_desktop at the time of the call, so a test changes the desktop by assigning it
        // and then reloading. An empty string reports no picture.
        options.desktopPicture = [this]() -> std::optional<QString> {
            if (m_desktop.isEmpty())
                return std::nullopt;
            return m_desktop;
        };
        m_loader = std::make_unique<WallpaperLoader>(*m_store, options);
        m_settled = std::make_unique<QSignalSpy>(m_loader.get(), &WallpaperLoader::settled);
        settle(1, timeoutMs);
    }

    // Waits until `count` reloads or imports in all have finished.
    void settle(int count, int timeoutMs = 20000)
    {
        // The count runs from start(), not from the last wait. Waiting for at least the number and
        // then comparing exactly also catches a reload too many that has already arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_settled->count() >= count, timeoutMs);
        QCOMPARE(m_settled->count(), count);
    }

    QImage shown() const { return m_store->live().wallpaperImage().image; }
    QStringList cacheFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("cache-*.jpg")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // The desktop picture is written anew after the reset, so no test sees another's files.
    void init()
    {
        resetCase();
        m_desktop = writePicture(QDir(home()).filePath(QStringLiteral("desktop.png")), QColor(40, 120, 200));
    }
    // The spy and the loader go before the store they depend on. Tests also call this midway to
    // act out a restart with the files kept.
    void cleanup()
    {
        m_settled.reset();
        m_loader.reset();
        m_store.reset();
    }

    // Follows the processed count through a first load, an unchanged reload, a change of effect
    // and back, and a restart. The count rises when a picture is processed, not when a backdrop
    // comes from its file.
    void processesOnceAndCachesByKey()
    {
        start();
        QVERIFY(!shown().isNull());
        QCOMPARE(shown().size(), QSize(800, 500));
        QCOMPARE(m_loader->processedCount(), 1);
        // The key is made of the picture's path, its modification time and the effect, so a change
        // in one of them leads to a different cache file.
        const QString key = WallpaperCache::cacheKey(m_desktop, WallpaperCache::modifiedSeconds(m_desktop),
                                                     WallpaperFilter::fluted);
        QCOMPARE(m_loader->key(), key);
        QCOMPARE(cacheFiles(), QStringList{QStringLiteral("cache-") + WallpaperCache::stableHash(key) + QStringLiteral(".jpg")});
        QVERIFY(!m_store->live().wallpaperBusy());

        // Nothing changed: nothing read, nothing published.
        QSignalSpy published(m_store.get(), &AppStore::wallpaperImageChanged);
        m_loader->reload();
        // The reload still reports settled although nothing was done; otherwise a waiting caller
        // would hang.
        settle(2);
        QCOMPARE(published.count(), 0);

        // fluted, halftone, fluted: halftone processed, fluted from its file.
        m_store->settings().setWallpaperFilter(WallpaperFilter::halftone);
        settle(3);
        m_store->settings().setWallpaperFilter(WallpaperFilter::fluted);
        settle(4);
        // One for fluted at the start and one for halftone. Going back to fluted published an
        // image but added nothing here.
        QCOMPARE(m_loader->processedCount(), 2);
        QCOMPARE(cacheFiles().size(), 2);
        QCOMPARE(published.count(), 2);

        // A new store starts from the cache.
        cleanup();
        start();
        QVERIFY(!shown().isNull());
        // The new loader counts from zero, so 0 with a picture shown means it came from the file.
        QCOMPARE(m_loader->processedCount(), 0);
    }

    // Switching off clears both the image and the key. A source of custom with no file behaves
    // like off and raises no flag.
    void offAndAMissingOwnPictureShowNothing()
    {
        start();
        QVERIFY(!shown().isNull());
        m_store->settings().setWallpaperSource(WallpaperSource::off);
        settle(2);
        QVERIFY(shown().isNull());
        QVERIFY(m_loader->key().isEmpty());
        // Back on: the key was cleared, so the cached backdrop is read again.
        m_store->settings().setWallpaperSource(WallpaperSource::mac);
        settle(3);
        QVERIFY(!shown().isNull());
        // Still the one from the start: the return to the desktop was served from the cache.
        QCOMPARE(m_loader->processedCount(), 1);

        m_store->settings().setWallpaperSource(WallpaperSource::custom);
        settle(4);
        QVERIFY(shown().isNull());
        QVERIFY(!m_loader->hasCustomWallpaper());
    }

    void aChangedDesktopPictureIsProcessedOnReload()
    {
        start();
        const QString before = m_loader->key();
        // Another path gives another key. The colour is chosen so the check below can tell the
        // pictures apart: the first has more blue than green, this one the reverse.
        m_desktop = writePicture(QDir(home()).filePath(QStringLiteral("other.png")), Qt::darkGreen);
        m_loader->reload(); // what becoming active does
        settle(2);
        QVERIFY(m_loader->key() != before);
        QCOMPARE(m_loader->processedCount(), 2);
        QCOMPARE(shown().pixelColor(700, 250).green() > shown().pixelColor(700, 250).blue(), true);
    }

    // The file has a picture's name but holds text, so the decoder fails. The first load reports
    // it; a later reload of the same file stays silent, or the message would return after each
    // dismissal.
    void aDesktopPictureThatIsNoPictureIsReportedOnce()
    {
        QFile junk(QDir(home()).filePath(QStringLiteral("dynamic.heic")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("<?xml version=\"1.0\"?><background/>");
        junk.close();
        m_desktop = junk.fileName();
        start();
        QVERIFY(shown().isNull());
        QCOMPARE(m_store->navigation().errorMessage().value_or(QString()), WallpaperLoader::desktopPictureError());
        // A failure leaves no cache file behind that a later start could take for a backdrop.
        QVERIFY(cacheFiles().isEmpty());
        m_store->navigation().dismissError();
        m_loader->reload();
        settle(2);
        QVERIFY(!m_store->navigation().errorMessage());
        QVERIFY(!m_store->live().wallpaperBusy());
    }

    // The same kind of junk as the user's own picture shows nothing and raises no message, unlike
    // the desktop's.
    void anOwnPictureThatIsNoPictureSaysNothing()
    {
        QDir().mkpath(folder());
        QFile junk(QDir(folder()).filePath(QStringLiteral("custom.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        junk.close();
        start(WallpaperSource::custom);
        // The flag follows the presence of the file, not whether it can be decoded.
        QVERIFY(m_loader->hasCustomWallpaper());
        QVERIFY(shown().isNull());
        QVERIFY(!m_store->navigation().errorMessage());
    }

    void costlyPicturesShowNothingOfThemselves_data()
    {
        QTest::addColumn<bool>("planted"); // else imported
        QTest::newRow("imported as the own picture") << false;
        QTest::newRow("planted as the cached backdrop") << true;
    }
    // In both cases the bytes are put on disk before the start, without going through
    // importPicture. The loader has to get past them, end its busy state and raise no message.
    void costlyPicturesShowNothingOfThemselves()
    {
        QFETCH(bool, planted);
        QDir().mkpath(folder());
        // Planted under exactly the name the loader looks up for this desktop picture and effect,
        // so it is found as a cached backdrop.
        const QString file = planted ? WallpaperCache::cacheFile(folder(), WallpaperCache::cacheKey(
                                                                               m_desktop, WallpaperCache::modifiedSeconds(m_desktop),
                                                                               WallpaperFilter::fluted))
                                     : QDir(folder()).filePath(QStringLiteral("custom.svg"));
        QFile costly(file);
        QVERIFY(costly.open(QIODevice::WriteOnly));
        costly.write(CostlyPictures::dashedPath());
        costly.close();
        // A longer wait than usual, since the decoder may work for a while before its limits stop
        // it.
        start(planted ? WallpaperSource::mac : WallpaperSource::custom, 120000);
        QVERIFY(!m_store->live().wallpaperBusy());
        QVERIFY(!m_store->navigation().errorMessage());
        if (planted) {
            // Not a backdrop the app made: the desktop's picture is processed again.
            QCOMPARE(m_loader->processedCount(), 1);
            QCOMPARE(shown().size(), QSize(800, 500));
        } else {
            QVERIFY(shown().isNull());
        }
    }

    // Four settings change in a row without returning to the event loop, so jobs for older keys
    // are still open when the last one is set.
    void onlyTheCurrentKeysResultIsShownAndBusyHoldsToTheLastJob()
    {
        start(WallpaperSource::off);
        QSignalSpy busy(m_store.get(), &AppStore::wallpaperBusyChanged);
        m_store->settings().setWallpaperFilter(WallpaperFilter::halftone);
        m_store->settings().setWallpaperSource(WallpaperSource::mac);
        m_store->settings().setWallpaperFilter(WallpaperFilter::frosted);
        m_store->settings().setWallpaperFilter(WallpaperFilter::original);
        // One settled from the start and one for each of the four changes, including the filter
        // change made while the source was off and jobs whose result was dropped.
        settle(5);
        QTRY_VERIFY(!m_store->live().wallpaperBusy());
        QCOMPARE(m_loader->key(), WallpaperCache::cacheKey(m_desktop, WallpaperCache::modifiedSeconds(m_desktop),
                                                           WallpaperFilter::original));
        // The original effect keeps the picture's hard edge at a third.
        const QImage image = shown();
        QVERIFY(!image.isNull());
        // The edge lies at 800 / 3, about 266, so these two pixels are on either side of it.
        QVERIFY(qAbs(qGray(image.pixel(264, 250)) - qGray(image.pixel(268, 250))) > 20);
        // Busy rose once and fell once, though jobs overlapped.
        QCOMPARE(busy.count(), 2);
    }

    // Imports three times: a first picture, a replacement, and the imported file itself. An import
    // settles once and the reload it causes settles again, so the count grows by two each time.
    void importMakesTheOwnPictureTheSource()
    {
        start();
        QSignalSpy has(m_loader.get(), &WallpaperLoader::hasCustomWallpaperChanged);
        const QString chosen = writePicture(QDir(home()).filePath(QStringLiteral("Foto.PNG")), Qt::darkRed, QSize(300, 200));
        m_loader->importPicture(chosen);
        settle(3); // the import, then the reload of the new source
        QCOMPARE(m_store->settings().wallpaperSource(), WallpaperSource::custom);
        QVERIFY(m_loader->hasCustomWallpaper());
        QCOMPARE(has.count(), 1);
        // The extension is lowercased, and the file sits under the fixed name custom.
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("custom.*")}), QStringList{QStringLiteral("custom.png")});
        QCOMPARE(shown().size(), QSize(300, 200));

        // A second picture replaces the first, whatever its extension.
        const QString plain = QDir(home()).filePath(QStringLiteral("semextensao"));
        // A copy of the PNG without an extension. It is stored as custom.img and still shown, so
        // decoding does not rest on the name.
        QFile::copy(m_desktop, plain);
        m_loader->importPicture(plain);
        settle(5);
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("custom.*")}), QStringList{QStringLiteral("custom.img")});
        QCOMPARE(shown().size(), QSize(800, 500));

        // The imported picture chosen again: still there, processed again.
        const int processed = m_loader->processedCount();
        const QString current = QDir(folder()).filePath(QStringLiteral("custom.img"));
        const QByteArray bytes = [&] { QFile f(current); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // Source and target are the same file here. Deleting the old picture before copying would
        // destroy the one being imported, which the byte comparison would reveal.
        m_loader->importPicture(current);
        settle(7);
        QFile again(current);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
        QVERIFY(m_loader->processedCount() >= processed);
        QVERIFY(!shown().isNull());
    }

    // The chosen file does not exist. The error is shown, but the source, the key and the earlier
    // imported picture stay as they were.
    void aFailedImportKeepsEverything()
    {
        start();
        const QString first = writePicture(QDir(home()).filePath(QStringLiteral("a.jpg")), Qt::darkBlue, QSize(200, 100));
        m_loader->importPicture(first);
        settle(3);
        // Back to the desktop first, so that a failed import which wrongly switched the source
        // would be noticed.
        m_store->settings().setWallpaperSource(WallpaperSource::mac);
        settle(4);
        const QString key = m_loader->key();
        m_loader->importPicture(QDir(home()).filePath(QStringLiteral("sumiu.png")));
        // Just one more signal: a failed import is not followed by a reload.
        settle(5);
        QVERIFY(m_store->navigation().errorMessage().value_or(QString()).startsWith(
            QStringLiteral("Não deu pra importar a imagem.\n\n")));
        QCOMPARE(m_store->settings().wallpaperSource(), WallpaperSource::mac);
        QCOMPARE(m_loader->key(), key);
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("custom.*")}), QStringList{QStringLiteral("custom.jpg")});
    }

    // Writes thirty cache files with controlled times and checks which ones survive, and in what
    // order prune returns them.
    void pruningKeepsTheNewestPerPicture()
    {
        QDir().mkpath(folder());
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QDateTime when = QDateTime::currentDateTime().addDays(-1);
        QStringList written;
        // Five pictures, six backdrops each, the newest written last.
        for (int picture = 0; picture < 5; ++picture) {
            for (int effect = 0; effect < 6; ++effect) {
                const QString key = QStringLiteral("/p%1|1|e%2").arg(picture).arg(effect);
                // The cache file's name is a hash of the key, so it does not tell which picture it
                // belongs to. The path handed to jpeg() differs between pictures while the pixels
                // are the same.
                const QByteArray bytes = WallpaperProcessor::jpeg(image, QStringLiteral("/p%1").arg(picture));
                const QString path = WallpaperCache::cacheFile(folder(), key);
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(bytes);
                // Written out before the time is set; bytes flushed later, on close, would move
                // the modification time to now.
                file.flush();
                // Steps of ten seconds give the files a clear order, which the real writing times
                // might not.
                file.setFileTime(when = when.addSecs(10), QFileDevice::FileModificationTime);
                file.close();
                // Prepending puts the newest first, so entries 0 to 5 are the last picture's
                // backdrops from newest to oldest.
                written.prepend(QFileInfo(path).fileName());
            }
        }
        const QStringList kept = WallpaperCache::prune(folder());
        // The three newest pictures, the four newest backdrops of each.
        QStringList expected;
        // Takes the first four of each block of six: positions 0 to 3, 6 to 9 and 12 to 15, twelve
        // files in all.
        for (int picture = 0; picture < 3; ++picture)
            expected += written.mid(picture * 6, 4);
        QCOMPARE(kept, expected);
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("cache-*.jpg")}).size(), 12);
    }
};

// Images are painted and saved without a window, so a QCoreApplication is enough; its event loop
// delivers the loader's results.
QTEST_GUILESS_MAIN(LoaderTest)
#include "tst_loader.moc"
