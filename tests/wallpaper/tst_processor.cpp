// The backdrop's processing on real picture files: the bounded, upright
// decode, the geometry of the flutes and the dot screen, what the effects
// draw on plain pictures, the JPEG, the cache file names and the desktops'
// own settings that say where their wallpaper is.

#include "Wallpaper/DesktopPicture.h"
#include "Wallpaper/WallpaperCache.h"
#include "Wallpaper/WallpaperProcessor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace WP = WallpaperProcessor;

class ProcessorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString picture(const QString &name, QSize size, QColor color = QColor(90, 140, 200),
                    QImageIOHandler::Transformations transform = QImageIOHandler::TransformationNone)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        // A mark in the top-left quarter tells which way is up.
        QPainter(&image).fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
        const QString path = m_dir.filePath(name);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "jpg"))
            qFatal("cannot encode %s", qPrintable(path));
        if (transform != QImageIOHandler::TransformationNone)
            bytes.insert(2, exifOrientation(transform == QImageIOHandler::TransformationRotate90 ? 6 : 8));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // An APP1 segment whose Exif data holds only the orientation tag, as a
    // camera writes it for a picture taken turned.
    static QByteArray exifOrientation(quint16 value)
    {
        QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
        tiff += QByteArray("\0\x01", 2);                       // one entry
        tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);   // orientation, SHORT, 1
        tiff += char(value >> 8);
        tiff += char(value & 0xff);
        tiff += QByteArray("\0\0", 2);
        tiff += QByteArray("\0\0\0\0", 4);                     // no next IFD
        const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray segment("\xff\xe1", 2);
        const int length = payload.size() + 2;
        segment += char(length >> 8);
        segment += char(length & 0xff);
        return segment + payload;
    }

    static QImage plain(QSize size, QColor color)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    }

