/*
 * Pulls raw bytes from the default input whenever Qt reports some, and turns them into fixed
 * buffers of float samples. Two remainders survive between reads: bytes of an unfinished frame in
 * m_raw, and samples of an unfinished buffer in m_pending. open() and close() reset both, so one
 * capture never leaks into the next.
 */
#include "Dictation/AudioCapture.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <cstring>

AudioCapture::~AudioCapture()
{
    close();
}

bool AudioCapture::open(AudioInput::Tap tap)
{
    close();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat format = device.preferredFormat();
    // Float is tried with the device's own rate and channels; if refused, the preferred format
    // stays and feed() converts.
    QAudioFormat asFloat = format;
    asFloat.setSampleFormat(QAudioFormat::Float);
    if (device.isFormatSupported(asFloat))
        format = asFloat;
    if (!format.isValid() || format.bytesPerFrame() <= 0)
        return false;

    m_format = format;
    m_tap = std::move(tap);
    m_source = new QAudioSource(device, format, this);
    m_source->setBufferSize(format.bytesForFrames(kFrames * 4));
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        close();
        return false;
    }
    // room for a few buffers; reads never grow it
    m_raw.resize(format.bytesForFrames(kFrames * 4));
    m_rawFilled = 0;
    m_pending.filled = 0;
    connect(m_device, &QIODevice::readyRead, this, &AudioCapture::read);
    return true;
}

// Also the clean-up for a failed open(). m_device comes from the source, so it is cleared, not
// deleted. An incomplete last buffer is dropped.
void AudioCapture::close()
{
    if (m_source) {
        m_source->stop();
        delete m_source;
    }
    m_source = nullptr;
    m_device = nullptr;
    m_tap = nullptr;
    m_rawFilled = 0;
    m_pending.filled = 0;
}

void AudioCapture::read()
{
    if (!m_device)
        return;
    for (;;) {
        const qint64 got = m_device->read(m_raw.data() + m_rawFilled, m_raw.size() - m_rawFilled);
        if (got <= 0)
            return;
        m_rawFilled += got;
        const qsizetype used = feed(m_format, m_raw.constData(), m_rawFilled, m_pending, m_tap);
        // keep a frame cut in two for the next read
        std::memmove(m_raw.data(), m_raw.constData() + used, size_t(m_rawFilled - used));
        m_rawFilled -= used;
    }
}

// Returns the bytes used: with 4-byte frames, 10 bytes give 2 frames and return 8. With 1000
// samples pending, 100 more frames make one call to `tap` and leave 76.
qsizetype AudioCapture::feed(const QAudioFormat &format, const char *bytes, qsizetype size, Pending &pending,
                             const AudioInput::Tap &tap)
{
    const qsizetype frameBytes = format.bytesPerFrame();
    if (frameBytes <= 0)
        return size;
    const qsizetype frames = size / frameBytes;
    for (qsizetype i = 0; i < frames; ++i) {
        pending.samples[size_t(pending.filled++)] = format.normalizedSampleValue(bytes + i * frameBytes);
        if (pending.filled == kFrames) {
            if (tap)
                tap(pending.samples.data(), kFrames, format.sampleRate());
            pending.filled = 0;
        }
    }
    return frames * frameBytes;
}
