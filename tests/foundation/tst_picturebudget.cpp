// Pictures from pages, agents and files are decoded within a budget: an SVG
// whose references multiply is refused before it is drawn, by the site
// icons, the wallpaper and the avatars alike; ordinary pictures still show.
// What passes the budget and still draws for minutes is cut by the limits of
// the decoder's child, for each of them.

#include "Avatars/Avatars.h"
#include "Browser/Favicons.h"
#include "Foundation/PictureBudget.h"
#include "Wallpaper/WallpaperProcessor.h"
#include "support/CostlyPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <QCoroTask>

namespace {

// A drawing whose every level uses the one below ten times: a few hundred
// bytes that draw a million circles.
QByteArray nestedUses(int levels)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                     "width='16' height='16'><defs><circle id='l0' cx='8' cy='8' r='4'/>";
    for (int level = 1; level <= levels; ++level) {
        svg += "<g id='l" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href='#l" + QByteArray::number(levels) + "'/></svg>";
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray kSmallSvg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "width='16' height='16'><defs><circle id='dot' cx='4' cy='4' r='3'/></defs>"
                             "<use xlink:href='#dot'/><use xlink:href='#dot' x='8' y='8'/></svg>";

// Serves one body to every request, as a site would its icon.
class OneFileSite : public QTcpServer
{
public:
    explicit OneFileSite(QByteArray body)
        : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray m_body;
};

} // namespace

class PictureBudgetTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString written(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nested uses") << nestedUses(6) << false;
        QTest::newRow("use of itself") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                                     "<g id='a'><rect width='4' height='4'/><use href='#a'/></g></svg>")
                                       << false;
        QTest::newRow("entities") << QByteArray("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>]>"
                                                "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                                "<text>&a;</text></svg>")
                                  << false;
        QTest::newRow("too many elements")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                   + QByteArray("<rect width='1' height='1'/>").repeated(PictureBudget::kMaxSvgElements) + "</svg>"
            << false;
        QTest::newRow("small svg") << kSmallSvg << true;
        QTest::newRow("png") << png({16, 16}) << true;
    }

    void pictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        QVERIFY(m_dir.isValid());

        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QCOMPARE(PictureBudget::allows(reader), shown);

        // A page's icon, a wallpaper, an agent's avatar.
        QCOMPARE(Favicons::decode(bytes).has_value(), shown);
        const QString file = written(QStringLiteral("picture.png"), bytes);
        QVERIFY(!file.isEmpty());
        QCOMPARE(!WallpaperProcessor::load(file).isNull(), shown);
        QCOMPARE(!Avatars::decode(file, 256).isNull(), shown);
    }

    // Within the budget, yet minutes of drawing, or more pixels than any
    // picture shown: each of the three gives its "no picture". They are
    // decoded side by side, each waiting on its own child.
    void costlyPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one dashed path") << CostlyPictures::dashedPath();
        QTest::newRow("many dashed circles") << CostlyPictures::dashedCircles();
        QTest::newRow("huge png") << CostlyPictures::hugePng();
    }
    void costlyPictures()
    {
        QFETCH(QByteArray, bytes);
        {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            QVERIFY(PictureBudget::allows(reader));
        }
        const QString file = written(QStringLiteral("costly.png"), bytes);
        QVERIFY(!file.isEmpty());
        QThreadPool waiting;
        waiting.setMaxThreadCount(3);
        QFuture<bool> icon = QtConcurrent::run(&waiting, [&bytes] { return Favicons::decode(bytes).has_value(); });
        QFuture<bool> wallpaper =
            QtConcurrent::run(&waiting, [&file] { return !WallpaperProcessor::load(file).isNull(); });
        QFuture<bool> avatar = QtConcurrent::run(&waiting, [&file] { return !Avatars::decode(file, 256).isNull(); });
        waiting.waitForDone();
        QVERIFY(!icon.result());
        QVERIFY(!wallpaper.result());
        QVERIFY(!avatar.result());
    }

    // A site's icon arrives decoded without the window's thread drawing it.
    void fetchedIcons_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nested uses") << nestedUses(10) << false;
        QTest::newRow("png") << png({16, 16}) << true;
    }

    void fetchedIcons()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        OneFileSite site(body);
        QVERIFY(site.listen(QHostAddress::LocalHost));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/favicon.ico").arg(site.serverPort()));
        const std::optional<QImage> icon = QCoro::waitFor(Favicons::fetch(url));
        QCOMPARE(icon.has_value(), shown);
        if (icon)
            QCOMPARE(icon->size(), QSize(16, 16));
    }
};

QTEST_GUILESS_MAIN(PictureBudgetTest)
#include "tst_picturebudget.moc"
