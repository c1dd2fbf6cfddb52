// The phone server's peers over real sockets, with a phone on another
// machine (a network namespace of the test's own): only another computer
// answers decisions and sends messages, and many slow connections from a
// few addresses never keep a phone out.

#include "Phone/PhoneListener.h"
#include "Phone/PhoneRoutes.h"
#include "Phone/PhoneServer.h"
#include "Phone/PhoneSource.h"

#include "support/PhoneClient.h"
#include "support/PhoneNetwork.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The two ids that Source recognizes. The request paths are built from them, so an answer or
// message that reaches the source succeeds, while any other id gets gone() or an empty result.
const QUuid kTask = QUuid::fromString(QStringLiteral("6f1c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f"));
const QUuid kDecision = QUuid::fromString(QStringLiteral("0b9a8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d"));

// Stands in for the app behind PhoneRoutes. It counts each answer or message in acted, before
// looking at the id, so a test can tell a request refused on the way from one that got through.
class Source final : public PhoneSource
{
public:
    int acted = 0;
    PhoneStatus phoneStatus() override { return PhoneStatus{QDateTime::currentDateTimeUtc(), {}, {}}; }
    QCoro::Task<std::optional<PhoneTaskDetail>> phoneTask(QUuid) override { co_return std::nullopt; }
    PhoneAnswer phoneAnswer(QUuid id, bool, std::optional<QString>) override
    {
        ++acted;
        return id == kDecision ? PhoneAnswer::answered() : PhoneAnswer::gone();
    }
    QCoro::Task<std::optional<PhoneMessageResult>> phoneMessage(QUuid id, QString) override
    {
        ++acted;
        if (id != kTask)
            co_return std::nullopt;
        co_return PhoneMessageResult{true, QStringLiteral("Mensagem enviada.")};
    }
};

} // namespace

