/*
 * Drives the shared views and singletons through small inline QML snippets and checks what a
 * screen would see: properties, item geometry, signals and recorded frames. The snippets are built
 * by create() on one engine that lives for the whole run, while the shared Theme, Motion and
 * Choreo objects are put back to known values by init() before each test function and each data
 * row. Tests that need real frames, clicks or window coordinates open a Window and wait for it to
 * be exposed. Animated results are polled with the QTRY macros, while a plain QCOMPARE right after
 * a change asserts that the effect is immediate.
 */
#include "Design/Choreo.h"
#include "Design/DotFont.h"
#include "Design/DotMatrix.h"
#include "Design/Facts.h"
#include "Design/Motion.h"
#include "Design/NotchGlowItem.h"
#include "Design/Symbols.h"
#include "Design/Theme.h"
#include "Design/WindowGlassSetting.h"
#include "support/RollingGlyphs.h"

#include <QEasingCurve>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <cmath>
#include <memory>

// The shared views' behaviour, driven through QML as the screens use them.
class TestViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void singletonsAreTheSharedInstances_data();
    void singletonsAreTheSharedInstances();
    void statusDotPopsOnlyOnEnteringReview();
    void statusDotDoesNotPopUnderReduceMotion();
    void tokensFollowTheThemeLive();
    void glassSegmentsChooseByClick();
    void glassSegmentsHelpOnEveryIconOnlyItem();
    void anchorsRecordWindowFrames();
    void aViewThatLeavesKeepsItsLastFrame();
    void taskFlightWithoutTopBarClearsAtOnce();
    void flightsClearThemselves();
    void morphTextSwapsOnlyChangedPositions();
    void morphTextInsertionFollowsReduceMotion_data();
    void morphTextInsertionFollowsReduceMotion();
    void dotDigitsBlendToTheNewText();
    void confettiRunsOnceAndRestartsOnANewKey();
    void notchGlowRestartsOnlyOnAChangeOfKey();
    void notchGlowTrimsItsOutline();
    void screenSwitcherSwapsScreens();
    void rollingNumberEndsOnTheNewText_data();
    void rollingNumberEndsOnTheNewText();
    void popoverArrowSitsOnItsEdge_data();
    void popoverArrowSitsOnItsEdge();

private:
    QObject *create(const QByteArray &qml);
    QQmlEngine *m_engine = nullptr;
    QList<QObject *> m_created;
};

void TestViews::initTestCase()
{
    // Test mode goes on before the first use of QSettings, so that where settings live under the
    // standard paths it is the test location that gets cleared.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    // One engine serves the whole run. It is a child of the test object, so it outlives the
    // objects that init() deletes between tests.
    m_engine = new QQmlEngine(this);
    m_engine->addImportPath(QStringLiteral("qrc:/"));
}

// Qt Test calls this before each test function, and again before each row of a data-driven one, so
// no row inherits state from the row before.
void TestViews::init()
{
    // The previous test's views go first. Otherwise their bindings would react to the resets
    // below, and a live ChoreoAnchor could record its frame again after Choreo was emptied.
    qDeleteAll(m_created);
    m_created.clear();
    // Tests rely on these defaults without setting them: the pop and confetti tests need motion
    // on, and tokensFollowTheThemeLive() expects the dark colours first.
    Motion::instance()->setReduceMotion(false);
    Theme::instance()->setMode(QStringLiteral("dark"));
    Choreo::shared()->reset();
}

