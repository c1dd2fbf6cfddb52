/*
 * Checks the request parser, the response writer and the phone token against fixed tables of input
 * and expected answer. Raw bytes go into HTTPParser::parse, which answers with a kind, a status
 * and a request value; the later slots read that value through its header and cookie lookups.
 * HTTPResponse is tested in the other direction, from fields to exact bytes. The slots share no
 * data of their own, but the token source is process-wide, so the slot that replaces it has to put
 * it back. The last slot feeds mutated requests to the parser and checks rules that hold for
 * whatever comes out.
 */
#include "Phone/HttpMessages.h"
#include "Phone/PhoneToken.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

using Kind = HTTPParser::Result::Kind;
// Makes the enum known to Qt's meta type system, through which QTest stores the values of its data
// columns.
Q_DECLARE_METATYPE(HTTPParser::Result::Kind)

namespace {

// Extra headers must each bring their own CRLF, because the CRLF added at the end is the blank
// line that closes the block. With no headers the result ends in "HTTP/1.1\r\n\r\n".
QByteArray get(const QByteArray &target, const QByteArray &headers = {})
{
    return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

// The announced length is independent of the body, so a test can send too little or too much:
// post(10, "abc") promises ten bytes and delivers three.
QByteArray post(qsizetype announced, const QByteArray &body)
{
    return "POST /api/x HTTP/1.1\r\nContent-Length: " + QByteArray::number(announced) + "\r\n\r\n" + body;
}

} // namespace

class HttpParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every rule's answer, on the server's limits.
    void outcome_data()
    {
        // For rows that do not fail the status is 0, and it is compared as well, so the parser
        // must leave it at 0 for a request or an incomplete buffer.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");

        QTest::newRow("plain get") << get("/") << Kind::request << 0;
        QTest::newRow("without the final blank line") << QByteArray("GET / HTTP/1.1\r\n") << Kind::incomplete << 0;
        QTest::newRow("nothing yet") << QByteArray() << Kind::incomplete << 0;
        // This row and the next fix the default header limit as inclusive: 16384 bytes may still
        // wait for their end, one more is refused.
        QTest::newRow("16384 bytes without an end") << QByteArray(16384, 'a') << Kind::incomplete << 0;
        QTest::newRow("16385 bytes without an end") << QByteArray(16385, 'a') << Kind::failure << 431;
        // Here the blank line is present and the block, 16425 bytes long, is refused all the same.
        // The limit therefore covers finished blocks as well as ones still arriving.
        QTest::newRow("header block over the limit")
            << get("/", "X-A: " + QByteArray(16400, 'b') + "\r\n") << Kind::failure << 431;
        // The literal is split because a hex escape swallows every hex digit after it: written in
        // one piece, \x01b would be the single byte 0x1b and the letter b would be lost.
        QTest::newRow("control byte in a header") << get("/", "X-A: a\x01" "b\r\n") << Kind::failure << 400;
        QTest::newRow("DEL in a header") << get("/", "X-A: a\x7f\r\n") << Kind::failure << 400;
        // Header bytes outside ASCII are refused even when they form valid UTF-8, as these two do.
        // A path may still carry such characters, but percent-encoded.
        QTest::newRow("high byte in a header") << get("/", "X-A: caf\xc3\xa9\r\n") << Kind::failure << 400;
        QTest::newRow("lower-case method") << QByteArray("get / HTTP/1.1\r\n\r\n") << Kind::failure << 400;
        QTest::newRow("digit in method") << QByteArray("G3T / HTTP/1.1\r\n\r\n") << Kind::failure << 400;
        // Exactly one space may stand between the three parts of the request line; this row and
        // the next show that a surplus space is not skipped, neither in the middle nor at the end.
        QTest::newRow("two spaces") << QByteArray("GET  / HTTP/1.1\r\n\r\n") << Kind::failure << 400;
        QTest::newRow("trailing space") << QByteArray("GET / HTTP/1.1 \r\n\r\n") << Kind::failure << 400;
        QTest::newRow("missing version") << QByteArray("GET /\r\n\r\n") << Kind::failure << 400;
        QTest::newRow("empty request line") << QByteArray("\r\n\r\n") << Kind::failure << 400;
        // The letters run to Q, the 17th, and in the next row to P, the 16th, so 16 is the longest
        // method allowed. The shorter one also shows that an unknown method name is still a
        // request; whoever handles the request has to decide on the method.
        QTest::newRow("method of 17 letters")
            << QByteArray("ABCDEFGHIJKLMNOPQ / HTTP/1.1\r\n\r\n") << Kind::failure << 400;
        QTest::newRow("method of 16 letters")
            << QByteArray("ABCDEFGHIJKLMNOP / HTTP/1.1\r\n\r\n") << Kind::request << 0;
        // A well-formed HTTP version that is not supported gets 505, while another protocol name,
        // as in the FTP row, makes the line malformed and gets 400.
        QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\n\r\n") << Kind::failure << 505;
        QTest::newRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << Kind::request << 0;
        QTest::newRow("FTP/1.0") << QByteArray("GET / FTP/1.0\r\n\r\n") << Kind::failure << 400;
        // A target has to begin with a slash. The absolute, asterisk and query-only forms below
        // all get 400.
        QTest::newRow("absolute target") << get("http://example.com/") << Kind::failure << 400;
        QTest::newRow("asterisk target") << get("*") << Kind::failure << 400;
        QTest::newRow("query first") << get("?t=1") << Kind::failure << 400;
        // The slash counts towards the length: 1 + 2047 is exactly 2048 and passes, 1 + 2048 does
        // not.
        QTest::newRow("target of 2048") << get("/" + QByteArray(2047, 'a')) << Kind::request << 0;
        QTest::newRow("target of 2049") << get("/" + QByteArray(2048, 'a')) << Kind::failure << 414;
        // This target breaks two rules at once. The answer 414 shows that length takes precedence
        // over the missing slash, which alone would give 400.
        QTest::newRow("long target not beginning with a slash")
            << get(QByteArray(2049, 'a')) << Kind::failure << 414;
        QTest::newRow("percent with one character") << get("/a%2") << Kind::failure << 400;
        QTest::newRow("percent with non-hex") << get("/a%zz") << Kind::failure << 400;
        // Both escapes are valid hex, but the bytes FF FE are not UTF-8. The request is refused
        // instead of getting replacement characters in its path.
        QTest::newRow("percent escapes not UTF-8") << get("/a%ff%fe") << Kind::failure << 400;
        // A line that starts with a space or a tab would continue the header before it; such
        // folding is refused, not joined.
        QTest::newRow("folded header") << get("/", "X-A: a\r\n b\r\n") << Kind::failure << 400;
        QTest::newRow("tab-folded header") << get("/", "X-A: a\r\n\tb\r\n") << Kind::failure << 400;
        QTest::newRow("header without colon") << get("/", "X-A\r\n") << Kind::failure << 400;
        QTest::newRow("space inside a header name") << get("/", "X A: b\r\n") << Kind::failure << 400;
        QTest::newRow("space before the colon") << get("/", "X-A : b\r\n") << Kind::failure << 400;
        QTest::newRow("empty header name") << get("/", ": b\r\n") << Kind::failure << 400;
        // Repeating the length is refused even when both values agree. The body is long enough for
        // either reading, so a parser that simply picked one would answer with a request and fail
        // this row.
        QTest::newRow("two equal content-lengths")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx") << Kind::failure << 400;
        QTest::newRow("two different content-lengths")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx") << Kind::failure << 400;
        QTest::newRow("content-length with a plus sign")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\nx") << Kind::failure << 400;
        // The value is only 1, so what is refused is the count of ten digits and not the size.
        QTest::newRow("content-length of ten digits")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 0000000001\r\n\r\nx") << Kind::failure << 400;
        QTest::newRow("empty content-length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length:\r\n\r\n") << Kind::failure << 400;
        // Transfer-Encoding gets 501 even with the value identity, which would leave the body
        // unchanged.
        QTest::newRow("transfer-encoding identity")
            << get("/", "Transfer-Encoding: identity\r\n") << Kind::failure << 501;
        // The announced length alone decides. Answering 413 before any body byte has arrived
        // spares the reader from collecting a body it would refuse anyway.
        QTest::newRow("70000 announced, body not sent") << post(70000, {}) << Kind::failure << 413;
        QTest::newRow("body not yet complete") << post(10, "abc") << Kind::incomplete << 0;
        // Bytes after the announced length do not spoil the request; body() checks that they are
        // also left out of its value.
        QTest::newRow("body complete with extra bytes") << post(3, "abcdef") << Kind::request << 0;
        // With the default limits the header limit is the smaller one, so a buffer without a
        // header end gets 431 even when it is over the total too. totalLimitBeforeHeaderEnd()
        // covers the opposite order.
        QTest::newRow("buffer over the total before the header end")
            << QByteArray(70000, 'a') << Kind::failure << 431;
        QTest::newRow("invalid URL character") << get("/a|b") << Kind::failure << 400;
    }

