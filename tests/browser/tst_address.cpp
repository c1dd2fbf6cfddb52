// What a typed text opens, which hosts count as the machine's own, which
// addresses an agent opens without asking (links, "..", a sibling folder
// and look-alike hosts included) and how an address is shown.

#include "Browser/BrowserAddress.h"
#include "Browser/RequestFence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSearch = QStringLiteral("https://busca.example/?q=");
// Has a port, a two-part path and a query, so the rows of relative() show what each form replaces:
// "/checkout" drops the whole path, "settings" just the last part, "?tab=2" the query, and "#top"
// keeps x=1.
const QUrl kBase(QStringLiteral("http://localhost:3000/app/page?x=1"));
} // namespace

// Table-driven: each _data slot fills the rows and the slot of the same name runs once per row.
// The allowed-address rows depend on the folders and links that initTestCase() lays out on disk.
class AddressTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // Path of the folder that plays the task's copy. Set by initTestCase(), then used both to fill
    // {copy} in the rows and as the folder passed to isAllowedForAgent().
    QString copy;

    // Takes the text by value because QString::replace() changes its object in place. Text without
    // a placeholder comes back as it was, so web rows go through here unharmed.
    QString place(QString text) const
    {
        return text.replace(QStringLiteral("{copy}"), copy).replace(QStringLiteral("{tmp}"), scratch.path());
    }

