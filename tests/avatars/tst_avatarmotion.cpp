// How an avatar moves, as data: the keyframe evaluator, the moods and
// moments, the blink plans from a seeded generator, the eyelid geometry and
// the lean toward the pointer with its throttle.

#include "Avatars/AvatarMotion.h"
#include "Avatars/GazeMath.h"
#include "Avatars/Keyframes.h"

#include <QtTest>

using Keyframes::Clip;
using Keyframes::Property;
using Keyframes::State;
using Keyframes::Track;

// Lets the test tables hold an Easing in a column. It has to stand at global scope and before the
// first use of the type in a column.
Q_DECLARE_METATYPE(Keyframes::Easing)

namespace {

// Compares by absolute distance, which also works around zero, where QCOMPARE's relative
// comparison of doubles is too strict. A NaN is near nothing, because the comparison with it is
// false.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// Times, sizes and seeds are all passed in as arguments, so the results depend on neither a clock
// nor a screen. Clip results go into a fresh Values object each time, which shows exactly what one
// call wrote.
class TestAvatarMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trackValues_data()
    {
        QTest::addColumn<QList<double>>("values");
        // An empty list means that the keys are spread evenly from 0 to 1.
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<Keyframes::Easing>("easing");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        const auto linear = Keyframes::Easing::linear;
        const auto inOut = Keyframes::Easing::easeInOut;
        // Three values put the keys at 0, 0.5 and 1, so 0.5 lands exactly on the middle one and
        // the easing has no effect.
        QTest::newRow("even spacing, on a key") << QList<double>{1, 1.025, 1} << QList<double>{} << inOut << 0.5 << 1.025;
        QTest::newRow("even spacing, linear between") << QList<double>{0, 10} << QList<double>{} << linear << 0.25 << 2.5;
        QTest::newRow("ease in-out is symmetric") << QList<double>{0, 10} << QList<double>{} << inOut << 0.5 << 5.0;
        // A linear track would already be at 1 here; the eased one has covered less than a fifth
        // of that.
        QTest::newRow("ease in-out starts slow") << QList<double>{0, 10} << QList<double>{} << inOut << 0.1 << 0.1965;
        // 0.52 lies between the keys at 0.42 and 0.62, which both hold -38, so the value stays
        // still whatever the easing.
        QTest::newRow("given key times") << QList<double>{0, 0, -38, -38, 0, 0}
                                         << QList<double>{0, 0.14, 0.42, 0.62, 0.82, 1} << inOut << 0.52 << -38.0;
        // Keys need not start at 0: before the first one its value is held, and nothing is
        // extrapolated. The next row shows the same for the end.
        QTest::newRow("before the first key") << QList<double>{3, 5} << QList<double>{0.2, 1} << linear << 0.1 << 3.0;
        QTest::newRow("past the last key") << QList<double>{3, 5} << QList<double>{0, 0.5} << linear << 0.9 << 5.0;
        QTest::newRow("one value") << QList<double>{7} << QList<double>{} << linear << 0.3 << 7.0;
    }
    void trackValues()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, times);
        QFETCH(Keyframes::Easing, easing);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        const double got = Keyframes::valueAt(Track{Property::opacity, values, times, easing}, fraction);
        // The tolerance is wider than the default because the expected value on the eased curve is
        // rounded.
        QVERIFY2(near(got, expected, 1e-3), qPrintable(QString::number(got)));
    }

    void clipTiming_data()
    {
        QTest::addColumn<bool>("forever");
        QTest::addColumn<bool>("autoreverse");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("value"); // NaN: nothing written
        // NaN marks the rows in which the clip must write nothing. A number such as 0 could not do
        // so, since 0 is a real result of the ramp.
        const double none = qQNaN();
        // A linear ramp 0 → 1 over 2 seconds.
        QTest::newRow("once, half way") << false << false << 0.0 << 0.0 << false << 1.0 << int(State::playing) << 0.5;
        // The end is exclusive: at exactly 2 seconds the clip has ended and writes nothing, so the
        // property goes back to its resting value.
        QTest::newRow("once, ended") << false << false << 0.0 << 0.0 << false << 2.0 << int(State::ended) << none;
        // 5 seconds are two full rounds of 2 and one second more, which is half way up the ramp.
        QTest::newRow("forever wraps") << true << false << 0.0 << 0.0 << false << 5.0 << int(State::playing) << 0.5;
        // The offset is added to the elapsed time, so the clip starts 1.5 seconds in, and 1.5 / 2
        // gives 0.75.
        QTest::newRow("phase offset") << true << false << 1.5 << 0.0 << false << 0.0 << int(State::playing) << 0.75;
        // The way up takes 2 seconds and the third second leads back down, to the middle again.
        QTest::newRow("autoreverse comes back") << true << true << 0.0 << 0.0 << false << 3.0 << int(State::playing) << 0.5;
        QTest::newRow("delay shows nothing") << false << false << 0.0 << 0.9 << false << 0.5 << int(State::waiting) << none;
        // Also waiting, but the fill writes the first value of the track during the delay, where
        // the row above writes nothing.
        QTest::newRow("delay with backwards fill") << false << false << 0.0 << 0.9 << true << 0.5 << int(State::waiting) << 0.0;
        // The delay is taken off first: 1.9 - 0.9 leaves 1 second, half of the ramp.
        QTest::newRow("after the delay") << false << false << 0.0 << 0.9 << false << 1.9 << int(State::playing) << 0.5;
    }
    void clipTiming()
    {
        QFETCH(bool, forever);
        QFETCH(bool, autoreverse);
        QFETCH(double, offset);
        QFETCH(double, delay);
        QFETCH(bool, fill);
        QFETCH(double, elapsed);
        QFETCH(int, state);
        QFETCH(double, value);
        Clip clip;
        clip.tracks = {Track{Property::opacity, {0, 1}, {}, Keyframes::Easing::linear}};
        clip.duration = 2;
        clip.forever = forever;
        clip.autoreverse = autoreverse;
        clip.timeOffset = offset;
        clip.delay = delay;
        clip.fillBackwards = fill;
        // Starts empty, so has() tells whether this one call wrote the property.
        Keyframes::Values values;
        QCOMPARE(int(Keyframes::apply(clip, elapsed, values)), state);
        // The fallback of -1 lies outside the ramp from 0 to 1, so a value that was not written
        // cannot pass as a correct one.
        if (qIsNaN(value))
            QVERIFY(!values.has(Property::opacity));
        else
            QVERIFY(near(values.get(Property::opacity, -1), value));
    }

    void moods_data()
    {
        QTest::addColumn<int>("mood");
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("orbit");
        QTest::addColumn<int>("dots");
        QTest::addColumn<double>("glowStill");
        // The rows at 23.9 and 24.0 fix the limit: the orbit and the dots appear from 24 on, with
        // 24 included.
        QTest::newRow("working below 24: hop, no orbit") << int(AvatarMood::working) << true << 23.9 << true << false << 0 << 0.0;
        QTest::newRow("working at 24: orbit") << int(AvatarMood::working) << true << 24.0 << true << true << 0 << 0.0;
        QTest::newRow("waiting below 24: no dots") << int(AvatarMood::waiting) << true << 23.9 << true << false << 0 << 0.0;
        QTest::newRow("waiting at 24: three dots") << int(AvatarMood::waiting) << true << 24.0 << true << false << 3 << 0.0;
        QTest::newRow("idle breathes") << int(AvatarMood::idle) << true << 64.0 << true << false << 0 << 0.0;
        // Without motion only the waiting mood still shows something, a constant glow, so that a
        // still avatar can ask for attention.
        QTest::newRow("still waiting: steady amber glow") << int(AvatarMood::waiting) << false << 64.0 << false << false << 0 << 0.6;
        QTest::newRow("still working: nothing") << int(AvatarMood::working) << false << 64.0 << false << false << 0 << 0.0;
        QTest::newRow("still idle: nothing") << int(AvatarMood::idle) << false << 64.0 << false << false << 0 << 0.0;
    }
    void moods()
    {
        QFETCH(int, mood);
        QFETCH(bool, live);
        QFETCH(double, size);
        QFETCH(bool, picture);
        QFETCH(bool, orbit);
        QFETCH(int, dots);
        QFETCH(double, glowStill);
        const AvatarMotion::MoodClips clips = AvatarMotion::mood(AvatarMood(mood), live, size, 0, 10);
        QCOMPARE(clips.picture.has_value(), picture);
        QCOMPARE(clips.orbit.has_value(), orbit);
        // The opacity must drop to 0 together with the orbit, so that no ring is left standing
        // without its motion.
        QCOMPARE(clips.orbitOpacity, orbit ? 0.9 : 0.0);
        QCOMPARE(clips.dots.size(), dots);
        QCOMPARE(clips.glowStill, glowStill);
    }

    void workingHopRisesByItsSize()
    {
        const AvatarMotion::MoodClips clips = AvatarMotion::mood(AvatarMood::working, true, 100, 0, 10);
        Keyframes::Values v;
        // The time is 0.38 × 0.62 = 0.2356 seconds, the top of the hop. Dereferencing the picture
        // clip relies on the mood being live.
        Keyframes::apply(*clips.picture, 0.38 * 0.62, v);
        // Negative is up, because y grows downward. The 9 is 9% of the size of 100 passed in.
        QVERIFY(near(v.get(Property::translateY, 0), -9));
        QVERIFY(near(v.get(Property::scaleY, 0), 1.06));
    }

    void dotsLightInTurn()
    {
        const AvatarMotion::MoodClips clips = AvatarMotion::mood(AvatarMood::waiting, true, 64, 0, 10);
        // An offset moves a clip ahead, so the first dot leads. The third has 1.2 - 0.36 = 0.84
        // and reaches each point of the cycle 0.36 seconds later.
        QCOMPARE(clips.dots[0].timeOffset, 1.2);
        QVERIFY(near(clips.dots[2].timeOffset, 1.2 - 0.36));
    }

    void celebrationLeapsAndLands()
    {
        const Clip jump = AvatarMotion::moment(AvatarMotion::Moment::celebrate, 50);
        Keyframes::Values top;
        // Half of 0.85 seconds is the top of the leap. There the avatar is 19 up, which is 0.38 of
        // its size of 50.
        QCOMPARE(Keyframes::apply(jump, 0.5 * 0.85, top), State::playing);
        QVERIFY(near(top.get(Property::translateY, 0), -19));
        Keyframes::Values after;
        // Just past 0.85 seconds the leap is over, and the avatar is free to follow its mood
        // again.
        QCOMPARE(Keyframes::apply(jump, 0.86, after), State::ended);
        const Clip droop = AvatarMotion::moment(AvatarMotion::Moment::droop, 50);
        QCOMPARE(droop.duration, 1.6);
    }

    void momentsPlayOnlyWhileFresh_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just raised") << qint64(0) << true;
        // This row and the next fix the limit in milliseconds: 1499 still plays, 1500 no longer
        // does.
        QTest::newRow("1.499 s") << qint64(1499) << true;
        QTest::newRow("1.5 s") << qint64(1500) << false;
        QTest::newRow("old") << qint64(60000) << false;
    }
    void momentsPlayOnlyWhileFresh()
    {
        QFETCH(qint64, age);
        QFETCH(bool, fresh);
        // Both arguments are points in time in milliseconds. The large base shows that only their
        // difference counts.
        QCOMPARE(AvatarMotion::momentFresh(1000000, 1000000 + age), fresh);
    }

    void sparksFanUpward()
    {
        // The centre is (50, 50), the size 100, and 0.3 the delay in seconds that each spark's
        // clip should carry.
        const QList<AvatarMotion::Spark> sparks = AvatarMotion::burst({50, 50}, 100, 0.3);
        QCOMPARE(sparks.size(), 7);
        // The middle spark flies straight up, far (i = 3 is odd).
        QVERIFY(near(sparks[3].to.x(), 50));
        // The sparks start at y = 30, a fifth of the size above the centre. This one ends 67
        // higher, at -37, which is outside the avatar's own frame.
        QVERIFY(near(sparks[3].to.y(), 30 - 67));
        QVERIFY(near(sparks[0].from.y(), 30));
        QCOMPARE(sparks[0].clip.delay, 0.3);
        // The sparks wait 0.3 seconds. With the fill they hold their first values during that time
        // and do not show in their resting look.
        QVERIFY(sparks[0].clip.fillBackwards);
    }

    void orbitDashCoversAFifthOfTheRing()
    {
        const AvatarMotion::Orbit o = AvatarMotion::orbit({50, 50}, 100);
        // The ring is wider than the avatar and flat: 124 by 40 for a size of 100, centred on (50,
        // 50), since -12 + 62 and 30 + 20 both give 50.
        QCOMPARE(o.ellipse, QRectF(-12, 30, 124, 40));
        // Dash and gap together make up the whole pattern, and the dash takes 22% of it.
        QVERIFY(near(o.dash / (o.dash + o.gap), 0.22));
        // A circle's perimeter is exact under the approximation.
        QVERIFY(near(AvatarMotion::ellipsePerimeter(1, 1), 2 * M_PI));
        QCOMPARE(AvatarMotion::orbit({0, 0}, 10).lineWidth, 1.5);
    }

    void blinkPlansFromASeed_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 2u, 42u, 2026u, 99999u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void blinkPlansFromASeed()
    {
        QFETCH(unsigned, seed);
        // Drawing a plan advances the generator, so repeating the plan further down needs a new
        // generator with the same seed.
        std::mt19937 generator(seed);
        const AvatarMotion::BlinkPlan plan = AvatarMotion::BlinkPlan::random(generator, 5);
        QCOMPARE(plan.times.size(), 5);
        QCOMPARE(plan.times.first(), 0.0);
        for (int i = 1; i < 5; ++i) {
            const double gap = plan.times[i] - plan.times[i - 1];
            QVERIFY2(gap >= 3 && gap <= 7, qPrintable(QString::number(gap)));
        }
        // The pause between the last blink and the restart obeys the same 3 to 7 seconds, so the
        // seam of the loop is not noticeable.
        const double rest = plan.period - plan.times.last();
        QVERIFY(rest >= 3 && rest <= 7);
        // Without doubles, five blinks give 21 keys: 20 of their own, of which the first falls
        // together with (0, 0), plus the closing key at the period. Each double adds four more.
        const QList<QPointF> keys = plan.keyframes();
        QCOMPARE(keys.first(), QPointF(0, 0));
        QCOMPARE(keys.last().x(), plan.period);
        // Times must rise strictly, because two keys at the same time would leave a stretch
        // without length between them.
        for (qsizetype i = 1; i < keys.size(); ++i)
            QVERIFY(keys[i].x() > keys[i - 1].x());
        // Every blink is four keys, a double eight; the first blink's opening key merges with (0, 0).
        QCOMPARE(keys.size(), 1 + 4 * (5 + plan.doubles.size()) - 1 + 1);
        // The same seed gives the same plan.
        std::mt19937 again(seed);
        const AvatarMotion::BlinkPlan same = AvatarMotion::BlinkPlan::random(again, 5);
        QCOMPARE(same.times, plan.times);
        QCOMPARE(same.period, plan.period);
    }

    // Checks the keys of a plan written by hand, in the case where the merged opening key belongs
    // to a double blink.
    void aDoubledFirstBlinkOpensWithTwo()
    {
        AvatarMotion::BlinkPlan plan;
        plan.times = {0, 4};
        plan.doubles = {0};
        plan.period = 9;
        const QList<QPointF> keys = plan.keyframes();
        // A blink is shut 0.06 seconds after its start, stays so until 0.08 and is open again at
        // 0.14. The second blink of the double repeats this from 0.26, which gives 0.32, 0.34 and
        // 0.40.
        const QList<QPointF> expected{{0, 0},    {0.06, 1}, {0.08, 1}, {0.14, 0}, {0.26, 0}, {0.32, 1}, {0.34, 1},
                                      {0.40, 0}, {4, 0},    {4.06, 1}, {4.08, 1}, {4.14, 0}, {9, 0}};
        // Compared first, so that the loop below does not index past the end of the expected list.
        QCOMPARE(keys.size(), expected.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            QVERIFY(near(keys[i].x(), expected[i].x()) && keys[i].y() == expected[i].y());
        // The loop closes the lid by its travel, a second blink 0.26 s after the first.
        const Clip loop = plan.animation(10, 0);
        Keyframes::Values closed;
        // 0.33 lies between the keys at 0.32 and 0.34, where the lid is fully shut, so the whole
        // travel of 10 is expected.
        Keyframes::apply(loop, 0.33, closed);
        QVERIFY(near(closed.get(Property::translateY, 0), 10));
        QVERIFY(loop.forever);
    }

    void oneOffLidTracks()
    {
        const Clip once = AvatarMotion::blinkOnce(8, 0.9);
        Keyframes::Values before;
        QCOMPARE(Keyframes::apply(once, 0.5, before), State::waiting);
        QVERIFY(!before.has(Property::translateY)); // the loop stays untouched until then
        Keyframes::Values shut;
        // 0.97 is 0.07 seconds after the delay of 0.9, when the lid has made its full travel of 8.
        QCOMPARE(Keyframes::apply(once, 0.97, shut), State::playing);
        QVERIFY(near(shut.get(Property::translateY, 0), 8));
        // A squint holds the lid part of the way down and lets go by itself; at 1.45 seconds it
        // has ended.
        const Clip half = AvatarMotion::squint(5);
        Keyframes::Values held;
        Keyframes::apply(half, 0.7, held);
        QVERIFY(near(held.get(Property::translateY, 0), 5));
        Keyframes::Values done;
        QCOMPARE(Keyframes::apply(half, 1.45, done), State::ended);
    }

    void lids_data()
    {
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("count");
        QTest::newRow("64 points, open eyes") << QSizeF(64, 64) << true << 2;
        // Only the width is below 30 while the height is ample, so one short side is enough to
        // drop the lids.
        QTest::newRow("below 30 points") << QSizeF(29.9, 64) << true << 0;
        QTest::newRow("eyes not open") << QSizeF(64, 64) << false << 0;
    }
    void lids()
    {
        QFETCH(QSizeF, bounds);
        QFETCH(bool, open);
        QFETCH(int, count);
        AvatarFace face;
        const FaceColor skin{0.9, 0.7, 0.5};
        // Eye frames are fractions of the picture, not points, so the same face fits an avatar of
        // another size.
        face.eyes = {AvatarEye{QRectF(0.25, 0.4, 0.1, 0.1), open, skin, skin},
                     AvatarEye{QRectF(0.65, 0.4, 0.1, 0.1), open, skin, skin}};
        QCOMPARE(AvatarMotion::lids(face, bounds, QSizeF(256, 256)).size(), count);
    }

    void lidGeometry()
    {
        AvatarFace face;
        face.eyes = {AvatarEye{QRectF(0.25, 0.5, 0.1, 0.1), true, {1, 0, 0}, {0, 1, 0}}};
        // A wide square: the picture is fitted in its middle 100 × 100.
        const QList<AvatarMotion::Lid> lids = AvatarMotion::lids(face, QSizeF(200, 100), QSizeF(512, 512));
        QCOMPARE(lids.size(), 1);
        const AvatarMotion::Lid &lid = lids.first();
        // Eye frame (75, 50, 10, 10), margin 2, clip grown by it.
        QCOMPARE(lid.clip, QRectF(73, 48, 14, 14));
        // Half of the clip's side of 14, which makes the clip round.
        QCOMPARE(lid.radius, 7.0);
        // At rest the lid is raised by 0.9 × 14 = 12.6, which leaves the eye open.
        QVERIFY(near(lid.lid.y(), -0.9 * 14));
        // The full travel is 10.7: the margin of 2, then 8 of the eye's height of 10, then 0.7.
        // The squint below replaces the 8 by 4.5 and stops at 7.2.
        QVERIFY(near(lid.blink, 2 + 8 + 0.7));
        QVERIFY(near(lid.squint, 2 + 4.5 + 0.7));
        // Without a detected face there is nothing to cover, so the list is empty and no error is
        // raised.
        QVERIFY(AvatarMotion::lids(std::nullopt, QSizeF(64, 64), QSizeF(256, 256)).isEmpty());
        // A picture without width cannot be fitted into the frame, so it gets no lids either.
        QVERIFY(AvatarMotion::lids(face, QSizeF(64, 64), QSizeF(0, 256)).isEmpty());
    }

    void gazePoses_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<double>("size");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("rotation");
        // 40 points away gives the full lean for this size. At 120 half of it is left, and at 160
        // the avatar rests.
        QTest::newRow("40 to the right of a 64-point avatar") << QPointF(40, 0) << 64.0 << QPointF(4, 0) << 0.07;
        QTest::newRow("120 to the right: half strength") << QPointF(120, 0) << 64.0 << QPointF(2, 0) << 0.035;
        // Half a point from the centre already counts as resting, since so small a distance gives
        // no steady direction.
        QTest::newRow("at the centre: rest") << QPointF(0.5, 0) << 64.0 << QPointF() << 0.0;
        QTest::newRow("160 away: rest") << QPointF(0, 160) << 64.0 << QPointF() << 0.0;
        // Straight below, the shift is 2.4 where it would be 4 to the side, and there is no tilt.
        QTest::newRow("below, y down, shift is smaller") << QPointF(0, 40) << 64.0 << QPointF(0, 2.4) << 0.0;
        // The 1.4 is 0.07 of the size of 20. The same share of 64 would be 4.48, yet the first row
        // expects 4 there. To the left both shift and tilt are negative.
        QTest::newRow("a 20-point avatar leans at most 1.4") << QPointF(-30, 0) << 20.0 << QPointF(-1.4, 0) << -0.07;
        // 16 is half of the 32 points from the centre to the avatar's edge, and the lean has half
        // of its full strength.
        QTest::newRow("over the avatar itself: weaker") << QPointF(16, 0) << 64.0 << QPointF(2, 0) << 0.035;
        QTest::newRow("no size: rest") << QPointF(40, 0) << 0.0 << QPointF() << 0.0;
    }
    void gazePoses()
    {
        QFETCH(QPointF, pointer);
        QFETCH(double, size);
        QFETCH(QPointF, offset);
        QFETCH(double, rotation);
        // Away from the origin, so that mixing up screen positions and distances from the centre
        // would fail.
        const QPointF centre(300, 200);
        const GazePose pose = Gaze::pose(centre + pointer, centre, size);
        QVERIFY2(near(pose.offset.x(), offset.x()) && near(pose.offset.y(), offset.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(pose.offset.x()).arg(pose.offset.y())));
        QVERIFY(near(pose.rotation, rotation));
        // Returning to rest takes twice as long as following the pointer.
        QCOMPARE(Gaze::settleSeconds(pose), pose.isRest() ? 0.6 : 0.3);
    }

    void throttleKeepsTheNewestMove()
    {
        GazeThrottle throttle;
        // An output of moved(): it tells the caller to schedule a flush, and is set back to false
        // when one is already on its way.
        bool flush = false;
        // The return value says whether to apply the move right away. The first move has nothing
        // before it to wait for.
        QVERIFY(throttle.moved(10.0, {nullptr, {1, 1}}, &flush));
        QVERIFY(!flush);
        // 10 ms later: kept, a flush is scheduled once.
        QVERIFY(!throttle.moved(10.010, {nullptr, {2, 2}}, &flush));
        QVERIFY(flush);
        QVERIFY(!throttle.moved(10.020, {nullptr, {3, 3}}, &flush));
        QVERIFY(!flush);
        // The flush was asked for by the move at 10.010, but it delivers the one at 10.020,
        // because a newer move replaces the queued one.
        const std::optional<GazeThrottle::Move> due = throttle.flush(10.010 + GazeThrottle::interval);
        QVERIFY(due);
        QCOMPARE(due->point, QPointF(3, 3));
        // Leaving cancels a queued move.
        QVERIFY(!throttle.moved(10.010 + GazeThrottle::interval + 0.005, {nullptr, {4, 4}}, &flush));
        // The earlier flush emptied the queue, so a new queued move has to ask for another.
        QVERIFY(flush);
        throttle.left();
        // A flush that was already scheduled may still arrive after the pointer has left; it must
        // then find nothing to apply.
        QVERIFY(!throttle.flush(10.2));
        // After a pause a move applies at once.
        QVERIFY(throttle.moved(11.0, {nullptr, {5, 5}}, &flush));
    }
};

// No application object is created, which is enough because nothing here waits for events.
QTEST_APPLESS_MAIN(TestAvatarMotion)
#include "tst_avatarmotion.moc"