    void outcome()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(int, status);
        const auto result = HTTPParser::parse(bytes);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.status, status);
        // The same bytes give the same answer, and the input is left alone.
        const QByteArray copy = bytes;
        const auto again = HTTPParser::parse(bytes);
        QCOMPARE(again.kind, result.kind);
        QCOMPARE(again.value, result.value);
        QCOMPARE(bytes, copy);
    }

    // The buffer limit without a header end is 413 when the header limit is the larger.
    void totalLimitBeforeHeaderEnd()
    {
        // The arguments are the header limit, 200, and then the total limit, 100. 101 bytes are
        // within the first and over the second, and the next line shows that exactly 100 may still
        // wait.
        QCOMPARE(HTTPParser::parse(QByteArray(101, 'a'), 200, 100).status, 413);
        QCOMPARE(HTTPParser::parse(QByteArray(100, 'a'), 200, 100).kind, Kind::incomplete);
    }

    void plainGet()
    {
        const auto r = HTTPParser::parse(get("/"));
        QCOMPARE(r.kind, Kind::request);
        QCOMPARE(r.value.method, QStringLiteral("GET"));
        QCOMPARE(r.value.path, QStringLiteral("/"));
        QVERIFY(r.value.query.isEmpty());
        QVERIFY(r.value.headers.isEmpty());
        QVERIFY(r.value.body.isEmpty());
        // The parser sees nothing but bytes, and for this request it leaves the flag at false.
        QVERIFY(!r.value.fromAnotherComputer);
    }

    void decodedPath()
    {
        // Escapes are decoded to bytes and read as UTF-8, so the two bytes C3 A9 become the one
        // character é. The query and the fragment are no part of the path.
        QCOMPARE(HTTPParser::parse(get("/a%20b")).value.path, QStringLiteral("/a b"));
        QCOMPARE(HTTPParser::parse(get("/caf%C3%A9")).value.path, QStringLiteral("/café"));
        QCOMPARE(HTTPParser::parse(get("/?x=1")).value.path, QStringLiteral("/"));
        QCOMPARE(HTTPParser::parse(get("/p#frag")).value.path, QStringLiteral("/p"));
    }

    void query()
    {
        // The first value of a repeated key wins, so t is "a+b" and not "c". A plus sign stays a
        // plus sign instead of turning into a space, and a key without an equals sign is kept with
        // an empty value.
        const auto r = HTTPParser::parse(get("/?t=a+b&t=c&x"));
        QCOMPARE(r.kind, Kind::request);
        const QMap<QString, QString> expected{{QStringLiteral("t"), QStringLiteral("a+b")},
                                              {QStringLiteral("x"), QString()}};
        QCOMPARE(r.value.query, expected);
        // The query is split at & and = before the escapes are decoded. In the other order
        // "a%26b=c%3Dd" would become "a&b=c=d" and fall apart into the keys a and b.
        QCOMPARE(HTTPParser::parse(get("/?a%26b=c%3Dd")).value.query.value(QStringLiteral("a&b")),
                 QStringLiteral("c=d"));
    }

    void headers()
    {
        // Names are found in any letter case, and only the first colon separates name from value,
        // so "a:b" stays whole. Repeated headers are joined with a comma, except Cookie, which is
        // joined with a semicolon. Spaces and tabs around a value are dropped.
        const auto r = HTTPParser::parse(get("/", "X-Thing_2: a:b\r\nAccept: a\r\nAccept: b\r\n"
                                                 "Cookie: a=1\r\nCookie: b=2\r\nHost:  \t h:1 \r\n"));
        QCOMPARE(r.kind, Kind::request);
        QCOMPARE(r.value.header(u"X-THING_2"), std::optional<QString>(QStringLiteral("a:b")));
        QCOMPARE(r.value.header(u"accept"), std::optional<QString>(QStringLiteral("a, b")));
        QCOMPARE(r.value.header(u"cookie"), std::optional<QString>(QStringLiteral("a=1; b=2")));
        // The cookie from the second Cookie line is found only because the lines are joined with
        // "; ". With a comma, a would have the value "1, b=2" and b would be missing.
        QCOMPARE(r.value.cookie(u"b"), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(r.value.header(u"host"), std::optional<QString>(QStringLiteral("h:1")));
        QCOMPARE(r.value.header(u"missing"), std::nullopt);
    }

    void cookie_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // "-" for absent
        // The header is cut at semicolons and both sides of the equals sign are trimmed, so " t =
        // abc " gives abc. The search stops at the first match and never reaches zzz.
        QTest::newRow("first match trimmed") << QByteArray("x=1; t = abc ; t=zzz") << "t" << "abc";
        // A cookie with an empty value counts as absent, so a caller never gets an empty string
        // that looks like a real value.
        QTest::newRow("empty value") << QByteArray("t=") << "t" << "-";
        QTest::newRow("case-sensitive") << QByteArray("T=abc") << "t" << "-";
        QTest::newRow("value with equals") << QByteArray("t=a=b") << "t" << "a=b";
        QTest::newRow("piece without equals skipped") << QByteArray("t; t=ok") << "t" << "ok";
    }

    void cookie()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const auto r = HTTPParser::parse(get("/", "Cookie: " + header + "\r\n"));
        QCOMPARE(r.kind, Kind::request);
        const auto got = r.value.cookie(name);
        if (value == u"-")
            QCOMPARE(got, std::nullopt);
        else
            QCOMPARE(got, std::optional<QString>(value));
        QCOMPARE(HTTPParser::parse(get("/")).value.cookie(u"t"), std::nullopt);
    }

    void body()
    {
        const auto r = HTTPParser::parse(post(3, "abcdef"));
        QCOMPARE(r.kind, Kind::request);
        QCOMPARE(r.value.body, QByteArray("abc"));
        QCOMPARE(HTTPParser::parse(post(0, "")).value.body, QByteArray());
    }

    // The result is the offset where the first CRLF CRLF begins, not where the body starts: "ab"
    // before it gives 2. Offset 0 is a valid answer, so a caller has to test whether the optional
    // holds a value and not whether the number is zero.
    void headerEnd()
    {
        QCOMPARE(HTTPParser::headerEnd("\r\n\r"), std::nullopt);
        QCOMPARE(HTTPParser::headerEnd("ab\r\n\r\n\r\n\r\n"), std::optional<qsizetype>(2));
        QCOMPARE(HTTPParser::headerEnd("\r\n\r\n"), std::optional<qsizetype>(0));
    }

    void serialized204()
    {
        // The comparison covers the whole output, so the order of the fixed headers matters as
        // well. Content-Length is written even for an empty 204.
        const HTTPResponse r{204, {}, {}};
        QCOMPARE(r.serialized(), QByteArray("HTTP/1.1 204 No Content\r\n"
                                            "Content-Length: 0\r\n"
                                            "Connection: close\r\n"
                                            "Cache-Control: no-store\r\n"
                                            "X-Content-Type-Options: nosniff\r\n"
                                            "Referrer-Policy: no-referrer\r\n"
                                            "X-Frame-Options: DENY\r\n"
                                            "\r\n"));
    }

    void serializedHeaders()
    {
        // CR and LF are removed from header values, so the first value stays on one line as
        // "aSet-Cookie: x" and cannot start a header of its own. Headers given by the caller come
        // before the fixed ones, and two with the same name both stay, in their order.
        const HTTPResponse r{418, {{QStringLiteral("X-A"), QStringLiteral("a\r\nSet-Cookie: x\r\n")},
                                   {QStringLiteral("X-A"), QStringLiteral("b")}}, "hi"};
        QCOMPARE(r.serialized(), QByteArray("HTTP/1.1 418 Error\r\n"
                                            "X-A: aSet-Cookie: x\r\n"
                                            "X-A: b\r\n"
                                            "Content-Length: 2\r\n"
                                            "Connection: close\r\n"
                                            "Cache-Control: no-store\r\n"
                                            "X-Content-Type-Options: nosniff\r\n"
                                            "Referrer-Policy: no-referrer\r\n"
                                            "X-Frame-Options: DENY\r\n"
                                            "\r\nhi"));
    }

    void builders()
    {
        const auto h = HTTPResponse::html(QStringLiteral("olá"), 404);
        QCOMPARE(h.status, 404);
        QCOMPARE(h.body, QStringLiteral("olá").toUtf8());
        // A builder sets only the content type; the length and the other fixed headers are added
        // by serialized().
        QCOMPARE(h.headers.size(), 1);
        QCOMPARE(h.headers.first().second, QStringLiteral("text/html; charset=utf-8"));

        const auto j = HTTPResponse::json(QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), true}});
        // The output is compact and its keys are sorted, because QJsonObject keeps them in order:
        // b was given first, yet a is written first.
        QCOMPARE(j.body, QByteArray(R"({"a":true,"b":1})"));
        QCOMPARE(j.headers.first().second, QStringLiteral("application/json; charset=utf-8"));
        // An undefined value becomes an empty object, so the body is still valid JSON. The next
        // line shows that a bare string, which is neither object nor array, is written too.
        QCOMPARE(HTTPResponse::json(QJsonValue(QJsonValue::Undefined), 500).body, QByteArray("{}"));
        QCOMPARE(HTTPResponse::json(QStringLiteral("x")).body, QByteArray("\"x\""));
        QCOMPARE(HTTPResponse::error(431).body, QByteArray(R"({"error":"Request Header Fields Too Large"})"));
    }

    // Every status the parser can give has its own phrase.
    void reasons()
    {
        // "Error" is the fallback phrase for an unknown status. A status newly given by the parser
        // has to join this list and the one in fuzz().
        for (int s : {400, 413, 414, 431, 501, 505})
            QVERIFY(HTTPResponse::reason(s) != u"Error");
        QCOMPARE(HTTPResponse::reason(422), QStringLiteral("Unprocessable Content"));
        QCOMPARE(HTTPResponse::reason(418), QStringLiteral("Error"));
    }

    void token()
    {
        const auto a = PhoneToken::generate();
        const auto b = PhoneToken::generate();
        QVERIFY(a && b);
        QCOMPARE(a->size(), 43);
        // Plus, slash and equals have meanings of their own in a query string, so a token without
        // them can stand in a URL unescaped.
        QVERIFY(!a->contains(u'+') && !a->contains(u'/') && !a->contains(u'='));
        QVERIFY(PhoneToken::isWellFormed(*a));
        QVERIFY(*a != *b);
    }

    void tokenForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Six characters repeated seven times make 42, and the x brings it to 43. The piece holds
        // both letter cases, digits, the hyphen and the underscore.
        QTest::newRow("43 of the alphabet") << QString(QStringLiteral("aZ09-_").repeated(7) + u'x') << true;
        QTest::newRow("42") << QString(42, u'a') << false;
        QTest::newRow("44") << QString(44, u'a') << false;
        // This row and the next have the right length of 43, so only their last character can be
        // the reason for the refusal. The é shows that being a letter is not enough.
        QTest::newRow("plus sign") << QString(QString(42, u'a') + u'+') << false;
        QTest::newRow("accented") << QString(QString(42, u'a') + u'é') << false;
        QTest::newRow("short hand-made") << QStringLiteral("a") << false;
    }

    void tokenForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(PhoneToken::isWellFormed(text), ok);
    }

    // No weak fallback: a failing secure source gives no token at all.
    void tokenWithoutSecureSource()
    {
        // The replacement holds for the whole process. The result is kept in t and the source
        // restored before the first check, because a failing QCOMPARE leaves the function at once
        // and later slots would then run without a source.
        PhoneToken::setSourceForTesting([](qsizetype) { return std::optional<QByteArray>(); });
        const auto t = PhoneToken::generate();
        PhoneToken::setSourceForTesting({});
        QCOMPARE(t, std::nullopt);
        QVERIFY(PhoneToken::generate());
    }

    void matches()
    {
        const QString t = *PhoneToken::generate();
        QVERIFY(!PhoneToken::matches(std::nullopt, t));
        // Two empty strings are equal, yet they must not match: an unset token would otherwise
        // accept an empty one.
        QVERIFY(!PhoneToken::matches(QString(), QString()));
        QVERIFY(!PhoneToken::matches(QStringLiteral("x"), QString()));
        // One character too few and one too many both fail, so a common beginning is not enough in
        // either direction.
        QVERIFY(!PhoneToken::matches(t.left(42), t));
        QVERIFY(!PhoneToken::matches(t + u'a', t));
        QVERIFY(!PhoneToken::matches(QString(), t));
        QVERIFY(PhoneToken::matches(t, t));
    }

    // Random mutations of good requests: every answer is one of the three
    // cases with an allowed status, a request never carries more body than
    // announced, and the parser never crashes or reads outside the buffer
    // (run it under AddressSanitizer to see the last).
    void fuzz()
    {
        // The seeds are close to the edges of the rules, so that a few edits change the answer.
        // The third announces 14 bytes and carries exactly 14, counting the x, so losing one body
        // byte makes it incomplete.
        const QList<QByteArray> seeds = {
            get("/?t=abc&x=%41", "Host: 127.0.0.1:8787\r\nCookie: varnel_t=abc; a=b\r\n"),
            post(5, "{\"a\":1}"),
            "POST /api/decisions/ABC HTTP/1.0\r\nContent-Length: 14\r\nX-Varnel-Token: t\r\n\r\n{\"approve\":1}x",
            get("/caf%C3%A9/%20"),
        };
        const QList<int> allowed = {400, 413, 414, 431, 501, 505};
        // The seed is fixed, so each run makes the same mutations and a failure can be repeated.
        QRandomGenerator rng(20261219);
        // The pool ends in a NUL byte that belongs to it. Subtracting one from sizeof drops only
        // the terminator of the literal; building the array without a length would stop at that
        // NUL and lose it.
        static const char pool[] = "\r\n :%/?=&;+-_0123456789AaFfGgZz\t\x7f\x80\xff\x00";
        const QByteArray alphabet(pool, sizeof(pool) - 1);
        int requests = 0, failures = 0, incompletes = 0;
        for (int round = 0; round < 60000; ++round) {
            QByteArray bytes = seeds[rng.bounded(seeds.size())];
            const int edits = 1 + rng.bounded(8);
            for (int e = 0; e < edits; ++e) {
                // Earlier edits can leave the buffer empty, and the position is then 0. Inserting,
                // removing and truncating work there, but overwriting has no byte to write to,
                // hence the check in case 0.
                const int at = bytes.isEmpty() ? 0 : rng.bounded(int(bytes.size()));
                switch (rng.bounded(5)) {
                case 0: if (!bytes.isEmpty()) bytes[at] = alphabet[rng.bounded(int(alphabet.size()))]; break;
                case 1: bytes.insert(at, alphabet[rng.bounded(int(alphabet.size()))]); break;
                case 2: bytes.remove(at, 1 + rng.bounded(4)); break;
                // Copies up to 39 bytes of the buffer to another place, which can double a header
                // line or a separator. The + 1 lets the slice begin at the very end and keeps the
                // range above zero for an empty buffer.
                case 3: bytes.insert(at, bytes.mid(rng.bounded(int(bytes.size()) + 1), rng.bounded(40))); break;
                case 4: bytes.truncate(at); break;
                }
            }
            // Eight edits add at most a few hundred bytes, far too few to reach the limits. About
            // one round in fifty therefore gets a run of up to 19999 bytes, enough to pass both
            // 4096 and 8192.
            if (rng.bounded(50) == 0)
                bytes.insert(rng.bounded(int(bytes.size()) + 1), QByteArray(rng.bounded(20000), 'a'));
            const auto r = HTTPParser::parse(bytes, 4096, 8192);
            switch (r.kind) {
            case Kind::request:
                ++requests;
                QVERIFY(r.value.body.size() <= bytes.size());
                QVERIFY(r.value.path.startsWith(u'/'));
                QVERIFY(!r.value.method.isEmpty() && r.value.method.size() <= 16);
                break;
            case Kind::failure:
                ++failures;
                // On a failure the input is printed percent-encoded, so NUL and control bytes stay
                // readable and the request can be rebuilt.
                QVERIFY2(allowed.contains(r.status), bytes.toPercentEncoding().constData());
                break;
            case Kind::incomplete:
                ++incompletes;
                // Incomplete tells the reader to wait for more, so it must not be the answer once
                // the total limit is passed; the buffer could otherwise grow without end.
                QVERIFY(bytes.size() <= 8192);
                break;
            }
            // The answer stays the same for the same bytes.
            QCOMPARE(HTTPParser::parse(bytes, 4096, 8192).kind, r.kind);
        }
        // The mutations reach every case, so the loop tries all the parser's paths.
        QVERIFY(requests > 1000 && failures > 1000 && incompletes > 1000);
    }
};

QTEST_GUILESS_MAIN(HttpParserTest)
#include "tst_httpparser.moc"