// Compiles the snippet and returns its root object, or null after logging the errors. The root
// belongs to m_created and is deleted by the next init(), so a test may delete a child of it but
// not the root itself.
QObject *TestViews::create(const QByteArray &qml)
{
    QQmlComponent component(m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/inline.qml")));
    QObject *o = component.create();
    if (!o)
        qWarning() << component.errors();
    // A null from a failed snippet is stored as well, which is harmless because deleting null does
    // nothing.
    m_created << o;
    return o;
}

// Each row pairs a QML name with the C++ instance it must resolve to. The casts are needed because
// Qt Test requires a value's type to match its column, here QObject *, exactly.
void TestViews::singletonsAreTheSharedInstances_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QObject *>("shared");
    QTest::newRow("Theme") << QStringLiteral("Theme") << static_cast<QObject *>(Theme::instance());
    QTest::newRow("Motion") << QStringLiteral("Motion") << static_cast<QObject *>(Motion::instance());
    QTest::newRow("Symbols") << QStringLiteral("Symbols") << static_cast<QObject *>(Symbols::instance());
    QTest::newRow("Facts") << QStringLiteral("Facts") << static_cast<QObject *>(Facts::instance());
    QTest::newRow("Choreo") << QStringLiteral("Choreo") << static_cast<QObject *>(Choreo::shared());
    QTest::newRow("WindowGlassSetting") << QStringLiteral("WindowGlassSetting")
                                        << static_cast<QObject *>(WindowGlassSetting::instance());
}

// What the C++ side sets on a shared object is what every engine's QML
// reads, and an engine going away leaves the object alive.
void TestViews::singletonsAreTheSharedInstances()
{
    QFETCH(QString, name);
    QFETCH(QObject *, shared);
    // QPointer turns null when its object is destroyed, so the last check notices an engine that
    // took the shared object with it.
    QPointer<QObject> watch(shared);
    // Two rounds, each with a fresh engine: the second must reach the same object after the first
    // engine has been destroyed.
    for (int round = 0; round < 2; ++round) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQml\nimport Varnel.Design\nQtObject { property QtObject it: %1 }")
                              .arg(name)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/tests/singleton.qml")));
        // Declared after the engine and the component, so it is destroyed before both of them.
        std::unique_ptr<QObject> o(component.create());
        QVERIFY2(o, qPrintable(component.errorString()));
        QCOMPARE(o->property("it").value<QObject *>(), shared);
    }
    QVERIFY(watch);
}

// Follows the pops counter through a chain of states. It goes 0, 1, 1, 1, 2: only a move from
// another status into review adds one, while repeating review or leaving it adds nothing.
void TestViews::statusDotPopsOnlyOnEnteringReview()
{
    QObject *dot = create("import Varnel.Design\nStatusDot { status: \"running\"; size: 8 }");
    QVERIFY(dot);
    QCOMPARE(dot->property("pops").toInt(), 0);
    dot->setProperty("status", "review");
    QCOMPARE(dot->property("pops").toInt(), 1);
    dot->setProperty("status", "review");
    QCOMPARE(dot->property("pops").toInt(), 1);
    dot->setProperty("status", "idle");
    QCOMPARE(dot->property("pops").toInt(), 1);
    dot->setProperty("status", "review");
    QCOMPARE(dot->property("pops").toInt(), 2);
    // The status is accepted as an index as well as a name; state_ shows the name it resolved to.
    dot->setProperty("status", 0); // running, by its index
    QCOMPARE(dot->property("Accessible.name"), QVariant());
    QCOMPARE(dot->property("state_").toString(), QStringLiteral("running"));

    // A dot first shown in review does not pop.
    QObject *ready = create("import Varnel.Design\nStatusDot { status: \"review\" }");
    QCOMPARE(ready->property("pops").toInt(), 0);
}

// The same kind of change into review that raises the counter with motion on must leave it at 0
// here. Reduce motion is set before the dot exists, so the dot sees it from the start.
void TestViews::statusDotDoesNotPopUnderReduceMotion()
{
    Motion::instance()->setReduceMotion(true);
    QObject *dot = create("import Varnel.Design\nStatusDot { status: \"waiting\" }");
    dot->setProperty("status", "review");
    QCOMPARE(dot->property("pops").toInt(), 0);
}

// One Rectangle is kept across the theme change, so the second colour can only come from its
// binding being evaluated again. setMode() must also have stored the choice by the time it
// returns.
void TestViews::tokensFollowTheThemeLive()
{
    QObject *box = create("import QtQuick\nimport Varnel.Design\nRectangle { color: Theme.panel; border.color: Theme.hairline }");
    QCOMPARE(box->property("color").value<QColor>(), QColor(0x11, 0x11, 0x13));
    Theme::instance()->setMode(QStringLiteral("light"));
    QCOMPARE(box->property("color").value<QColor>(), QColor(0xF3, 0xF3, 0xF6));
    QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), QStringLiteral("light"));
}

