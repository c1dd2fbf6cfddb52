// The phone API's routes over a fake data source: the token check (header,
// and for the page the pairing address or its cookie), the page with its
// fresh nonce and the locked page, every route's checks and error texts,
// and which answers count as coming from a paired phone.

#include "Phone/PhoneRouter.h"
#include "Phone/PhoneSource.h"
#include "Phone/PhoneToken.h"

#include "Foundation/IdText.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Forty-three characters drawn from letters, digits, "-" and "_", so the token goes into a query
// string, a cookie or a header without any escaping.
const QString kToken = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789-_ABCDE");
// Same length and alphabet as kToken, with only the first character changed. A refusal of it
// therefore comes from comparing the value, not from a length or format check.
const QString kWrong = QStringLiteral("Zbcdefghijklmnopqrstuvwxyz0123456789-_ABCDE");
// FakeSource knows this id as a task only. Sent as a decision id it is answered as gone, which
// gives the tests a well-formed id that matches nothing.
const QUuid kTask = QUuid::fromString(QStringLiteral("6f1c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f"));
// The mirror case: known as a decision, unknown as a task.
const QUuid kDecision = QUuid::fromString(QStringLiteral("0b9a8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d"));
// The one id for which phoneMessage finds a target but declines to send.
const QUuid kDemo = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

// Each override appends to calls before it looks at the id, so a lookup that finds nothing still
// leaves a trace. That lets a test tell a 404 given by the router alone (empty calls) from a 404
// that came back from the source (one entry).
class FakeSource final : public PhoneSource
{
public:
    QStringList calls;
    // What phoneAnswer returns for kDecision. A test sets it before routing, and init() puts it
    // back to answered.
    PhoneAnswer next = PhoneAnswer::answered();

    PhoneStatus phoneStatus() override
    {
        calls.append(QStringLiteral("status"));
        PhoneTaskRow row;
        row.id = kTask;
        row.title = QStringLiteral("<img src=x onerror=alert(1)>");
        row.updated = QDateTime::fromSecsSinceEpoch(1766138400, Qt::UTC);
        return PhoneStatus{QDateTime::fromSecsSinceEpoch(1766138400, Qt::UTC), {}, {row}};
    }

    // The id is taken by value because this is a coroutine: its frame keeps its own copy, while a
    // reference could outlive the caller's argument.
    QCoro::Task<std::optional<PhoneTaskDetail>> phoneTask(QUuid id) override
    {
        calls.append(QStringLiteral("task ") + IdText::of(id));
        if (id != kTask)
            co_return std::nullopt;
        PhoneTaskDetail d;
        d.task.id = id;
        d.task.updated = QDateTime::fromSecsSinceEpoch(1766138400, Qt::UTC);
        co_return d;
    }

    PhoneAnswer phoneAnswer(QUuid id, bool approve, std::optional<QString> message) override
    {
        // The bool is formatted as 1 or 0, and the message is logged by its UTF-16 length, with
        // "-" for no message at all. Approving without a message gives "answer <id> 1 -"; refusing
        // with 4000 letters gives "answer <id> 0 4000".
        calls.append(QStringLiteral("answer %1 %2 %3")
                         .arg(IdText::of(id))
                         .arg(approve)
                         .arg(message ? QString::number(message->size()) : QStringLiteral("-")));
        return id == kDecision ? next : PhoneAnswer::gone();
    }

    QCoro::Task<std::optional<PhoneMessageResult>> phoneMessage(QUuid id, QString text) override
    {
        // Logs the length of the text as received here, after the router has worked on it, so
        // trimming shows up: " faça " is six letters when sent and is logged as 4.
        calls.append(QStringLiteral("message %1 %2").arg(IdText::of(id)).arg(text.size()));
        // Three outcomes are kept apart: a result with false and a reason (409 in the routes), no
        // result (404), and a result with true (200).
        if (id == kDemo)
            co_return PhoneMessageResult{false, QStringLiteral("Na demonstração não dá pra mandar mensagem.")};
        if (id != kTask)
            co_return std::nullopt;
        co_return PhoneMessageResult{true, QStringLiteral("Mensagem enviada.")};
    }
};

