#pragma once

#include <QImage>
#include <QMetaObject>
#include <QPointF>
#include <QRasterWindow>
#include <QRect>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

// A native window of its own over the main one, the size of a terminal's
// area, where a flooding terminal draws its frames: a frame then costs the
// terminal's own pixels, put on the screen as they are, instead of the
// scene graph drawing every pixel of the whole window for each change (on
// a software rasterizer that is most of a frame's time). It takes no input
// and no focus: the terminal's item stays in the scene and has the keys,
// the mouse, the input method and the accessible name as before.
//
// The terminal's background lets the window show through, so what lies
// behind it is read back from the main window's own frames (which do not
// draw the terminal meanwhile) and the lines are drawn over it.
class TerminalPane : public QRasterWindow
{
    Q_OBJECT

public:
    using Draw = std::function<void(QPainter *)>;

    // Over `main`; `draw` paints the terminal in its item's coordinates.
    TerminalPane(QQuickWindow *main, Draw draw);
    ~TerminalPane() override;

    // Whether `item` can show in a pane and look the same as in the scene:
    // shown, not faded, moved but not scaled or turned, in an OpenGL window
    // on X, and nothing of the scene drawn over it (a popup, a sheet, a
    // sibling above it). `shown` is the part of it on screen (inside the
    // window and its clips) and `origin` where the item lies, in its
    // window's coordinates.
    static bool fits(const QQuickItem *item, QRect &shown, QPointF &origin);

    // Shows the pane over `shown` (the main window's coordinates), the
    // terminal's item at `origin`, once what
    // lies behind it has been read from the main window's next frame. A null
    // rectangle stops it: it hides with hide() once the scene draws the
    // terminal again.
    void place(const QRect &shown, QPointF origin = QPointF());
    QRect placed() const { return m_shownRect; }
    // Draws the terminal's next frame.
    void redraw();
    // Whether the terminal shows in the pane now.
    bool showing() const { return isVisible(); }
    // Frames the pane has drawn (tests and benches read it).
    int framesDrawn() const { return m_frames; }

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
    QMetaObject::Connection m_mainFrames;
    QRect m_shownRect;
    QPointF m_origin;
    QImage m_behind;
    int m_frames = 0;
};