void TestViews::glassSegmentsChooseByClick()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window {
    width: 400; height: 100; visible: true
    property alias seg: seg
    GlassSegments {
        id: seg
        objectName: "seg"
        x: 10; y: 10
        items: [{ value: "agent", title: "Agente" }, { value: "changes", title: "Mudanças" }]
        selection: "agent"
    }
})");
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    // A click is delivered through the window, so the window has to be on screen before the
    // position is worked out and used.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *seg = root->property("seg").value<QQuickItem *>();
    // The signal is given by its text signature because seg is held as a plain QQuickItem, a type
    // that has no activated signal to point to.
    QSignalSpy activated(seg, SIGNAL(activated(QVariant)));

    // click right of the middle: the second item
    const QPointF at = seg->mapToScene(QPointF(seg->width() * 0.75, seg->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    QCOMPARE(seg->property("selection").toString(), QStringLiteral("changes"));
    QCOMPARE(activated.count(), 1);
    QVERIFY(seg->property("hasChoice").toBool());

    // A selection that matches no item is kept as a valid state. hasChoice must turn false rather
    // than stay on the segment chosen before.
    seg->setProperty("selection", "browser"); // no item has it: no lens
    QVERIFY(!seg->property("hasChoice").toBool());
}

// With icons only, every item offers its title as help, the ones shown as
// text too; without it no item has help.
void TestViews::glassSegmentsHelpOnEveryIconOnlyItem()
{
    QObject *seg = create(R"(
import QtQuick
import Varnel.Design
GlassSegments {
    iconsOnly: true
    items: [{ value: 0, title: "Terminal", symbol: "terminal" }, { value: 1, title: "Resumo" }]
    selection: 0
})");
    QVERIFY(seg);
    // Walks the visual tree breadth first through childItems() and collects the help of each item
    // that declares such a property. Sorting makes the result independent of the order in which
    // the items are stacked.
    auto helps = [seg] {
        QStringList out;
        QList<QQuickItem *> todo{qobject_cast<QQuickItem *>(seg)};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeFirst();
            if (item->property("help").isValid())
                out << item->property("help").toString();
            todo << item->childItems();
        }
        out.sort();
        return out;
    };
    QCOMPARE(helps(), (QStringList{QStringLiteral("Resumo"), QStringLiteral("Terminal")}));
    seg->setProperty("iconsOnly", false);
    // The help properties still exist without iconsOnly, but they are empty. The expected list
    // therefore holds two empty strings and is not itself empty.
    QCOMPARE(helps(), (QStringList{QString(), QString()}));
}

void TestViews::anchorsRecordWindowFrames()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window {
    width: 400; height: 300; visible: true
    property alias box: box
    property alias holder: holder
    property alias anchor: anchor
    Item {
        id: holder
        x: 100; y: 20
        Rectangle { id: box; x: 30; y: 40; width: 20; height: 10 }
    }
    ChoreoAnchor { id: anchor; target: box; name: "composer" }
})");
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Polled, since the anchor may record its first frame only after the window has been exposed.
    QTRY_VERIFY(Choreo::shared()->hasFrame(QStringLiteral("composer")));
    // Frames are in window coordinates, so the holder's offset is added to the box's own: 100 + 30
    // = 130 and 20 + 40 = 60.
    QCOMPARE(Choreo::shared()->frame(QStringLiteral("composer")), QRectF(130, 60, 20, 10));
    auto *box = root->property("box").value<QQuickItem *>();
    // No event loop runs between this change and the next check, so the frame has to be current as
    // soon as it is asked for.
    box->setWidth(50);
    QCOMPARE(Choreo::shared()->frame(QStringLiteral("composer")), QRectF(130, 60, 50, 10));
    // An ancestor that moves is seen at once, with no frame drawn between.
    root->property("holder").value<QQuickItem *>()->setX(200);
    // Only the holder moved, to 200, and the box keeps its own x of 30, which gives 230.
    QCOMPARE(Choreo::shared()->frame(QStringLiteral("composer")), QRectF(230, 60, 50, 10));
    // An anchor that goes away leaves its last frame behind.
    delete root->property("anchor").value<QObject *>();
    // With a live anchor this move would turn the recorded x into 30. It must stay at 230, the
    // value from before the anchor was deleted.
    root->property("holder").value<QQuickItem *>()->setX(0);
    QVERIFY(Choreo::shared()->hasFrame(QStringLiteral("composer")));
    QCOMPARE(Choreo::shared()->frame(QStringLiteral("composer")), QRectF(230, 60, 50, 10));
}

