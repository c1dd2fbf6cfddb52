#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AudioInput;
class RecognitionRequest;
class RecognitionTask;
class Recogniser;
class VoiceLevel;

// Speech to text for the home composer: asks for the recogniser and the
// microphone, recognises Brazilian Portuguese on live microphone audio,
// publishes the running transcript and hands every new version of it to the
// caller, and keeps the microphone's level in VoiceLevel for the glow.
//
// It belongs to the main thread: every answer from the recogniser or the
// microphone is moved there before it touches the properties. Nothing is
// stored: no files, no settings.
//
// From QML (the `Dictation` singleton of Varnel.Screens):
//
//     if (Dictation.listening) Dictation.stop()
//     else Dictation.start(function (transcript) { box.text = before + transcript })
//
// `error` is empty when there is nothing to show.
class Dictation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)

public:
    using TextReceiver = std::function<void(const QString &transcript)>;

    // `level` receives the microphone's loudness; VoiceLevel::shared() when
    // none is given.
    Dictation(std::unique_ptr<AudioInput> audio, std::unique_ptr<Recogniser> recogniser,
              VoiceLevel *level = nullptr, QObject *parent = nullptr);
    ~Dictation() override;

    // The one dictation of the program (Qt Multimedia's microphone and this
    // computer's recogniser), made on first use; tests install their own
    // (nullptr puts the program's one back).
    static Dictation *shared();
    static void setShared(Dictation *dictation);

    bool listening() const { return m_listening; }
    QString error() const { return m_error; }
    QString transcript() const { return m_transcript; }

    // Begins a dictation; returns at once. `onText` gets the whole
    // transcript so far, on the main thread, each time it changes. The
    // outcome shows later as `listening` turning true or `error` being set.
    // Call it only when not listening.
    void start(TextReceiver onText);
    // The same for QML: `onText` is a function taking the transcript.
    Q_INVOKABLE void start(const QJSValue &onText);
    // Ends the running dictation; nothing when not listening.
    Q_INVOKABLE void stop();

    // The texts shown in `error`.
    static QString speechRefusedText();
    static QString microphoneRefusedText();
    static QString unavailableText();
    static QString microphoneFailedText();

Q_SIGNALS:
    void listeningChanged();
    void errorChanged();
    void transcriptChanged();

private:
    void begin(quint64 session);
    void onResult(quint64 session, const std::optional<QString> &text, bool done);
    void setListening(bool on);
    void setError(const QString &text);
    void setTranscript(const QString &text);
    void dropRecognition();

    std::unique_ptr<AudioInput> m_audio;
    std::unique_ptr<Recogniser> m_recogniser;
    VoiceLevel *m_level;
    bool m_listening = false;
    QString m_error;
    QString m_transcript;
    TextReceiver m_onText;
    std::shared_ptr<RecognitionRequest> m_request;
    std::shared_ptr<RecognitionTask> m_task;
    // Counts the calls of start(): answers and results of an earlier one
    // are left unheard, so they cannot stop or overwrite a newer dictation.
    quint64 m_session = 0;
};
