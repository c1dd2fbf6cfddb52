// The app's one switch and one check box, as every screen gets them from a
// plain `Switch {}` or `CheckBox {}`: on, off, partly ticked, with the
// keyboard's focus and disabled, on a sheet of the dark and of the light
// appearance. Their pictures are read back: the state must show in the
// design's colours, and an empty control must stand out from the sheet.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Design/Theme.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

const QByteArray controlsQml = R"(
import QtQuick
import QtQuick.Controls
import Varnel.Design

Rectangle {
    color: Theme.panel
    Grid {
        x: 24; y: 24; columns: 2; columnSpacing: 48; rowSpacing: 14
        Switch { objectName: "switchOff"; text: "Desligado" }
        CheckBox { objectName: "checkOff"; text: "Desmarcada" }
        Switch { objectName: "switchOn"; text: "Ligado"; checked: true }
        CheckBox { objectName: "checkOn"; text: "Marcada"; checked: true }
        Switch { objectName: "switchFocused"; text: "Com o foco" }
        CheckBox { objectName: "checkFocused"; text: "Com o foco" }
        Switch { objectName: "switchDisabledOn"; text: "Desativado, ligado"; checked: true; enabled: false }
        CheckBox { objectName: "checkDisabledOn"; text: "Desativada, marcada"; checked: true; enabled: false }
        Switch { objectName: "switchDisabledOff"; text: "Desativado, desligado"; enabled: false }
        CheckBox { objectName: "checkPartly"; text: "Em parte"; tristate: true; checkState: Qt.PartiallyChecked }
    }
}
)";

int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QString describe(const QColor &seen, const QColor &against)
{
    return u"%1 against %2"_s.arg(seen.name(), against.name());
}

