#pragma once

#include "Dictation/Recogniser.h"

// The recogniser of a computer that has none for Portuguese: it is never
// available, so dictation ends at once with the "not available" message and
// this reason, before the microphone is opened.
class NoRecogniser : public Recogniser
{
public:
    void requestAuthorization(std::function<void(bool authorised)> answer) override;
    bool isAvailable() const override { return false; }
    QString unavailableReason() const override;
    std::shared_ptr<RecognitionRequest> makeRequest() override { return {}; }
    std::shared_ptr<RecognitionTask> startTask(std::shared_ptr<RecognitionRequest>, ResultHandler) override
    {
        return {};
    }
};
