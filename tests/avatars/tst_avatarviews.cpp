// The avatar views: their rules as tables (rings, dots, badges, progress
// segments, labels, clock texts), then the real views offscreen over a
// fixture store: avatars in each mood, with eyes found and without, circled
// and placeholder, still and live, moments played once and only while
// fresh, a task's avatar following its task, the task icon, and pictures of
// them all, dark and light.

#include "store/StoreTestEnv.h"
#include "support/FakeStoreServices.h"
#include "support/ScreenTest.h"

#include "Avatars/AvatarClock.h"
#include "Avatars/AvatarGazeTracker.h"
#include "Avatars/AvatarLayerItem.h"
#include "Avatars/AvatarRules.h"

#include "App/AppLooks.h"
#include "Avatars/AvatarImages.h"
#include "Avatars/Avatars.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// Searches by objectName, recursively below the scene's root; the root itself is not searched and
// an unknown name gives null. The search follows QObject children, so rows made by a repeater
// would not turn up here.
QQuickItem *named(ScreenTest &screen, const QString &name)
{
    return screen.rootObject()->findChild<QQuickItem *>(name);
}

// Gives the first layer nested anywhere inside the named avatar, or null when the avatar or its
// layer is missing. Tests that use the result straight away rely on the scene declaring that very
// name.
AvatarLayerItem *layerOf(ScreenTest &screen, const QString &name)
{
    QQuickItem *avatar = named(screen, name);
    return avatar ? avatar->findChild<AvatarLayerItem *>() : nullptr;
}

} // namespace

