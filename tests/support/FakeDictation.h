#pragma once

// A microphone and a recogniser a test drives by hand, for a Dictation
// built over them: no sound card, no speech engine. Both answer from what
// the test set and record what dictation asked of them; the test pushes
// audio through the installed tap and delivers recognition results.
//
//     auto audio = std::make_unique<FakeAudioInput>();
//     auto speech = std::make_unique<FakeRecogniser>();
//     FakeAudioInput *mic = audio.get(); FakeRecogniser *rec = speech.get();
//     VoiceLevel level;
//     Dictation dictation(std::move(audio), std::move(speech), &level);
//     dictation.start([](const QString &text) { ... });
//     QTRY_VERIFY(dictation.listening());
//     mic->push(0.5);
//     rec->deliver(u"olá"_s);

#include "Dictation/AudioInput.h"
#include "Dictation/Recogniser.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class FakeAudioInput final : public AudioInput
{
public:
    bool granted = true;   // the answer to requestAccess
    bool opens = true;     // whether start() succeeds
    int starts = 0;
    int stops = 0;

    void requestAccess(std::function<void(bool granted)> answer) override { answer(granted); }
    bool start(Tap tap) override;
    void stop() override;

    bool capturing() const { return bool(m_tap); }
    // One buffer of 1024 frames, every sample `amplitude`, through the tap.
    void push(float amplitude);

private:
    Tap m_tap;
};

class FakeRequest final : public RecognitionRequest
{
public:
    void append(const float *, qsizetype frames, int) override { appendedFrames += frames; }
    void endAudio() override { ended = true; }

    qsizetype appendedFrames = 0;
    bool ended = false;
};

class FakeTask final : public RecognitionTask
{
public:
    void finish() override { finished = true; }

    Recogniser::ResultHandler handler;
    bool finished = false;
};

class FakeRecogniser final : public Recogniser
{
public:
    bool authorised = true;
    bool available = true;
    QString reason;

    void requestAuthorization(std::function<void(bool authorised)> answer) override { answer(authorised); }
    bool isAvailable() const override { return available; }
    QString unavailableReason() const override { return reason; }
    std::shared_ptr<RecognitionRequest> makeRequest() override;
    std::shared_ptr<RecognitionTask> startTask(std::shared_ptr<RecognitionRequest> request,
                                               ResultHandler handler) override;

    // A result of the latest task (or of `task` when given).
    void deliver(std::optional<QString> text, bool isFinal = false, bool failed = false,
                 FakeTask *task = nullptr);

    QList<std::shared_ptr<FakeRequest>> requests;
    QList<std::shared_ptr<FakeTask>> tasks;
};
