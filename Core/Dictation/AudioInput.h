#pragma once

#include <QtGlobal>

#include <functional>

// The microphone as dictation uses it: ask for access, start capturing with
// a tap that receives every buffer on the audio thread, stop. One
// implementation records through Qt Multimedia; tests use a fake.
class AudioInput
{
public:
    // Mono samples from -1 to 1 (the first channel of the input), at most
    // 1024 frames a call, on the audio thread.
    using Tap = std::function<void(const float *samples, qsizetype frames, int sampleRate)>;

    virtual ~AudioInput() = default;

    // Asks whether the microphone may be used; the answer may come on any
    // thread, now or later.
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
    // Starts capturing into `tap`, replacing a previous tap and capture;
    // false when the microphone cannot be opened (none, busy, refused).
    virtual bool start(Tap tap) = 0;
    // Stops capturing and drops the tap; nothing when not capturing.
    virtual void stop() = 0;
};