// As the screens place them, an anchor sits inside the item it names: when
// the view leaves, both go at once, and the frame it was last drawn at stays.
void TestViews::aViewThatLeavesKeepsItsLastFrame()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window {
    width: 400; height: 300; visible: true
    property alias view: view
    Item {
        id: view
        x: 100; y: 20
        Rectangle {
            id: mark
            x: 30; y: 40; width: 12; height: 12
            ChoreoAnchor { target: mark; name: "top-avatar" }
        }
    }
})");
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(Choreo::shared()->hasFrame(QStringLiteral("top-avatar")));
    // Drawn once where it stands now.
    auto *view = root->property("view").value<QQuickItem *>();
    // The spy is created before the move, so a frame that is swapped early is still counted.
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    // The new y makes the last drawn frame differ from the first one: 60 + 40 = 100 instead of 20
    // + 40 = 60. The final check can therefore tell which of the two was kept.
    view->setY(60);
    QVERIFY(drawn.wait(10000));
    // Takes the mark and the anchor inside it along, since both are children of the view.
    delete view;
    QVERIFY(Choreo::shared()->hasFrame(QStringLiteral("top-avatar")));
    QCOMPARE(Choreo::shared()->frame(QStringLiteral("top-avatar")), QRectF(130, 100, 12, 12));
}

void TestViews::taskFlightWithoutTopBarClearsAtOnce()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window { width: 600; height: 400; visible: true; FlightLayer {} }
)");
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    Choreo *c = Choreo::shared();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Only the row's two frames are set. init() has emptied Choreo, so a flight finds a place to
    // start from but none to land on.
    c->setFrame("row-avatar-" + id, QRectF(10, 100, 20, 20));
    c->setFrame("row-title-" + id, QRectF(36, 102, 120, 16));
    // The binding passes the id in lower case while the flight below uses upper case, so it turns
    // the item invisible only if canonical() brings both to the same form. It also shows that a
    // change of hiddenTaskId reaches QML.
    QObject *bar = create(("import QtQuick\nimport Varnel.Design\nItem { opacity: Choreo.hiddenTaskId === Choreo.canonical(\""
                           + id.toLower() + "\") ? 0 : 1 }").toUtf8());
    QCOMPARE(bar->property("opacity").toReal(), 1.0);
    c->fly({{"id", id}, {"title", "Corrigir login"}, {"agent", "codex"}});
    QVERIFY(c->hides(id));
    QCOMPARE(bar->property("opacity").toReal(), 0.0); // the top bar hides its own mark
    QTRY_VERIFY(!c->hides(id)); // no "top-avatar"/"top-title": cleared after the short wait
    QCOMPARE(bar->property("opacity").toReal(), 1.0);
}

// Unlike the test above, the start and landing frames are all in place. A task flight and a send
// flight are launched together, and both must empty themselves without another call from the test.
void TestViews::flightsClearThemselves()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window { width: 600; height: 400; visible: true; FlightLayer { objectName: "layer" } }
)");
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    Choreo *c = Choreo::shared();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    c->setFrame("row-avatar-" + id, QRectF(10, 100, 20, 20));
    c->setFrame("row-title-" + id, QRectF(36, 102, 120, 16));
    c->setFrame("top-avatar", QRectF(300, 10, 12, 12));
    c->setFrame("top-title", QRectF(320, 8, 200, 18));
    c->setFrame("composer", QRectF(100, 300, 400, 60));
    c->fly({{"id", id}, {"title", "Corrigir login"}, {"agent", "claude"}});
    c->send("Adicione testes");
    auto *layer = root->findChild<QQuickItem *>("layer");
    QVERIFY(layer);
    QVERIFY(!layer->isEnabled()); // clicks pass through
    // Both have to be empty at the same moment, within five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(c->taskFlight().isEmpty() && c->sendFlight().isEmpty(), 5000);
}

