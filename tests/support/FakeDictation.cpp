/*
 * Keeps the tap and the result handlers that dictation passes in, so the test can call them
 * synchronously through push() and deliver().
 */
#include "support/FakeDictation.h"

#include <vector>

bool FakeAudioInput::start(Tap tap)
{
    ++starts;
    // Dropped before the outcome is known, so a failed start also leaves capturing() false.
    m_tap = nullptr;
    if (!opens)
        return false;
    m_tap = std::move(tap);
    return true;
}

void FakeAudioInput::stop()
{
    ++stops;
    m_tap = nullptr;
}

void FakeAudioInput::push(float amplitude)
{
    if (!m_tap)
        return;
    const std::vector<float> samples(1024, amplitude);
    m_tap(samples.data(), qsizetype(samples.size()), 48000);
}

std::shared_ptr<RecognitionRequest> FakeRecogniser::makeRequest()
{
    auto request = std::make_shared<FakeRequest>();
    requests << request;
    return request;
}

std::shared_ptr<RecognitionTask> FakeRecogniser::startTask(std::shared_ptr<RecognitionRequest>, ResultHandler handler)
{
    auto task = std::make_shared<FakeTask>();
    task->handler = std::move(handler);
    tasks << task;
    return task;
}

void FakeRecogniser::deliver(std::optional<QString> text, bool isFinal, bool failed, FakeTask *task)
{
    // Without a task the newest one is used; passing an older one imitates a late result. With no
    // tasks at all, the result is dropped.
    if (!task && !tasks.isEmpty())
        task = tasks.last().get();
    if (task && task->handler)
        task->handler(std::move(text), isFinal, failed);
}
