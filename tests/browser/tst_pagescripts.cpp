// The scripts the engine runs in pages and the checks on what pages send
// back, without a page.

#include "Browser/PageScripts.h"

#include <QJsonArray>
#include <QTest>

// Checks the text that PageScripts builds and parses, with no engine running. One half covers
// calls into a page: argument names and values going into the script, then the slot's text read
// back as a result. The other half feeds bridge messages to checkedBridgeMessage, which gives back
// a reduced copy or nothing. Most cases there copy a valid message and spoil one field, so a
// refusal can only come from that field.
class TestPageScripts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentNamesAreIdentifiersOnly()
    {
        // Names are written into the script as the function's parameters, so anything beyond a
        // plain identifier would become code.
        QVERIFY(PageScripts::validName(QStringLiteral("selector")));
        QVERIFY(PageScripts::validName(QStringLiteral("_a$1")));
        QVERIFY(!PageScripts::validName(QStringLiteral("a=alert(1)")));
        QVERIFY(!PageScripts::validName(QStringLiteral("a, b")));
        QVERIFY(!PageScripts::validName(QStringLiteral("1a")));
        // Well formed as an identifier, but a reserved word cannot name a parameter.
        QVERIFY(!PageScripts::validName(QStringLiteral("this")));
        QVERIFY(!PageScripts::validName(QString()));
        // One bad name is enough for start() to give no script at all.
        QVERIFY(!PageScripts::start(QStringLiteral("return 1"), {{QStringLiteral("x y"), 1}}, QStringLiteral("s"),
                                    QStringLiteral("t")));
    }

    void argumentValuesAreJsonData()
    {
        const QString script = *PageScripts::start(QStringLiteral("return a"),
                                                   {{QStringLiteral("a"), QStringLiteral("\"); evil(); (\"")}},
                                                   QStringLiteral("slot"), QStringLiteral("token"));
        // Values travel as one JSON array. The quotes inside the value are escaped, so the text
        // stays a single string and its call to evil() is never code.
        QVERIFY(script.contains(QStringLiteral("[\"\\\"); evil(); (\\\"\"]")));
        QVERIFY(script.contains(QStringLiteral("async function (a)")));
    }

    void outcomesKeepTheValuesType()
    {
        // No outcome yet, which is different from a failed one: the optional itself is empty.
        QVERIFY(!PageScripts::outcome(QStringLiteral("wait")));
        const PageScriptResult gone = *PageScripts::outcome(QStringLiteral("gone"));
        QVERIFY(!gone.ok);
        QCOMPARE(gone.error, PageScripts::goneText());
        // The value is JSON text inside JSON, so it is parsed twice: the text 7 gives a number,
        // while the text "7" with its own quotes gives a string.
        QCOMPARE(PageScripts::outcome(QStringLiteral("{\"ok\":true,\"v\":\"7\"}"))->value, QJsonValue(7));
        QCOMPARE(PageScripts::outcome(QStringLiteral("{\"ok\":true,\"v\":\"\\\"7\\\"\"}"))->value,
                 QJsonValue(QStringLiteral("7")));
        QCOMPARE(PageScripts::outcome(QStringLiteral("{\"ok\":true,\"v\":\"null\"}"))->value,
                 QJsonValue(QJsonValue::Null));
        // Without "v" the value is absent, unlike the line above it where a null was really
        // returned.
        QVERIFY(!PageScripts::outcome(QStringLiteral("{\"ok\":true}"))->value);
        const PageScriptResult failed = *PageScripts::outcome(QStringLiteral("{\"ok\":false,\"e\":\"Error: x\"}"));
        QVERIFY(!failed.ok);
        QCOMPARE(failed.error, QStringLiteral("Error: x"));
    }

    void bridgeMessagesAreCheckedOnArrival()
    {
        const QJsonObject pick{{QStringLiteral("t"), QStringLiteral("pick")},
                               {QStringLiteral("selector"), QStringLiteral("#a")},
                               {QStringLiteral("tag"), QStringLiteral("a")},
                               {QStringLiteral("text"), QStringLiteral("x")},
                               {QStringLiteral("html"), QStringLiteral("<a>")},
                               {QStringLiteral("x"), 1},
                               {QStringLiteral("y"), 2},
                               {QStringLiteral("w"), 3},
                               {QStringLiteral("h"), 4},
                               {QStringLiteral("url"), QStringLiteral("http://127.0.0.1/")},
                               {QStringLiteral("extra"), QStringLiteral("dropped")}};
        const std::optional<QJsonObject> checked = PageScripts::checkedBridgeMessage(pick);
        QVERIFY(checked);
        // An unknown field is dropped and the message still passes; only bad known fields refuse
        // it.
        QVERIFY(!checked->contains(QStringLiteral("extra")));
        QCOMPARE(checked->value(QStringLiteral("h")).toDouble(), 4.0);

        QJsonObject longText = pick;
        // The limit is inclusive: 800 characters pass and 801 refuse the whole message, with no
        // cutting to size.
        longText.insert(QStringLiteral("text"), QString(801, u'a'));
        QVERIFY(!PageScripts::checkedBridgeMessage(longText));
        longText.insert(QStringLiteral("text"), QString(800, u'a'));
        QVERIFY(PageScripts::checkedBridgeMessage(longText));
        QJsonObject longHtml = pick;
        longHtml.insert(QStringLiteral("html"), QString(3001, u'a'));
        QVERIFY(!PageScripts::checkedBridgeMessage(longHtml));
        QJsonObject badNumber = pick;
        // A number sent as text is refused, not converted.
        badNumber.insert(QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY(!PageScripts::checkedBridgeMessage(badNumber));
        QJsonObject badText = pick;
        badText.insert(QStringLiteral("selector"), 5);
        QVERIFY(!PageScripts::checkedBridgeMessage(badText));

        // A cancel carries nothing but its type.
        QVERIFY(PageScripts::checkedBridgeMessage({{QStringLiteral("t"), QStringLiteral("pickCancel")}}));
        QVERIFY(!PageScripts::checkedBridgeMessage({{QStringLiteral("t"), QStringLiteral("console")}}));
        // The type must be a string before it can be compared with the known ones.
        QVERIFY(!PageScripts::checkedBridgeMessage({{QStringLiteral("t"), 1}}));
        QVERIFY(!PageScripts::checkedBridgeMessage({}));

        // A recorded click has a tighter text limit than a pick: 160 passes, 161 does not.
        const QJsonObject click{{QStringLiteral("t"), QStringLiteral("rec")},
                                {QStringLiteral("kind"), QStringLiteral("click")},
                                {QStringLiteral("selector"), QStringLiteral("button")},
                                {QStringLiteral("text"), QString(160, u'b')}};
        QVERIFY(PageScripts::checkedBridgeMessage(click));
        QJsonObject longClick = click;
        longClick.insert(QStringLiteral("text"), QString(161, u'b'));
        QVERIFY(!PageScripts::checkedBridgeMessage(longClick));
        // One character over what a typed value may have; the same message is the base of the
        // secret case below.
        const QJsonObject typed{{QStringLiteral("t"), QStringLiteral("rec")},
                                {QStringLiteral("kind"), QStringLiteral("type")},
                                {QStringLiteral("selector"), QStringLiteral("input")},
                                {QStringLiteral("value"), QString(1001, u'v')}};
        QVERIFY(!PageScripts::checkedBridgeMessage(typed));
        QJsonObject otherKind = click;
        otherKind.insert(QStringLiteral("kind"), QStringLiteral("scroll"));
        QVERIFY(!PageScripts::checkedBridgeMessage(otherKind));
        // A secret field's step passes without any value; a forged flag does not.
        QJsonObject secret = typed;
        // The value of 1001 characters is still in this message. It passes because a secret step's
        // value is left out of the copy instead of being measured.
        secret.insert(QStringLiteral("secret"), true);
        // Compares the whole object, so a leftover "value" key would fail the test.
        QCOMPARE(PageScripts::checkedBridgeMessage(secret),
                 std::optional<QJsonObject>(QJsonObject{{QStringLiteral("t"), QStringLiteral("rec")},
                                                        {QStringLiteral("kind"), QStringLiteral("type")},
                                                        {QStringLiteral("selector"), QStringLiteral("input")},
                                                        {QStringLiteral("secret"), true}}));
        // Only a real boolean counts as the flag; a string refuses the message.
        secret.insert(QStringLiteral("secret"), QStringLiteral("sim"));
        QVERIFY(!PageScripts::checkedBridgeMessage(secret));
    }
};

// Nothing here draws, so a core application is enough.
QTEST_GUILESS_MAIN(TestPageScripts)
#include "tst_pagescripts.moc"
