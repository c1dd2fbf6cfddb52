// The voice glow on screen: hidden until dictation or a request starts,
// its light growing with the voice, drawn in both appearances, still under
// reduce motion, and never in the way of a click or a screen reader.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Dictation/Dictation.h"
#include "Dictation/VoiceLevel.h"
#include "support/FakeDictation.h"

#include <QImage>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <cmath>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// litPixels has this box's geometry written into its loops (x 20 to 460, y 20 to 140, the text in
// the upper half). Moving the box or the text here means changing the loops there.
const QByteArray glowQml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens

Rectangle {
    color: Theme.panel
    property alias glow: glow
    Rectangle {
        objectName: "box"
        x: 20; y: 20; width: 440; height: 120
        radius: 26
        color: Theme.raised
        border.color: Theme.hairline
        VoiceGlow {
            id: glow
            objectName: "voiceGlow"
            anchors.fill: parent
            cornerRadius: 26
        }
        Text {
            x: 22; y: 18
            text: "Corrigir o login quando a senha expira"
            color: Theme.text
            font.pixelSize: 14
        }
    }
}
)";

// The composer's use of dictation: the mic toggles it, the transcript
// follows the text typed before, the glow follows `listening`, the status
// line shows `error`.
const QByteArray composerQml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens

Rectangle {
    id: root
    color: Theme.panel
    property string text: "Oi,"
    property string before: ""
    property alias glow: glow
    property alias status: status
    function toggle() {
        if (Dictation.listening) {
            Dictation.stop()
            return
        }
        const trimmed = root.text.trim()
        root.before = trimmed.length > 0 ? trimmed + " " : ""
        Dictation.start(function (transcript) { root.text = root.before + transcript })
    }
    VoiceGlow {
        id: glow
        anchors.fill: parent
        listening: Dictation.listening
        processing: Store.creating
        cornerRadius: 26
    }
    Text { id: status; text: Dictation.error; color: Theme.text }
}
)";

// Sets the shared level to `level` the way a steady voice would.
void holdLevel(double level)
{
    // Clears what earlier calls fed in, so the result depends on this level alone. For level 0 the
    // reset is all there is.
    VoiceLevel::shared().reset();
    if (level <= 0)
        return;
    // Turns a level into the loudness that stands for it, on a scale of 40 dB that starts at -52
    // dB. Level 0.5 is -32 dB, an rms of about 0.025; level 1 is -12 dB, about 0.25.
    const float rms = float(std::pow(10.0, (level * 40 - 52) / 20));
    for (int i = 0; i < 200; ++i)
        VoiceLevel::shared().feed(rms);
}

// How much of the box's lower half the glow lights: pixels that differ
// from the box's own colour.
int litPixels(const QImage &shot, const QColor &base)
{
    // The loops cover x 30 to 449 and y 80 to 137, which keeps clear of the box's border and of
    // the text near its top, so neither is counted as light. The coordinates are image pixels and
    // match the QML's units at a scale factor of 1.
    int n = 0;
    for (int y = 20 + 60; y < 20 + 118; ++y)
        for (int x = 30; x < 450; ++x) {
            // The three channel differences are summed and must exceed 24, so faint tints do not
            // count: 8 + 8 + 8 is still unlit, 9 + 8 + 8 is lit. The comparison yields 0 or 1,
            // which is what gets added.
            const QColor c = shot.pixelColor(x, y);
            n += std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) + std::abs(c.blue() - base.blue()) > 24;
        }
    return n;
}

} // namespace

// Every test starts from a fresh AppStore installed as the shared one, reduce motion on and a
// cleared shared VoiceLevel. The tests on glowQml set the glow's properties by hand; the one on
// composerQml lets the Dictation singleton drive them.
class VoiceGlowTest : public QObject
{
    Q_OBJECT

private:
    // Owned here, while AppStore's shared pointer only borrows it; cleanup() must therefore clear
    // that pointer before the store goes.
    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init()
    {
        // Comes before the store is built, so that the new store starts after the reset.
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        Motion::instance()->setReduceMotion(true);
        VoiceLevel::shared().reset();
    }
    void cleanup()
    {
        Motion::instance()->setReduceMotion(false);
        VoiceLevel::shared().reset();
        // The order matters: clearing the shared pointer first means nobody can reach the store
        // through it while it is being destroyed.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void showsWhileListeningAndTakesNoInput()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(glowQml, {480, 160}));
        QQuickItem *glow = screen.rootObject()->property("glow").value<QQuickItem *>();
        QVERIFY(glow);
        // The resting state: invisible, not running, disabled and accepting no mouse button, so a
        // click goes through to what lies beneath.
        QCOMPARE(glow->opacity(), 0.0);
        QVERIFY(!glow->property("running").toBool());
        QVERIFY(!glow->isEnabled());
        QCOMPARE(glow->acceptedMouseButtons(), Qt::NoButton);
        QVERIFY(screen.allControlsNamed());

        glow->setProperty("listening", true);
        // running follows listening at once and can be checked directly, whereas the opacity takes
        // time to arrive and has to be waited for.
        QVERIFY(glow->property("running").toBool());
        QVERIFY(screen.waitUntil([&] { return glow->opacity() == 1.0; }, u"the glow shown"_s));

        glow->setProperty("listening", false);
        QVERIFY(!glow->property("running").toBool());
        QVERIFY(screen.waitUntil([&] { return glow->opacity() == 0.0; }, u"the glow gone"_s));

        // Processing alone is enough to make the glow run. still is true here because init()
        // turned reduce motion on.
        glow->setProperty("processing", true);
        QVERIFY(glow->property("running").toBool());
        QVERIFY(glow->property("still").toBool());
    }

