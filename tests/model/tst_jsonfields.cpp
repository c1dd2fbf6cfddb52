/*
 * Checks the readers and writers between JSON and model values, then the rules for blank and
 * overlong text. Single-value readers answer with an empty optional when the value has the wrong
 * shape. Lists are read in two ways: the lossy readers skip elements they cannot read, while
 * textListFrom fails as a whole. In the table-driven tests a _data method adds the rows and the
 * method of the same name fetches one row per run.
 */
#include "Model/JsonFields.h"
#include "Model/Lossy.h"
#include "Model/SavedPrompt.h"
#include "Model/TextRules.h"
#include "model/JsonText.h"

#include <QTest>
#include <QTimeZone>

class TestJsonFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uuidWrittenUpperCaseAndReadInEitherCase()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("6f1c2b3a-9d4e-4f5a-8b6c-7d8e9fa0b1c2"));
        // QUuid's own text is lower case, so the writer has to change the case; the reader takes
        // both.
        QCOMPARE(Json::uuidText(id), QStringLiteral("6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2"));
        QCOMPARE(Json::uuidFromText(QStringLiteral("6f1c2b3a-9d4e-4f5a-8b6c-7d8e9fa0b1c2")), id);
        QCOMPARE(Json::uuidFromText(QStringLiteral("6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2")), id);
    }

    void uuidRejectsOtherShapes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        // QUuid::fromString takes the braced form itself, so this reader has to be stricter than
        // Qt's.
        QTest::newRow("braces") << QJsonValue(QStringLiteral("{6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2}"));
        QTest::newRow("short") << QJsonValue(QStringLiteral("6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C"));
        QTest::newRow("not hex") << QJsonValue(QStringLiteral("6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1CG"));
        QTest::newRow("no hyphens") << QJsonValue(QStringLiteral("6F1C2B3A9D4E4F5A8B6C7D8E9FA0B1C2"));
        QTest::newRow("number") << QJsonValue(12);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }
    void uuidRejectsOtherShapes()
    {
        QFETCH(QJsonValue, value);
        QVERIFY(!Json::uuidFrom(value));
    }

    void dateWrittenInUtcWholeSeconds()
    {
        // 23:36:12 at three hours behind UTC is 02:36:12 on the next day, so the date changes as
        // well. The .789 is cut off, not rounded up to 13.
        const QDateTime moment(QDate(2026, 12, 15), QTime(23, 36, 12, 789), QTimeZone(-3 * 3600));
        QCOMPARE(Json::dateText(moment), QStringLiteral("2026-12-16T02:36:12Z"));
    }

    void dateReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: unreadable

        const QString at = QStringLiteral("2026-12-16T02:36:12Z");
        QTest::newRow("canonical") << at << at;
        QTest::newRow("fraction dropped") << QStringLiteral("2026-12-16T02:36:12.987Z") << at;
        QTest::newRow("offset") << QStringLiteral("2026-12-15T23:36:12-03:00") << at;
        // 03:36:12 minus the one hour of offset gives 02:36:12 UTC.
        QTest::newRow("offset without colon") << QStringLiteral("2026-12-16T03:36:12+0100") << at;
        QTest::newRow("fraction and offset") << QStringLiteral("2026-12-16T03:36:12.5+01:00") << at;
        QTest::newRow("lower case") << QStringLiteral("2026-12-16t02:36:12z") << at;
        // Without a zone the moment is not fixed, so the text is refused and no local time is
        // assumed.
        QTest::newRow("no zone") << QStringLiteral("2026-12-16T02:36:12") << QString();
        QTest::newRow("date only") << QStringLiteral("2026-12-16") << QString();
        QTest::newRow("bad month") << QStringLiteral("2026-13-16T02:36:12Z") << QString();
        // A day the month does not have is refused, not carried over into March.
        QTest::newRow("bad day") << QStringLiteral("2026-02-30T02:36:12Z") << QString();
        QTest::newRow("bad offset") << QStringLiteral("2026-12-16T02:36:12+25:00") << QString();
        QTest::newRow("words") << QStringLiteral("ontem") << QString();
        QTest::newRow("empty fraction") << QStringLiteral("2026-12-16T02:36:12.Z") << QString();
        QTest::newRow("fraction without zone") << QStringLiteral("2026-12-16T02:36:12.5") << QString();
        QTest::newRow("space separator") << QStringLiteral("2026-12-16 02:36:12Z") << at;
        QTest::newRow("trailing text") << QStringLiteral("2026-12-16T02:36:12Zx") << QString();
        QTest::newRow("hour 24") << QStringLiteral("2026-12-16T24:00:00Z") << QString();
        // As long as a normal date, with a sign where a digit belongs, so checking length and
        // number conversion alone would let it in.
        QTest::newRow("signed year") << QStringLiteral("+026-12-16T02:36:12Z") << QString();
        QTest::newRow("offset bad colon") << QStringLiteral("2026-12-16T02:36:12+01-00") << QString();
    }
    void dateReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QDateTime> read = Json::dateFromText(text);
        if (expected.isEmpty()) {
            QVERIFY(!read);
        } else {
            QVERIFY(read);
            // dateText writes whole seconds whatever it is given, so this comparison cannot show a
            // leftover fraction; the msec check on the value itself does.
            QCOMPARE(Json::dateText(*read), expected);
            QCOMPARE(read->time().msec(), 0);
        }
    }

    void integerReading_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << QJsonValue(7) << true << qint64(7);
        QTest::newRow("negative") << QJsonValue(-5) << true << qint64(-5);
        QTest::newRow("whole double") << QJsonValue(3.0) << true << qint64(3);
        // This is 2^53 + 1, which a double cannot hold: read through one it would come back as
        // 9007199254740992. It goes through the parser so that it arrives as an integer.
        QTest::newRow("big") << JsonText::parse("9007199254740993") << true << qint64(9007199254740993LL);
        QTest::newRow("fraction") << QJsonValue(3.5) << false << qint64(0);
        // A whole number, but far above the qint64 range, so there is nothing to return.
        QTest::newRow("huge") << QJsonValue(1e30) << false << qint64(0);
        QTest::newRow("text") << QJsonValue(QStringLiteral("3")) << false << qint64(0);
        QTest::newRow("bool") << QJsonValue(true) << false << qint64(0);
    }
    void integerReading()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        QFETCH(qint64, expected);
        const std::optional<qint64> read = Json::integerFrom(value);
        QCOMPARE(read.has_value(), readable);
        // The 0 in the unreadable rows only fills the column and is not compared.
        if (readable)
            QCOMPARE(*read, expected);
    }

    void lossyListKeepsReadableElementsInOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        // The inner list is skipped whole: its 'c' is not lifted into the result, and the number 1
        // is not turned into text.
        QTest::newRow("mixed") << QByteArray("['a', 1, null, 'b', {}, ['c'], 'd']")
                               << QStringList{"a", "b", "d"};
        QTest::newRow("empty") << QByteArray("[]") << QStringList{};
        QTest::newRow("object") << QByteArray("{'a': 'b'}") << QStringList{};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
        QTest::newRow("text") << QByteArray("'abc'") << QStringList{};
    }
    void lossyListKeepsReadableElementsInOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QCOMPARE(QStringList(Json::lossyList<QString>(JsonText::parse(json), Json::textFrom)), expected);
    }

    void wholeDocumentReading_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("names");
        const QByteArray good = "{\"id\":\"6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2\",\"name\":\"a\",\"text\":\"t\"}";
        // Lacks the text field, which is enough to make the element unreadable.
        const QByteArray bad = "{\"id\":\"6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2\",\"name\":\"b\"}";
        QTest::newRow("one bad element") << QByteArray("[" + bad + "," + good + ",null,7]") << QStringList{"a"};
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
        QTest::newRow("not json") << QByteArray("[{") << QStringList{};
        // A valid element outside an array is not taken as a list of one.
        QTest::newRow("object at top") << QByteArray(good) << QStringList{};
        QTest::newRow("no data") << QByteArray() << QStringList{};
    }
    void wholeDocumentReading()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, names);
        QStringList read;
        for (const SavedPrompt &p : Lossy<SavedPrompt>::document(data))
            read.append(p.name);
        QCOMPARE(read, names);
        QVERIFY(!Lossy<SavedPrompt>::read(QJsonValue(3)).value);
    }

    void wholeListFailsOnOneBadElement()
    {
        // Content that a lossy list would shorten to "a" makes this reader fail as a whole.
        QVERIFY(!Json::textListFrom(JsonText::parse("['a', 2]")));
        QCOMPARE(*Json::textListFrom(JsonText::parse("['a', 'b']")), QStringList({"a", "b"}));
        QVERIFY(!Json::textListFrom(JsonText::parse("'a'")));
    }

    void nonEmptyKeepsTextUnchanged()
    {
        QVERIFY(!TextRules::nonEmpty(QStringLiteral(" \n\t \r\n")));
        QVERIFY(!TextRules::nonEmpty(QString()));
        // Blanks decide only whether text counts as empty; they are not trimmed from what comes
        // back.
        QCOMPARE(*TextRules::nonEmpty(QStringLiteral("   palavra ")), QStringLiteral("   palavra "));
    }

    void shortenedCountsUserPerceivedCharacters_data()
    {
        QTest::addColumn<QString>("unit");
        // Each unit is one visible character but differs in QString length: the combining accent
        // takes two UTF-16 units and the flag four.
        QTest::newRow("ascii") << QStringLiteral("a");
        QTest::newRow("precomposed accent") << QStringLiteral("é");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("family emoji") << QStringLiteral("👩‍👩‍👧");
        QTest::newRow("flag") << QStringLiteral("🇧🇷");
    }
    void shortenedCountsUserPerceivedCharacters()
    {
        QFETCH(QString, unit);
        const QString eighty = unit.repeated(80);
        QCOMPARE(TextRules::graphemeCount(eighty), 80);
        QCOMPARE(TextRules::shortened(eighty, 80), eighty);
        // 81 is one too many: 79 characters stay and the ellipsis takes the 80th place, so the
        // result keeps to the limit. Exactly 80 is left alone.
        const QString cut = TextRules::shortened(unit.repeated(81), 80);
        QCOMPARE(cut, unit.repeated(79) + QChar(0x2026));
        QCOMPARE(TextRules::graphemeCount(cut), 80);
    }
};

QTEST_GUILESS_MAIN(TestJsonFields)
#include "tst_jsonfields.moc"
