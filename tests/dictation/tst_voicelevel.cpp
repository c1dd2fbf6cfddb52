/*
 * Checks three steps in a row: samples to RMS, RMS to a level from 0 to 1, and RMS values fed into
 * a smoothed level. The first two are static calls driven by data tables; Qt Test pairs each _data
 * slot with the slot of the same name and runs that once per row. The envelope tests feed an RMS,
 * not a level, so their numbers also rest on the decibel scale.
 */
#include "Dictation/VoiceLevel.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

// The microphone level: loudness of a buffer, its decibel scale, and the
// envelope that rises fast and falls slowly.
class TestVoiceLevel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rmsOfABuffer_data()
    {
        QTest::addColumn<std::vector<float>>("samples");
        QTest::addColumn<float>("rms");
        QTest::newRow("silence") << std::vector<float>(1024, 0.0f) << 0.0f;
        QTest::newRow("no frames") << std::vector<float>() << 0.0f;
        QTest::newRow("constant") << std::vector<float>(1024, 0.5f) << 0.5f;
        QTest::newRow("full swing") << std::vector<float>{1, -1, 1, -1} << 1.0f;
        // Mean square (9 + 16) / 2 = 12.5, so the result is about 3.54: nothing clamps it to 1.
        QTest::newRow("mixed") << std::vector<float>{3, 4} << float(std::sqrt(12.5));
    }
    void rmsOfABuffer()
    {
        QFETCH(std::vector<float>, samples);
        QFETCH(float, rms);
        // qFuzzyCompare is relative and of no use against 0, so 1 is added to both sides.
        QVERIFY(qFuzzyCompare(1.0f + VoiceLevel::rms(samples.data(), qsizetype(samples.size())), 1.0f + rms));
    }

    void aBufferWithoutDataIsSilent() { QCOMPARE(VoiceLevel::rms(nullptr, 1024), 0.0f); }

    void decibelScale_data()
    {
        QTest::addColumn<float>("rms");
        QTest::addColumn<float>("level");
        QTest::newRow("silence") << 0.0f << 0.0f;
        QTest::newRow("-52 dBFS") << 0.0025f << 0.0f;
        QTest::newRow("below the floor") << 0.001f << 0.0f;
        // The scale is linear in decibels, from 0 at -52 to 1 at -12: 20 * log10(0.01) = -40, and
        // (-40 + 52) / 40 = 0.3.
        QTest::newRow("-40 dBFS") << 0.01f << 0.3f;
        QTest::newRow("just under -12 dBFS") << 0.25f << 0.999f;
        QTest::newRow("-12 dBFS") << 0.2512f << 1.0f;
        QTest::newRow("full scale") << 1.0f << 1.0f;
        QTest::newRow("over full scale") << 4.0f << 1.0f;
        QTest::newRow("negative") << -0.5f << 0.0f;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 1.0f;
    }
    void decibelScale()
    {
        QFETCH(float, rms);
        QFETCH(float, level);
        const float got = VoiceLevel::levelOf(rms);
        // Narrow enough to tell 0.999 from 1; a NaN result fails too, since its comparison is
        // false.
        QVERIFY2(std::abs(got - level) < 0.0005f, qPrintable(QString::number(got)));
    }

    // Levels after each buffer fed, from a fresh level.
    void envelope_data()
    {
        QTest::addColumn<std::vector<float>>("fed");
        QTest::addColumn<std::vector<float>>("after");
        QTest::newRow("one loud buffer") << std::vector<float>{1} << std::vector<float>{0.55f};
        // Rising closes 55% of the gap: 0.55 + 0.55 * 0.45 = 0.7975.
        QTest::newRow("two loud buffers") << std::vector<float>{1, 1} << std::vector<float>{0.55f, 0.7975f};
        // Falling keeps 92%: 0.55 * 0.92 = 0.506.
        QTest::newRow("loud then silent") << std::vector<float>{1, 0} << std::vector<float>{0.55f, 0.506f};
        QTest::newRow("silence stays 0") << std::vector<float>{0, 0} << std::vector<float>{0, 0};
        QTest::newRow("-40 dBFS") << std::vector<float>{0.01f} << std::vector<float>{0.165f};
    }
    void envelope()
    {
        QFETCH(std::vector<float>, fed);
        QFETCH(std::vector<float>, after);
        VoiceLevel level;
        for (size_t i = 0; i < fed.size(); ++i) {
            level.feed(fed[i]);
            QVERIFY2(std::abs(level.current() - after[i]) < 0.0001f,
                     qPrintable(QStringLiteral("buffer %1: %2").arg(i).arg(level.current())));
        }
    }

    void fallsSlowlyFromFull()
    {
        VoiceLevel level;
        for (int i = 0; i < 60; ++i)
            level.feed(1);
        // Sixty steps leave a gap of 0.45^60, far below the tolerance.
        QVERIFY(std::abs(level.current() - 1.0f) < 0.0001f);
        level.feed(0);
        QVERIFY(std::abs(level.current() - 0.92f) < 0.0001f);
    }

    void resetDropsToZeroAndStartsAfresh()
    {
        VoiceLevel level;
        level.feed(1);
        level.feed(1);
        level.reset();
        QCOMPARE(level.current(), 0.0f);
        // With 0.7975 left over this would give about 0.909.
        level.feed(1);
        QVERIFY(std::abs(level.current() - 0.55f) < 0.0001f);
    }
};

QTEST_GUILESS_MAIN(TestVoiceLevel)
#include "tst_voicelevel.moc"
