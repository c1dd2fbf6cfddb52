/*
 * Runs a dictation as a chain of asynchronous answers: start() asks for speech recognition, then
 * for the microphone, and begin() connects the capture to a recognition request whose results come
 * back through onResult(). Callbacks may arrive on other threads, so they are queued to the main
 * thread, where the members are touched. The number in m_session ties each answer to the start()
 * that asked for it. Audio takes a shorter path, straight from the tap to the request and the
 * level.
 */
#include "Dictation/Dictation.h"

#include "Dictation/AudioInput.h"
#include "Dictation/NoRecogniser.h"
#include "Dictation/QtAudioInput.h"
#include "Dictation/Recogniser.h"
#include "Dictation/VoiceLevel.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Where the platform's answers go to reach the main thread.
QObject *mainThread()
{
    return QCoreApplication::instance();
}

// The weak pointer turns null when an installed dictation is destroyed, and shared() then falls
// back to the program's own.
QPointer<Dictation> &installed()
{
    static QPointer<Dictation> dictation;
    return dictation;
}

} // namespace

Dictation::Dictation(std::unique_ptr<AudioInput> audio, std::unique_ptr<Recogniser> recogniser,
                     VoiceLevel *level, QObject *parent)
    : QObject(parent), m_audio(std::move(audio)), m_recogniser(std::move(recogniser)),
      m_level(level ? level : &VoiceLevel::shared())
{
}

Dictation::~Dictation()
{
    // the tap must not outlive what it feeds
    if (m_audio)
        m_audio->stop();
}

Dictation *Dictation::shared()
{
    if (installed())
        return installed();
    // made on the main thread (QML asks for it first) and kept for the
    // whole run
    static Dictation *own = new Dictation(std::make_unique<QtAudioInput>(), std::make_unique<NoRecogniser>());
    return own;
}

void Dictation::setShared(Dictation *dictation)
{
    installed() = dictation;
}

QString Dictation::speechRefusedText()
{
    return QStringLiteral("Libere o reconhecimento de fala pro Varnel em configurações do sistema › Privacidade.");
}

QString Dictation::microphoneRefusedText()
{
    return QStringLiteral("Libere o microfone pro Varnel em configurações do sistema › Privacidade.");
}

QString Dictation::unavailableText()
{
    return QStringLiteral("O reconhecimento de fala em português não está disponível agora.");
}

QString Dictation::microphoneFailedText()
{
    return QStringLiteral("Não consegui abrir o microfone.");
}

void Dictation::start(TextReceiver onText)
{
    setError({});
    m_onText = std::move(onText);
    // Raised before anything is asked, so answers still on their way to an earlier start() no
    // longer match. stop() leaves the number alone, which is why a final result arriving after it
    // still passes the check in onResult().
    const quint64 session = ++m_session;
    QPointer<Dictation> self(this);
    m_recogniser->requestAuthorization([self, session](bool authorised) {
        QMetaObject::invokeMethod(
            mainThread(), [self, session, authorised] {
                // Checked on the main thread, when the queued call runs: the object may have been
                // destroyed or start() called again in the meantime.
                if (!self || session != self->m_session)
                    return;
                if (!authorised) {
                    self->setError(speechRefusedText());
                    return;
                }
                self->m_audio->requestAccess([self, session](bool granted) {
                    QMetaObject::invokeMethod(
                        mainThread(), [self, session, granted] {
                            if (!self || session != self->m_session)
                                return;
                            if (granted)
                                self->begin(session);
                            else
                                self->setError(microphoneRefusedText());
                        },
                        Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
    });
}

void Dictation::start(const QJSValue &onText)
{
    // Without a function the dictation still runs, and the text can be read from the `transcript`
    // property.
    if (!onText.isCallable()) {
        start(TextReceiver());
        return;
    }
    start([onText](const QString &transcript) {
        // The captured value is const inside the lambda and call() is not, so a copy is called.
        QJSValue receiver = onText;
        receiver.call({QJSValue(transcript)});
    });
}

// Runs once both permissions are given. The microphone is opened before the recognition task is
// started, so a failed opening leaves just the request to drop.
void Dictation::begin(quint64 session)
{
    if (!m_recogniser->isAvailable()) {
        const QString reason = m_recogniser->unavailableReason();
        setError(reason.isEmpty() ? unavailableText() : unavailableText() + u' ' + reason);
        return;
    }
    // A recognition still running (start() while listening) is ended here
    // rather than left going on unheard.
    dropRecognition();

    std::shared_ptr<RecognitionRequest> request = m_recogniser->makeRequest();
    m_request = request;
    setTranscript(QString());
    // The old capture ends before the level is reset, so that its buffers cannot raise the level
    // again afterwards.
    m_audio->stop();
    m_level->reset();

    VoiceLevel *level = m_level;
    // The tap runs on the audio thread, so it captures the request and the level instead of this
    // object. Its shared pointer keeps the request alive until the tap is dropped; the level is a
    // plain pointer and has to outlive the capture.
    const bool started = m_audio->start([request, level](const float *samples, qsizetype frames, int sampleRate) {
        if (request)
            request->append(samples, frames, sampleRate);
        level->feed(VoiceLevel::rms(samples, frames));
    });
    if (!started) {
        dropRecognition();
        // Matters when start() was called while listening: the earlier capture has already been
        // stopped by now.
        setListening(false);
        setError(microphoneFailedText());
        return;
    }
    setListening(true);

    QPointer<Dictation> self(this);
    m_task = m_recogniser->startTask(request, [self, session](std::optional<QString> text, bool isFinal, bool failed) {
        // A failure ends the dictation just as a final result does, and sets no error text.
        // Results are queued, so onResult() cannot run before m_task is assigned.
        const bool done = isFinal || failed;
        QMetaObject::invokeMethod(
            mainThread(), [self, session, text, done] {
                if (self)
                    self->onResult(session, text, done);
            },
            Qt::QueuedConnection);
    });
}

void Dictation::onResult(quint64 session, const std::optional<QString> &text, bool done)
{
    // a result of an earlier dictation must not touch the one running now
    if (session != m_session)
        return;
    // Text is delivered before a finished recognition stops the dictation, so a last result
    // carrying both is not lost. The receiver hears every result with text, even one that leaves
    // the transcript unchanged.
    if (text) {
        setTranscript(*text);
        if (m_onText)
            m_onText(*text);
    }
    if (done)
        stop();
}

void Dictation::stop()
{
    if (!m_listening)
        return;
    // The capture stops first, so no samples are appended to a request whose audio has been ended.
    m_audio->stop();
    dropRecognition();
    // The receiver stays: the finished task's final result, still on its
    // way, completes the text the person was dictating. A caller that must
    // not hear it any more (the composer after a send) drops it itself.
    setListening(false);
    m_level->reset();
}

// Works with either pointer empty, as after a failed microphone, when there is a request but no
// task. The audio is ended before the task is told to finish.
void Dictation::dropRecognition()
{
    if (m_request)
        m_request->endAudio();
    if (m_task)
        m_task->finish();
    m_request.reset();
    m_task.reset();
}

// Like the two setters below, it stores the value before emitting, so handlers read the new one,
// and stays silent when nothing changed.
void Dictation::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    Q_EMIT listeningChanged();
}

void Dictation::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

void Dictation::setTranscript(const QString &text)
{
    if (m_transcript == text)
        return;
    m_transcript = text;
    Q_EMIT transcriptChanged();
}
