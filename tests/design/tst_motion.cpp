/*
 * Checks the motion settings and spring curves, the confetti particles, and the flights that carry
 * a task row or a sent text across the screen. A flight needs frames recorded with setFrame first;
 * fly or send then publishes it as a map, and a clear call with the map's id ends it. Motion and
 * Choreo are single shared objects, so what one test sets would reach the next without the reset
 * in init. The parsers, spring formulas and particles are static calls that take their input as
 * arguments.
 */
#include "Design/Choreo.h"
#include "Design/ConfettiBurst.h"
#include "Design/Motion.h"

#include <QEasingCurve>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <cmath>

class TestMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void slowFactor_data();
    void slowFactor();
    void backgroundSwitch_data();
    void backgroundSwitch();
    void springCurves_data();
    void springCurves();
    void reduceMotionPicksTheReducedCurve();
    void confettiIsFixedPerKey();
    void confettiFades_data();
    void confettiFades();
    void taskFlightNeedsBothRowAnchors();
    void staleClearLeavesTheNewerFlight();
    void sendFlightTrimsAndSkipsBlankText();
    void reduceMotionStartsNoFlight();
};

// Qt Test runs this before each test function and each data row. reduceMotionPicksTheReducedCurve
// leaves the setting on, and without the second line the flight tests after it would start no
// flight.
void TestMotion::init()
{
    Choreo::shared()->reset();
    Motion::instance()->setReduceMotion(false);
}

// Anything but a clean number of at least 1 falls back to 1, so a bad value can neither speed
// motion up nor stop it. "nan" has its own row because a comparison such as nan < 1 is false and
// would let it past a simple lower limit.
void TestMotion::slowFactor_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("factor");
    QTest::newRow("unset") << QByteArray() << 1.0;
    QTest::newRow("letters") << QByteArray("fast") << 1.0;
    QTest::newRow("trailing text") << QByteArray("2x") << 1.0;
    QTest::newRow("half") << QByteArray("0.5") << 1.0;
    QTest::newRow("negative") << QByteArray("-3") << 1.0;
    QTest::newRow("nan") << QByteArray("nan") << 1.0;
    QTest::newRow("two") << QByteArray("2") << 2.0;
    QTest::newRow("two and a half") << QByteArray("2.5") << 2.5;
    QTest::newRow("decimal comma") << QByteArray("2,5") << 1.0;
    QTest::newRow("blank before") << QByteArray(" 2") << 1.0;
    QTest::newRow("blank after") << QByteArray("2 ") << 1.0;
    QTest::newRow("line feed after") << QByteArray("3\n") << 1.0;
    QTest::newRow("empty") << QByteArray("") << 1.0;
}

void TestMotion::slowFactor()
{
    QFETCH(QByteArray, value);
    QFETCH(double, factor);
    QCOMPARE(Motion::parseSlow(value), factor);
}

// Just the exact byte "1" turns the switch on; "true", "01" and a padded 1 do not. The present
// column tells a variable set to nothing from one that is not set.
void TestMotion::backgroundSwitch_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("true") << QByteArray("true") << true << false;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("01") << QByteArray("01") << true << false;
    QTest::newRow("spaced") << QByteArray(" 1 ") << true << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("absent") << QByteArray() << false << false;
}

void TestMotion::backgroundSwitch()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, present);
    QFETCH(bool, on);
    QCOMPARE(Motion::parseBackground(value, present), on);
}

void TestMotion::springCurves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::newRow("snappy") << "snappy" << 0.22 << 0.85;
    QTest::newRow("bouncy") << "bouncy" << 0.42 << 0.66;
    QTest::newRow("island") << "island" << 0.44 << 0.78;
    QTest::newRow("notch") << "notch" << 0.42 << 0.80;
}

