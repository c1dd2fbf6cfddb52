// How a general tab is named and pictured: its row and rail names, its
// help, its icon's kind, the letter tile's letter and colour, and site icons
// decoded within bounds (a page's icon is the page's data).

#include "Browser/Favicons.h"
#include "Browser/TabFacts.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

using Url = std::optional<QUrl>;

// Lets QtTest carry the optional address in a data column. The macro must stand outside any
// namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(Url)

namespace {

// Empty text gives no address at all, not an empty QUrl, so the rows can write "no address" as
// url("").
Url url(const char *text)
{
    if (!*text)
        return std::nullopt;
    return QUrl(QString::fromUtf8(text));
}

// Encodes a plain picture of the given size in memory, so the decoder gets real PNG bytes without
// a file.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TabFactsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Url>("url");
        QTest::addColumn<Url>("pending");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("help");
        QTest::newRow("nothing") << "" << url("") << url("") << "Aba nova" << "Aba nova" << "Aba nova";
        QTest::newRow("a title") << "Loja" << url("https://loja.example/a") << url("") << "Loja" << "Loja"
                                 << "https://loja.example/a";
        // A site's root is named by its host alone; the help still gives the full address.
        QTest::newRow("an empty title, a site's root") << "" << url("https://loja.example/") << url("")
                                                       << "loja.example" << "loja.example" << "https://loja.example/";
        QTest::newRow("only a waiting address") << "" << url("") << url("http://localhost:3000/")
                                                << "localhost:3000" << "Aba nova" << "Aba nova";
        QTest::newRow("a title while only waiting") << "Doc" << url("") << url("https://doc.example/") << "Doc"
                                                    << "Doc" << "Aba nova";
        // A file has no host, so its path is the name.
        QTest::newRow("a file") << "" << url("file:///tmp/site/index.html") << url("")
                                << "/tmp/site/index.html" << "/tmp/site/index.html" << "file:///tmp/site/index.html";
    }

    void names()
    {
        QFETCH(QString, title);
        QFETCH(Url, url);
        QFETCH(Url, pending);
        QFETCH(QString, row);
        QFETCH(QString, rail);
        QFETCH(QString, help);
        QCOMPARE(TabFacts::rowLabel(title, url, pending), row);
        QCOMPARE(TabFacts::railLabel(title, url), rail);
        QCOMPARE(TabFacts::rowHelp(url), help);
    }

    void tiles_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("color");
        QTest::newRow("localhost: 969, amber") << "localhost" << "L" << 3;
        QTest::newRow("127.0.0.1: 437, amber") << "127.0.0.1" << "1" << 3;
        // The letter comes after the prefix; the colour counts it.
        QTest::newRow("www.github.com: 1411") << "www.github.com" << "G" << 4;
        QTest::newRow("github.com: 1008") << "github.com" << "G" << 0;
        QTest::newRow("every www. goes") << "www.www.a.example" << "A" << -1;
        // With nothing left after the prefix there is no letter, yet the colour must still be in
        // range.
        QTest::newRow("nothing after the prefix") << "www." << "" << -1;
        // This letter takes two UTF-16 units; cutting after the first would leave half a
        // character.
        QTest::newRow("a letter beyond the basic plane") << QString::fromUtf8("𝒜.example") << QString::fromUtf8("𝒜")
                                                         << -1;
        QTest::newRow("accented") << QString::fromUtf8("ótimo.example") << QString::fromUtf8("Ó") << -1;
    }

    void tiles()
    {
        QFETCH(QString, host);
        QFETCH(QString, letter);
        QFETCH(int, color);
        QCOMPARE(TabFacts::tileLetter(host), letter);
        if (color >= 0)
            QCOMPARE(TabFacts::tileColor(host), color);
        // Holds for each row: the colour is an index from 0 to 6.
        QVERIFY(TabFacts::tileColor(host) >= 0 && TabFacts::tileColor(host) < 7);
    }

    // An icon wins over loading, and the spinner shows only while there is none. Without either,
    // the letter needs a host that yields one; an address without it gets the globe.
    void iconKinds_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("favicon");
        QTest::addColumn<Url>("address");
        QTest::addColumn<int>("kind");
        using K = TabFacts::IconKind;
        QTest::newRow("loading without an icon") << true << false << url("https://a.example/") << int(K::spinner);
        QTest::newRow("loading with an icon") << true << true << url("https://a.example/") << int(K::image);
        QTest::newRow("an icon") << false << true << url("https://a.example/") << int(K::image);
        QTest::newRow("a site") << false << false << url("https://a.example/") << int(K::letter);
        QTest::newRow("a file") << false << false << url("file:///tmp/a.html") << int(K::globe);
        QTest::newRow("no address") << false << false << url("") << int(K::globe);
        // The host is not empty, but nothing of it remains after the prefix, so there is no letter
        // to draw.
        QTest::newRow("only www.") << false << false << url("https://www./") << int(K::globe);
    }

    void iconKinds()
    {
        QFETCH(bool, loading);
        QFETCH(bool, favicon);
        QFETCH(Url, address);
        QFETCH(int, kind);
        QCOMPARE(int(TabFacts::iconKind(loading, favicon, address)), kind);
    }

    void iconsAreDecodedWithinBounds()
    {
        QCOMPARE(Favicons::decode(png({16, 16}))->size(), QSize(16, 16));
        // A large icon is kept small.
        QCOMPARE(Favicons::decode(png({512, 256}))->size(), QSize(64, 32));
        // Beyond the limit it is refused before any pixel is made.
        QVERIFY(!Favicons::decode(png({Favicons::kMaxSide + 1, 8})));
        QVERIFY(!Favicons::decode("<html>not a picture</html>"));
        // No bytes at all are refused in the same way as bytes that are no picture.
        QVERIFY(!Favicons::decode({}));
    }
};

QTEST_GUILESS_MAIN(TabFactsTest)
#include "tst_tabfacts.moc"
