/*
 * Bridges blocking start and stop calls to a capture object that lives on its own thread. The
 * first start creates the object and starts the thread; later starts reuse both. Neither call may
 * come from that thread, for instance from inside the tap, because a blocking queued call to one's
 * own thread deadlocks.
 */
#include "Dictation/QtAudioInput.h"

#include "Dictation/AudioCapture.h"

#include <QMetaObject>

QtAudioInput::QtAudioInput()
{
    m_thread.setObjectName(QStringLiteral("varnel-audio"));
}

QtAudioInput::~QtAudioInput()
{
    if (m_thread.isRunning()) {
        stop();
        m_thread.quit();
        m_thread.wait();
    }
}

void QtAudioInput::requestAccess(std::function<void(bool granted)> answer)
{
    answer(true);
}

bool QtAudioInput::start(Tap tap)
{
    if (!m_thread.isRunning()) {
        m_capture = new AudioCapture;
        m_capture->moveToThread(&m_thread);
        // The thread's end deletes the capture, which is why the destructor only stops, quits and
        // waits.
        QObject::connect(&m_thread, &QThread::finished, m_capture, &QObject::deleteLater);
        m_thread.start();
    }
    bool opened = false;
    // Opening the device is brief; waiting for it keeps the answer in step
    // with the call, as the dictation's states need.
    QMetaObject::invokeMethod(
        m_capture, [this, &opened, &tap] { opened = m_capture->open(std::move(tap)); },
        Qt::BlockingQueuedConnection);
    return opened;
}

void QtAudioInput::stop()
{
    if (!m_thread.isRunning())
        return;
    QMetaObject::invokeMethod(m_capture, [this] { m_capture->close(); }, Qt::BlockingQueuedConnection);
}