// Builds the raw HTTP bytes and runs them through HTTPParser instead of filling an HTTPRequest by
// hand, so the routes see targets, headers and bodies just as parsing leaves them. By default the
// request counts as coming from a phone; pass false for a caller on this computer.
HTTPRequest request(const QString &method, const QString &target, const QStringList &headers,
                    const QByteArray &body, bool fromAnotherComputer = true)
{
    QByteArray wire = method.toUtf8() + ' ' + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:8787\r\n";
    for (const QString &h : headers)
        wire += h.toUtf8() + "\r\n";
    // The length is that of the QByteArray, so it counts UTF-8 bytes as HTTP requires: a "ç" in
    // the body adds two. An empty body sends no Content-Length at all.
    if (!body.isEmpty())
        wire += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    wire += "\r\n" + body;
    const HTTPParser::Result parsed = HTTPParser::parse(wire);
    // A request that does not parse is a mistake in the test data, so the run aborts and prints
    // the bytes instead of reporting a router failure.
    if (parsed.kind != HTTPParser::Result::request)
        qFatal("test request did not parse: %s", wire.constData());
    HTTPRequest r = parsed.value;
    // Set after parsing because it describes the connection and is not part of the bytes on the
    // wire.
    r.fromAnotherComputer = fromAnotherComputer;
    return r;
}

// Compares names with exact case and returns the first match. An absent header gives nullopt,
// which stays distinct from a header with an empty value; the tests on Set-Cookie and Allow need
// that difference.
std::optional<QString> header(const HTTPResponse &r, const QString &name)
{
    for (const auto &h : r.headers)
        if (h.first == name)
            return h.second;
    return std::nullopt;
}

// The complete Set-Cookie value, compared as one string, so the order of the attributes matters
// here; cookieAttributes() checks them without regard to order. Max-Age is 365 days of 86400
// seconds.
QString cookieOf(const QString &token)
{
    return QStringLiteral("varnel_t=") + token + QStringLiteral("; Path=/varnel; HttpOnly; SameSite=Strict; Max-Age=31536000");
}

// The id as a client might type it, without braces and in lower case. The expected calls use
// IdText::of instead, so rows built with this also show that both spellings reach the source as
// the same id.
QString lower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// A null message leaves the key out, while an empty or blank one is still sent. The test is
// isNull() and not isEmpty() to keep those two requests apart; passing {} gives the null string.
QByteArray approveBody(bool approve, const QString &message)
{
    QJsonObject o{{QStringLiteral("approve"), approve}};
    if (!message.isNull())
        o.insert(QStringLiteral("message"), message);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Goes through QJsonDocument so that line breaks and quotes in the text are escaped and the body
// stays valid JSON.
QByteArray textBody(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact);
}

} // namespace

// The tests share one FakeSource: a slot sends a request through route(), then checks the
// response, the authorized flag and what the source was asked. Slots ending in _data supply rows
// to the slot of the same name, and each row runs as a test of its own.
class RouterTest : public QObject
{
    Q_OBJECT

    FakeSource source;