// Each test, and each row of a table, runs between init and cleanup with a store of its own, while
// the picture files and the task ids last for the whole run. The scenes reach the store through
// the shared pointer, not through anything handed to them.
class TestAvatarViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Deleted together with the test object, so the paths below stay readable for every test.
    QTemporaryDir pictures;
    // Both paths are empty until initTestCase has written the files; a scene built earlier would
    // name no picture.
    QString eyeless;
    QString opaque;
    // Fixed before any scene exists, because the same id has to appear in the store's task and in
    // the QML text.
    QUuid runningTask = QUuid::createUuid();
    QUuid waitingTask = QUuid::createUuid();
    QUuid maestroTask = QUuid::createUuid();
    QUuid reviewTask = QUuid::createUuid();

    // Twelve avatars in four columns, named so that each check can pick one out. Call it only
    // after initTestCase, which fills in the two paths it puts into the text.
    QByteArray avatarsScene() const
    {
        // Three rows: free pictures with eyes, a free picture without eyes and
        // opaque ones (circled), placeholders; each idle, working, waiting.
        QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Grid {
        x: 24; y: 24
        columns: 4
        spacing: 36
        AgentAvatar { objectName: "eyesIdle"; agent: "claude"; size: 64; mood: "idle" }
        AgentAvatar { objectName: "eyesWorking"; agent: "gemini"; size: 64; mood: "working" }
        AgentAvatar { objectName: "eyesWaiting"; agent: "codex"; size: 64; mood: "waiting" }
        AgentAvatar { objectName: "still"; agent: "opencode"; size: 64; mood: "waiting"; live: false }
        AgentAvatar { objectName: "noEyes"; file: "EYELESS"; size: 64; mood: "working" }
        AgentAvatar { objectName: "opaqueIdle"; file: "OPAQUE"; agent: "claude"; size: 64; mood: "idle" }
        AgentAvatar { objectName: "opaqueWorking"; file: "OPAQUE"; agent: "gemini"; size: 64; mood: "working" }
        AgentAvatar { objectName: "opaqueWaiting"; file: "OPAQUE"; agent: "codex"; size: 64; mood: "waiting" }
        AgentAvatar { objectName: "placeholderIdle"; agent: "shell"; size: 64; mood: "idle" }
        AgentAvatar { objectName: "placeholderWorking"; agent: "shell"; size: 28; mood: "working" }
        AgentAvatar { objectName: "placeholderWaiting"; agent: "shell"; size: 28; mood: "waiting" }
        AgentAvatar { objectName: "small"; agent: "custom"; size: 20; mood: "working" }
    }
}
)";
        // The replacement is plain text and minds case: it changes each upper-case marker and
        // leaves names such as opaqueIdle alone. A new object name must not contain a marker in
        // capitals.
        return qml.replace("EYELESS", eyeless.toUtf8()).replace("OPAQUE", opaque.toUtf8());
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        QVERIFY(pictures.isValid());
        // A mascot without eyes: a light blob on a clear square.
        QImage blob(256, 256, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn; the
        // transparent border is what sets this picture apart from the opaque one.
        blob.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&blob);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x9B, 0x7B, 0xFF));
            p.setPen(Qt::NoPen);
            // 30 + 196 = 226 of 256, so 30 clear pixels remain on each side and the corners are
            // fully transparent.
            p.drawEllipse(QRectF(30, 30, 196, 196));
        }
        eyeless = pictures.filePath(u"eyeless.png"_s);
        QVERIFY(blob.save(eyeless));
        // A photograph-like picture: no transparency.
        QImage photo(200, 120, QImage::Format_RGB32);
        // Format_RGB32 carries no alpha, so no pixel can count as clear. The picture is also wider
        // than high, unlike the square mascot.
        photo.fill(QColor(0x3A, 0x6E, 0x8F));
        {
            QPainter p(&photo);
            p.fillRect(QRect(0, 70, 200, 50), QColor(0xC8, 0xA2, 0x6B));
        }
        opaque = pictures.filePath(u"opaque.png"_s);
        QVERIFY(photo.save(opaque));
    }

    // The services are faked before the store becomes the shared one, so nothing that finds it
    // through AppStore sees it half prepared.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        fakeServices(*store);
        AppStore::setShared(store.get());
        // The clock is shared by the whole process and several tests end with it held. The
        // negative time lets it run again; otherwise the next test would wait for motion that
        // never comes.
        AvatarClock::shared().freeze(-1);
    }

    // The shared pointer is cleared first, so it never points at a destroyed store. Qt Test calls
    // this after a failed test too.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Most rules are checked in pairs, one size where a minimum holds and one where the size
    // decides, so that both branches are covered.
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // 34 is 28 + 6, while 91.2 is 80 plus 14 %. The same 14 % would give only 31.92 at 28, so
        // the two rows pin different cases.
        QTest::newRow("working ring at 28") << "working" << 28.0 << 34.0;
        QTest::newRow("working ring at 80") << "working" << 80.0 << 91.2;
        QTest::newRow("waiting line up to 27") << "waitingWidth" << 27.0 << 1.5;
        QTest::newRow("waiting line above") << "waitingWidth" << 36.0 << 2.0;
        // 7 % of 20 is 1.4, less than the minimum of 3; 7 % of 80 is 5.6 and wins.
        QTest::newRow("waiting ring grows at least 3") << "waitingGrow" << 20.0 << 3.0;
        QTest::newRow("waiting ring grows 7 %") << "waitingGrow" << 80.0 << 5.6;
        // 10.4 is 26 % of 40, but 26 % of 20 would be 5.2, so the smaller dot is held at 6.
        QTest::newRow("status dot at 20") << "dot" << 20.0 << 6.0;
        QTest::newRow("status dot at 40") << "dot" << 40.0 << 10.4;
        // 16.8 is 42 % of 40; the same share of 16 would be 6.72, below the 9 expected here.
        QTest::newRow("badge at 16") << "badge" << 16.0 << 9.0;
        QTest::newRow("badge at 40") << "badge" << 40.0 << 16.8;
        // 2.0 is a sixteenth of 32; a sixteenth of 16 would be 1.0, so 1.25 is the floor.
        QTest::newRow("mark ring at 16") << "markRing" << 16.0 << 1.25;
        QTest::newRow("mark ring at 32") << "markRing" << 32.0 << 2.0;
        // Both rows are the size divided by 11, the same ratio that the gap test uses for its line
        // width.
        QTest::newRow("progress line at 22") << "line" << 22.0 << 2.0;
        QTest::newRow("progress line at 44") << "line" << 44.0 << 4.0;
    }
    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(double, size);
        QFETCH(double, expected);
        // The last branch takes whatever matched none of the others, so a misspelt rule in the
        // table is measured as a progress line.
        const double got = rule == u"working"   ? AvatarRules::workingRingDiameter(size)
            : rule == u"waitingWidth"           ? AvatarRules::waitingRingWidth(size)
            : rule == u"waitingGrow"            ? AvatarRules::waitingRingGrow(size)
            : rule == u"dot"                    ? AvatarRules::statusDotSize(size)
            : rule == u"badge"                  ? AvatarRules::markBadgeSize(size)
            : rule == u"markRing"               ? AvatarRules::markRingWidth(size)
                                                : AvatarRules::progressLineWidth(size);
        // Values such as 5.6 and 91.2 have no exact binary form, hence a tolerance instead of
        // equality. The message shows the value that was computed.
        QVERIFY2(std::abs(got - expected) < 1e-9, qPrintable(QString::number(got)));
    }

    void progressGaps()
    {
        // At 22 the line is 2 wide, so its middle runs on a circle 20 across: 1.4 / (π × 20) is
        // about 0.02228 of the turn. The cap for five items, 0.3 / 5 = 0.06, is larger and does
        // not apply.
        QVERIFY(std::abs(AvatarRules::progressGap(5, 22) - 0.02228) < 1e-4);
        // A single item fills the whole ring, with nothing to be separated from.
        QCOMPARE(AvatarRules::progressGap(1, 22), 0.0);
        // Many small items: the gap is at most 0.3 of a segment.
        QCOMPARE(AvatarRules::progressGap(12, 200), std::min(1.4 / (M_PI * (200 - 200.0 / 11)), 0.3 / 12));
    }

    // The rules are called while the table is built, so the test itself only compares two strings.
    // The literals become QStrings read as UTF-8, which keeps the accented labels intact.
    void texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s") << AvatarRules::elapsedText(59) << "0:59";
        QTest::newRow("3599 s") << AvatarRules::elapsedText(3599) << "59:59";
        QTest::newRow("an hour") << AvatarRules::elapsedText(3600) << "1:00:00";
        // Hours keep counting past a day; 90000 seconds do not turn into a day and an hour.
        QTest::newRow("25 hours") << AvatarRules::elapsedText(25 * 3600) << "25:00:00";
        // A start time ahead of the clock gives a negative count, which is shown as zero and not
        // with a minus sign.
        QTest::newRow("in the future") << AvatarRules::elapsedText(-12) << "0:00";
        QTest::newRow("waiting codex") << AvatarRules::markLabel("codex", "waiting", 0, 0) << "Codex, Precisa de você";
        // The list's progress is spoken only while the task runs; the review row below passes the
        // same 2 and 5 and gets no such part.
        QTest::newRow("running with a list")
            << AvatarRules::markLabel("claude", "running", 2, 5) << "Claude Code, Trabalhando, 2 de 5 itens da lista feitos";
        QTest::newRow("a list of a task not running")
            << AvatarRules::markLabel("gemini", "review", 2, 5) << "Gemini CLI, Pronto pra revisar";
        QTest::newRow("idle") << AvatarRules::markLabel("shell", "idle", 0, 0) << "Terminal, Parado";
        QTest::newRow("review badge") << AvatarRules::markBadge("review") << "checkmark.circle.fill";
        QTest::newRow("waiting badge") << AvatarRules::markBadge("waiting") << "exclamationmark.circle.fill";
        QTest::newRow("no badge running") << AvatarRules::markBadge("running") << "";
        QTest::newRow("running works") << AvatarRules::moodOf("running") << "working";
        QTest::newRow("review rests") << AvatarRules::moodOf("review") << "idle";
        // The maestro flag outweighs the agent: shell is passed here and codex for the symbol
        // below, yet both give the maestro's own look.
        QTest::newRow("maestro tint") << AvatarRules::tintToken("shell", true) << "coral";
        QTest::newRow("codex tint") << AvatarRules::tintToken("codex", false) << "text2";
        QTest::newRow("maestro symbol") << AvatarRules::placeholderSymbol("codex", true) << "wand.and.stars";
        QTest::newRow("opencode symbol") << AvatarRules::placeholderSymbol("opencode", false)
                                         << "chevron.left.forwardslash.chevron.right";
        // The query after the question mark is dropped and %20 decoded, leaving a path that can be
        // opened as a file.
        QTest::newRow("file of an address") << AvatarRules::fileOfUrl("file:///tmp/a%20b.png?v=3") << "/tmp/a b.png";
        QTest::newRow("no address") << AvatarRules::fileOfUrl("") << "";
    }
    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void avatarsInEachState()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(avatarsScene(), {560, 460}));
        // Eyes are found some time after loading, so the lids are awaited, not read at once. The
        // avatar that is not live must get them as well: being still stops its motion, not the
        // detection.
        for (const char *name : {"eyesIdle", "eyesWorking", "eyesWaiting", "still"}) {
            AvatarLayerItem *layer = layerOf(screen, QString::fromLatin1(name));
            QVERIFY(layer);
            QVERIFY(screen.waitUntil([&] { return layer->lidCount() == 2; }, u"eyelids on "_s + QString::fromLatin1(name)));
            QVERIFY(layer->isFree());
        }
        AvatarLayerItem *noEyes = layerOf(screen, u"noEyes"_s);
        QVERIFY(screen.waitUntil([&] { return noEyes->pictureStatus() == u"ready"; }, u"the eyeless picture"_s));
        QVERIFY(noEyes->isFree());
        QTest::qWait(200); // its detection has answered by now: no face
        // A count of zero read straight after loading could pass merely because the detection was
        // not done, which is why the pause comes first.
        QCOMPARE(noEyes->lidCount(), 0);
        for (const char *name : {"opaqueIdle", "opaqueWorking", "opaqueWaiting"}) {
            AvatarLayerItem *layer = layerOf(screen, QString::fromLatin1(name));
            QVERIFY(screen.waitUntil([&] { return layer->pictureStatus() == u"ready"; }, u"the opaque picture"_s));
            QVERIFY(!layer->isFree());
            QVERIFY(!layer->moving()); // circled pictures never move
        }
        AvatarLayerItem *placeholder = layerOf(screen, u"placeholderIdle"_s);
        QVERIFY(screen.waitUntil([&] { return placeholder->pictureStatus() == u"none"; }, u"no picture for a terminal"_s));

        // Live free avatars move; a still one does not, nor any once motion stops.
        QVERIFY(layerOf(screen, u"eyesIdle"_s)->moving());
        QVERIFY(!layerOf(screen, u"still"_s)->moving());
        // A lower bound, so adding another moving avatar to the scene does not break the check.
        QVERIFY(AvatarClock::shared().moving() >= 5);

        // One picture file is decoded once, however many avatars show it.
        QVERIFY(AvatarImages::shared().cached(opaque).has_value());

        // Holding the time fixes the pose, so the picture does not depend on how long the waits
        // above took.
        AvatarClock::shared().freeze(1.3);
        QVERIFY(screen.render(u"avatars"_s, u"states"_s));

        QQuickItem *eyes = named(screen, u"eyesIdle"_s);
        // Turning live off must act at once, as the next check runs without any events in between.
        eyes->setProperty("live", false);
        QVERIFY(!layerOf(screen, u"eyesIdle"_s)->moving());
        // Hidden before live is turned on again, so that being live is not enough by itself to
        // start an avatar nobody can see.
        eyes->setVisible(false);
        eyes->setProperty("live", true);
        QVERIFY(screen.waitUntil([&] { return !layerOf(screen, u"eyesIdle"_s)->moving(); }, u"a hidden avatar still"_s));
    }

    // A moving avatar asks for a frame only when its picture would look
    // different: with the clock held, none; through a whole slow breath of
    // a small one (no eyes, so no blinks), a few, where it used to ask for
    // one every 16 ms. Every frame redraws the whole window.
    void aPictureThatDoesNotChangeAsksForNoFrame()
    {
        ScreenTest screen;
        QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    AgentAvatar { objectName: "breathing"; x: 20; y: 20; file: "EYELESS"; size: 28; mood: "idle" }
}
)";
        QVERIFY(screen.loadText(qml.replace("EYELESS", eyeless.toUtf8()), {120, 120}));
        AvatarLayerItem *layer = layerOf(screen, u"breathing"_s);
        // Both conditions matter: a picture that arrived later would cause frames of its own and
        // spoil the count.
        QVERIFY(screen.waitUntil([&] { return layer->moving() && layer->pictureStatus() == u"ready"; },
                                 u"a live avatar"_s));
        int frames = 0;
        // The signal comes from whichever thread renders; the direct connection counts the frame
        // there instead of queueing the call.
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);

        // The held picture is drawn once, then nothing more.
        const double start = AvatarClock::shared().now();
        // Held at the present time, so that the pose does not jump to another point of the breath.
        AvatarClock::shared().freeze(start);
        // Leaves time for a frame already asked for; the counter is set to zero only after it.
        QTest::qWait(150);
        frames = 0;
        QTest::qWait(400); // some 25 ticks of the clock
        QCOMPARE(frames, 0);

        // Moves the held clock by hand, 2.8 seconds in about 175 steps, waiting a little over 16
        // ms after each so that a requested frame can be drawn.
        for (double t = start; t < start + 2.8; t += 0.016) {
            AvatarClock::shared().freeze(t);
            QTest::qWait(17);
        }
        // The upper limit is about one frame for seven steps. The lower one keeps the test from
        // passing when the avatar does not move at all.
        QVERIFY2(frames > 0 && frames <= 24, qPrintable(QString::number(frames) + u" frames"_s));
    }

    void momentsPlayOnceWhileFresh()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