private Q_SLOTS:
    void parsesExactNamesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("source"); // -1: none
        QTest::addColumn<int>("filter");
        QTest::newRow("mac") << "mac" << int(WallpaperSource::mac) << -1;
        QTest::newRow("custom") << "custom" << int(WallpaperSource::custom) << -1;
        QTest::newRow("off") << "off" << int(WallpaperSource::off) << -1;
        QTest::newRow("fluted") << "fluted" << -1 << int(WallpaperFilter::fluted);
        QTest::newRow("halftone") << "halftone" << -1 << int(WallpaperFilter::halftone);
        QTest::newRow("frosted") << "frosted" << -1 << int(WallpaperFilter::frosted);
        QTest::newRow("original") << "original" << -1 << int(WallpaperFilter::original);
        QTest::newRow("capital") << "Mac" << -1 << -1;
        QTest::newRow("capital effect") << "Fluted" << -1 << -1;
        QTest::newRow("leading blank") << " off" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    void parsesExactNamesOnly()
    {
        QFETCH(QString, text);
        QFETCH(int, source);
        QFETCH(int, filter);
        const auto s = fromRawText<WallpaperSource>(text);
        const auto f = fromRawText<WallpaperFilter>(text);
        QCOMPARE(s ? int(*s) : -1, source);
        QCOMPARE(f ? int(*f) : -1, filter);
    }

    void geometryGrowsWithTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("flute");
        QTest::addColumn<int>("cell");
        QTest::newRow("615") << 615 << 14 << 7;
        QTest::newRow("616") << 616 << 14 << 7;
        QTest::newRow("660") << 660 << 15 << 7;
        QTest::newRow("880") << 880 << 20 << 7;
        QTest::newRow("1329") << 1329 << 30 << 7;
        QTest::newRow("1330") << 1330 << 30 << 7;
        QTest::newRow("1900") << 1900 << 43 << 10;
        QTest::newRow("2200") << 2200 << 50 << 11;
        QTest::newRow("tiny") << 10 << 14 << 7;
    }
    void geometryGrowsWithTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, flute);
        QFETCH(int, cell);
        QCOMPARE(WP::fluteWidth(width), flute);
        QCOMPARE(WP::fluteSampleWidth(width), flute * 2.1);
        QCOMPARE(WP::halftoneCell(width), cell);
    }

    void blurRadiiOfAWidePicture()
    {
        QCOMPARE(qRound(WP::frostedRadius(2200) * 10), 489);
        QCOMPARE(qRound(WP::flutedSoftRadius(2200) * 100), 846);
        QCOMPARE(qRound(WP::halftoneSoftRadius(2200) * 100), 244);
        QCOMPARE(WP::halftoneDotRadius(0, 10), 0.9);
        QCOMPARE(WP::halftoneDotRadius(1, 10), 5.0);
    }

    void decodesBoundedAndUpright_data()
    {
        QTest::addColumn<QSize>("file");
        QTest::addColumn<int>("transform");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("large") << QSize(4000, 3000) << int(QImageIOHandler::TransformationNone) << QSize(2200, 1650);
        QTest::newRow("tall") << QSize(1500, 3000) << int(QImageIOHandler::TransformationNone) << QSize(1100, 2200);
        QTest::newRow("small stays") << QSize(1000, 800) << int(QImageIOHandler::TransformationNone) << QSize(1000, 800);
        QTest::newRow("exactly the bound") << QSize(2200, 1000) << int(QImageIOHandler::TransformationNone) << QSize(2200, 1000);
        QTest::newRow("turned") << QSize(1000, 800) << int(QImageIOHandler::TransformationRotate90) << QSize(800, 1000);
        QTest::newRow("turned large") << QSize(4000, 3000) << int(QImageIOHandler::TransformationRotate270) << QSize(1650, 2200);
    }
    void decodesBoundedAndUpright()
    {
        QFETCH(QSize, file);
        QFETCH(int, transform);
        QFETCH(QSize, decoded);
        const QString path = picture(QStringLiteral("p.jpg"), file, QColor(90, 140, 200),
                                     QImageIOHandler::Transformations(transform));
        QCOMPARE(int(QImageReader(path).transformation()), transform);
        const QImage image = WP::load(path);
        QCOMPARE(image.size(), decoded);
        // The red mark lands where the tag says the top-left is.
        const bool turned = transform != QImageIOHandler::TransformationNone;
        const QPoint rotated90(image.width() - 2, 2);
        const QPoint rotated270(2, image.height() - 2);
        const QPoint where = !turned ? QPoint(2, 2)
                             : transform == QImageIOHandler::TransformationRotate90 ? rotated90 : rotated270;
        const QColor mark = image.pixelColor(where);
        QVERIFY2(mark.red() > 200 && mark.blue() < 80, qPrintable(mark.name()));
    }

    void unreadableFilesGiveNothing()
    {
        QFile junk(m_dir.filePath(QStringLiteral("junk.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture at all");
        junk.close();
        QVERIFY(WP::load(junk.fileName()).isNull());
        QVERIFY(WP::process(junk.fileName(), WallpaperFilter::original).isEmpty());
        QVERIFY(WP::load(m_dir.filePath(QStringLiteral("missing.png"))).isNull());
        QVERIFY(WP::fluted(QImage()).isNull());
        QVERIFY(WP::halftone(QImage()).isNull());
        QVERIFY(WP::jpeg(QImage()).isEmpty());
    }

    void everyEffectKeepsTheSizeAndTheOriginalStaysBounded_data()
    {
        QTest::addColumn<int>("filter");
        for (WallpaperFilter f : {WallpaperFilter::fluted, WallpaperFilter::halftone, WallpaperFilter::frosted,
                                  WallpaperFilter::original})
            QTest::newRow(qPrintable(rawText(f))) << int(f);
    }
    void everyEffectKeepsTheSizeAndTheOriginalStaysBounded()
    {
        QFETCH(int, filter);
        const QString path = picture(QStringLiteral("big.jpg"), QSize(3000, 2000));
        const QByteArray bytes = WP::process(path, WallpaperFilter(filter));
        QVERIFY(!bytes.isEmpty());
        const QImage out = QImage::fromData(bytes, "jpg");
        QCOMPARE(out.size(), QSize(2200, 1467));
        // The file names the picture it came from (the cache's pruning).
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        QImageReader reader(&buffer, "jpg");
        QCOMPARE(reader.text(QString::fromLatin1(WP::sourceTextKey)), path);
    }

    void blurKeepsAPlainPictureAndSpreadsAnEdge()
    {
        const QImage grey = plain(QSize(300, 200), QColor(100, 100, 100));
        const QImage same = WP::blur(grey, 20);
        QCOMPARE(same.size(), grey.size());
        // Edges extended: a plain picture stays plain to its very border.
        for (QPoint p : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 100)})
            QCOMPARE(qGray(same.pixel(p)), 100);

        QImage half = plain(QSize(300, 100), Qt::black);
        QPainter(&half).fillRect(QRect(150, 0, 150, 100), Qt::white);
        const QImage soft = WP::blur(half, 10);
        QVERIFY(qGray(soft.pixel(0, 50)) < 3);
        QVERIFY(qGray(soft.pixel(299, 50)) > 252);
        const int mid = qGray(soft.pixel(150, 50));
        QVERIFY2(mid > 100 && mid < 160, qPrintable(QString::number(mid)));
        QVERIFY(qGray(soft.pixel(140, 50)) > 10);
        QCOMPARE(WP::blur(half, 0).pixel(149, 50), half.pixel(149, 50));
    }

    void flutesAreShadedToTheLastNarrowStrip()
    {
        // 650 wide: flutes of 14, the last strip 650 - 644 = 6 wide.
        const QImage out = WP::fluted(plain(QSize(650, 40), QColor(128, 128, 128)));
        QCOMPARE(out.size(), QSize(650, 40));
        for (int left : {0, 14, 630, 644}) {
            const int edge = qGray(out.pixel(left, 20));
            QVERIFY2(edge > 140, qPrintable(QStringLiteral("%1: %2").arg(left).arg(edge)));
        }
        // Each strip darkens towards its right edge.
        QVERIFY(qGray(out.pixel(13, 20)) < 110);
        QVERIFY(qGray(out.pixel(643, 20)) < 110);
        QVERIFY(qGray(out.pixel(649, 20)) < 128);
        // Unshaded middle of a strip: the picture itself.
        QVERIFY(qAbs(qGray(out.pixel(14 + 5, 20)) - 128) < 6);
    }

    void halftoneOfPlainPictures_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("dot");
        QTest::addColumn<bool>("touching");
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black) << false;
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::white) << true;
    }
    void halftoneOfPlainPictures()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, dot);
        QFETCH(bool, touching);
        const int w = 700;
        const int h = 490;
        const QImage out = WP::halftone(plain(QSize(w, h), color));
        QCOMPARE(out.size(), QSize(w, h));
        const int c = 7;
        // The bottom row of cells: a dot at every cell centre...
        const QPoint centre(10 * c + 3, h - 4);
        QVERIFY(qAbs(qGray(out.pixel(centre)) - qGray(dot.rgb())) < 8);
        // ...and between the dots the dark screen, unless they touch.
        const QColor gap = out.pixelColor(10 * c, h - 4);
        if (touching)
            QVERIFY2(gap.lightness() > 150, qPrintable(gap.name()));
        else
            QVERIFY2(qAbs(gap.blue() - 20) < 6 && qAbs(gap.red() - 10) < 6, qPrintable(gap.name()));
        // Above 62 % of the height only the softened picture.
        QVERIFY(qAbs(qGray(out.pixel(w / 2 + 1, h / 4)) - qGray(color.rgb())) < 4);
    }

    void halftoneDotsAreThePictureUpsideDown()
    {
        // Red in the top half, green below: the dots at the bottom sample
        // the top of the picture.
        QImage image = plain(QSize(700, 700), Qt::green);
        QPainter(&image).fillRect(QRect(0, 0, 700, 350), Qt::red);
        const QImage out = WP::halftone(image);
        const QColor bottomDot = out.pixelColor(3, 700 - 4);
        QVERIFY2(bottomDot.red() > 200 && bottomDot.green() < 60, qPrintable(bottomDot.name()));
    }

    void stableHashIsFnvInBase36_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hash");
        QTest::newRow("empty") << "" << "33niihzj4ux45";
        QTest::newRow("abc") << "abc" << "3ij4032qvzk23";
        QTest::newRow("key") << "/Users/a/Pictures/Praia.jpg|99|fluted" << "1mdvpj8r4n9gh";
        QTest::newRow("linux key") << "/home/ana/Imagens/Praia.jpg|1700000000|halftone" << "3i2e6rrg1p4r5";
        QTest::newRow("utf-8") << QString::fromUtf8("ação") << "1rvyr0cjsplxl";
    }
    void stableHashIsFnvInBase36()
    {
        QFETCH(QString, text);
        QFETCH(QString, hash);
        QCOMPARE(WallpaperCache::stableHash(text), hash);
    }

    void cacheKeysAndNames()
    {
        QCOMPARE(WallpaperCache::cacheKey(QStringLiteral("/Users/a/Pictures/Praia.jpg"), 99, WallpaperFilter::fluted),
                 QStringLiteral("/Users/a/Pictures/Praia.jpg|99|fluted"));
        QCOMPARE(WallpaperCache::cacheFile(QStringLiteral("/w"), QStringLiteral("abc")),
                 QStringLiteral("/w/cache-3ij4032qvzk23.jpg"));
        QCOMPARE(WallpaperCache::customName(QStringLiteral("/x/Foto.PNG")), QStringLiteral("custom.png"));
        QCOMPARE(WallpaperCache::customName(QStringLiteral("/x/foto")), QStringLiteral("custom.img"));
        QCOMPARE(WallpaperCache::modifiedSeconds(m_dir.filePath(QStringLiteral("nothing"))), qint64(0));
    }

    void desktopNames_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("desktop");
        QTest::newRow("gnome") << "GNOME" << int(DesktopPicture::Desktop::gnome);
        QTest::newRow("ubuntu") << "ubuntu:GNOME" << int(DesktopPicture::Desktop::gnome);
        QTest::newRow("cinnamon") << "X-Cinnamon" << int(DesktopPicture::Desktop::gnome);
        QTest::newRow("kde") << "KDE" << int(DesktopPicture::Desktop::kde);
        QTest::newRow("xfce") << "XFCE" << int(DesktopPicture::Desktop::xfce);
        QTest::newRow("sway") << "sway" << int(DesktopPicture::Desktop::other);
        QTest::newRow("none") << "" << int(DesktopPicture::Desktop::other);
    }
    void desktopNames()
    {
        QFETCH(QString, current);
        QFETCH(int, desktop);
        QCOMPARE(int(DesktopPicture::desktopFrom(current)), desktop);
    }

    void gsettingsValues_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("path");
        QTest::newRow("uri") << "'file:///usr/share/backgrounds/a.jpg'\n" << "/usr/share/backgrounds/a.jpg";
        QTest::newRow("escaped") << "'file:///home/ana/Imagens/Praia%20do%20Sul.png'" << "/home/ana/Imagens/Praia do Sul.png";
        QTest::newRow("path") << "'/srv/b.png'" << "/srv/b.png";
        QTest::newRow("empty") << "''" << "";
        QTest::newRow("web") << "'https://example.com/a.jpg'" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void gsettingsValues()
    {
        QFETCH(QString, printed);
        QFETCH(QString, path);
        QCOMPARE(DesktopPicture::fromGSettingsValue(printed).value_or(QString()), path);
    }

    void gnomeTakesTheDarkPictureWhileItPrefersDark()
    {
        const QString light = picture(QStringLiteral("light.jpg"), QSize(40, 30));
        const QString dark = picture(QStringLiteral("dark.jpg"), QSize(40, 30));
        QString scheme = QStringLiteral("'default'");
        DesktopPicture::Sources sources;
        sources.currentDesktop = QStringLiteral("GNOME");
        sources.gsettings = [&](const QString &schema, const QString &key) {
            if (key == QLatin1String("color-scheme"))
                return scheme;
            if (schema == QLatin1String("org.gnome.desktop.background") && key == QLatin1String("picture-uri"))
                return QStringLiteral("'file://%1'").arg(light);
            if (key == QLatin1String("picture-uri-dark"))
                return QStringLiteral("'file://%1'").arg(dark);
            return QString();
        };
        QCOMPARE(DesktopPicture::find(sources).value_or(QString()), light);
        scheme = QStringLiteral("'prefer-dark'");
        QCOMPARE(DesktopPicture::find(sources).value_or(QString()), dark);
        // A picture that is gone counts as none.
        QFile::remove(dark);
        QFile::remove(light);
        QVERIFY(!DesktopPicture::find(sources));
        sources.currentDesktop = QStringLiteral("sway");
        QVERIFY(!DesktopPicture::find(sources));
    }

    void plasmaAndXfceFiles()
    {
        const QString shot = picture(QStringLiteral("plasma.png"), QSize(40, 30));
        const QString config = QStringLiteral(
            "[Containments][1][General]\nImage=file:///nowhere.jpg\n"
            "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1\nSlidePaths=/x\n").arg(shot);
        QCOMPARE(DesktopPicture::fromPlasmaConfig(config).value_or(QString()), shot);

        // A wallpaper package: its largest picture.
        const QString package = m_dir.filePath(QStringLiteral("Next"));
        QDir().mkpath(package + QStringLiteral("/contents/images"));
        QImage(640, 480, QImage::Format_RGB32).save(package + QStringLiteral("/contents/images/640x480.png"));
        QImage(1280, 800, QImage::Format_RGB32).save(package + QStringLiteral("/contents/images/1280x800.png"));
        QCOMPARE(DesktopPicture::fromPlasmaConfig(QStringLiteral("[Wallpaper][org.kde.image][General]\nImage=%1\n").arg(package))
                     .value_or(QString()),
                 package + QStringLiteral("/contents/images/1280x800.png"));

        const QByteArray xml = "<?xml version=\"1.0\"?><channel name=\"xfce4-desktop\"><property name=\"backdrop\">"
                               "<property name=\"screen0\"><property name=\"monitorVirtual-1\"><property name=\"workspace0\">"
                               "<property name=\"color-style\" type=\"int\" value=\"0\"/>"
                               "<property name=\"last-image\" type=\"string\" value=\"/usr/share/backgrounds/xfce/x.svg\"/>"
                               "</property></property></property></property></channel>";
        QCOMPARE(DesktopPicture::fromXfceConfig(xml).value_or(QString()), QStringLiteral("/usr/share/backgrounds/xfce/x.svg"));
        QVERIFY(!DesktopPicture::fromXfceConfig("<channel/>"));
        QVERIFY(!DesktopPicture::fromXfceConfig("not xml"));

        DesktopPicture::Sources sources;
        sources.currentDesktop = QStringLiteral("KDE");
        sources.configHome = m_dir.filePath(QStringLiteral("config"));
        QDir().mkpath(sources.configHome);
        QFile file(sources.configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.toUtf8());
        file.close();
        QCOMPARE(DesktopPicture::find(sources).value_or(QString()), shot);
    }
};

QTEST_GUILESS_MAIN(ProcessorTest)
#include "tst_processor.moc"
