#pragma once

#include <QImage>
#include <QMetaObject>
#include <QPointF>
#include <QRasterWindow>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

// A small native window of its own over the main one, where something that
// moves (an avatar, a spinner, a glow) draws its frames: a blink or a turn
// then redraws its few pixels, not the whole window (the scene graph draws
// every pixel of a window for any change). It takes no input and lies over
// exactly what the moving item covers.
//
// What lies behind it is read from the main window's own frames, so the pane
// looks as if the item were drawn in the scene: after each frame the main
// window renders (it never asks for one), the pixels under the pane are read
// back, and the item is drawn over them.
class MotionPane : public QRasterWindow
{
    Q_OBJECT

public:
    using Draw = std::function<void(QPainter *)>;

    // Over `main`; `draw` paints the item in its own coordinates.
    MotionPane(QQuickWindow *main, Draw draw);
    ~MotionPane() override;

    // Whether `item` can show in a pane and look the same as in the scene
    // (shown, not faded, moved but not scaled or turned, not under a popup,
    // in an OpenGL window on X), with the part of it on screen and where it
    // lies, in its window's coordinates.
    static bool fits(const QQuickItem *item, QRect &shown, QPointF &origin);
    // Whether any of the item shows: its window is exposed, and it lies in
    // the window and inside every clipping ancestor (a scrolled list).
    static bool onScreen(const QQuickItem *item);

    // Shows the pane over `shown` (the main window's coordinates) with the
    // avatar's item at `origin`; a null rectangle hides it once the main
    // window has drawn its next frame. The pane shows only once what lies
    // behind it has been read.
    void place(const QRect &shown, QPointF origin, const QRegion &shape = QRegion());
    // Draws the item's next frame.
    void redraw();
    // Whether the item shows in the pane now (it does not in the scene).
    bool showing() const { return isVisible(); }
    // What the pane showed last, in its own pixels (tests read it).
    QImage shownPicture() const { return m_shown; }

Q_SIGNALS:
    // After each frame of the main window: its items may have moved.
    void mainFrameDone();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Backdrop;
    void watchFrames(bool on);
    void takeBackdrop();

    QQuickWindow *m_main;
    Draw m_draw;
    std::shared_ptr<Backdrop> m_backdrop;
    QMetaObject::Connection m_frames;
    QRect m_shownRect;
    bool m_leaving = false;
    QPointF m_origin;
    QRegion m_shape;
    QImage m_behind;
    QImage m_shown;
};
