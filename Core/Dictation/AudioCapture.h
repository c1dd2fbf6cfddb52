#pragma once

#include "Dictation/AudioInput.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <array>

class QAudioSource;
class QIODevice;

// Reads the default microphone on the thread it lives on and hands its
// first channel to a tap as float buffers of 1024 frames.
class AudioCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kFrames = 1024;

    using QObject::QObject;
    ~AudioCapture() override;

    // False when there is no microphone or it cannot be opened.
    bool open(AudioInput::Tap tap);
    void close();

    // Appends the first channel of whole frames of `bytes` in `format` to
    // `pending`, passing every full buffer of kFrames to `tap`; the samples
    // of an incomplete buffer stay in `pending` (its `filled` count).
    struct Pending
    {
        std::array<float, kFrames> samples{};
        qsizetype filled = 0;
    };
    static qsizetype feed(const QAudioFormat &format, const char *bytes, qsizetype size, Pending &pending,
                          const AudioInput::Tap &tap);

private:
    void read();

    QAudioSource *m_source = nullptr;
    QIODevice *m_device = nullptr;
    QAudioFormat m_format;
    AudioInput::Tap m_tap;
    QByteArray m_raw;
    qsizetype m_rawFilled = 0;
    Pending m_pending;
};