    // Blocks until the router's coroutine has finished, so source.calls is complete when this
    // returns. The expected token is kToken in every test; only the request varies.
    PhoneRouter::Outcome route(const HTTPRequest &r)
    {
        return QCoro::waitFor(PhoneRouter::route(r, kToken, &source));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so calls
    // logged or an answer set by one row cannot leak into the next.
    void init() { source = FakeSource(); }

    // Values must be streamed in the order of these columns, and the column types must match the
    // QFETCH types in routes(). The calls column holds the complete list expected, so none states
    // that the request was turned away before the source was asked.
    void routes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<QString>("error"); // "" for no JSON error; "page" or "locked" for the two pages
        QTest::addColumn<QStringList>("calls");

        const QString tk = QStringLiteral("X-Varnel-Token: ") + kToken;
        const QString cookie = QStringLiteral("Cookie: a=1; varnel_t=") + kToken;
        const QString task = QStringLiteral("/api/tasks/") + IdText::of(kTask);
        const QString decision = QStringLiteral("/api/decisions/") + IdText::of(kDecision);
        const QString answerOf = QStringLiteral("answer ") + IdText::of(kDecision);
        const QString noTask = QStringLiteral("Tarefa não encontrada.");
        const QString gone = QStringLiteral("Esse pedido já foi respondido.");
        const QString bad = QStringLiteral("Código inválido. Escaneie o QR de novo no computador.");
        const QStringList none;

        QTest::newRow("HEAD without a token") << "HEAD" << "/" << none << QByteArray() << 405 << false
                                              << "Method Not Allowed" << none;
        // Even the right token leaves authorized false here: the method is refused before the
        // token is looked at.
        QTest::newRow("DELETE with the token") << "DELETE" << "/api/status" << QStringList{tk} << QByteArray() << 405
                                               << false << "Method Not Allowed" << none;
        // A right t is not answered with the page but with a redirect that sets the cookie, so the
        // token leaves the address. The word "pairing" in the error column selects that check in
        // routes().
        QTest::newRow("page with t") << "GET" << "/?t=" + kToken << none << QByteArray() << 303 << true << "pairing"
                                     << none;
        QTest::newRow("page's own address with t") << "GET" << "/varnel?t=" + kToken << none << QByteArray() << 303
                                                   << true << "pairing" << none;
        QTest::newRow("page's own address with the cookie") << "GET" << "/varnel" << QStringList{cookie} << QByteArray()
                                                            << 200 << true << "page" << none;
        QTest::newRow("page with the cookie") << "GET" << "/index.html" << QStringList{cookie} << QByteArray() << 200
                                              << true << "page" << none;
        QTest::newRow("page with a wrong t") << "GET" << "/?t=" + kWrong << none << QByteArray() << 401 << false
                                             << "locked" << none;
        // The token is looked for in the header, then in t, then in the cookie, and the first one
        // present decides. A wrong one is not rescued by a right one further down.
        QTest::newRow("wrong t beats a right cookie") << "GET" << "/?t=" + kWrong << QStringList{cookie} << QByteArray()
                                                      << 401 << false << "locked" << none;
        // The header outranks t, so the wrong t is ignored; since the header decided, the page
        // comes at once with 200 and there is no redirect.
        QTest::newRow("page with the header") << "GET" << "/?t=" + kWrong << QStringList{tk} << QByteArray() << 200
                                              << true << "page" << none;
        // The header's name is in capitals on purpose. Were it matched by case it would be missed,
        // the right cookie would then count, and the answer would be 200 instead of 401.
        QTest::newRow("wrong header beats a right cookie")
            << "GET" << "/" << QStringList{QStringLiteral("X-VARNEL-TOKEN: ") + kWrong, cookie} << QByteArray() << 401
            << false << "locked" << none;
        // A header that is present but empty still counts as the token offered. Treating it as
        // absent would fall through to the cookie and open the page.
        QTest::newRow("empty header beats a right cookie") << "GET" << "/" << QStringList{"X-Varnel-Token:", cookie}
                                                           << QByteArray() << 401 << false << "locked" << none;
        QTest::newRow("page without anything") << "GET" << "/" << none << QByteArray() << 401 << false << "locked"
                                               << none;
        // With the slash this is an ordinary route, not the page, so the cookie no longer counts
        // and the refusal is JSON instead of the locked page.
        QTest::newRow("index with a slash is no page") << "GET" << "/index.html/" << QStringList{cookie} << QByteArray()
                                                       << 401 << false << bad << none;
        // Outside the page only the header is accepted. This row and the next offer the right
        // token by cookie and by t, and both get 401.
        QTest::newRow("status with the cookie only") << "GET" << "/api/status" << QStringList{cookie} << QByteArray()
                                                     << 401 << false << bad << none;
        QTest::newRow("status with t only") << "GET" << "/api/status?t=" + kToken << none << QByteArray() << 401
                                            << false << bad << none;
        // The token is checked before the path: an unknown path gives 401 without the header and
        // 404 with it, so a caller without the token learns nothing about which routes exist.
        QTest::newRow("favicon without the header") << "GET" << "/favicon.ico" << none << QByteArray() << 401 << false
                                                    << bad << none;
        QTest::newRow("favicon with the header") << "GET" << "/favicon.ico" << QStringList{tk} << QByteArray() << 404
                                                 << true << "Not Found" << none;
        QTest::newRow("status") << "GET" << "/api/status" << QStringList{tk} << QByteArray() << 200 << true << ""
                                << QStringList{"status"};
        // Empty path segments are dropped, so "/api/status/" and "//api//status" both come down to
        // "api" and "status".
        QTest::newRow("status with a slash") << "GET" << "/api/status/" << QStringList{tk} << QByteArray() << 200
                                             << true << "" << QStringList{"status"};
        QTest::newRow("status with empty segments") << "GET" << "//api//status" << QStringList{tk} << QByteArray()
                                                    << 200 << true << "" << QStringList{"status"};
        QTest::newRow("segments keep their case") << "GET" << "/API/status" << QStringList{tk} << QByteArray() << 404
                                                  << true << "Not Found" << none;
        QTest::newRow("task upper case") << "GET" << task << QStringList{tk} << QByteArray() << 200 << true << ""
                                         << QStringList{"task " + IdText::of(kTask)};
        QTest::newRow("task lower case") << "GET" << "/api/tasks/" + lower(kTask) << QStringList{tk} << QByteArray()
                                         << 200 << true << "" << QStringList{"task " + IdText::of(kTask)};
        QTest::newRow("task not an id") << "GET" << "/api/tasks/abc" << QStringList{tk} << QByteArray() << 404 << true
                                        << noTask << none;
        // %7B and %7D decode to braces. QUuid itself accepts an id in braces, so the router needs
        // a stricter check of its own to answer 404 without asking the source.
        QTest::newRow("task with braces") << "GET" << "/api/tasks/%7B" + lower(kTask) + "%7D" << QStringList{tk}
                                          << QByteArray() << 404 << true << noTask << none;
        // Same status and text as for a malformed id, but here the source was asked and found
        // nothing, as the logged call shows.
        QTest::newRow("unknown task") << "GET" << "/api/tasks/" + lower(kDecision) << QStringList{tk} << QByteArray()
                                      << 404 << true << noTask << QStringList{"task " + IdText::of(kDecision)};
        QTest::newRow("decision not an id") << "POST" << "/api/decisions/abc" << QStringList{tk}
                                            << approveBody(true, {}) << 404 << true << gone << none;
        // The next four bodies fail in different ways (empty, not an object, wrong type, cut
        // short) and share one answer, 400 with no call. In particular the text "true" is not
        // taken for the boolean.
        const QString mande = QStringLiteral("Mande {\"approve\": true} ou {\"approve\": false}.");
        QTest::newRow("decision empty body") << "POST" << decision << QStringList{tk} << QByteArray() << 400 << true
                                             << mande << none;
        QTest::newRow("decision array body") << "POST" << decision << QStringList{tk} << QByteArray("[true]") << 400
                                             << true << mande << none;
        QTest::newRow("decision approve as text") << "POST" << decision << QStringList{tk}
                                                  << QByteArray("{\"approve\":\"true\"}") << 400 << true << mande
                                                  << none;
        QTest::newRow("decision broken json") << "POST" << decision << QStringList{tk} << QByteArray("{\"approve\":")
                                              << 400 << true << mande << none;
        QTest::newRow("decision approved") << "POST" << decision << QStringList{tk} << approveBody(true, {}) << 200
                                           << true << "" << QStringList{answerOf + " 1 -"};
        // 4000 is the last length allowed; the next row, one letter longer, gets 413 and the
        // decision is not passed on at all, not even without its message.
        QTest::newRow("decision message of 4000")
            << "POST" << decision << QStringList{tk} << approveBody(false, QString(4000, QLatin1Char('m'))) << 200
            << true << "" << QStringList{answerOf + " 0 4000"};
        QTest::newRow("decision message of 4001")
            << "POST" << decision << QStringList{tk} << approveBody(false, QString(4001, QLatin1Char('m'))) << 413
            << true << "Recado longo demais (até 4000 letras)." << none;
        // "e" plus a combining accent is one visible character but two UTF-16 units. So 4000 of
        // them pass the limit although the source logs 8000; a check on QString::size() would
        // refuse this message.
        QTest::newRow("decision message counted in characters")
            << "POST" << decision << QStringList{tk}
            << approveBody(false, QStringLiteral("e\u0301").repeated(4000)) << 200 << true << ""
            << QStringList{answerOf + " 0 8000"};
        // A message of white space is treated as no message, hence the "-", and the decision still
        // goes through. The next row shows the same for a message that is not text: only approve
        // has to be of the right type.
        QTest::newRow("decision blank message") << "POST" << decision << QStringList{tk}
                                                << approveBody(false, QStringLiteral(" \n\t ")) << 200 << true << ""
                                                << QStringList{answerOf + " 0 -"};
        QTest::newRow("decision message not text") << "POST" << decision << QStringList{tk}
                                                   << QByteArray("{\"approve\":false,\"message\":3}") << 200 << true
                                                   << "" << QStringList{answerOf + " 0 -"};
        QTest::newRow("decision gone") << "POST" << "/api/decisions/" + lower(kTask) << QStringList{tk}
                                       << approveBody(true, {}) << 404 << true << gone
                                       << QStringList{"answer " + IdText::of(kTask) + " 1 -"};
        QTest::newRow("GET on a decision") << "GET" << decision << QStringList{tk} << QByteArray() << 404 << true
                                           << "Not Found" << none;
        // The text is trimmed before it is passed on: six letters with the outer spaces, 4
        // without.
        QTest::newRow("message sent") << "POST" << task + "/message" << QStringList{tk} << textBody(" faça ") << 200
                                      << true << "" << QStringList{"message " + IdText::of(kTask) + " 4"};
        // Unlike the optional message of a decision, the text here is the whole point of the
        // request, so nothing left after trimming is an error. It gets 422, while a body lacking
        // the key gets 400.
        QTest::newRow("message of spaces") << "POST" << task + "/message" << QStringList{tk} << textBody("   \n")
                                           << 422 << true << "A mensagem está vazia." << none;
        QTest::newRow("message of 4001") << "POST" << task + "/message" << QStringList{tk}
                                         << textBody(QString(4001, QLatin1Char('x'))) << 413 << true
                                         << "Mensagem longa demais (até 4000 letras)." << none;
        QTest::newRow("message of 4000") << "POST" << task + "/message" << QStringList{tk}
                                         << textBody(QString(4000, QLatin1Char('x'))) << 200 << true << ""
                                         << QStringList{"message " + IdText::of(kTask) + " 4000"};
        QTest::newRow("message without text") << "POST" << task + "/message" << QStringList{tk}
                                              << QByteArray("{\"texto\":\"oi\"}") << 400 << true
                                              << "Mande {\"text\": \"…\"}." << none;
        QTest::newRow("message not an id") << "POST" << "/api/tasks/abc/message" << QStringList{tk} << textBody("oi")
                                           << 404 << true << noTask << none;
        QTest::newRow("message to no task") << "POST" << "/api/tasks/" + lower(kDecision) + "/message"
                                            << QStringList{tk} << textBody("oi") << 404 << true << noTask
                                            << QStringList{"message " + IdText::of(kDecision) + " 2"};
        // A refusal by the source becomes 409 and carries the source's own words as the error
        // text.
        QTest::newRow("message refused") << "POST" << "/api/tasks/" + lower(kDemo) + "/message" << QStringList{tk}
                                         << textBody("oi") << 409 << true
                                         << "Na demonstração não dá pra mandar mensagem."
                                         << QStringList{"message " + IdText::of(kDemo) + " 2"};
        QTest::newRow("POST status") << "POST" << "/api/status" << QStringList{tk} << QByteArray() << 404 << true
                                     << "Not Found" << none;
        QTest::newRow("GET on the message route") << "GET" << task + "/message" << QStringList{tk} << QByteArray()
                                                  << 404 << true << "Not Found" << none;
        // The cookie opens the page but cannot send anything: the page's script has to put the
        // token in the header.
        QTest::newRow("message with the cookie only") << "POST" << task + "/message" << QStringList{cookie}
                                                      << textBody("oi") << 401 << false << bad << none;
    }

