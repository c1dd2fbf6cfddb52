// The routine set-up sheet: the rule it starts from, what each choice makes
// of it (kind, time, weekdays, interval) with its preview and whether it can
// be created, and the real sheet: switching kinds, choosing days, creating
// the routine, and closing without one. The time is typed: digits are
// taken, a time out of range is refused in words, the arrows wrap, and
// Return saves the time shown.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ModelColumn.h"
#include "support/ScreenTest.h"

#include "Routines/RoutineSetupModel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Monday 2 March 2026, 08:30 on this computer's clock.
QDateTime monday(int hour = 8, int minute = 30)
{
    // The date is a Monday, and 08:30 sits between the times the rows use. A 9:00 rule therefore
    // still runs today ("hoje"), while a 7:05 rule has passed and moves to tomorrow ("amanhã").
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), QTimeZone::systemTimeZone());
}

// Returns the first item in tree order with that objectName, whether visible or not, or null if
// there is none. Callers use the result without a check once an earlier wait has shown that the
// sheet is loaded.
QQuickItem *named(ScreenTest &screen, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

// The visible control a screen reader calls `name`.
QQuickItem *spoken(ScreenTest &screen, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        // Hidden items are skipped, unlike in named(), so a click goes to a control the user could
        // see.
        if (!item->isVisible())
            continue;
        // The query gives null for an item with no accessible interface, so the pointer is tested
        // before its name is read.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        if (a && a->text(QAccessible::Name) == name)
            return item;
    }
    return nullptr;
}

// The root rectangle records the outcome for the C++ side: the created signal puts its rule in
// `rule`, and closed adds one to `closes`. The sheet is shown from the start, so loading this text
// is enough to open it. The prompt begins in lower case on purpose: the test expects the sheet to
// show it with a capital.
const QByteArray sheetQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    property var rule: null
    property int closes: 0
    RoutineSetupSheet {
        shown: true
        prompt: "revisar os PRs abertos e responder os comentários pendentes de cada um deles com calma"
        projectName: "loja"
        onCreated: r => parent.rule = r
        onClosed: parent.closes += 1
    }
})";

} // namespace