void TestMotion::springCurves()
{
    QFETCH(QString, name);
    QFETCH(double, response);
    QFETCH(double, damping);
    // The curve is looked up by its property name. An unknown name would give an empty map and a
    // duration of 0, which fails the settling check below.
    const QVariantMap curve = Motion::instance()->property(name.toLatin1()).toMap();
    const QEasingCurve easing = curve.value("easing").value<QEasingCurve>();
    // The map holds whole milliseconds while the spring functions work in seconds, hence the
    // factor of 1000 in both directions.
    const int ms = curve.value("duration").toInt();
    // the curve lasts until the spring has settled
    QCOMPARE(ms, int(std::lround(Motion::springSettle(response, damping) * 1000)));
    QVERIFY(std::abs(Motion::springValue(response, damping, ms / 1000.0) - 1) < 0.002);
    QCOMPARE(Motion::springValue(response, damping, 0), 0.0);
    // the easing follows the spring over that time, overshoots and lands on 1
    double peak = 0;
    for (double p = 0.05; p < 1; p += 0.05) {
        // Progress becomes seconds here: with ms at 500, p = 0.5 asks for the spring at 0.25 s.
        const double expected = Motion::springValue(response, damping, p * ms / 1000.0);
        QVERIFY2(std::abs(easing.valueForProgress(p) - expected) < 0.01,
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(p).arg(easing.valueForProgress(p)).arg(expected)));
        peak = std::max(peak, easing.valueForProgress(p));
    }
    // All four rows have a damping below 1, so the spring must pass its target before it settles.
    QVERIFY(peak > 1.0);
    QCOMPARE(easing.valueForProgress(0.0), 0.0);
    QCOMPARE(easing.valueForProgress(1.0), 1.0);
}

void TestMotion::reduceMotionPicksTheReducedCurve()
{
    Motion *m = Motion::instance();
    QSignalSpy spy(m, &Motion::reduceMotionChanged);
    QCOMPARE(m->reduced().value("duration").toInt(), 180);
    QCOMPARE(m->gentle().value("duration").toInt(), 280);
    // With the setting off, pick hands back the curve it was given; with it on, the same call
    // returns the reduced one.
    QCOMPARE(m->pick(m->bouncy()), m->bouncy());
    m->setReduceMotion(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m->pick(m->bouncy()), m->reduced());
    QCOMPARE(m->islandWidth(), 300.0);
    QVERIFY(m->live());
}

void TestMotion::confettiIsFixedPerKey()
{
    const QString key = QUuid::createUuid().toString();
    const auto a = ConfettiBurst::particles(key);
    const auto b = ConfettiBurst::particles(key);
    const auto other = ConfettiBurst::particles(QUuid::createUuid().toString());
    QCOMPARE(a.size(), 40);
    bool differs = false;
    // One index walks all three lists, so b and other must be as long as a. A single differing vx
    // is enough to tell the keys apart, since two particles may agree by chance.
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].vx, b[i].vx);
        QCOMPARE(a[i].vy, b[i].vy);
        QCOMPARE(a[i].color, b[i].color);
        differs = differs || a[i].vx != other[i].vx;
        // thrown upwards (y grows downwards), within the speed range
        const double speed = std::hypot(a[i].vx, a[i].vy);
        // The speed is rebuilt from its two components, and rounding can bring a throw at exactly
        // 140 back slightly lower, so the lower limit has a small margin.
        QVERIFY(speed >= 140 - 1e-9 && speed < 360);
        QVERIFY(a[i].vy < 0);
        QVERIFY(a[i].radius >= 1.2 && a[i].radius < 2.8);
        QVERIFY(a[i].color >= 0 && a[i].color < 6);
        QVERIFY(a[i].delay >= 0 && a[i].delay < 0.08);
    }
    QVERIFY(differs);
}

void TestMotion::confettiFades_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("opacity");
    QTest::newRow("before") << -0.01 << 0.0;
    QTest::newRow("start") << 0.0 << 0.0;
    // Halfway through, the opacity is still 0.75, not the 0.5 of a straight fade from 1 to 0. Both
    // end points themselves give 0.
    QTest::newRow("middle") << 0.6 << 0.75;
    QTest::newRow("end") << 1.2 << 0.0;
    QTest::newRow("after") << 1.3 << 0.0;
}

void TestMotion::confettiFades()
{
    QFETCH(double, t);
    QFETCH(double, opacity);
    // QCOMPARE compares doubles by relative difference, which allows no rounding error next to 0,
    // so this uses an absolute margin.
    QVERIFY(std::abs(ConfettiBurst::opacityAt(t) - opacity) < 1e-12);
}