import QtQuick
import Varnel.Screens
Item {
    AgentAvatar { objectName: "one"; agent: "claude"; size: 64; x: 40; y: 40 }
}
)",
                                {200, 200}));
        AvatarLayerItem *layer = layerOf(screen, u"one"_s);
        QQuickItem *avatar = named(screen, u"one"_s);
        QVERIFY(screen.waitUntil([&] { return layer->isFree(); }, u"the picture"_s));
        // The id goes last, so the kind and date already belong to the new moment when its id
        // changes. Events are processed before returning, so the callers can read the count
        // directly.
        const auto give = [&](const QString &id, const QString &kind, const QDateTime &date) {
            avatar->setProperty("momentKind", kind);
            avatar->setProperty("momentDate", date);
            avatar->setProperty("momentId", id);
            QCoreApplication::processEvents();
        };
        give(u"A"_s, u"celebrate"_s, QDateTime::currentDateTime());
        QCOMPARE(layer->momentsPlayed(), 1);
        give(u"A"_s, u"celebrate"_s, QDateTime::currentDateTime());
        QCOMPARE(layer->momentsPlayed(), 1); // the same one is not played again
        // A new id alone is not enough: at 1.6 seconds old, the moment is past its time.
        give(u"B"_s, u"droop"_s, QDateTime::currentDateTime().addMSecs(-1600));
        QCOMPARE(layer->momentsPlayed(), 1); // too old
        avatar->setProperty("live", false);
        give(u"C"_s, u"droop"_s, QDateTime::currentDateTime());
        avatar->setProperty("live", true);
        QCOMPARE(layer->momentsPlayed(), 1); // seen while still: never played later
        // Another fresh id shows that playing works again; a total of 2, not 3, confirms that C
        // was not kept for later.
        give(u"D"_s, u"droop"_s, QDateTime::currentDateTime());
        QCOMPARE(layer->momentsPlayed(), 2);
    }

    void theLeanFollowsThePointer()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