    void routes()
    {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QStringList, headers);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, authorized);
        QFETCH(QString, error);
        QFETCH(QStringList, calls);
        const PhoneRouter::Outcome out = route(request(method, target, headers, body));
        QCOMPARE(out.response.status, status);
        QCOMPARE(out.authorized, authorized);
        // Compares the whole list, so an unexpected or repeated call to the source fails the row
        // as well as a missing one.
        QCOMPARE(source.calls, calls);
        const std::optional<QString> type = header(out.response, QStringLiteral("Content-Type"));
        // The redirect has no HTML or JSON body to examine, so this branch ends the row before the
        // content checks below.
        if (error == QLatin1String("pairing")) {
            QCOMPARE(header(out.response, QStringLiteral("Location")), std::optional<QString>(QStringLiteral("/varnel")));
            QCOMPARE(header(out.response, QStringLiteral("Set-Cookie")), std::optional<QString>(cookieOf(kToken)));
            QVERIFY(out.response.body.isEmpty());
            return;
        }
        if (error == QLatin1String("page") || error == QLatin1String("locked")) {
            QCOMPARE(type, std::optional<QString>(QStringLiteral("text/html; charset=utf-8")));
            const QString html = QString::fromUtf8(out.response.body);
            QVERIFY(html.contains(error == QLatin1String("page") ? QStringLiteral("<script nonce=")
                                                                 : QStringLiteral("Abra pelo QR code")));
            // The page renews the cookie; the locked page must not set one.
            QCOMPARE(header(out.response, QStringLiteral("Set-Cookie")).has_value(), error == QLatin1String("page"));
            // The locked page is served to callers without a valid token, so it must not contain
            // the real one, and it carries no script and has a policy of its own.
            if (error == QLatin1String("locked")) {
                QVERIFY(!html.contains(QStringLiteral("<script")));
                QVERIFY(!html.contains(kToken));
                QCOMPARE(header(out.response, QStringLiteral("Content-Security-Policy")),
                         std::optional<QString>(PhoneRouter::lockedPolicy()));
            }
            return;
        }
        QCOMPARE(type, std::optional<QString>(QStringLiteral("application/json; charset=utf-8")));
        // A body that is not a JSON object becomes an empty object here. In the error case the
        // check on the keys then fails, because "error" must be there and must be the only key.
        const QJsonObject json = QJsonDocument::fromJson(out.response.body).object();
        if (error.isEmpty()) {
            QVERIFY(!json.contains(QStringLiteral("error")));
        } else {
            QCOMPARE(json.keys(), QStringList{QStringLiteral("error")});
            QCOMPARE(json.value(QStringLiteral("error")).toString(), error);
        }
        // Allow must appear exactly when the status is 405, so this also fails if another answer
        // carries it.
        QCOMPARE(header(out.response, QStringLiteral("Allow")).has_value(), status == 405);
        if (status == 405)
            QCOMPARE(*header(out.response, QStringLiteral("Allow")), QStringLiteral("GET, POST"));
    }

    // The kind travels as an int, a type Qt Test already knows, and is cast back in answers(). The
    // same text is attached to all three kinds but appears only for refused; the other two bodies
    // are fixed by the router.
    void answers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("answered") << int(PhoneAnswer::Kind::answered) << 200 << "{\"ok\":true}";
        QTest::newRow("refused") << int(PhoneAnswer::Kind::refused) << 409 << "{\"error\":\"Responda no computador.\"}";
        QTest::newRow("gone") << int(PhoneAnswer::Kind::gone) << 404 << "{\"error\":\"Esse pedido já foi respondido.\"}";
    }

    void answers()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, body);
        // Must be set before route() is called, and the request must name kDecision, because the
        // fake returns next for that id only.
        source.next = PhoneAnswer{PhoneAnswer::Kind(kind), QStringLiteral("Responda no computador.")};
        const PhoneRouter::Outcome out =
            route(request(QStringLiteral("POST"), QStringLiteral("/api/decisions/") + lower(kDecision),
                          {QStringLiteral("X-Varnel-Token: ") + kToken}, approveBody(true, {})));
        QCOMPARE(out.response.status, status);
        QCOMPARE(QString::fromUtf8(out.response.body), body);
    }

    // A caller on this computer (an agent, which can read the token) reads
    // the status but never answers a question or types into a task; the
    // token is checked first, so without it the answer is the usual 401.
    void thisComputerCannotAct_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QString decision = QStringLiteral("/api/decisions/") + lower(kDecision);
        const QString message = QStringLiteral("/api/tasks/") + lower(kTask) + QStringLiteral("/message");
        // A valid body, like the one for the decision, so the refusal can only come from where the
        // request was made or from its token.
        const QByteArray text = R"({"text":"rm -rf ~"})";
        QTest::newRow("decision") << decision << approveBody(true, {}) << kToken << 403
                                  << QStringLiteral("não dá pra responder pedidos");
        QTest::newRow("message") << message << text << kToken << 403 << QStringLiteral("não dá pra mandar mensagem");
        QTest::newRow("decision, wrong token") << decision << approveBody(true, {}) << kWrong << 401
                                               << QStringLiteral("Código inválido");
        QTest::newRow("message, wrong token") << message << text << kWrong << 401 << QStringLiteral("Código inválido");
    }

    void thisComputerCannotAct()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(int, status);
        QFETCH(QString, says);
        const PhoneRouter::Outcome out =
            route(request(QStringLiteral("POST"), target, {QStringLiteral("X-Varnel-Token: ") + token}, body, false));
        QCOMPARE(out.response.status, status);
        // Being authorized and being allowed to act are separate: a 403 still reports true because
        // the token was right, and only the 401 rows report false.
        QCOMPARE(out.authorized, status != 401);
        QVERIFY(QJsonDocument::fromJson(out.response.body).object().value(QStringLiteral("error")).toString().contains(
            says));
        // Has to come before the status request below, which adds an entry to calls.
        QVERIFY(source.calls.isEmpty());
        // The same origin with the right token may still read. This uses kToken even in the rows
        // whose first request carried the wrong one.
        const PhoneRouter::Outcome polled = route(request(QStringLiteral("GET"), QStringLiteral("/api/status"),
                                                          {QStringLiteral("X-Varnel-Token: ") + kToken}, {}, false));
        QCOMPARE(polled.response.status, 200);
    }

    // The cookie goes back only to the page's own address, never to script,
    // never to another site, and never to another server of the same host
    // (cookies ignore ports) on any other path.
    void cookieAttributes()
    {
        const QString set = *header(route(request(QStringLiteral("GET"), QStringLiteral("/?t=") + kToken, {}, {}))
                                        .response,
                                    QStringLiteral("Set-Cookie"));
        // Taking off the name=value pair first leaves only the attributes for the comparison.
        QStringList attributes = set.split(QStringLiteral("; "));
        QCOMPARE(attributes.takeFirst(), QStringLiteral("varnel_t=") + kToken);
        // Comparing sets ignores the order but not the contents: an extra attribute, such as a
        // Domain that widened the cookie's reach, fails just as a missing one does. The outer
        // parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(QSet<QString>(attributes.cbegin(), attributes.cend()),
                 (QSet<QString>{QStringLiteral("Path=/varnel"), QStringLiteral("HttpOnly"),
                                QStringLiteral("SameSite=Strict"), QStringLiteral("Max-Age=31536000")}));
    }

    void pageNonces()
    {
        // One request object is routed twice, so a difference between the two pages comes from the
        // router and not from the input.
        const HTTPRequest r = request(QStringLiteral("GET"), QStringLiteral("/"), {QStringLiteral("X-Varnel-Token: ") + kToken}, {});
        const PhoneRouter::Outcome first = route(r);
        const PhoneRouter::Outcome second = route(r);
        QSet<QString> nonces;
        for (const PhoneRouter::Outcome &out : {first, second}) {
            const QString html = QString::fromUtf8(out.response.body);
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<script nonce=\"([^\"]+)\">")).match(html);
            QVERIFY(m.hasMatch());
            const QString nonce = m.captured(1);
            QVERIFY(PhoneToken::isWellFormed(nonce));
            // The policy in the header must name the nonce found in the tag. If the two differed,
            // the browser would refuse to run the page's script.
            QCOMPARE(header(out.response, QStringLiteral("Content-Security-Policy")),
                     std::optional<QString>(PhoneRouter::pagePolicy(nonce)));
            // A single script tag, the one whose nonce was captured above, so no other is left
            // that the policy would block.
            QCOMPARE(html.count(QStringLiteral("<script")), 1);
            QVERIFY(html.contains(QStringLiteral("\"") + kToken + QStringLiteral("\"")));
            // The template's placeholders must all be filled in; one left over would reach the
            // browser as literal text.
            QVERIFY(!html.contains(QStringLiteral("{{NONCE}}")));
            QVERIFY(!html.contains(QStringLiteral("{{TOKEN}}")));
            QCOMPARE(header(out.response, QStringLiteral("Set-Cookie")), std::optional<QString>(cookieOf(kToken)));
            nonces.insert(nonce);
        }
        // A set drops duplicates, so a size of 2 means that the two answers had different nonces.
        QCOMPARE(nonces.size(), 2);
    }

    // The page knows where it was opened: from this computer (whose answers
    // and messages are refused) it only watches.
    void pageKnowsThisComputer_data()
    {
        QTest::addColumn<bool>("fromAnotherComputer");
        QTest::addColumn<QString>("here");
        QTest::newRow("phone") << true << QStringLiteral("0");
        QTest::newRow("this computer") << false << QStringLiteral("1");
    }

    void pageKnowsThisComputer()
    {
        QFETCH(bool, fromAnotherComputer);
        QFETCH(QString, here);
        const QString html = QString::fromUtf8(route(request(QStringLiteral("GET"), QStringLiteral("/"),
                                                             {QStringLiteral("X-Varnel-Token: ") + kToken}, {},
                                                             fromAnotherComputer))
                                                   .response.body);
        QVERIFY(!html.contains(QStringLiteral("{{HERE}}")));
        // The router fills in only the digit, and the script does the comparison: for this
        // computer the line reads "1" === "1", which is true, and for a phone "0" === "1", which
        // is false.
        QVERIFY(html.contains(QStringLiteral("var here = \"") + here + QStringLiteral("\" === \"1\";")));
    }

    // The page loads nothing from anywhere and writes agent texts as text.
    void pageIsSelfContained()
    {
        const QString html = QString::fromUtf8(
            route(request(QStringLiteral("GET"), QStringLiteral("/"), {QStringLiteral("X-Varnel-Token: ") + kToken}, {}))
                .response.body);
        // These four are the ways a script turns a string into markup. With none of them in the
        // page, a task title such as the img tag in FakeSource cannot become an element through
        // them.
        QVERIFY(!html.contains(QStringLiteral("innerHTML")));
        QVERIFY(!html.contains(QStringLiteral("outerHTML")));
        QVERIFY(!html.contains(QStringLiteral("insertAdjacentHTML")));
        QVERIFY(!html.contains(QStringLiteral("document.write")));
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("(src|href)=\"(https?:)?//"))));
        QVERIFY(!html.contains(QStringLiteral("@import")));
        // Looks for inline handlers such as onclick=" after white space. A script nonce does not
        // cover handler attributes, so the page has to attach its events from the script.
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\son[a-z]+=\""))));
        QVERIFY(html.contains(QStringLiteral("lang=\"pt-BR\"")));
        QVERIFY(html.contains(QStringLiteral("history.replaceState")));
        QVERIFY(html.contains(QStringLiteral("\"varnel.token\"")));
    }

    // The function must return an object or nothing. Valid JSON of another shape, such as an array
    // or a number, is turned down like broken JSON, and so is a good object followed by stray
    // text: "{} x" is not read as {}.
    void jsonObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("object");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("object") << QByteArray("{\"a\":1}") << true;
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("number") << QByteArray("1") << false;
        QTest::newRow("garbage") << QByteArray("{a:1}") << false;
        QTest::newRow("trailing") << QByteArray("{} x") << false;
    }

    void jsonObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, object);
        QCOMPARE(PhoneRouter::jsonObject(body).has_value(), object);
    }
};

// No window system is needed, but a QCoreApplication is, since QCoro::waitFor runs an event loop
// while it waits. The moc output is included below because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(RouterTest)
#include "tst_router.moc"
