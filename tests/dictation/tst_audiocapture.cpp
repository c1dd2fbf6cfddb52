/*
 * Feeds made-up device bytes to AudioCapture::feed() in two reads and checks the buffers that
 * reach the tap. The same Pending object goes into both calls, since it carries the partly filled
 * buffer from one to the next. The second channel always holds a different value from the first,
 * so mixed or swapped channels would show in the samples.
 */
#include "Dictation/AudioCapture.h"

#include <QTest>

#include <cstring>
#include <vector>

// The microphone's bytes in whatever format the device gives, turned into
// the first channel's samples in buffers of 1024 frames, with frames cut
// between two reads kept for the next.
class TestAudioCapture : public QObject
{
    Q_OBJECT

    static QByteArray frames(const QAudioFormat &format, int count, float first, float other)
    {
        QByteArray bytes(format.bytesForFrames(count), '\0');
        char *p = bytes.data();
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < format.channelCount(); ++c) {
                const float v = c == 0 ? first : other;
                switch (format.sampleFormat()) {
                case QAudioFormat::Int16: {
                    // Truncation costs a little precision: 0.5 becomes 16383, which is why the
                    // samples are compared with a tolerance of 0.001.
                    const qint16 s = qint16(v * 32767);
                    std::memcpy(p, &s, 2);
                    break;
                }
                case QAudioFormat::Float:
                    std::memcpy(p, &v, 4);
                    break;
                default:
                    break;
                }
                p += format.bytesPerSample();
            }
        return bytes;
    }

private Q_SLOTS:
    void firstChannelInWholeBuffers_data()
    {
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<int>("channels");
        QTest::newRow("16-bit stereo") << int(QAudioFormat::Int16) << 2;
        QTest::newRow("float mono") << int(QAudioFormat::Float) << 1;
        QTest::newRow("float stereo") << int(QAudioFormat::Float) << 2;
    }
    void firstChannelInWholeBuffers()
    {
        QFETCH(int, sampleFormat);
        QFETCH(int, channels);
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::SampleFormat(sampleFormat));
        format.setChannelCount(channels);
        format.setSampleRate(48000);

        std::vector<std::vector<float>> buffers;
        int rate = 0;
        const AudioInput::Tap tap = [&](const float *samples, qsizetype n, int sampleRate) {
            // Copies the samples, so the checks do not depend on the pointer after the tap has
            // returned.
            buffers.emplace_back(samples, samples + n);
            rate = sampleRate;
        };
        AudioCapture::Pending pending;

        // 1500 frames and half of the next one
        QByteArray first = frames(format, 1501, 0.5f, -1.0f);
        // Leaves a broken frame at the end. For 16-bit stereo, 3 of its 4 bytes are cut, so one
        // stray byte follows the 1500 whole frames.
        first.chop(format.bytesPerSample() * channels / 2 + 1);
        const qsizetype used = AudioCapture::feed(format, first.constData(), first.size(), pending, tap);
        // Only whole frames count as used; the stray bytes are left to the caller.
        QCOMPARE(used, qsizetype(format.bytesForFrames(1500)));
        QCOMPARE(buffers.size(), size_t(1));
        QCOMPARE(buffers[0].size(), size_t(1024));
        QCOMPARE(rate, 48000);
        for (float s : buffers[0])
            QVERIFY(std::abs(s - 0.5f) < 0.001f);
        // 1500 frames fill one buffer of 1024 and leave 476 waiting.
        QCOMPARE(pending.filled, qsizetype(476));

        // 476 + 548 is exactly 1024, so the second buffer is handed over and nothing remains
        // pending.
        const QByteArray rest = frames(format, 548, -0.25f, 1.0f);
        AudioCapture::feed(format, rest.constData(), rest.size(), pending, tap);
        QCOMPARE(buffers.size(), size_t(2));
        // The seam between the reads: index 475 is the last sample of the first, 476 the first of
        // the second.
        QVERIFY(std::abs(buffers[1][475] - 0.5f) < 0.001f);
        QVERIFY(std::abs(buffers[1][476] + 0.25f) < 0.001f);
        QCOMPARE(pending.filled, qsizetype(0));
    }
};

QTEST_GUILESS_MAIN(TestAudioCapture)
#include "tst_audiocapture.moc"