void TestMotion::taskFlightNeedsBothRowAnchors()
{
    Choreo *c = Choreo::shared();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QVariantMap task{{"id", id}, {"title", "Corrigir login"}, {"agent", "claude"}};
    QSignalSpy spy(c, &Choreo::taskFlightChanged);

    c->fly(task); // no anchors at all
    QVERIFY(c->taskFlight().isEmpty());
    // The anchor name has the id in upper case while the task carries it in lower case, so fly has
    // to find the row whatever the case.
    c->setFrame("row-avatar-" + id.toUpper(), QRectF(10, 100, 20, 20));
    c->fly(task); // title anchor missing
    QVERIFY(c->taskFlight().isEmpty());
    QCOMPARE(spy.count(), 0); // recording frames notifies nothing

    c->setFrame("row-title-" + id.toUpper(), QRectF(40, 100, 120, 16));
    c->fly(task);
    // The spy has watched since before the two refused calls, so a count of 1 shows that only the
    // real flight notified.
    QCOMPARE(spy.count(), 1);
    const QVariantMap flight = c->taskFlight();
    QCOMPARE(flight.value("avatar").toMap().value("x").toDouble(), 10.0);
    QCOMPARE(flight.value("title").toMap().value("width").toDouble(), 120.0);
    QVERIFY(c->hides(id));           // either case of the id
    QVERIFY(c->hides(id.toUpper()));
    QVERIFY(!c->hides(QUuid::createUuid().toString()));
}

void TestMotion::staleClearLeavesTheNewerFlight()
{
    Choreo *c = Choreo::shared();
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    for (const QString &id : {a, b}) {
        c->setFrame("row-avatar-" + id, QRectF(0, 0, 20, 20));
        c->setFrame("row-title-" + id, QRectF(0, 0, 80, 16));
    }
    c->fly({{"id", a}, {"title", "A"}});
    const QString first = c->taskFlight().value("id").toString();
    // A new flight replaces the running one without a clear, so row a shows again at once and just
    // row b stays hidden.
    c->fly({{"id", b}, {"title", "B"}});
    const QString second = c->taskFlight().value("id").toString();
    QVERIFY(first != second);
    QVERIFY(!c->hides(a));
    QVERIFY(c->hides(b));

    c->clearTaskFlight(first); // the first flight's late clear
    QVERIFY(c->hides(b));
    c->clearTaskFlight(second);
    QVERIFY(c->taskFlight().isEmpty());
    QVERIFY(!c->hides(b));
}

void TestMotion::sendFlightTrimsAndSkipsBlankText()
{
    Choreo *c = Choreo::shared();
    c->send("sem âncora");
    QVERIFY(c->sendFlight().isEmpty());
    c->setFrame("composer", QRectF(100, 400, 500, 80));
    c->send("  \n \t ");
    QVERIFY(c->sendFlight().isEmpty());
    // Blanks and line feeds go from both ends, but the spaces between the words stay.
    c->send("\n  Adicione testes ao login  \n");
    QCOMPARE(c->sendFlight().value("text").toString(), QStringLiteral("Adicione testes ao login"));
    QCOMPARE(c->sendFlight().value("from").toMap().value("y").toDouble(), 400.0);
    const QString id = c->sendFlight().value("id").toString();
    // A clear with another id must leave the running flight alone, as with task flights.
    c->clearSendFlight("someone else");
    QVERIFY(!c->sendFlight().isEmpty());
    c->clearSendFlight(id);
    QVERIFY(c->sendFlight().isEmpty());
}

void TestMotion::reduceMotionStartsNoFlight()
{
    Choreo *c = Choreo::shared();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    c->setFrame("row-avatar-" + id, QRectF(0, 0, 20, 20));
    c->setFrame("row-title-" + id, QRectF(0, 0, 80, 16));
    c->setFrame("composer", QRectF(0, 0, 80, 16));
    // All three anchors are in place by now, so the setting alone can be what stops both flights.
    Motion::instance()->setReduceMotion(true);
    c->fly({{"id", id}});
    c->send("olá");
    QVERIFY(c->taskFlight().isEmpty());
    QVERIFY(c->sendFlight().isEmpty());
    QVERIFY(!c->hides(id));
}

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