// Follows the number of glyph positions as the text grows from one character to two and then
// becomes empty. An empty text must leave none behind.
void TestViews::morphTextSwapsOnlyChangedPositions()
{
    QObject *text = create("import Varnel.Design\nMorphText { text: \"9\" }");
    QVERIFY(text);
    QCOMPARE(text->property("count").toInt(), 1);
    text->setProperty("text", "10");
    QCOMPARE(text->property("count").toInt(), 2);
    text->setProperty("text", "");
    QCOMPARE(text->property("count").toInt(), 0);
}

void TestViews::morphTextInsertionFollowsReduceMotion_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<bool>("grows");
    QTest::addColumn<int>("rowDuration");
    QTest::addColumn<int>("rowEasing");
    // The expected time is computed with Motion::springSettle(), in seconds, and turned into whole
    // milliseconds. It therefore follows a change to that function, while the reduced row fixes
    // 0.12 s as 120. Custom is the type a curve reports when its shape is not one of the built-in
    // ones.
    QTest::newRow("motion") << false << true << int(std::lround(Motion::springSettle(0.26, 0.85) * 1000))
                            << int(QEasingCurve::Custom);
    QTest::newRow("reduce motion") << true << false << 120 << int(QEasingCurve::OutQuad);
}

// A new glyph fades in in both cases; only with motion does it also grow
// from 0.7. The row moves with its spring, or a 0.12 s ease-out.
void TestViews::morphTextInsertionFollowsReduceMotion()
{
    QFETCH(bool, reduce);
    QFETCH(bool, grows);
    QFETCH(int, rowDuration);
    QFETCH(int, rowEasing);
    Motion::instance()->setReduceMotion(reduce);
    QObject *text = create("import Varnel.Design\nMorphText { text: \"1\" }");
    QVERIFY(text);
    text->setProperty("text", "12");
    // This view is in no window, so nothing would trigger its layout. Forcing it creates the item
    // for the second character, which itemAtIndex can then return.
    QMetaObject::invokeMethod(text, "forceLayout");
    QQuickItem *glyph = nullptr;
    QMetaObject::invokeMethod(text, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, glyph), Q_ARG(int, 1));
    QVERIFY(glyph);
    // Read before the event loop runs again, while the new glyph is still at the start of its
    // fade.
    QVERIFY2(glyph->opacity() < 1, "a new glyph fades in");
    // Compares two booleans: the scale must be below 1 with motion and exactly 1 without it.
    QCOMPARE(glyph->scale() < 1, grows);
    // Both values have to arrive at exactly 1, so an insertion that stops short of full size or
    // opacity fails here.
    QTRY_VERIFY(glyph->opacity() == 1.0 && glyph->scale() == 1.0);

    const QVariantMap row = text->property("rowMotion").toMap();
    QCOMPARE(row.value(QStringLiteral("duration")).toInt(), rowDuration);
    QCOMPARE(int(row.value(QStringLiteral("easing")).value<QEasingCurve>().type()), rowEasing);
}

void TestViews::dotDigitsBlendToTheNewText()
{
    QObject *o = create("import Varnel.Design\nDotDigits { text: \"12:59\"; dot: 3 }");
    auto *m = qobject_cast<DotMatrix *>(o);
    QVERIFY(m);
    QCOMPARE(m->columns(), DotFont::layout(QStringLiteral("12:59")).cols);
    // Seven rows of dots with six gaps between them. With a dot of 3 the step is 3.9, so the
    // height is 7 * 3.9 - 0.9 = 26.4: the last row has no gap after it.
    QCOMPARE(m->implicitHeight(), 7 * 3.9 - 0.9);
    m->setText(QStringLiteral("13:00"));
    const DotFont::Layout target = DotFont::layout(QStringLiteral("13:00"));
    // The lambda is called again on each poll, so it reads the field afresh until the blend has
    // ended. Each lit dot must then be at 1 and each unlit one at 0.
    QTRY_VERIFY([&] {
        // value() yields 0 for an index past the end, so a field shorter than the target is
        // compared without reading out of range.
        const QList<double> now = m->currentField();
        for (qsizetype i = 0; i < target.lit.size(); ++i)
            if (std::abs(now.value(i) - (target.lit.at(i) ? 1.0 : 0.0)) > 1e-9)
                return false;
        return true;
    }());
}