import QtQuick
import Varnel.Screens
Item {
    AgentAvatar { objectName: "one"; agent: "claude"; size: 64; x: 100; y: 100 }
}
)",
                                {300, 300}));
        AvatarLayerItem *layer = layerOf(screen, u"one"_s);
        QVERIFY(screen.waitUntil([&] { return layer->moving(); }, u"a live avatar"_s));
        // The tracker is shared by the process, so this also requires that windows of earlier
        // tests are no longer watched.
        QCOMPARE(AvatarGazeTracker::shared().watchedWindows(), 1);
        // 40 points to the right of its centre leans fully.
        const QPointF centre = layer->mapToScene(QPointF(layer->width() / 2, layer->height() / 2));
        // Aims in scene coordinates without a real pointer event, which makes the result exact
        // enough to compare at once.
        AvatarGazeTracker::shared().aim(screen.window(), centre + QPointF(40, 0));
        // The full lean is 4 points sideways and, checked next, a turn of 0.07. With the pointer
        // level with the centre there is no vertical part.
        QVERIFY(std::abs(layer->gaze().offset.x() - 4) < 1e-9 && layer->gaze().offset.y() == 0);
        QVERIFY(std::abs(layer->gaze().rotation - 0.07) < 1e-9);
        AvatarGazeTracker::shared().leave(screen.window());
        QVERIFY(layer->gaze().isRest());
        // Through the window's own pointer events (the app is active).
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QTest::mouseMove(screen.window(), (centre + QPointF(-40, 0)).toPoint());
        // Slightly less than the full 4, because the event's position was rounded to whole points.
        QVERIFY(screen.waitUntil([&] { return layer->gaze().offset.x() < -3.9; }, u"the lean to the left"_s));
        // Hidden, it rests at the next move.
        AvatarGazeTracker::shared().aim(screen.window(), QPointF(172, 132));
        layer->setVisible(false);
        // Hiding alone is not checked; a second move, to a different place, is what brings the
        // lean back to rest.
        AvatarGazeTracker::shared().aim(screen.window(), QPointF(170, 132));
        QVERIFY(layer->gaze().isRest());
    }

    void aGeneratedPictureShowsWithBlinkingEyes()
    {
        // A scripted codex on the login shell's PATH leaves one of the
        // shipped mascots; the store writes it as the profile's picture and
        // the profile's task shows it, eyes found and blinking.
        QTemporaryDir home;
        const QString bin = home.filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        QFile codex(QDir(bin).filePath(u"codex"_s));
        QVERIFY(codex.open(QIODevice::WriteOnly));
        // Ignores its arguments and copies the file named by MASCOT to avatar.png in the directory
        // it is started in.
        codex.write("#!/bin/sh\ncp \"$MASCOT\" avatar.png\n");
        // Closed before anyone runs it: the text must be on disk, and Linux refuses to execute a
        // file still open for writing.
        codex.close();
        codex.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile profileScript(home.filePath(u".profile"_s));
        QVERIFY(profileScript.open(QIODevice::WriteOnly));
        // The new directory goes in front, so this codex is found before an installed one. The
        // $PATH in the text is left for the shell to expand.
        profileScript.write("PATH=\"" + bin.toUtf8() + ":$PATH\"\n");
        profileScript.close();
        // Kept for the end of the test, since the environment belongs to the whole process.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // As a login shell, bash reads .profile when the home directory has no .bash_profile or
        // .bash_login, as in this new one.
        qputenv("SHELL", "/bin/bash");
        // The shipped picture may live among the resources: the script gets a file.
        const QString mascot = home.filePath(u"mascot.png"_s);
        // The mascot of another agent than the task's, so the generated picture differs from the
        // default it replaces.
        QVERIFY(QImage(Avatars::defaultFile(AgentKind::opencode, false)).save(mascot));
        qputenv("MASCOT", mascot.toUtf8());
        store->services().looks.install(&AppLooks::shared());

        AgentProfile profile = AgentProfile::ofKind(AgentKind::gemini);
        store->catalog().setProfiles({profile});
        TaskItem task;
        task.title = u"Testes do carrinho"_s;
        task.agent = AgentKind::gemini;
        task.status = TaskStatus::running;
        // The link by which a picture made for the profile reaches this task's avatar.
        task.profileID = profile.id;
        store->setTasks({task});

        ScreenTest screen;
        QVERIFY(screen.loadText(QByteArray(R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    TaskAvatar { objectName: "row"; x: 40; y: 40; taskId: "TASK"; size: 40 }
}
)").replace("TASK", IdText::of(task.id).toUtf8()),
                                {160, 120}));
        AvatarLayerItem *layer = named(screen, u"row"_s)->findChild<AvatarLayerItem *>();
        QVERIFY(screen.waitUntil([&] { return layer->pictureStatus() == u"ready"; }, u"the default picture"_s));
        // Establishes the starting point: until the profile has a picture of its own, its agent's
        // default is shown.
        QCOMPARE(layer->picturePath(), Avatars::defaultFile(AgentKind::gemini, false));

        store->generateAvatar(profile);
        // The work goes on after the call returns, and the profile's id stays in this set
        // meanwhile. The limit is generous because a shell and a script have to run.
        QVERIFY(screen.waitUntil([&] { return !store->live().generatingAvatars().contains(profile.id); }, u"the generation"_s,
                                 60000));
        // Checked before the picture, so that a failed generation reports its own message and not
        // just a timeout.
        QVERIFY2(!store->navigation().errorMessage(), qPrintable(store->navigation().errorMessage().value_or(QString())));
        QVERIFY(screen.waitUntil([&] { return layer->picturePath() == Avatars::profileFile(profile.id); },
                                 u"the generated picture on the task"_s));
        QVERIFY(screen.waitUntil([&] { return layer->lidCount() == 2 && layer->blinking(); }, u"blinking eyes"_s));
        QVERIFY(layer->moving());
        AvatarClock::shared().freeze(2.0);
        QVERIFY(screen.render(u"avatars"_s, u"generated"_s));
        store->services().looks.install(nullptr);
        qputenv("HOME", oldHome);
    }

    void taskAvatarsAndIcons()
    {
        TaskItem running;
        running.id = runningTask;
        running.title = u"Cupom no checkout"_s;
        running.agent = AgentKind::claude;
        running.status = TaskStatus::running;
        running.todos = TodoProgress{2, 5};
        // The other tasks start as copies, so whatever is not overwritten stays: the maestro and
        // the review task keep the 2 of 5, and only the waiting one drops its list.
        TaskItem waiting = running;
        waiting.id = waitingTask;
        waiting.agent = AgentKind::codex;
        waiting.status = TaskStatus::waiting;
        waiting.todos.reset();
        TaskItem maestro = running;
        maestro.id = maestroTask;
        maestro.maestroFlag = true;
        maestro.status = TaskStatus::waiting;
        TaskItem review = running;
        review.id = reviewTask;
        review.agent = AgentKind::gemini;
        review.status = TaskStatus::review;
        store->setTasks({running, waiting, maestro, review});

        // Each task appears twice, as avatar and as icon. The elapsed text starts 3725 seconds
        // back, which is 1:02:05, counted from the moment of loading.
        QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Column {
        x: 24; y: 24
        spacing: 24
        Row {
            spacing: 40
            TaskAvatar { objectName: "runningAvatar"; taskId: "RUNNING"; size: 40 }
            TaskAvatar { objectName: "waitingAvatar"; taskId: "WAITING"; size: 40 }
            TaskAvatar { objectName: "maestroAvatar"; taskId: "MAESTRO"; size: 40 }
            TaskAvatar { objectName: "reviewAvatar"; taskId: "REVIEW"; size: 40 }
        }
        Row {
            spacing: 20
            TaskIcon { objectName: "runningIcon"; taskId: "RUNNING"; size: 22 }
            TaskIcon { objectName: "waitingIcon"; taskId: "WAITING"; size: 22 }
            TaskIcon { objectName: "maestroIcon"; taskId: "MAESTRO"; size: 22 }
            TaskIcon { objectName: "reviewIcon"; taskId: "REVIEW"; size: 22 }
            Elapsed { since: new Date(Date.now() - 3725000) }
        }
    }
}
)";
        qml.replace("RUNNING", IdText::of(runningTask).toUtf8())
            .replace("WAITING", IdText::of(waitingTask).toUtf8())
            .replace("MAESTRO", IdText::of(maestroTask).toUtf8())
            .replace("REVIEW", IdText::of(reviewTask).toUtf8());
        ScreenTest screen;
        QVERIFY(screen.loadText(qml, {420, 180}));
        QQuickItem *runningAvatar = named(screen, u"runningAvatar"_s);
        // TaskAvatar exposes the avatar inside it as a property; the mood read there was derived
        // from the task's status, not set by the scene.
        QCOMPARE(runningAvatar->property("avatar").value<QQuickItem *>()->property("mood").toString(), u"working"_s);
        QCOMPARE(named(screen, u"waitingAvatar"_s)->property("avatar").value<QQuickItem *>()->property("mood").toString(),
                 u"waiting"_s);
        QCOMPARE(named(screen, u"reviewAvatar"_s)->property("avatar").value<QQuickItem *>()->property("mood").toString(),
                 u"idle"_s);
        // The accessible name sits on an attached object that is a child of the item. Its class is
        // private to Qt Quick, so it is recognised by its class name; without one the result is
        // empty.
        const auto label = [&](const QString &name) {
            QQuickItem *icon = named(screen, name);
            for (QObject *child : icon->children())
                if (child->inherits("QQuickAccessibleAttached"))
                    return child->property("name").toString();
            return QString();
        };
        QCOMPARE(label(u"waitingIcon"_s), u"Codex, Precisa de você"_s);
        QCOMPARE(label(u"runningIcon"_s), u"Claude Code, Trabalhando, 2 de 5 itens da lista feitos"_s);
        // The maestro task is waiting and has a list, but its label mentions neither.
        QCOMPARE(label(u"maestroIcon"_s), u"Maestro"_s);

        // A task that finishes celebrates on its avatar.
        AvatarLayerItem *layer = runningAvatar->findChild<AvatarLayerItem *>();
        // The picture must be there before the status changes, so that the moment meets an avatar
        // ready to play it.
        QVERIFY(screen.waitUntil([&] { return layer->isFree(); }, u"the running task's picture"_s));
        // The change goes through the store, so the avatar has to notice it without the scene
        // being loaded again.
        store->update(runningTask, [](TaskItem &t) { t.status = TaskStatus::review; });
        QVERIFY(screen.waitUntil([&] { return layer->momentsPlayed() == 1; }, u"the celebration"_s));

        AvatarClock::shared().freeze(0.4);
        QVERIFY(screen.render(u"avatars"_s, u"tasks"_s));
    }
};

// Supplies main and runs the private slots. The moc file is included below because the class with
// Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestAvatarViews)
#include "tst_avatarviews.moc"
