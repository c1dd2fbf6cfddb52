/*
 * Checks the ntfy settings, the building of an alert and its delivery. Settings are first
 * normalized or decoded from JSON, NtfySender::request then turns them and a task title into a URL
 * and a JSON body without touching the network, and send posts the result. Most slots stop at the
 * built request and compare its fields. The sending slot uses a small server on loopback that
 * reads with HTTPParser and answers with HTTPResponse, so a fault in either of those can show up
 * here too.
 */
#include "Phone/HttpMessages.h"
#include "Phone/Ntfy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <QCoroTask>

namespace {

// An ntfy server on loopback that answers every post with one status and
// keeps what it received.
class FakeNtfy : public QObject
{
public:
    // Port 0 lets the system choose a free port, which url() reads back from the server. The class
    // needs no Q_OBJECT because it only connects lambdas to signals that Qt's own classes declare.
    explicit FakeNtfy(int status) : m_status(status)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes all waiting connections, since more than one may be pending when the signal is
            // handled.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A request may arrive in several pieces, so each connection collects its bytes in
                // a buffer of its own. The disconnected handler below owns the clean-up and
                // deletes it.
                auto *buffer = new QByteArray;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // The parser keeps no state between calls, so the whole buffer is parsed again
                    // from its start after each piece.
                    const auto r = HTTPParser::parse(*buffer);
                    if (r.kind == HTTPParser::Result::incomplete)
                        return;
                    // A request the parser refuses is not recorded but still gets its reply. The
                    // sender then finishes, and the test fails on the count instead of waiting.
                    if (r.kind == HTTPParser::Result::request)
                        received.append(r.value);
                    socket->write(HTTPResponse{m_status, {}, "ok"}.serialized());
                    // Closes only after the bytes just written have gone out, so the reply is not
                    // cut off.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    // The socket is still emitting its own signal here, so it has to be deleted
                    // later, from the event loop.
                    socket->deleteLater();
                });
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    QList<HTTPRequest> received;

private:
    QTcpServer m_server;
    qint64 m_status;
};

// The values follow the order of the fields: enabled, server, topic. A fixed topic keeps the
// expected bodies predictable.
NtfySettings settingsFor(const QString &server)
{
    return NtfySettings{true, server, QStringLiteral("varnel-abc")};
}

// The request must be present, because r is read without a check.
QJsonObject bodyOf(const std::optional<NtfyRequest> &r)
{
    return QJsonDocument::fromJson(r->body).object();
}

} // namespace

class NtfyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("bare") << "https://ntfy.example.org" << "https://ntfy.example.org";
        // White space around the text, the newline included, and any number of closing slashes are
        // dropped.
        QTest::newRow("spaces and two slashes") << "  https://ntfy.example.org//\n" << "https://ntfy.example.org";
        QTest::newRow("upper-case scheme") << "HTTPS://ntfy.example.org" << "https://ntfy.example.org";
        QTest::newRow("port") << "https://ntfy.example.org:8443" << "https://ntfy.example.org:8443";
        QTest::newRow("plain http") << "http://10.0.0.2" << "http://10.0.0.2";
        // Only scheme, host and port may remain. A path, user or query is refused and not silently
        // cut off, so the person does not end up with a different address from the one typed.
        QTest::newRow("path") << "https://ntfy.example.org/sub" << "";
        QTest::newRow("user") << "https://me@ntfy.example.org" << "";
        QTest::newRow("query") << "https://ntfy.example.org?x=1" << "";
        QTest::newRow("ftp") << "ftp://ntfy.example.org" << "";
        QTest::newRow("no scheme") << "ntfy.example.org" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only slashes") << "///" << "";
    }

    void normalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const auto got = NtfySettings::normalizedServer(text);
        if (url.isEmpty())
            QCOMPARE(got, std::nullopt);
        else
            QCOMPARE(got, std::optional<QUrl>(QUrl(url)));
    }

    void decoding()
    {
        const auto a = NtfySettings::fromJson(QJsonObject{});
        const auto b = NtfySettings::fromJson(QJsonObject{});
        QVERIFY(a && b);
        QVERIFY(!a->enabled);
        // No server until the person sets one: alerts name tasks.
        QVERIFY(a->server.isEmpty());
        // 31 is the prefix "varnel-" with 7 characters plus 24 generated ones, each a lower-case
        // letter or a digit.
        QCOMPARE(a->topic.size(), 31);
        QVERIFY(a->topic.startsWith(u"varnel-"));
        for (const QChar c : a->topic.mid(7))
            QVERIFY((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
        // Each decoding without a topic makes a new one, so the settings have to be stored after
        // the first time or the phone's subscription would no longer fit.
        QVERIFY(a->topic != b->topic);

        const QJsonObject stored{{QStringLiteral("enabled"), true},
                                 {QStringLiteral("server"), QStringLiteral("https://n.example")},
                                 {QStringLiteral("topic"), QStringLiteral("varnel-mine")}};
        const auto c = NtfySettings::fromJson(stored);
        NtfySettings expected;
        expected.enabled = true;
        expected.server = QStringLiteral("https://n.example");
        expected.topic = QStringLiteral("varnel-mine");
        QVERIFY(c && *c == expected);
        QCOMPARE(c->toJson(), QByteArray("{\"enabled\":true,\"server\":\"https://n.example\",\"topic\":\"varnel-mine\"}"));
        // An empty topic is treated like a missing one and replaced by a generated one.
        QVERIFY(NtfySettings::fromJson(QJsonObject{{QStringLiteral("topic"), QString()}})->topic.size() == 31);
        // A value of the wrong type refuses the settings as a whole: 1 is not converted to true,
        // and 5 as a topic is not replaced by a generated one. Defaults are for missing values.
        QCOMPARE(NtfySettings::fromJson(QJsonObject{{QStringLiteral("enabled"), 1}}), std::nullopt);
        QCOMPARE(NtfySettings::fromJson(QJsonObject{{QStringLiteral("topic"), 5}}), std::nullopt);
    }

    void requestBody_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("priority");
        // The event travels as an int and is cast back in requestBody(). Only needsYou has the
        // raised priority 4; the other two stay at 3, the ntfy default.
        QTest::newRow("needsYou") << int(PhoneAlertEvent::needsYou) << "Precisa de você" << "raising_hand" << 4;
        QTest::newRow("finished") << int(PhoneAlertEvent::finished) << "Terminou" << "white_check_mark" << 3;
        QTest::newRow("test") << int(PhoneAlertEvent::test) << "Está funcionando" << "bell" << 3;
    }

    void requestBody()
    {
        QFETCH(int, event);
        QFETCH(QString, message);
        QFETCH(QString, tag);
        QFETCH(int, priority);
        // The server is given with a closing slash and the expected URL has none, so request()
        // normalizes the address itself and does not rely on the caller.
        const auto r = NtfySender::request(settingsFor(QStringLiteral("https://n.example/")), QStringLiteral("Tarefa"),
                                           PhoneAlertEvent(event), std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->url, QUrl(QStringLiteral("https://n.example")));
        const QJsonObject body = bodyOf(r);
        QCOMPARE(body.value(u"topic").toString(), QStringLiteral("varnel-abc"));
        QCOMPARE(body.value(u"message").toString(), message);
        QCOMPARE(body.value(u"tags").toArray(), QJsonArray{tag});
        QCOMPARE(body.value(u"priority").toInt(), priority);
        // Without a link the key is left out altogether, not sent as an empty string.
        QVERIFY(!body.contains(u"click"));
    }

    void titles()
    {
        const auto s = settingsFor(QStringLiteral("https://n.example"));
        const QString long200 = QString(200, u'a');
        QCOMPARE(bodyOf(NtfySender::request(s, long200, PhoneAlertEvent::finished, std::nullopt))
                     .value(u"title").toString(), QString(80, u'a'));
        QCOMPARE(bodyOf(NtfySender::request(s, QStringLiteral("curta"), PhoneAlertEvent::finished, std::nullopt))
                     .value(u"title").toString(), QStringLiteral("curta"));
        // Cut by characters as seen: an emoji is never split in two.
        const QString emoji = QString(79, u'a') + QStringLiteral("👍🏽") + u'b';
        // The emoji with its skin tone is one visible character made of four UTF-16 units. 79
        // letters plus the emoji are 80 characters, so it stays whole and the b is dropped,
        // although the title is 83 units long. Cutting at 80 units would leave half of a surrogate
        // pair.
        QCOMPARE(bodyOf(NtfySender::request(s, emoji, PhoneAlertEvent::finished, std::nullopt))
                     .value(u"title").toString(), QString(79, u'a') + QStringLiteral("👍🏽"));
        const auto withClick = NtfySender::request(s, QStringLiteral("t"), PhoneAlertEvent::needsYou,
                                                   QUrl(QStringLiteral("http://mesa.ts.net:8787/")));
        QCOMPARE(bodyOf(withClick).value(u"click").toString(), QStringLiteral("http://mesa.ts.net:8787/"));
    }

    void noRequest()
    {
        // Without a server, or below without a topic, there is nowhere to post to, so no request
        // is built at all.
        QCOMPARE(NtfySender::request(settingsFor(QString()), QStringLiteral("t"), PhoneAlertEvent::test, std::nullopt)
                     .has_value(), false);
        NtfySettings s = settingsFor(QStringLiteral("https://n.example"));
        s.topic.clear();
        QCOMPARE(NtfySender::request(s, QStringLiteral("t"), PhoneAlertEvent::test, std::nullopt).has_value(), false);
        // The builder does not look at the switch.
        s = settingsFor(QStringLiteral("https://n.example"));
        s.enabled = false;
        // The request is there although alerts are switched off, so the caller has to look at
        // enabled before sending.
        QVERIFY(NtfySender::request(s, QStringLiteral("t"), PhoneAlertEvent::test, std::nullopt));
    }

    void sending_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        for (int s : {200, 204})
            QTest::newRow(qPrintable(QString::number(s))) << s << true;
        // Anything here outside the 2xx range counts as not delivered, a redirect included.
        for (int s : {301, 401, 403, 429, 500})
            QTest::newRow(qPrintable(QString::number(s))) << s << false;
    }

    // Against a fake server on loopback only.
    void sending()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        FakeNtfy fake(status);
        NtfySender sender;
        const auto r = NtfySender::request(settingsFor(fake.url()), QStringLiteral("Tarefa"),
                                           PhoneAlertEvent::needsYou, std::nullopt);
        QVERIFY(r);
        // waitFor runs an event loop until the coroutine is done. The fake server lives on this
        // same thread and answers from that loop; a blocking wait would keep it from ever
        // replying.
        QCOMPARE(QCoro::waitFor(sender.send(*r)), ok);
        // Exactly one request must arrive, also for 429 and 500, so a failed delivery is not tried
        // again by the sender.
        QCOMPARE(fake.received.size(), 1);
        const HTTPRequest &got = fake.received.first();
        QCOMPARE(got.method, QStringLiteral("POST"));
        QCOMPARE(got.path, QStringLiteral("/"));
        QCOMPARE(got.header(u"content-type"), std::optional<QString>(QStringLiteral("application/json")));
        QCOMPARE(got.body, r->body);
    }

    void unreachable()
    {
        // Listening for a moment yields a port that was free, and after the close nothing answers
        // on it. The number has to be read before closing, because a server that is not listening
        // reports port 0. The refused connection must end as a plain false.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        NtfySender sender;
        const auto r = NtfySender::request(settingsFor(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                                           QStringLiteral("t"), PhoneAlertEvent::test, std::nullopt);
        QCOMPARE(QCoro::waitFor(sender.send(*r)), false);
    }
};

// No GUI is needed, but the application object is: the sockets and the sender depend on its event
// loop.
QTEST_GUILESS_MAIN(NtfyTest)
#include "tst_ntfy.moc"