// The network pair lives for the whole run, while the folder, the routes and the server are made
// anew for each test row.
class PhonePeersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PhoneNetwork> m_net;
    std::unique_ptr<QTemporaryDir> m_dir;
    Source m_source;
    std::unique_ptr<PhoneRoutes> m_routes;
    std::unique_ptr<PhoneServer> m_server;

    // The server on this side of the pair (and loopback), as the app
    // serves its local-network address.
    quint16 running(int deadlineMs, int headerDeadlineMs)
    {
        PhoneSettings s = PhoneSettings::defaults();
        s.enabled = true;
        // Port 0 lets the system pick a free one, so the real port is known only from state() once
        // the server is on. A return of 0 from this method means the server did not start.
        s.port = 0;
        if (!s.save(m_dir->filePath(QStringLiteral("phone.json"))))
            return 0;
        PhoneServer::Options options;
        options.settingsPath = m_dir->filePath(QStringLiteral("phone.json"));
        // A plain pointer: the routes have to outlive the server, which is why cleanup() resets
        // the server first.
        options.responder = m_routes.get();
        options.deadlineMs = deadlineMs;
        options.headerDeadlineMs = headerDeadlineMs;
        const QString lan = m_net->hostAddress();
        // The address is captured by value because the server calls this after running() has
        // returned.
        options.lanAddress = [lan] { return std::optional<QString>(lan); };
        options.detectTailscale = []() -> QCoro::Task<std::optional<TailscaleInfo>> { co_return std::nullopt; };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        m_server->startIfEnabled();
        if (!QTest::qWaitFor([&] { return m_server->state().kind == PhoneServer::Kind::on; }, 5000))
            return 0;
        return m_server->state().port;
    }

    // Needs a running server, since the token is read from it. The host goes into the Host header
    // with the port, so it has to be the address the client connects to.
    QByteArray post(const QString &host, quint16 port, const QString &path, const QByteArray &body) const
    {
        return "POST " + path.toLatin1() + " HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port)
            + "\r\nX-Varnel-Token: " + m_server->settings().token.toLatin1()
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_net = std::make_unique<PhoneNetwork>();
        // A skip in initTestCase skips every test of the class, so a machine that cannot set up
        // the network reports no failures.
        if (!m_net->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no phone on another machine: ") + m_net->problem()));
    }

    void cleanupTestCase() { m_net.reset(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_source = Source();
        m_routes = std::make_unique<PhoneRoutes>(m_source);
    }

    void cleanup()
    {
        // The server goes first because it holds a pointer to the routes.
        m_server.reset();
        m_routes.reset();
        m_dir.reset();
    }

    void onlyAPhoneActs_data()
    {
        QTest::addColumn<QString>("who"); // "phone", "loopback" or "network address"
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QString decision = QStringLiteral("/api/decisions/") + kDecision.toString(QUuid::WithoutBraces);
        const QString message =
            QStringLiteral("/api/tasks/") + kTask.toString(QUuid::WithoutBraces) + QStringLiteral("/message");
        const QByteArray approve = R"({"approve":true})";
        const QByteArray text = R"({"text":"git push --force"})";
        // Three callers with two requests each give six rows, and only the two from the phone
        // expect 200.
        for (const char *who : {"phone", "loopback", "network address"}) {
            // The view compares the characters; comparing who itself with a literal would compare
            // pointers.
            const int status = QByteArrayView(who) == "phone" ? 200 : 403;
            QTest::addRow("%s answers", who) << who << decision << approve << status;
            QTest::addRow("%s sends", who) << who << message << text << status;
        }
    }

    void onlyAPhoneActs()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const quint16 port = running(10000, 3000);
        QVERIFY(port);
        // The phone and the "network address" caller reach the same server address. They differ
        // only in where they come from, so the status can't be explained by the destination.
        const QString host = who == u"loopback" ? QStringLiteral("127.0.0.1") : m_net->hostAddress();
        std::unique_ptr<PhoneClient> c;
        if (who == u"phone")
            c = std::make_unique<PhoneClient>(port, m_net->phoneAddress(1), host, m_net->fd());
        else
            c = std::make_unique<PhoneClient>(port, host, host);
        c->send(post(host, port, path, body));
        QVERIFY(c->waitClosed());
        QCOMPARE(c->status(), status);
        // With a 403 the count has to stay 0: the refusal comes before the source is asked, not
        // after it has acted.
        QCOMPARE(m_source.acted, status == 200 ? 1 : 0);
        if (status == 403) {
            // The text tells this refusal from a 403 given for another reason.
            const QString error = QJsonDocument::fromJson(c->body()).object().value(u"error").toString();
            QVERIFY2(error.startsWith(u"Deste computador não dá pra"), qPrintable(error));
        }
    }

    // Slow headers from eight addresses take every place; a phone from
    // another address is still answered, each time.
    void slowHeadersCannotStarve()
    {
        // Ten minutes for both deadlines, so no slow connection is cut for lateness while the test
        // runs.
        const quint16 port = running(600000, 600000);
        QVERIFY(port);
        const QString host = m_net->hostAddress();
        std::vector<std::unique_ptr<PhoneClient>> slow;
        for (int n = 1; n <= 8; ++n) {
            for (int i = 0; i < 8; ++i) {
                slow.push_back(std::make_unique<PhoneClient>(port, m_net->phoneAddress(n), host, m_net->fd()));
                // The Host line is left unfinished, so the server keeps waiting for the rest of
                // the headers.
                slow.back()->send("GET / HTTP/1.1\r\nHost: ");
            }
        }
        // The places must all be taken before the phone tries; otherwise it could be answered just
        // because one was still free.
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == PhoneListener::maxConnections; }, 10000));
        const QByteArray get = "GET /api/status HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port)
            + "\r\nX-Varnel-Token: " + m_server->settings().token.toLatin1() + "\r\n\r\n";
        for (int round = 0; round < 5; ++round) {
            // A new connection each round, from an address none of the slow ones use. The slow
            // clients stay open in the vector throughout.
            PhoneClient phone(port, m_net->phoneAddress(PhoneNetwork::phones), host, m_net->fd());
            phone.send(get);
            QVERIFY(phone.waitClosed());
            QCOMPARE(phone.status(), 200);
        }
        // No address ever held more than its share.
        QVERIFY(m_server->openConnections() <= PhoneListener::maxConnections);
    }
};

QTEST_GUILESS_MAIN(PhonePeersTest)
#include "tst_phonepeers.moc"
