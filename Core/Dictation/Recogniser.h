#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Audio on its way to the recogniser. append() is called on the audio
// thread, endAudio() on the main thread: implementations guard their state.
class RecognitionRequest
{
public:
    virtual ~RecognitionRequest() = default;
    virtual void append(const float *samples, qsizetype frames, int sampleRate) = 0;
    // No more audio follows; the recogniser delivers its final result.
    virtual void endAudio() = 0;
};

// A running recognition of one request.
class RecognitionTask
{
public:
    virtual ~RecognitionTask() = default;
    // Ends the recognition after the audio already given (not a cancel).
    virtual void finish() = 0;
};

// A speech recogniser for Brazilian Portuguese, with partial results.
class Recogniser
{
public:
    // Each new version of the whole transcript (none with an error), whether
    // it is the final one, and whether the recognition failed. Called on any
    // thread.
    using ResultHandler = std::function<void(std::optional<QString> text, bool isFinal, bool failed)>;

    virtual ~Recogniser() = default;

    // Asks whether speech may be recognised; the answer may come on any
    // thread, now or later.
    virtual void requestAuthorization(std::function<void(bool authorised)> answer) = 0;
    // Whether Portuguese recognition can run now.
    virtual bool isAvailable() const = 0;
    // Why it cannot, as a Portuguese sentence; empty when it can.
    virtual QString unavailableReason() const { return {}; }
    // A request with partial results, on this computer, with punctuation
    // where the recogniser offers it.
    virtual std::shared_ptr<RecognitionRequest> makeRequest() = 0;
    virtual std::shared_ptr<RecognitionTask> startTask(std::shared_ptr<RecognitionRequest> request,
                                                       ResultHandler handler) = 0;
};