void TestViews::confettiRunsOnceAndRestartsOnANewKey()
{
    QObject *burst = create("import Varnel.Design\nConfettiBurst { width: 300; height: 120; key: \"A\" }");
    QVERIFY(burst);
    QVERIFY(burst->property("active").toBool());
    QVERIFY(!burst->property("done").toBool());
    QTRY_VERIFY(burst->property("done").toBool()); // over after its 1.35 s
    // A fresh UUID is sure to differ from the key before it, which is what starts a new burst.
    burst->setProperty("key", QUuid::createUuid().toString());
    QVERIFY(!burst->property("done").toBool());

    // Under reduce motion nothing runs.
    Motion::instance()->setReduceMotion(true);
    // The switch acts on a burst that is already running: it ends at once, without waiting out its
    // time. A new key afterwards must not bring it back.
    QVERIFY(!burst->property("active").toBool());
    QVERIFY(burst->property("done").toBool());
    burst->setProperty("key", QUuid::createUuid().toString());
    QVERIFY(burst->property("done").toBool());
}

void TestViews::notchGlowRestartsOnlyOnAChangeOfKey()
{
    QObject *o = create("import Varnel.Design\nNotchGlowLayer { width: 240; height: 60; mode: \"working\"; color: \"#6CB4FF\";"
                        " outline: \"M0 0 L20 0 C40 0 40 40 60 40 L180 40 C200 40 200 0 220 0 L240 0\" }");
    auto *glow = qobject_cast<NotchGlowItem *>(o);
    QVERIFY(glow);
    // Counts changes of the key that decides when the animation starts over. Setting a value that
    // is already there must not touch it.
    QSignalSpy keys(glow, &NotchGlowItem::keyChanged);
    glow->setColor(QColor(0x6C, 0xB4, 0xFF)); // the same: the comet keeps running
    glow->setMode(QStringLiteral("working"));
    QCOMPARE(keys.count(), 0);
    glow->setLive(false);
    QCOMPARE(keys.count(), 1);
    // The live flag is the last part of the key, written as text.
    QVERIFY(glow->key().endsWith(QLatin1String("-false")));
    glow->setMode(QStringLiteral("done"));
    glow->setDoneId(QStringLiteral("one"));
    // Stored so that the next change can be compared with it: mode and live stay the same, and
    // only the done id differs.
    const QString first = glow->key();
    glow->setDoneId(QStringLiteral("two")); // a second done event replays
    QVERIFY(glow->key() != first);
    // The layer is disabled as an item, so it takes no pointer input from what lies beneath it.
    QVERIFY(!o->property("enabled").toBool());
}

void TestViews::notchGlowTrimsItsOutline()
{
    const QPolygonF line{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)};
    // The length of the line up to each point, one entry per point. The last entry, 20, is the
    // total that the fractions passed to trim() refer to.
    const QList<qreal> cumulative{0, 10, 20};
    // 0.25 and 0.75 of 20 are the lengths 5 and 15. The cut therefore starts at (5, 0), keeps the
    // corner at (10, 0) and ends 5 down the second side.
    QCOMPARE(NotchGlowItem::trim(line, cumulative, 0.25, 0.75),
             (QPolygonF{QPointF(5, 0), QPointF(10, 0), QPointF(10, 5)}));
    // a segment reaching before the start or past the end is clipped
    QCOMPARE(NotchGlowItem::trim(line, cumulative, -0.22, 0.1), (QPolygonF{QPointF(0, 0), QPointF(2, 0)}));
    // A segment that starts at the very end has no length left inside the line, so the result is
    // empty rather than a single point.
    QCOMPARE(NotchGlowItem::trim(line, cumulative, 1.0, 1.22), QPolygonF());
}

