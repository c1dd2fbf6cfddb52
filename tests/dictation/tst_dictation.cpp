/*
 * Runs Dictation against a fake microphone and a fake recogniser, and in two tests against the
 * real audio input and NoRecogniser. Most tests build a Rig, start it, wait until it listens, then
 * push sound or deliver results by hand and look at the transcript, the level and the texts
 * received. Permission answers and results arrive through the event loop, so they are awaited with
 * QTRY, while the effects of stop() are checked directly after the call.
 */
#include "Dictation/Dictation.h"
#include "Dictation/NoRecogniser.h"
#include "Dictation/QtAudioInput.h"
#include "Dictation/VoiceLevel.h"
#include "support/FakeDictation.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A dictation over a fake microphone and a fake recogniser, with its own
// level, and what its receiver was handed.
struct Rig
{
    // These two pointers only borrow. The Dictation below owns both fakes, so they are valid only
    // as long as it lives.
    FakeAudioInput *mic;
    FakeRecogniser *speech;
    // Declared before the dictation, which is given its address, so it is destroyed after it.
    VoiceLevel level;
    std::unique_ptr<Dictation> dictation;
    QStringList received;

    Rig()
    {
        auto audio = std::make_unique<FakeAudioInput>();
        auto recogniser = std::make_unique<FakeRecogniser>();
        // The pointers have to be taken here, because the unique_ptrs are empty once they have
        // been moved into the Dictation.
        mic = audio.get();
        speech = recogniser.get();
        dictation = std::make_unique<Dictation>(std::move(audio), std::move(recogniser), &level);
    }

    void start()
    {
        // The receiver captures this, so a started Rig must stay where it is and not be copied or
        // moved.
        dictation->start([this](const QString &text) { received << text; });
    }
};

} // namespace