// A control's indicator as it sits in the window.
QRect indicatorRect(QQuickItem *control)
{
    auto *indicator = control->property("indicator").value<QQuickItem *>();
    if (!indicator)
        return {};
    return indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height())).toRect();
}

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

    // What the picture of one appearance shows for each control.
    struct Picture {
        QImage image;
        QColor panel;
        QColor accent;
        QColor at(QPoint p) const { return image.pixelColor(p); }
    };

    Picture picture(const QString &caseName, const QString &mode)
    {
        const bool dark = mode == u"dark"_s;
        return {QImage(ScreenTest::renderPath(u"controls"_s, caseName, mode)).convertToFormat(QImage::Format_RGB32),
                Theme::instance()->tokenFor(u"panel"_s, dark), Theme::instance()->tokenFor(u"accent"_s, dark)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // Still pictures: the knob and the colours are where they end.
        Motion::instance()->setReduceMotion(true);
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void cleanupTestCase() { Motion::instance()->setReduceMotion(false); }

    // On, the track is the accent with the knob at its far end; off, a grey
    // track that stands out from the sheet with a white knob at its near
    // end; disabled, faded; with the keyboard's focus, a ring around it.
    void switchesShowTheirState()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(controlsQml, {460, 260}));
        QVERIFY(screen.allControlsNamed());
        QQuickItem *focused = screen.item(u"switchFocused"_s);
        QVERIFY(focused);
        focused->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(screen.waitUntil([&] { return focused->property("visualFocus").toBool(); }, u"the switch's focus"_s));
        QVERIFY(screen.render(u"controls"_s, u"switch-focused"_s));

        const QRect off = indicatorRect(screen.item(u"switchOff"_s));
        const QRect on = indicatorRect(screen.item(u"switchOn"_s));
        const QRect ringed = indicatorRect(focused);
        const QRect disabledOn = indicatorRect(screen.item(u"switchDisabledOn"_s));
        const QRect disabledOff = indicatorRect(screen.item(u"switchDisabledOff"_s));
        QVERIFY(off.width() > off.height() && off.height() >= 14);

        for (const QString &mode : {u"dark"_s, u"light"_s}) {
            const Picture shot = picture(u"switch-focused"_s, mode);
            QVERIFY2(!shot.image.isNull(), qPrintable(mode));
            const int quarter = off.height() / 2;
            // Off: the far end of the track shows the track, the near end the knob.
            const QColor offTrack = shot.at({off.right() - quarter / 2, off.center().y()});
            const QColor offKnob = shot.at({off.left() + quarter, off.center().y()});
            QVERIFY2(distance(offTrack, shot.panel) >= 25, qPrintable(mode + u": "_s + describe(offTrack, shot.panel)));
            QVERIFY2(distance(offKnob, offTrack) >= 60, qPrintable(mode + u": "_s + describe(offKnob, offTrack)));
            QVERIFY2(offKnob.lightness() >= 230, qPrintable(mode + u": knob "_s + offKnob.name()));
            // On: the near end is the accent, the knob has moved to the far end.
            const QColor onTrack = shot.at({on.left() + quarter / 2, on.center().y()});
            const QColor onKnob = shot.at({on.right() - quarter, on.center().y()});
            QVERIFY2(distance(onTrack, shot.accent) <= 12, qPrintable(mode + u": "_s + describe(onTrack, shot.accent)));
            QVERIFY2(onKnob.lightness() >= 230, qPrintable(mode + u": knob "_s + onKnob.name()));
            // Disabled: still telling on from off, but faded towards the sheet.
            const QColor fadedOn = shot.at({disabledOn.left() + quarter / 2, disabledOn.center().y()});
            const QColor fadedOff = shot.at({disabledOff.right() - quarter / 2, disabledOff.center().y()});
            QVERIFY2(distance(fadedOn, shot.accent) >= 40, qPrintable(mode + u": "_s + describe(fadedOn, shot.accent)));
            QVERIFY2(distance(fadedOn, shot.panel) >= 25, qPrintable(mode + u": "_s + describe(fadedOn, shot.panel)));
            QVERIFY2(distance(fadedOn, fadedOff) >= 25, qPrintable(mode + u": "_s + describe(fadedOn, fadedOff)));
            // Focus: a ring just outside the track, on the focused switch only.
            const QColor ring = shot.at({ringed.center().x(), ringed.top() - 2});
            const QColor noRing = shot.at({off.center().x(), off.top() - 2});
            QVERIFY2(distance(ring, shot.panel) >= 60 && ring.blue() > ring.red(),
                     qPrintable(mode + u": ring "_s + describe(ring, shot.panel)));
            QVERIFY2(distance(noRing, shot.panel) <= 6, qPrintable(mode + u": "_s + describe(noRing, shot.panel)));
        }
    }

    // Ticked or partly ticked, the box is filled with the accent; empty, its
    // edge stands out from the sheet and its inside does not look ticked;
    // with the keyboard's focus, a ring around it.
    void checkBoxesShowTheirState()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(controlsQml, {460, 260}));
        QQuickItem *focused = screen.item(u"checkFocused"_s);
        QVERIFY(focused);
        focused->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(screen.waitUntil([&] { return focused->property("visualFocus").toBool(); }, u"the box's focus"_s));
        QVERIFY(screen.render(u"controls"_s, u"check-box-focused"_s));

        const QRect off = indicatorRect(screen.item(u"checkOff"_s));
        const QRect on = indicatorRect(screen.item(u"checkOn"_s));
        const QRect partly = indicatorRect(screen.item(u"checkPartly"_s));
        const QRect ringed = indicatorRect(focused);
        const QRect disabledOn = indicatorRect(screen.item(u"checkDisabledOn"_s));
        QVERIFY(off.width() >= 14 && off.width() == off.height());

        for (const QString &mode : {u"dark"_s, u"light"_s}) {
            const Picture shot = picture(u"check-box-focused"_s, mode);
            QVERIFY2(!shot.image.isNull(), qPrintable(mode));
            // A corner of the inside, clear of the tick and the dash.
            const QPoint inside(3, 3);
            const QColor ticked = shot.at(on.topLeft() + inside);
            const QColor partial = shot.at(partly.topLeft() + inside);
            QVERIFY2(distance(ticked, shot.accent) <= 12, qPrintable(mode + u": "_s + describe(ticked, shot.accent)));
            QVERIFY2(distance(partial, shot.accent) <= 12, qPrintable(mode + u": "_s + describe(partial, shot.accent)));
            // The edge is a line and a half wide: its darkest (or lightest) column.
            QColor edge = shot.panel;
            for (int x = off.left(); x <= off.left() + 2; ++x)
                if (const QColor c = shot.at({x, off.center().y()}); distance(c, shot.panel) > distance(edge, shot.panel))
                    edge = c;
            const QColor empty = shot.at(off.center());
            QVERIFY2(distance(edge, shot.panel) >= 40, qPrintable(mode + u": edge "_s + describe(edge, shot.panel)));
            QVERIFY2(distance(empty, shot.accent) >= 60, qPrintable(mode + u": "_s + describe(empty, shot.accent)));
            const QColor faded = shot.at(disabledOn.topLeft() + inside);
            QVERIFY2(distance(faded, shot.accent) >= 40 && distance(faded, shot.panel) >= 25,
                     qPrintable(mode + u": "_s + describe(faded, shot.accent)));
            const QColor ring = shot.at({ringed.center().x(), ringed.top() - 2});
            const QColor noRing = shot.at({off.center().x(), off.top() - 2});
            QVERIFY2(distance(ring, shot.panel) >= 60 && ring.blue() > ring.red(),
                     qPrintable(mode + u": ring "_s + describe(ring, shot.panel)));
            QVERIFY2(distance(noRing, shot.panel) <= 6, qPrintable(mode + u": "_s + describe(noRing, shot.panel)));
        }
    }

    // A click turns a switch on and a box ticked, and the picture follows.
    void clicksToggleThem()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(controlsQml, {460, 260}));
        QQuickItem *sw = screen.item(u"switchOff"_s);
        QQuickItem *box = screen.item(u"checkOff"_s);
        QVERIFY(sw && box);
        QVERIFY(screen.click(sw));
        QVERIFY(screen.click(box));
        QVERIFY(screen.waitUntil([&] { return sw->property("checked").toBool() && box->property("checked").toBool(); },
                                 u"both on"_s));
        QVERIFY(screen.render(u"controls"_s, u"clicked-on"_s));
        for (const QString &mode : {u"dark"_s, u"light"_s}) {
            const Picture shot = picture(u"clicked-on"_s, mode);
            const QRect track = indicatorRect(sw);
            const QColor near = shot.at({track.left() + track.height() / 4, track.center().y()});
            QVERIFY2(distance(near, shot.accent) <= 12, qPrintable(mode + u": "_s + describe(near, shot.accent)));
            const QColor inside = shot.at(indicatorRect(box).topLeft() + QPoint(3, 3));
            QVERIFY2(distance(inside, shot.accent) <= 12, qPrintable(mode + u": "_s + describe(inside, shot.accent)));
        }
    }
};

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