// The test functions share no state. Each builds its own model or screen, so they can run alone or
// in another order.
class RoutineSetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first test function, so the isolation is in place before
    // a model or sheet exists.
    void initTestCase() { StoreTest::isolateProcess(); }

    void startsFromTheFirstRule()
    {
        // Nothing is chosen here, so these values are the defaults the data rows further down
        // build on: daily, 9:00, Monday to Friday, 4 hours.
        RoutineSetupModel setup;
        // The clock has to be replaced before the preview is read. With the real one, "hoje" or
        // "amanhã" would depend on when the test runs.
        setup.clock = [] { return monday(); };
        // The tester listens to the day list for its whole life and fails the test if the model
        // breaks the item model contract, for instance while a day is toggled.
        QAbstractItemModelTester tester(setup.days());
        QCOMPARE(setup.kind(), u"daily"_s);
        QCOMPARE(setup.hour(), 9);
        QCOMPARE(setup.minute(), 0);
        QCOMPARE(setup.everyHours(), 4);
        // Days are numbered from Sunday as 1 to Saturday as 7, so 2 to 6 is Monday to Friday. The
        // list on screen starts at Monday instead, which puts Sunday, day 1, in its last row.
        QCOMPARE(setup.rule().weekdays, (QList<qint64>{2, 3, 4, 5, 6}));
        QCOMPARE(column(*setup.days(), "name"), (QStringList{"seg", "ter", "qua", "qui", "sex", "sáb", "dom"}));
        QCOMPARE(column(*setup.days(), "chosen"), (QStringList{"true", "true", "true", "true", "true", "false", "false"}));
        // The two times are written differently: the rule's own label leaves the hour unpadded
        // (9:00), and the first run pads it (09:00).
        QCOMPARE(setup.nextText(), u"Todo dia às 9:00 · primeira vez hoje às 09:00"_s);
        QVERIFY(setup.canCreate());
    }

    void choicesMakeTheRule_data()
    {
        // Rows are streamed by position, so their values must follow this order and these types.
        // Qt Test turns the plain string literals into QString for the text columns.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QList<int>>("toggled");
        QTest::addColumn<int>("every");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("everyText");
        QTest::addColumn<bool>("canCreate");

        // 7:05 is already past at 08:30, so the first run falls on the next day.
        QTest::newRow("daily, time passed") << "daily" << 7 << 5 << QList<int>{} << 4
                                            << "Todo dia às 7:05 · primeira vez amanhã às 07:05" << "A cada 4 horas" << true;
        QTest::newRow("workdays") << "weekdays" << 9 << 0 << QList<int>{} << 4
                                  << "Seg a sex às 9:00 · primeira vez hoje às 09:00" << "A cada 4 horas" << true;
        QTest::newRow("every day of the week") << "weekdays" << 9 << 0 << QList<int>{7, 1} << 4
                                               << "Todo dia às 9:00 · primeira vez hoje às 09:00" << "A cada 4 horas" << true;
        // Toggling the five default days takes them all off, and a weekday rule without a day
        // cannot be created.
        QTest::newRow("no day") << "weekdays" << 9 << 0 << QList<int>{2, 3, 4, 5, 6} << 4
                                << "Escolha pelo menos um dia." << "A cada 4 horas" << false;
        QTest::newRow("a day twice is off") << "weekdays" << 9 << 0 << QList<int>{2, 2} << 4
                                            << "Seg a sex às 9:00 · primeira vez hoje às 09:00" << "A cada 4 horas" << true;
        // The interval is counted from now and not from the rule's 9:00: 08:30 plus 4 hours is
        // 12:30.
        QTest::newRow("hours") << "hours" << 9 << 0 << QList<int>{} << 4
                               << "A cada 4 horas · primeira vez hoje às 12:30" << "A cada 4 horas" << true;
        QTest::newRow("every hour") << "hours" << 9 << 0 << QList<int>{} << 1
                                    << "A cada hora · primeira vez hoje às 09:30" << "A cada hora" << true;
        // An interval of 0 is raised to 1, which also switches the label to the singular "A cada
        // hora".
        QTest::newRow("at least one hour") << "hours" << 9 << 0 << QList<int>{} << 0
                                           << "A cada hora · primeira vez hoje às 09:30" << "A cada hora" << true;
        // 30 is lowered to 24, so the first run is 08:30 plus 24 hours, the same time tomorrow.
        QTest::newRow("at most a day") << "hours" << 9 << 0 << QList<int>{} << 30
                                       << "A cada 24 horas · primeira vez amanhã às 08:30" << "A cada 24 horas" << true;
        // The same empty day set that blocks a weekday rule does no harm here, because the daily
        // kind does not look at it.
        QTest::newRow("no day only matters for weekdays") << "daily" << 9 << 0 << QList<int>{2, 3, 4, 5, 6} << 4
                                                          << "Todo dia às 9:00 · primeira vez hoje às 09:00" << "A cada 4 horas" << true;
        // Out-of-range numbers are dropped and not clamped, unlike the interval: 25 and 61 leave
        // the default 9:00 and do not become 23:59.
        QTest::newRow("impossible time kept out") << "daily" << 25 << 61 << QList<int>{} << 4
                                                  << "Todo dia às 9:00 · primeira vez hoje às 09:00" << "A cada 4 horas" << true;
    }

    void choicesMakeTheRule()
    {
        QFETCH(QString, kind);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QList<int>, toggled);
        QFETCH(int, every);
        QFETCH(QString, next);
        QFETCH(QString, everyText);
        QFETCH(bool, canCreate);
        RoutineSetupModel setup;
        setup.clock = [] { return monday(); };
        QAbstractItemModelTester tester(setup.days());
        setup.setKind(kind);
        setup.setHour(hour);
        setup.setMinute(minute);
        // Days are flipped one by one, so a day listed twice ends where it began: {2, 2} takes
        // Monday off and puts it back.
        for (int day : toggled)
            setup.toggleDay(day);
        setup.setEveryHours(every);
        QCOMPARE(setup.nextText(), next);
        QCOMPARE(setup.everyText(), everyText);
        QCOMPARE(setup.canCreate(), canCreate);

        // The spy is attached after the choices are made, so what it counts comes from create()
        // alone.
        QSignalSpy created(&setup, &RoutineSetupModel::created);
        QCOMPARE(setup.create(), canCreate);
        QCOMPARE(created.size(), canCreate ? 1 : 0);
        // The signal must carry the same rule the preview was made from. The spy holds the
        // argument as a QVariant, hence the conversion.
        if (canCreate)
            QCOMPARE(created.first().first().value<RepeatRule>(), setup.rule());
    }

    // Every field keeps its value across kinds, and the rule handed over
    // carries them all.
    void switchingKindsKeepsTheOtherChoices()
    {
        RoutineSetupModel setup;
        setup.clock = [] { return monday(); };
        // Each value is set under a kind that uses it, and the model then ends on daily, which
        // uses neither the interval nor the days. The 6 hours and the added Saturday must still be
        // in the rule.
        setup.setKind(u"hours"_s);
        setup.setEveryHours(6);
        setup.setKind(u"weekdays"_s);
        setup.toggleDay(7);
        setup.setHour(18);
        setup.setKind(u"daily"_s);
        setup.setKind(u"hourly"_s); // not a kind: ignored
        QSignalSpy created(&setup, &RoutineSetupModel::created);
        QVERIFY(setup.create());
        const RepeatRule rule = created.first().first().value<RepeatRule>();
        QCOMPARE(rule.kind, RepeatRule::Kind::daily);
        QCOMPARE(rule.hour, 18);
        QCOMPARE(rule.everyHours, 6);
        QCOMPARE(rule.weekdays, (QList<qint64>{2, 3, 4, 5, 6, 7}));
    }

    // What is typed into the time boxes is the time of the rule, or is
    // refused in words; a refused time creates nothing (the time does not
    // matter every so many hours).
    void typedTime_data()
    {
        // The last two columns are the time the model holds afterwards. For a refused text that is
        // the last accepted value, not what was typed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hourText");
        QTest::addColumn<QString>("minuteText");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");

        QTest::newRow("two digits each") << "daily" << "14" << "05"
                                         << "Todo dia às 14:05 · primeira vez hoje às 14:05" << true << 14 << 5;
        QTest::newRow("one digit each") << "daily" << "7" << "5"
                                        << "Todo dia às 7:05 · primeira vez amanhã às 07:05" << true << 7 << 5;
        // Midnight of the current Monday is already past, so the first run is Tuesday at 00:00,
        // which is still one of the chosen days.
        QTest::newRow("midnight") << "weekdays" << "00" << "00"
                                  << "Seg a sex às 0:00 · primeira vez amanhã às 00:00" << true << 0 << 0;
        QTest::newRow("last minute of the day") << "daily" << "23" << "59"
                                                << "Todo dia às 23:59 · primeira vez hoje às 23:59" << true << 23 << 59;
        QTest::newRow("hour 24") << "daily" << "24" << "00" << "Digite uma hora de 00 a 23." << false << 9 << 0;
        // The two boxes are judged separately: hour 99 is refused and 9 stays, while the valid 30
        // minutes are taken.
        QTest::newRow("hour 99") << "weekdays" << "99" << "30" << "Digite uma hora de 00 a 23." << false << 9 << 30;
        QTest::newRow("minute 60") << "daily" << "10" << "60" << "Digite os minutos de 00 a 59." << false << 10 << 0;
        // An empty box is refused; it does not count as zero.
        QTest::newRow("no hour") << "daily" << "" << "30" << "Digite uma hora de 00 a 23." << false << 9 << 30;
        QTest::newRow("no minute") << "daily" << "10" << "" << "Digite os minutos de 00 a 59." << false << 10 << 0;
        QTest::newRow("letters") << "daily" << "1a" << "00" << "Digite uma hora de 00 a 23." << false << 9 << 0;
        QTest::newRow("a sign") << "daily" << "-1" << "00" << "Digite uma hora de 00 a 23." << false << 9 << 0;
        // "010" would read as 10, a valid hour, but more than two digits are refused.
        QTest::newRow("three digits") << "daily" << "010" << "00" << "Digite uma hora de 00 a 23." << false << 9 << 0;
        // With the hours kind the typed time plays no part. 99 and 99 neither block creation nor
        // reach the rule, which keeps 9:00.
        QTest::newRow("every so many hours") << "hours" << "99" << "99"
                                             << "A cada 4 horas · primeira vez hoje às 12:30" << true << 9 << 0;
    }

    void typedTime()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hourText);
        QFETCH(QString, minuteText);
        QFETCH(QString, next);
        QFETCH(bool, canCreate);
        QFETCH(int, hour);
        QFETCH(int, minute);
        RoutineSetupModel setup;
        setup.clock = [] { return monday(); };
        setup.setKind(kind);
        setup.setHourText(hourText);
        setup.setMinuteText(minuteText);
        // The text stays exactly as typed, even when refused, so the user can see and correct it.
        // The number behind it is checked separately below.
        QCOMPARE(setup.hourText(), hourText);
        QCOMPARE(setup.minuteText(), minuteText);
        QCOMPARE(setup.nextText(), next);
        QCOMPARE(setup.canCreate(), canCreate);
        QCOMPARE(setup.hour(), hour);
        QCOMPARE(setup.minute(), minute);
        QSignalSpy created(&setup, &RoutineSetupModel::created);
        QCOMPARE(setup.create(), canCreate);
        QCOMPARE(created.size(), canCreate ? 1 : 0);
        if (canCreate) {
            const RepeatRule rule = created.first().first().value<RepeatRule>();
            QCOMPARE(int(rule.hour), hour);
            QCOMPARE(int(rule.minute), minute);
        }
    }

    // The arrows step from the time shown and wrap at both ends; a box
    // left shows its number in two digits.
    void arrowsWrap_data()
    {
        QTest::addColumn<QString>("hourText");
        QTest::addColumn<QString>("minuteText");
        QTest::addColumn<int>("hourStep");
        QTest::addColumn<int>("minuteStep");
        QTest::addColumn<QString>("hourShown");
        QTest::addColumn<QString>("minuteShown");

        QTest::newRow("up") << "9" << "00" << 1 << 1 << "10" << "01";
        // Hour and minute wrap independently. 00:00 stepped down in both gives 23 and 59; if the
        // minute borrowed from the hour, the hour would be 22.
        QTest::newRow("down at 00 wraps") << "00" << "00" << -1 << -1 << "23" << "59";
        QTest::newRow("up at the end wraps") << "23" << "59" << 1 << 1 << "00" << "00";
        // The steps start from the last accepted time, 9:00, and not from the refused text: hour 9
        // + 1 is 10, and minute 0 - 1 wraps to 59.
        QTest::newRow("refused steps from the last time") << "77" << "61" << 1 << -1 << "10" << "59";
        QTest::newRow("left alone") << "7" << "5" << 0 << 0 << "07" << "05";
    }

    void arrowsWrap()
    {
        QFETCH(QString, hourText);
        QFETCH(QString, minuteText);
        QFETCH(int, hourStep);
        QFETCH(int, minuteStep);
        QFETCH(QString, hourShown);
        QFETCH(QString, minuteShown);
        RoutineSetupModel setup;
        setup.clock = [] { return monday(); };
        setup.setHourText(hourText);
        setup.setMinuteText(minuteText);
        // A step of 0 makes no call at all, so the last row shows what settleTime() does by
        // itself: "7" becomes "07".
        if (hourStep)
            setup.stepHour(hourStep);
        if (minuteStep)
            setup.stepMinute(minuteStep);
        setup.settleTime();
        QCOMPARE(setup.hourText(), hourShown);
        QCOMPARE(setup.minuteText(), minuteShown);
        QCOMPARE(setup.hour(), hourShown.toInt());
        QCOMPARE(setup.minute(), minuteShown.toInt());
        // This holds for the refused row too: stepping replaces 77 and 61 with valid numbers, and
        // the error goes with them.
        QVERIFY(setup.timeError().isEmpty());
    }

    void clickThroughTheSheet()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {760, 640}));
        // named() gives null until the sheet has been built, so this wait must come before the
        // lines that use its result directly.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineCreate"_s); }, u"the sheet"_s));
        QCOMPARE(named(screen, u"routineProject"_s)->property("text").toString(), u"loja"_s);
        QVERIFY(named(screen, u"routineRequest"_s)->property("text").toString().startsWith(u"Revisar os PRs"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"routine"_s, u"daily"_s));

        QQuickItem *weekdays = spoken(screen, u"Em certos dias"_s);
        QVERIFY(weekdays);
        QVERIFY(screen.click(weekdays));
        // Choosing the weekday kind is what reveals the chips, so the wait is for visibility and
        // not for the item to exist.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineDay_sáb"_s)->isVisible(); }, u"the day chips"_s));
        QVERIFY(screen.click(u"routineDay_sáb"_s));
        QVERIFY(screen.render(u"routine"_s, u"weekdays"_s));
        // Saturday was added just before, so six days are on. Clicking these six takes them all
        // off and leaves the rule without a day.
        for (const QString &day : {u"seg"_s, u"ter"_s, u"qua"_s, u"qui"_s, u"sex"_s, u"sáb"_s})
            QVERIFY(screen.click(u"routineDay_"_s + day));
        QCOMPARE(named(screen, u"routineNext"_s)->property("text").toString(), u"Escolha pelo menos um dia."_s);
        QVERIFY(!named(screen, u"routineCreate"_s)->isEnabled());
        // Sunday alone is enough to enable the button again. It is day 1, which the saved rule is
        // checked for at the end.
        QVERIFY(screen.click(u"routineDay_dom"_s));
        QVERIFY(named(screen, u"routineCreate"_s)->isEnabled());

        QVERIFY(screen.click(spoken(screen, u"A cada N horas"_s)));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineEvery"_s)->isVisible(); }, u"the interval"_s));
        QCOMPARE(named(screen, u"routineEvery"_s)->property("text").toString(), u"A cada 4 horas"_s);
        QVERIFY(screen.render(u"routine"_s, u"hours"_s));

        QVERIFY(screen.click(u"routineCreate"_s));
        // The rule is read after the close has been counted, when the sheet has finished handing
        // over its result.
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("closes").toInt() == 1; },
                                 u"the sheet closed"_s));
        const RepeatRule rule = screen.rootObject()->property("rule").value<RepeatRule>();
        QCOMPARE(rule.kind, RepeatRule::Kind::hours);
        QCOMPARE(rule.everyHours, 4);
        // The day choice made under the weekday kind travels with the rule although its kind is
        // now hours.
        QCOMPARE(rule.weekdays, (QList<qint64>{1}));
    }

    // Digits typed into the boxes are the time saved by Return; a time out
    // of range is refused on screen and Return then saves nothing.
    void typedTimeIsSaved()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {760, 640}));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineHourInput"_s); }, u"the hour box"_s));
        QQuickItem *next = named(screen, u"routineNext"_s);

        QVERIFY(screen.click(u"routineHourInput"_s));
        QVERIFY(screen.type(u"25"_s));
        QCOMPARE(next->property("text").toString(), u"Digite uma hora de 00 a 23."_s);
        QVERIFY(named(screen, u"routineHour"_s)->property("wrong").toBool());
        QVERIFY(!named(screen, u"routineCreate"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"routine"_s, u"time-refused"_s));
        // Return must not get round the disabled button: with 25 still in the hour box the sheet
        // stays open.
        QVERIFY(screen.key(Qt::Key_Return));
        QCOMPARE(screen.rootObject()->property("closes").toInt(), 0);

        // Down at 00 wraps to 23, up wraps back.
        QVERIFY(screen.click(u"routineHourInput"_s));
        QVERIFY(screen.type(u"00"_s));
        QVERIFY(screen.key(Qt::Key_Down));
        QCOMPARE(named(screen, u"routineHourInput"_s)->property("text").toString(), u"23"_s);
        QVERIFY(screen.key(Qt::Key_Up));
        QCOMPARE(named(screen, u"routineHourInput"_s)->property("text").toString(), u"00"_s);

        // After a click, typing replaces what the box held: "00" becomes "14", not "0014".
        QVERIFY(screen.click(u"routineHourInput"_s));
        QVERIFY(screen.type(u"14"_s));
        QVERIFY(screen.click(u"routineMinuteInput"_s));
        QVERIFY(screen.type(u"5"_s));
        QCOMPARE(named(screen, u"routineHourInput"_s)->property("text").toString(), u"14"_s);
        // These 18 characters end just after the time. The rest of the preview says today or
        // tomorrow by the real clock, which this test does not replace, so it is left out. The
        // single "5" already counts as minute 05.
        QCOMPARE(next->property("text").toString().left(18), u"Todo dia às 14:05 "_s);
        QVERIFY(screen.render(u"routine"_s, u"time-typed"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("closes").toInt() == 1; },
                                 u"the sheet closed"_s));
        const RepeatRule rule = screen.rootObject()->property("rule").value<RepeatRule>();
        QCOMPARE(rule.kind, RepeatRule::Kind::daily);
        QCOMPARE(int(rule.hour), 14);
        QCOMPARE(int(rule.minute), 5);
        QCOMPARE(rule.label(), u"Todo dia às 14:05"_s);
    }

    void escapeClosesWithoutARoutine()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {760, 640}));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineCreate"_s); }, u"the sheet"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("closes").toInt() == 1; },
                                 u"the sheet closed"_s));
        // The root starts with a null `rule`, and created would have overwritten it. A QML null
        // may reach C++ as an invalid or a null variant, so both are accepted.
        QVERIFY(!screen.rootObject()->property("rule").isValid()
                || screen.rootObject()->property("rule").isNull());
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output has to be included
// after it for its meta-object to be built.
QTEST_MAIN(RoutineSetupTest)
#include "tst_routinesetup.moc"