private Q_SLOTS:
    // Runs once, before the rows. It makes copy, copy-outra and segredo side by side; the path of
    // the second begins with the path of the first, so comparing path beginnings without a
    // separator would accept it.
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        QDir root(scratch.path());
        QVERIFY(root.mkpath(QStringLiteral("copy/site")));
        QVERIFY(root.mkpath(QStringLiteral("copy-outra")));
        QVERIFY(root.mkpath(QStringLiteral("segredo")));
        copy = root.filePath(QStringLiteral("copy"));
        // Opening for writing is what creates the file; it stays empty, since the tests judge
        // paths and not contents.
        QFile page(root.filePath(QStringLiteral("copy/site/index.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        QFile key(root.filePath(QStringLiteral("segredo/chave.txt")));
        QVERIFY(key.open(QIODevice::WriteOnly));
        // A link inside the copy that leads out of it, and the copy reached
        // through a link of its own.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("segredo")), root.filePath(QStringLiteral("copy/atalho"))));
        // This link stands beside the copy, not in it. Its path doesn't begin with the copy's, so
        // the row that expects it to be allowed passes only when links are resolved before the
        // comparison.
        QVERIFY(QFile::link(copy, root.filePath(QStringLiteral("copia-link"))));
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty string stands for std::nullopt here, which is why resolve() tests for it before
        // building a QUrl.
        QTest::addColumn<QString>("expected"); // empty: none

        QTest::newRow("blank") << "   " << "";
        QTest::newRow("localhost path") << "localhost:3000/app" << "http://localhost:3000/app";
        QTest::newRow("localhost") << "localhost" << "http://localhost";
        QTest::newRow("loopback port") << "127.0.0.1:8080" << "http://127.0.0.1:8080";
        // Two numbers count as an address here only because the text is a short loopback form;
        // "1.5" below has the same shape and is searched.
        QTest::newRow("short loopback") << "127.1" << "http://127.1";
        QTest::newRow("four numbers") << "192.168.1.20:5173/login" << "http://192.168.1.20:5173/login";
        // Four dotted numbers are enough to choose http. 300 is out of range for IPv4 and still
        // doesn't turn the text into a search.
        QTest::newRow("above 255") << "300.1.2.3" << "http://300.1.2.3";
        // ".test" names go to DNS: not local, so a plain web address.
        QTest::newRow("test name") << "app.test" << "https://app.test";
        QTest::newRow("localhost name") << "shop.localhost:8080" << "http://shop.localhost:8080";
        // Both sides are compared as QUrl, which lowercases the host but keeps the case of the
        // path, so "Docs" has to survive.
        QTest::newRow("dotted name") << "Shop.Example/Docs" << "https://Shop.Example/Docs";
        QTest::newRow("look-alike loopback") << "127.evil.example" << "https://127.evil.example";
        // The last label has a single letter, so the dotted text is taken as words to search and
        // not as a host name.
        QTest::newRow("one-letter label") << "shop.example.c" << kSearch + "shop.example.c";
        QTest::newRow("number label") << "1.5" << kSearch + "1.5";
        QTest::newRow("no dot") << "hello" << kSearch + "hello";
        QTest::newRow("space") << "hello world" << kSearch + "hello%20world";
        // Each of these would change the query if left raw: "&" would start another parameter, "#"
        // would start the fragment, and "+" is commonly read as a space.
        QTest::newRow("query characters") << "a+b & c#" << kSearch + "a%2Bb%20%26%20c%23";
        // isLocalHost() accepts "[::1]", yet typed text in brackets is searched. The brackets are
        // encoded and the colons stay.
        QTest::newRow("bracketed ipv6") << "[::1]:3000" << kSearch + "%5B::1%5D:3000";
        QTest::newRow("scheme any case") << "HTTP://Shop.Example" << "http://shop.example";
        // The expected address is built from the home folder of whoever runs the test, so the row
        // holds on any machine.
        QTest::newRow("home file") << "~/site/index.html" << QUrl::fromLocalFile(QDir::homePath() + "/site/index.html").toString();
        QTest::newRow("file") << "/tmp/page.html" << "file:///tmp/page.html";
        QTest::newRow("blank page") << "about:blank" << "about:blank";
    }

    void resolve()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const std::optional<QUrl> url = BrowserAddress::resolve(typed, kSearch);
        if (expected.isEmpty()) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        QCOMPARE(*url, QUrl(expected));
    }

    void relative_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withBase");
        QTest::addColumn<QString>("expected");

        QTest::newRow("path") << "/checkout" << true << "http://localhost:3000/checkout";
        QTest::newRow("query") << "?tab=2" << true << "http://localhost:3000/app/page?tab=2";
        QTest::newRow("fragment") << "#top" << true << "http://localhost:3000/app/page?x=1#top";
        QTest::newRow("word") << "settings" << true << "http://localhost:3000/app/settings";
        QTest::newRow("dotted") << "shop.example" << true << "";
        QTest::newRow("host") << "localhost:4000" << true << "";
        QTest::newRow("no base") << "/checkout" << false << "";
    }

    void relative()
    {
        QFETCH(QString, typed);
        QFETCH(bool, withBase);
        QFETCH(QString, expected);
        // The explicit optional gives both branches of the conditional a common type; a bare QUrl
        // and std::nullopt have none.
        const std::optional<QUrl> url = BrowserAddress::relative(typed, withBase ? std::optional<QUrl>(kBase) : std::nullopt);
        // No result and an empty QUrl both read as "" here, which is how the rows write "none".
        QCOMPARE(url.value_or(QUrl()).toString(), expected);
    }

    void isLocalHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");

        QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
        QTest::newRow("[::1]") << "[::1]" << true;
        QTest::newRow("0.0.0.0") << "0.0.0.0" << true;
        QTest::newRow("127.0.1.1") << "127.0.1.1" << true;
        QTest::newRow("127.1") << "127.1" << true;
        QTest::newRow("api.localhost") << "api.localhost" << true;
        // The IPv4 loopback address written inside an IPv6 one.
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
        QTest::newRow("my.test") << "my.test" << false;
        // Starts with "127." but its other labels are words, so it is a name that DNS may point
        // anywhere. A test on the beginning of the text would wrongly take it, and the next two,
        // as local.
        QTest::newRow("127.evil.example") << "127.evil.example" << false;
        QTest::newRow("127.0.0.1.evil.example") << "127.0.0.1.evil.example" << false;
        QTest::newRow("localhost.evil.example") << "localhost.evil.example" << false;
        QTest::newRow("192.168.0.2") << "192.168.0.2" << false;
        QTest::newRow("10.0.0.1") << "10.0.0.1" << false;
        // The final dot is not stripped before comparing, so this spelling is not local.
        QTest::newRow("trailing dot") << "localhost." << false;
        QTest::newRow("test") << "test" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isLocalHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(BrowserAddress::isLocalHost(host), local);
    }

    void isAllowedForAgent_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("about:blank") << "about:blank" << true;
        // The permission is for about:blank itself, not for the whole about: scheme.
        QTest::newRow("about:srcdoc") << "about:srcdoc" << false;
        QTest::newRow("local https") << "HTTPS://LOCALHOST:5173/" << true;
        QTest::newRow("loopback") << "http://127.0.0.1:8080/" << true;
        QTest::newRow("private network") << "http://192.168.0.2:3000" << false;
        // Refused as an address to open, although RequestFence lets a page already open connect to
        // a local socket, as the last test shows.
        QTest::newRow("web socket") << "ws://localhost:3000" << false;
        QTest::newRow("look-alike loopback") << "http://127.evil.example/" << false;
        QTest::newRow("test name") << "http://app.test/" << false;
        QTest::newRow("copy itself") << "file://{copy}" << true;
        QTest::newRow("file in copy") << "file://{copy}/site/index.html" << true;
        // Neither "novo" nor the file exists, so the answer can't depend on resolving the full
        // path on disk.
        QTest::newRow("new file in copy") << "file://{copy}/site/novo/pagina.html" << true;
        QTest::newRow("copy through a link") << "file://{tmp}/copia-link/site/index.html" << true;
        QTest::newRow("sibling with the same start") << "file://{tmp}/copy-outra/a.html" << false;
        // From copy/site, two steps up reach the scratch folder, and the path ends in segredo,
        // outside the copy. The text still begins with the copy's path.
        QTest::newRow("down and out") << "file://{copy}/site/../../segredo/chave.txt" << false;
        QTest::newRow("link out of the copy") << "file://{copy}/atalho/chave.txt" << false;
        // The last part doesn't exist but "atalho" does and leads to segredo, so the existing part
        // of the path must still be resolved.
        QTest::newRow("new file past a link") << "file://{copy}/atalho/novo.txt" << false;
        QTest::newRow("file elsewhere") << "file:///etc/passwd" << false;
        // The path is right, but a file address with a host names another machine.
        QTest::newRow("file on a host") << "file://servidor{copy}/site/index.html" << false;
    }

    void isAllowedForAgent()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Placeholders are filled in before QUrl parses the text, since braces are not part of the
        // intended path.
        QCOMPARE(BrowserAddress::isAllowedForAgent(QUrl(place(url)), copy), allowed);
    }

    void display_data()
    {
        QTest::addColumn<QString>("url"); // "-": none
        QTest::addColumn<QString>("shown");

        QTest::newRow("none") << "-" << "";
        QTest::newRow("bare https host") << "https://shop.example/" << "shop.example";
        QTest::newRow("bare http host") << "http://localhost:3000/" << "localhost:3000";
        // The final slash is dropped only when it is the whole path; here it belongs to "/a/" and
        // stays.
        QTest::newRow("two slashes") << "https://shop.example/a/" << "shop.example/a/";
        QTest::newRow("query") << "https://shop.example/?q=1" << "shop.example/?q=1";
        QTest::newRow("file") << "file:///tmp/a.html" << "/tmp/a.html";
        QTest::newRow("blank") << "about:blank" << "about:blank";
    }

    void display()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(BrowserAddress::display(url == "-" ? std::nullopt : std::optional<QUrl>(QUrl(url))), shown);
    }
    void whatAFencedPageMayFetch_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("anyWebSite");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("local site") << "http://localhost:3000/app.js" << false << true;
        QTest::newRow("local socket") << "ws://127.0.0.1:3000/live" << false << true;
        QTest::newRow("allowed host") << "https://shop.example/a.css" << false << true;
        QTest::newRow("its socket") << "wss://shop.example/live" << false << true;
        // Hosts match exactly: allowing shop.example does not bring its sub-domains along.
        QTest::newRow("a sub-domain") << "https://api.shop.example/" << false << false;
        QTest::newRow("outside") << "https://evil.example/?d=1" << false << false;
        QTest::newRow("outside socket") << "ws://evil.example/" << false << false;
        QTest::newRow("a name that starts like loopback") << "http://127.evil.example/" << false << false;
        QTest::newRow("in memory") << "data:text/plain,oi" << false << true;
        QTest::newRow("a file") << "file:///tmp/a.png" << false << true;
        // Local files pass, but a host in a file address would reach over the network, so that
        // host is refused.
        QTest::newRow("a file on another machine") << "file://evil.example/a.png" << false << false;
        QTest::newRow("another scheme") << "ftp://evil.example/a" << false << false;
        QTest::newRow("a team that acts alone") << "https://evil.example/" << true << true;
        // anyWebSite widens the fence to other web hosts and not to other schemes, so ftp stays
        // refused.
        QTest::newRow("acting alone, another scheme") << "ftp://evil.example/a" << true << false;
    }

    void whatAFencedPageMayFetch()
    {
        QFETCH(QString, address);
        QFETCH(bool, anyWebSite);
        QFETCH(bool, allowed);
        // A new fence per row, so that no host or flag carries over from the row before.
        RequestFence fence;
        fence.hosts = {QStringLiteral("shop.example")};
        fence.anyWebSite = anyWebSite;
        QCOMPARE(fence.allows(QUrl(address)), allowed);
    }
};

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(AddressTest)
#include "tst_address.moc"
