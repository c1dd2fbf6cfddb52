#pragma once

#include "Dictation/AudioInput.h"

#include <QThread>

class AudioCapture;

// The default microphone through Qt Multimedia. Capture runs on a thread of
// its own, the audio thread: the tap sees each buffer there, so the main
// thread only polls what the tap leaves (the level) and never waits on
// audio. Linux asks no permission for the microphone; whether it can be
// used shows when it is opened.
class QtAudioInput : public AudioInput
{
public:
    QtAudioInput();
    ~QtAudioInput() override;

    void requestAccess(std::function<void(bool granted)> answer) override;
    bool start(Tap tap) override;
    void stop() override;

private:
    QThread m_thread;
    AudioCapture *m_capture = nullptr; // lives on m_thread
};