void TestViews::screenSwitcherSwapsScreens()
{
    QObject *root = create(R"(
import QtQuick
import Varnel.Design
Window {
    width: 300; height: 200; visible: true
    property alias switcher: switcher
    property Component home: Rectangle { objectName: "home" }
    property Component task: Rectangle { objectName: "task" }
    ScreenSwitcher { id: switcher; anchors.fill: parent }
})");
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    QObject *switcher = root->property("switcher").value<QObject *>();
    // Reads the current item anew on each call and gives an empty name when there is none.
    auto current = [&] {
        auto *item = switcher->property("currentItem").value<QQuickItem *>();
        return item ? item->objectName() : QString();
    };
    // The arguments are wrapped as QVariant because untyped parameters of a QML function have that
    // type. The second one is left without a value.
    QMetaObject::invokeMethod(switcher, "show", Q_ARG(QVariant, root->property("home")), Q_ARG(QVariant, QVariant()));
    QCOMPARE(current(), QStringLiteral("home"));
    QMetaObject::invokeMethod(switcher, "show", Q_ARG(QVariant, root->property("task")), Q_ARG(QVariant, QVariant()));
    // The new screen is current as soon as show() returns, even though the transition may still be
    // running.
    QCOMPARE(current(), QStringLiteral("task"));
    QTRY_COMPARE(switcher->property("busy").toBool(), false);
    // Once the switcher is no longer busy, one screen is left: the new one has replaced the old
    // one instead of being stacked on it.
    QCOMPARE(switcher->property("depth").toInt(), 1);
}

void TestViews::rollingNumberEndsOnTheNewText_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<QStringList>("texts");
    // In each row the first text is the one the view is created with, and the rest are set one
    // after another. The rows cover equal length, growing, shrinking in the middle of a roll, and
    // no motion.
    QTest::newRow("a digit") << false << QStringList{QStringLiteral("+9"), QStringLiteral("+8")};
    QTest::newRow("one more digit") << false << QStringList{QStringLiteral("+9"), QStringLiteral("+10")};
    QTest::newRow("shorter while rolling")
        << false << QStringList{QStringLiteral("Mudança 9 de 12"), QStringLiteral("Mudança 10 de 12"),
                                QStringLiteral("Mudança 1 de 2")};
    QTest::newRow("reduce motion") << true << QStringList{QStringLiteral("\u22123"), QStringLiteral("\u221214")};
}

// Whatever rolls, the number settles on the last text given, with no old
// glyph left over; under reduce motion it stands there at once.
void TestViews::rollingNumberEndsOnTheNewText()
{
    QFETCH(bool, reduce);
    QFETCH(QStringList, texts);
    Motion::instance()->setReduceMotion(reduce);
    // The text is pasted between quotes in the QML source, so a row's first text must not contain
    // a quote or a backslash.
    QObject *number = create("import Varnel.Design\nRollingNumber { text: \"" + texts.first().toUtf8() + "\" }");
    auto *item = qobject_cast<QQuickItem *>(number);
    QVERIFY(item);
    QCOMPARE(RollingGlyphs::resting(item), texts.first());
    QVERIFY2(!number->property("rolling").toBool(), "the first text does not roll");
    // The texts are set with no event loop between them, so in the row with three the last one
    // arrives while the second is still rolling.
    for (const QString &text : texts.mid(1))
        number->setProperty("text", text);
    // Rolling starts within the property change itself, or not at all under reduce motion. For
    // that reason the resting text can be compared on the next line without waiting.
    QCOMPARE(number->property("rolling").toBool(), !reduce);
    if (reduce)
        QCOMPARE(RollingGlyphs::resting(item), texts.last());
    QTRY_VERIFY(!number->property("rolling").toBool());
    QCOMPARE(RollingGlyphs::resting(item), texts.last());
    // The right resting text is not enough: a glyph on its way out must also be gone once rolling
    // is false.
    QVERIFY(!RollingGlyphs::leaving(item));
    QCOMPARE(number->property("text").toString(), texts.last());
}