    void lightGrowsWithTheVoice()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(glowQml, {480, 160}));
        QQuickItem *glow = screen.rootObject()->property("glow").value<QQuickItem *>();
        QVERIFY(glow);
        glow->setProperty("listening", true);
        // Measuring must wait for full opacity; otherwise the fade itself would brighten later
        // pictures and pass for a louder voice.
        QVERIFY(screen.waitUntil([&] { return glow->opacity() == 1.0; }, u"the glow shown"_s));
        const QColor base = screen.rootObject()->findChild<QQuickItem *>(u"box"_s)->property("color").value<QColor>();

        // Starts below any possible count, so the silent level passes even if it lights no pixel
        // at all. After that each level must light strictly more than the one before.
        int previous = -1;
        for (double level : {0.0, 0.5, 1.0}) {
            holdLevel(level);
            // The level changed in a shared C++ object and not in a property of the glow, so the
            // repaint is requested explicitly before the frames are awaited.
            glow->update();
            QVERIFY(screen.nextFrame());
            QVERIFY(screen.nextFrame());
            const int lit = litPixels(screen.window()->grabWindow(), base);
            QVERIFY2(lit > previous, qPrintable(QStringLiteral("level %1: %2 lit pixels").arg(level).arg(lit)));
            previous = lit;
            QVERIFY(screen.render(u"voiceglow"_s, QStringLiteral("level-%1").arg(int(level * 100))));
        }
    }

    void theComposerDrivesDictationThroughTheSingleton()
    {
        // Dictation takes ownership of both fakes, so the raw pointers used to steer them are
        // fetched before the moves; afterwards audio and speech are empty.
        auto audio = std::make_unique<FakeAudioInput>();
        auto speech = std::make_unique<FakeRecogniser>();
        FakeAudioInput *mic = audio.get();
        FakeRecogniser *recogniser = speech.get();
        // Declared before the dictation that holds its address, so it is destroyed after it.
        VoiceLevel level;
        Dictation dictation(std::move(audio), std::move(speech), &level);
        Dictation::setShared(&dictation);
        // Runs before dictation is destroyed, also when a failing QVERIFY returns early, so the
        // shared pointer does not outlive its object. The screen is declared later still and so
        // goes first, while the singleton is in place.
        auto uninstall = qScopeGuard([] { Dictation::setShared(nullptr); });

        ScreenTest screen;
        QVERIFY(screen.loadText(composerQml, {480, 160}));
        QObject *root = screen.rootObject();
        QQuickItem *glow = root->property("glow").value<QQuickItem *>();

        QVERIFY(QMetaObject::invokeMethod(root, "toggle"));
        QVERIFY(screen.waitUntil([&] { return dictation.listening(); }, u"listening"_s));
        QVERIFY(glow->property("running").toBool());
        // The QML keeps the trimmed text plus one space from the moment of the toggle, so "Oi,"
        // and "tudo bem" join as "Oi, tudo bem".
        recogniser->deliver(u"tudo bem"_s);
        QVERIFY(screen.waitUntil([&] { return root->property("text").toString() == u"Oi, tudo bem"_s; },
                                 u"the transcript after the text typed before"_s));

        // The second toggle finds listening true and takes the stop branch. Its effects are
        // checked without waiting, so stopping has to be synchronous.
        QVERIFY(QMetaObject::invokeMethod(root, "toggle"));
        QVERIFY(!dictation.listening());
        QVERIFY(!mic->capturing());
        QVERIFY(!glow->property("running").toBool());

        // From here the fake microphone refuses to open. Listening is off again, so the next
        // toggle takes the start branch and the failure must surface as the error text.
        mic->opens = false;
        QVERIFY(QMetaObject::invokeMethod(root, "toggle"));
        QVERIFY(screen.waitUntil(
            [&] { return root->property("status").value<QObject *>()->property("text").toString()
                      == u"Não consegui abrir o microfone."_s; },
            u"the microphone's message"_s));
    }

    void processingDrawsTheSwingingBump()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(glowQml, {480, 160}));
        QQuickItem *glow = screen.rootObject()->property("glow").value<QQuickItem *>();
        QVERIFY(glow);
        // the level is not the glow's while only processing
        holdLevel(1);
        // Only processing is set and listening stays false, although the shared level is at its
        // loudest. The result is kept as a picture; the bump's form is checked numerically in the
        // renderer's tests.
        glow->setProperty("processing", true);
        QVERIFY(screen.waitUntil([&] { return glow->opacity() == 1.0; }, u"the glow shown"_s));
        QVERIFY(screen.render(u"voiceglow"_s, u"processing"_s));
    }
};

QTEST_MAIN(VoiceGlowTest)
#include "tst_voiceglow.moc"
