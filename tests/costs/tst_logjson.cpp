// The log-line JSON reader: which lines are one JSON object, over a table of
// edge cases and, against Qt's own JSON parser, over every line of the real
// Claude Code and Codex logs (and each of them cut short); and the members,
// texts and numbers it keeps.

#include "CostFixtures.h"

#include "Costs/LogJson.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

// Judges the reader in two ways: by a table that states the grammar's verdict for each edge case,
// and by Qt's parser for real log lines. The number passed to parse() is how deep members are
// kept, not how deep the line is checked.
class LogJsonTest : public QObject
{
    Q_OBJECT

    static bool qtAgrees(const QByteArray &line)
    {
        // Qt also parses a line that is an array, so the absence of an error is not enough; the
        // document must be an object too.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        LogJson json;
        // Compares two verdicts, so a line that both reject counts as agreement. The cut lines
        // depend on that.
        return json.parse(line, 2) == (error.error == QJsonParseError::NoError && doc.isObject());
    }

private Q_SLOTS:
    void whatIsOneObject_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("object");
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("spaces around") << QByteArray("  {\"a\": 1}\t") << true;
        QTest::newRow("an array") << QByteArray("[1]") << false;
        QTest::newRow("a string") << QByteArray("\"usage\"") << false;
        // Only the inner object is closed; the brace of the outer one is missing.
        QTest::newRow("cut short") << QByteArray("{\"a\": {\"b\": 1}") << false;
        QTest::newRow("trailing text") << QByteArray("{} x") << false;
        QTest::newRow("two objects") << QByteArray("{}{}") << false;
        QTest::newRow("trailing comma") << QByteArray("{\"a\": 1,}") << false;
        QTest::newRow("bare key") << QByteArray("{a: 1}") << false;
        QTest::newRow("single quotes") << QByteArray("{'a': 1}") << false;
        // Goes far below the kept depth of 2, where the syntax must still be followed to the end.
        QTest::newRow("deep arrays") << QByteArray("{\"a\": [[[[{\"b\": [1, 2, {\"c\": null}]}]]]]}") << true;
        // Once C++ has read the literal, the line holds an escaped quote in the key and an escaped
        // backslash, é and line break in the value. In the raw line break row below, the byte
        // itself stands in the string.
        QTest::newRow("escapes") << QByteArray("{\"a\\\"b\": \"c\\\\d\\u00e9\\n\"}") << true;
        QTest::newRow("a bad escape") << QByteArray("{\"a\": \"\\x\"}") << false;
        QTest::newRow("a short unicode escape") << QByteArray("{\"a\": \"\\u12\"}") << false;
        QTest::newRow("a raw line break in a string") << QByteArray("{\"a\": \"x\ny\"}") << false;
        QTest::newRow("a raw tab in a string") << QByteArray("{\"a\": \"x\ty\"}") << false;
        QTest::newRow("leading zero") << QByteArray("{\"a\": 012}") << false;
        QTest::newRow("plus sign") << QByteArray("{\"a\": +1}") << false;
        QTest::newRow("bare fraction") << QByteArray("{\"a\": .5}") << false;
        QTest::newRow("exponent") << QByteArray("{\"a\": -1.5e+3}") << true;
        QTest::newRow("empty exponent") << QByteArray("{\"a\": 1e}") << false;
        QTest::newRow("NaN") << QByteArray("{\"a\": NaN}") << false;
        QTest::newRow("literals") << QByteArray("{\"a\": true, \"b\": false, \"c\": null}") << true;
        QTest::newRow("a misspelt literal") << QByteArray("{\"a\": tru}") << false;
        QTest::newRow("a missing colon") << QByteArray("{\"a\" 1}") << false;
        // Where a validating library could differ from the grammar.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xc3\x28\"}") << false;
        // These two bytes would spell "/" (U+002F), which UTF-8 allows only as a single byte.
        QTest::newRow("an overlong UTF-8 slash") << QByteArray("{\"a\": \"\xc0\xaf\"}") << false;
        // A double ends near 1.8e308, so 1e400 has no finite value there, but it is well-formed.
        // Whether a line is valid does not depend on whether its numbers can be held.
        QTest::newRow("numbers no double holds") << QByteArray("{\"a\": 1e400, \"b\": [-123456789012345678901234], \"c\": {\"d\": 2E+999}}") << true;
        // Accepting an outsized number must not end the checking: in this row and the next the
        // error comes after it and still has to be found.
        QTest::newRow("an outsized number and a bad one") << QByteArray("{\"a\": 1e400, \"b\": 012}") << false;
        QTest::newRow("an outsized number in a bad line") << QByteArray("{\"a\": 1e400, \"b\": tru}") << false;
        QTest::newRow("half of a surrogate pair") << QByteArray("{\"a\": \"x\\ud83d\", \"b\": \"\\ude00\"}") << true;
        QTest::newRow("half a pair, then a bad escape") << QByteArray("{\"a\": \"\\ud83d\\x\"}") << false;
        // The object is one level and the 499 arrays make 500. The next row has 600 and is
        // refused, so the nesting limit lies somewhere between the two.
        QTest::newRow("nested 500 deep") << "{\"a\": " + QByteArray(499, '[') + QByteArray(499, ']') + "}" << true;
        QTest::newRow("nested 600 deep") << "{\"a\": " + QByteArray(599, '[') + QByteArray(599, ']') + "}" << false;
    }

    void whatIsOneObject()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, object);
        LogJson json;
        // The grammar of JSON itself: Qt's parser lets a few of these pass
        // (a raw tab or line break in a string, an unknown escape, ".5").
        QCOMPARE(json.parse(line, 2), object);
    }

    void everyRealLineAndItsCuts()
    {
        const QStringList logs = QDir(BuildPaths::source(u"/tests/chat/fixtures"_s)).entryList({u"*.jsonl"_s});
        // If the folder were not found, the loops would have nothing to check and the test would
        // pass. This count and the one on lines at the end prevent that.
        QVERIFY(logs.size() >= 5);
        int lines = 0;
        for (const QString &log : logs) {
            for (const QByteArray &line : CostFixtures::lines(log)) {
                QVERIFY2(qtAgrees(line), qPrintable(log));
                // A 10-byte line is cut to 1, 5 and 9 bytes; the last cut takes away just the
                // closing brace.
                for (qsizetype cut : {qsizetype(1), line.size() / 2, line.size() - 1})
                    QVERIFY2(qtAgrees(line.left(cut)), qPrintable(log));
                // The top-level members agree with Qt's.
                LogJson json;
                QVERIFY(json.parse(line, 2));
                const QJsonObject o = QJsonDocument::fromJson(line).object();
                for (auto it = o.begin(); it != o.end(); ++it) {
                    // The view points into a temporary byte array that lives until the end of this
                    // statement, which is long enough for the lookup but not for keeping the view.
                    const LogJson::Value &v = json.member(json.root(), QLatin1StringView(it.key().toLatin1()));
                    if (it.value().isString())
                        QCOMPARE(LogJson::text(v), it.value().toString());
                    // Holds for whole numbers only: Qt's toInteger() gives 0 for a fraction, while
                    // whole() cuts it off, as 12.9 shows in the next test.
                    if (it.value().isDouble())
                        QCOMPARE(LogJson::whole(v), std::optional<qint64>(it.value().toInteger()));
                    QCOMPARE(v.isObject(), it.value().isObject());
                }
                ++lines;
            }
        }
        QVERIFY(lines > 200);
    }

    void membersTextsAndNumbers()
    {
        LogJson json;
        QVERIFY(json.parse("{\"a\": 1, \"m\": {\"u\": {\"n\": 12.9, \"big\": 1e300, \"neg\": -5, \"huge\": 99999999999999999999, \"s\": \"7\"}, \"t\": \"caf\\u00e9 \\ud83d\\ude00\"}, \"a\": 2, \"k\\u0065y\": \"v\"}",
                           2));
        const LogJson::Value &root = json.root();
        QCOMPARE(LogJson::whole(json.member(root, "a"_L1)), std::optional<qint64>(2)); // the last one
        const LogJson::Value &m = json.member(root, "m"_L1);
        QVERIFY(m.isObject());
        QCOMPARE(LogJson::text(json.member(m, "t"_L1)), u"café 😀"_s);
        const LogJson::Value &u = json.member(m, "u"_L1);
        QVERIFY(u.isObject());
        // The fraction is dropped: 12.9 reads as 12.
        QCOMPARE(LogJson::whole(json.member(u, "n"_L1)), std::optional<qint64>(12));
        // 1e300 fits a double but not a qint64, which ends near 9.2e18, so there is no value
        // instead of a clipped one. The 20-digit "huge" fails for the same reason.
        QCOMPARE(LogJson::whole(json.member(u, "big"_L1)), std::nullopt);
        QCOMPARE(LogJson::whole(json.member(u, "neg"_L1)), std::optional<qint64>(-5));
        QCOMPARE(LogJson::whole(json.member(u, "huge"_L1)), std::nullopt);
        // A number in quotes is text and is not converted.
        QCOMPARE(LogJson::whole(json.member(u, "s"_L1)), std::nullopt);
        // The key was written with an escaped "e", so names are compared after decoding.
        QCOMPARE(LogJson::text(json.member(root, "key"_L1)), u"v"_s);
        // Looking up an absent member is no error: it gives a value of kind none, on which
        // member() can be called again.
        QCOMPARE(json.member(root, "nothing"_L1).kind, LogJson::Kind::none);
        // Below the kept depth an object is checked but not kept.
        QVERIFY(json.parse("{\"a\": {\"b\": {\"c\": 1}}}", 1));
        // The reader has parsed a new line, so the root is asked for again; the references taken
        // from the first line are not used past this point.
        QVERIFY(json.member(json.root(), "a"_L1).isObject());
        // With depth 1, "b" is still known to be an object but its members are not there. "c"
        // therefore reads as none, just like a member that was never in the line.
        QCOMPARE(json.member(json.member(json.root(), "a"_L1), "b"_L1).kind, LogJson::Kind::object);
        QCOMPARE(json.member(json.member(json.member(json.root(), "a"_L1), "b"_L1), "c"_L1).kind, LogJson::Kind::none);
        // Half of a surrogate pair (a JavaScript text cut inside an emoji)
        // reads as the replacement character; a whole pair and an escaped
        // backslash before "ud83d" stay as they are.
        QVERIFY(json.parse("{\"t\": \"a\\ud83d\", \"u\": \"\\ude00\\ud83d\\ude00\\\\ud83d\", \"n\": 1e400}", 1));
        QCOMPARE(LogJson::text(json.member(json.root(), "t"_L1)), u"a\ufffd"_s);
        // Read from the left: a lone second half becomes U+FFFD, the next two escapes form the
        // emoji, and the double backslash gives one backslash followed by plain "ud83d".
        QCOMPARE(LogJson::text(json.member(json.root(), "u"_L1)), u"\ufffd😀\\ud83d"_s);
        QCOMPARE(LogJson::whole(json.member(json.root(), "n"_L1)), std::nullopt);
        // Numbers beyond a double read as too large.
        QVERIFY(json.parse("{\"big\": 1e400, \"huge\": -99999999999999999999, \"n\": 7}", 1));
        // The kind stays number although whole() has no value, so a number that is too large can
        // be told from a missing one.
        QCOMPARE(json.member(json.root(), "big"_L1).kind, LogJson::Kind::number);
        QCOMPARE(LogJson::whole(json.member(json.root(), "big"_L1)), std::nullopt);
        QCOMPARE(LogJson::whole(json.member(json.root(), "huge"_L1)), std::nullopt);
        QCOMPARE(LogJson::whole(json.member(json.root(), "n"_L1)), std::optional<qint64>(7));
    }

    // A line read where it lies, in a buffer that goes on past it: only the
    // line's own bytes count, whatever follows.
    void aLineInsideABuffer_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("another line") << QByteArray("\n{\"b\": 2}\n");
        QTest::newRow("garbage") << QByteArray("]]]\"\\x");
        // The only row that would continue the object in valid style: a reader running past the
        // line's end would pick up "c", which the test rules out.
        QTest::newRow("more of the object") << QByteArray(", \"c\": 3}");
    }

    void aLineInsideABuffer()
    {
        QFETCH(QByteArray, after);
        const QByteArray line("{\"a\": {\"n\": 1}, \"s\": \"x\"}");
        // At least LogJson::padding bytes follow the line in every row. They are quotes, so
        // reading them as content would open a string.
        QByteArray buffer = line + after + QByteArray(LogJson::padding, '"');
        LogJson json;
        // The last argument is how many bytes of the buffer lie behind the line. When the view is
        // cut by one byte further down, this number grows by one to match.
        QVERIFY(json.parse(QByteArrayView(buffer).first(line.size()), 2, buffer.size() - line.size()));
        QCOMPARE(LogJson::whole(json.member(json.member(json.root(), "a"_L1), "n"_L1)), std::optional<qint64>(1));
        QCOMPARE(LogJson::text(json.member(json.root(), "s"_L1)), u"x"_s);
        QCOMPARE(json.member(json.root(), "c"_L1).kind, LogJson::Kind::none);
        // Cut inside the object: not one object, whatever follows.
        QVERIFY(!json.parse(QByteArrayView(buffer).first(line.size() - 1), 2, buffer.size() - line.size() + 1));
    }
};

QTEST_GUILESS_MAIN(LogJsonTest)
#include "tst_logjson.moc"