void TestViews::popoverArrowSitsOnItsEdge_data()
{
    QTest::addColumn<QString>("edge");
    QTest::addColumn<double>("at");
    QTest::addColumn<QPointF>("centre");   // of the arrow's square, in the popover
    // A 340 x 200 popover with corners of 12: the arrow keeps 12 + 12/√2
    // clear of each corner.
    const double clear = 12 + 12 * M_SQRT1_2;
    // The place asked for is kept when it lies between the two corner limits, about 20.49 and
    // 319.51 along the 340 side. So 170 stays as it is, 3 is raised to 20.49 and 400 is lowered to
    // 319.51.
    QTest::newRow("top") << "top" << 170.0 << QPointF(170, 0);
    QTest::newRow("top, near a corner") << "top" << 3.0 << QPointF(clear, 0);
    QTest::newRow("bottom, past the end") << "bottom" << 400.0 << QPointF(340 - clear, 200);
    QTest::newRow("left") << "left" << 80.0 << QPointF(0, 80);
    QTest::newRow("right") << "right" << 120.0 << QPointF(340, 120);
}

// The square's centre lies on the named side of the popover, at the place
// asked for, and only its outer half shows (plus the pixel over the body's
// hairline).
void TestViews::popoverArrowSitsOnItsEdge()
{
    QFETCH(QString, edge);
    QFETCH(double, at);
    QFETCH(QPointF, centre);
    QObject *root = create("import QtQuick\nimport Varnel.Design\nItem { width: 340; height: 200\n"
                           "property alias arrow: arrow\nPopoverArrow { id: arrow; edge: \""
                           + edge.toUtf8() + "\"; at: " + QByteArray::number(at) + " } }");
    QVERIFY(root);
    auto *arrow = root->property("arrow").value<QQuickItem *>();
    QVERIFY(arrow);
    QVERIFY(arrow->isVisible());
    QVERIFY(arrow->clip());
    // The arrow is a clipping item around a single child. The checks below measure the two
    // separately: where the square is, and how much of it the clip lets through.
    QCOMPARE(arrow->childItems().size(), 1);
    QQuickItem *square = arrow->childItems().first();
    // The middle is mapped rather than the corners, because a turn around its centre leaves that
    // point where it is.
    const QPointF middle = square->mapToItem(qobject_cast<QQuickItem *>(root),
                                             QPointF(square->width() / 2, square->height() / 2));
    QVERIFY2(std::abs(middle.x() - centre.x()) < 1e-6 && std::abs(middle.y() - centre.y()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
    const QRectF shown = arrow->mapRectToItem(qobject_cast<QQuickItem *>(root), arrow->boundingRect());
    // Half the diagonal of a square with a side of 12, about 8.49. That is how far the tip stands
    // out from the edge, and also half the width of the arrow's base.
    const double depth = 12 * M_SQRT1_2;
    // For "top" the visible strip runs from y = -8.49 to y = 1, one pixel into the body. The other
    // sides mirror it: "bottom" begins at 200 - 1 = 199 and "right" at 340 - 1 = 339.
    if (edge == QLatin1String("top"))
        QCOMPARE(shown, QRectF(centre.x() - depth, -depth, 2 * depth, depth + 1));
    else if (edge == QLatin1String("bottom"))
        QCOMPARE(shown, QRectF(centre.x() - depth, 199, 2 * depth, depth + 1));
    else if (edge == QLatin1String("left"))
        QCOMPARE(shown, QRectF(-depth, centre.y() - depth, depth + 1, 2 * depth));
    else
        QCOMPARE(shown, QRectF(339, centre.y() - depth, depth + 1, 2 * depth));

    // No edge, no arrow.
    arrow->setProperty("edge", QString());
    // A null string counts as no edge, and clearing the edge hides an arrow that was already
    // showing.
    QVERIFY(!arrow->isVisible());
}

// These tests open windows, so they need a GUI application object. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestViews)
#include "tst_views.moc"