// Dictation's states: asking, listening, partial and final results into the
// caller's text, stopping, and the messages when something is missing.
class TestDictation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listensAndHandsOverEveryVersionOfTheTranscript()
    {
        Rig rig;
        rig.start();
        QVERIFY(!rig.dictation->listening()); // the answers come later
        QTRY_VERIFY(rig.dictation->listening());
        QVERIFY(rig.mic->capturing());
        QCOMPARE(rig.speech->requests.size(), 1);
        QCOMPARE(rig.speech->tasks.size(), 1);

        rig.mic->push(0.5f);
        // The level for a push of 0.5 must read above 0.5, so it is not simply the pushed value.
        QVERIFY(rig.level.current() > 0.5f);
        QCOMPARE(rig.speech->requests.first()->appendedFrames, 1024);

        rig.speech->deliver(u"Corrigir"_s);
        QTRY_COMPARE(rig.dictation->transcript(), u"Corrigir"_s);
        rig.speech->deliver(u"Corrigir o login"_s);
        // Each delivery hands over the whole transcript so far, not just the words added, so the
        // caller replaces its text rather than appending to it.
        QTRY_COMPARE(rig.received, (QStringList{u"Corrigir"_s, u"Corrigir o login"_s}));
        QCOMPARE(rig.dictation->transcript(), u"Corrigir o login"_s);
        QVERIFY(rig.dictation->error().isEmpty());

        rig.dictation->stop();
        QVERIFY(!rig.dictation->listening());
        QVERIFY(!rig.mic->capturing());
        QVERIFY(rig.speech->requests.first()->ended);
        QVERIFY(rig.speech->tasks.first()->finished);
        QCOMPARE(rig.level.current(), 0.0f);
        // the last transcript stays readable
        QCOMPARE(rig.dictation->transcript(), u"Corrigir o login"_s);
    }

    void aNewDictationStartsEmptyAndSilent()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        rig.speech->deliver(u"primeiro"_s);
        QTRY_COMPARE(rig.dictation->transcript(), u"primeiro"_s);
        rig.dictation->stop();
        // Raises the level while nothing is running. The 0 expected further down can then only
        // come from the new start, not from the stop before it.
        rig.level.feed(1);

        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        QVERIFY(rig.dictation->transcript().isEmpty());
        QCOMPARE(rig.level.current(), 0.0f);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("authorised");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("error");
        // How often the microphone was asked to open. It is 0 where a permission or the recogniser
        // is lacking, because those are settled first, and 1 where opening it is itself what
        // fails.
        QTest::addColumn<int>("audioStarts");

        QTest::newRow("speech recognition refused")
            << false << true << true << QString() << true
            << u"Libere o reconhecimento de fala pro Varnel em configurações do sistema › Privacidade."_s << 0;
        QTest::newRow("microphone refused")
            << true << false << true << QString() << true
            << u"Libere o microfone pro Varnel em configurações do sistema › Privacidade."_s << 0;
        QTest::newRow("no Portuguese recogniser")
            << true << true << false << QString() << true
            << u"O reconhecimento de fala em português não está disponível agora."_s << 0;
        QTest::newRow("no Portuguese recogniser, with its reason")
            << true << true << false << u"Falta o modelo."_s << true
            << u"O reconhecimento de fala em português não está disponível agora. Falta o modelo."_s << 0;
        QTest::newRow("no microphone")
            << true << true << true << QString() << false << u"Não consegui abrir o microfone."_s << 1;
    }
    void failures()
    {
        QFETCH(bool, authorised);
        QFETCH(bool, granted);
        QFETCH(bool, available);
        QFETCH(QString, reason);
        QFETCH(bool, opens);
        QFETCH(QString, error);
        QFETCH(int, audioStarts);

        // The fakes are set up before start(), so the answers they give already follow the row.
        Rig rig;
        rig.speech->authorised = authorised;
        rig.mic->granted = granted;
        rig.speech->available = available;
        rig.speech->reason = reason;
        rig.mic->opens = opens;
        QSignalSpy listening(rig.dictation.get(), &Dictation::listeningChanged);

        rig.start();
        QTRY_COMPARE(rig.dictation->error(), error);
        QVERIFY(!rig.dictation->listening());
        // Not even a short spell of listening may be announced on the way to the error.
        QCOMPARE(listening.count(), 0);
        QCOMPARE(rig.mic->starts, audioStarts);
        QVERIFY(!rig.mic->capturing());
        // No recognition task may have been created. A request may exist by the time the
        // microphone fails, which is why the loop below checks that those present were ended.
        QVERIFY(rig.speech->tasks.isEmpty());
        // nothing is left open after a failed start
        for (const auto &request : std::as_const(rig.speech->requests))
            QVERIFY(request->ended);
    }

    void startingAgainClearsTheErrorAtOnce()
    {
        Rig rig;
        rig.mic->opens = false;
        rig.start();
        QTRY_VERIFY(!rig.dictation->error().isEmpty());
        rig.mic->opens = true;
        // Attached after the first failure, so the single change it counts is the clearing of the
        // message.
        QSignalSpy errors(rig.dictation.get(), &Dictation::errorChanged);
        rig.start();
        // Checked before the event loop runs again: start() itself clears the old message, without
        // waiting for the new attempt to succeed.
        QVERIFY(rig.dictation->error().isEmpty());
        QCOMPARE(errors.count(), 1);
        QTRY_VERIFY(rig.dictation->listening());
    }

    void aFinalResultEndsTheDictation()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        rig.mic->push(1.0f);
        QVERIFY(rig.level.current() > 0);

        // The second argument marks the result as final. The test never calls stop(), yet the
        // microphone must be closed, the task finished and the level back at 0.
        rig.speech->deliver(u"Pronto."_s, true);
        QTRY_VERIFY(!rig.dictation->listening());
        QCOMPARE(rig.dictation->transcript(), u"Pronto."_s);
        QCOMPARE(rig.received, QStringList{u"Pronto."_s});
        QCOMPARE(rig.level.current(), 0.0f);
        QVERIFY(rig.speech->tasks.first()->finished);
        QVERIFY(!rig.mic->capturing());
    }

    void aRecogniserErrorEndsTheDictationWithoutAMessage()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        // No text, not final, but with an error: listening ends, the receiver is not called and
        // the user sees no message.
        rig.speech->deliver(std::nullopt, false, true);
        QTRY_VERIFY(!rig.dictation->listening());
        QVERIFY(rig.dictation->error().isEmpty());
        QVERIFY(rig.received.isEmpty());
    }

    void stoppingWhenIdleChangesNothing()
    {
        Rig rig;
        // Gives the level a value that a stop() doing its usual work would wipe. It has to
        // survive, and the microphone must not be told to stop either.
        rig.level.feed(1);
        const float before = rig.level.current();
        QSignalSpy listening(rig.dictation.get(), &Dictation::listeningChanged);
        rig.dictation->stop();
        QCOMPARE(rig.level.current(), before);
        QCOMPARE(listening.count(), 0);
        QCOMPARE(rig.mic->stops, 0);
    }

    // Stopping ends the listening, not the recognition's last word: the
    // final result still on its way completes the caller's text.
    void aResultAfterStopStillReachesTheCaller()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        rig.speech->deliver(u"Enviar isto"_s);
        QTRY_COMPARE(rig.received.size(), 1);
        rig.dictation->stop();

        // Delivered after stop(), this still updates both the transcript and the caller's text,
        // but must not bring listening back.
        rig.speech->deliver(u"Enviar isto."_s, true);
        QTRY_COMPARE(rig.dictation->transcript(), u"Enviar isto."_s);
        QCOMPARE(rig.received, (QStringList{u"Enviar isto"_s, u"Enviar isto."_s}));
        QVERIFY(!rig.dictation->listening());
    }

    // The finished task of the previous dictation answers late: it must
    // neither end nor overwrite the dictation running now.
    void aLateResultOfAnEarlierDictationIsIgnored()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        rig.dictation->stop();
        // Remembers the first task so that a result can be sent in its name once a second one
        // exists.
        FakeTask *earlier = rig.speech->tasks.first().get();

        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        QCOMPARE(rig.speech->tasks.size(), 2);
        // Sent first and marked final, so if it were accepted it would both overwrite the text and
        // end the running dictation. Waiting for the later "novo" makes sure this one has had its
        // turn.
        rig.speech->deliver(u"antigo"_s, true, false, earlier);
        rig.speech->deliver(u"novo"_s);
        QTRY_COMPARE(rig.dictation->transcript(), u"novo"_s);
        QVERIFY(rig.dictation->listening());
        QCOMPARE(rig.received, QStringList{u"novo"_s});
    }

    void resultsFromAnotherThreadArriveOnTheMainThread()
    {
        Rig rig;
        rig.start();
        QTRY_VERIFY(rig.dictation->listening());
        QThread *seen = nullptr;
        // Starts again without a stop, with a receiver that notes the thread it runs on.
        rig.dictation->start([&](const QString &) { seen = QThread::currentThread(); });
        // Waits for the second task, because listening was already true and would not show that
        // the new start had gone through.
        QTRY_VERIFY(rig.speech->tasks.size() == 2);
        std::unique_ptr<QThread> worker(QThread::create([&] { rig.speech->deliver(u"oi"_s); }));
        worker->start();
        // Blocks the main thread until the delivery is done. The receiver can then run there only
        // afterwards, when QTRY lets events through; had it run in the worker, seen would hold
        // that thread instead.
        worker->wait();
        QTRY_COMPARE(rig.dictation->transcript(), u"oi"_s);
        QCOMPARE(seen, QThread::currentThread());
    }

    void qmlReceivesTheTranscriptThroughItsFunction()
    {
        Rig rig;
        QJSEngine engine;
        engine.globalObject().setProperty(u"got"_s, engine.newArray());
        QJSValue receiver = engine.evaluate(u"(function (t) { got.push(t) })"_s);
        QVERIFY(receiver.isCallable());
        // Called by name with a QJSValue, the way QML reaches it, which selects the overload that
        // takes a script function.
        QVERIFY(QMetaObject::invokeMethod(rig.dictation.get(), "start", Q_ARG(QJSValue, receiver)));
        QTRY_VERIFY(rig.dictation->listening());
        rig.speech->deliver(u"olá"_s);
        QTRY_COMPARE(engine.evaluate(u"got.join('|')"_s).toString(), u"olá"_s);
        QVERIFY(QMetaObject::invokeMethod(rig.dictation.get(), "stop"));
        QVERIFY(!rig.dictation->listening());
    }

    // The real microphone, whatever this machine has: with none it fails
    // with the microphone's message; with one it listens and stops cleanly.
    void theRealMicrophoneOpensOrSaysItCannot()
    {
        auto speech = std::make_unique<FakeRecogniser>();
        // Kept because the unique_ptr is moved away. It may be used only inside the block below,
        // while the dictation that owns the recogniser is alive.
        FakeRecogniser *recogniser = speech.get();
        VoiceLevel level;
        {
            Dictation dictation(std::make_unique<QtAudioInput>(), std::move(speech), &level);
            // An empty receiver is allowed: the dictation runs without handing its text to anyone.
            dictation.start(Dictation::TextReceiver());
            // Either outcome ends the wait, since whether a microphone exists depends on the
            // machine.
            QTRY_VERIFY(dictation.listening() || !dictation.error().isEmpty());
            if (dictation.listening()) {
                dictation.stop();
                QVERIFY(!dictation.listening());
                QVERIFY(recogniser->requests.first()->ended);
            } else {
                QCOMPARE(dictation.error(), u"Não consegui abrir o microfone."_s);
            }
        }
        // Read after the dictation has been destroyed, so neither the stop nor the destruction may
        // leave a level behind.
        QCOMPARE(level.current(), 0.0f);
    }

    // This computer has no Portuguese recogniser: dictation says so, and
    // why, without opening the microphone.
    void withoutARecogniserItSaysWhy()
    {
        auto audio = std::make_unique<FakeAudioInput>();
        FakeAudioInput *mic = audio.get();
        VoiceLevel level;
        Dictation dictation(std::move(audio), std::make_unique<NoRecogniser>(), &level);
        dictation.start(Dictation::TextReceiver());
        QTRY_VERIFY(!dictation.error().isEmpty());
        // The prefix ends with a space, so the general message must be followed by the reason that
        // NoRecogniser supplies.
        QVERIFY(dictation.error().startsWith(u"O reconhecimento de fala em português não está disponível agora. "_s));
        QVERIFY(dictation.error().contains(u"reconhecedor de fala em português"_s));
        QVERIFY(!dictation.listening());
        QCOMPARE(mic->starts, 0);
    }
};

// No window is needed here, but the core application is: without its event loop the queued answers
// would never arrive.
QTEST_GUILESS_MAIN(TestDictation)
#include "tst_dictation.moc"
