#pragma once

#include <QImage>
#include <QPointF>
#include <QRasterWindow>
#include <QRect>
#include <QThreadPool>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;
class QSGNode;

// A native window of its own over the main one, the size of a terminal's
// area, where a flooding terminal draws its frames: a frame then costs the
// terminal's own pixels, put on the screen as they are, instead of the
// scene graph drawing every pixel of the whole window for each change (on
// a software rasterizer that is most of a frame's time). It takes no input
// and no focus: the terminal's item stays in the scene and has the keys,
// the mouse, the input method and the accessible name as before.
//
// The terminal's background lets the window show through, so what lies
// behind it is read back from the main window's own frames, by a node in
// the terminal's item drawn before its lines (so the read never holds
// them). Each picture is painted on a thread of the pane's own from copies
// of what it shows: the window's thread only puts the finished picture on
// the screen, and goes on reading the program's output meanwhile.
//
// The pane shows only once its first picture is ready, and tells when that
// picture is on the screen: until then the scene goes on drawing the
// terminal, so it never vanishes for a frame.
class TerminalPane : public QRasterWindow
{
    Q_OBJECT

public:
    // Paints the terminal in its item's coordinates; runs on the pane's own
    // thread, so it holds copies of everything it draws.
    using Paint = std::function<void(QPainter *)>;
    // On the window's thread, for each picture: takes those copies. A null
    // Paint draws nothing.
    using Prepare = std::function<Paint()>;

    // Over `main`.
    TerminalPane(QQuickWindow *main, Prepare prepare);
    ~TerminalPane() override;

    // Whether `item` can show in a pane and look the same as in the scene:
    // shown, not faded, moved but not scaled or turned, in an OpenGL window
    // on X, and nothing of the scene drawn over it (a popup, a sheet, a
    // sibling above it). `shown` is the part of it on screen (inside the
    // window and its clips) and `origin` where the item lies, in its
    // window's coordinates.
    static bool fits(const QQuickItem *item, QRect &shown, QPointF &origin);

    // Places the pane over `shown` (the main window's coordinates), the
    // terminal's item at `origin`. It shows once what lies behind it has
    // been read from a frame of the main window and its first picture is
    // painted. A null rectangle stops it: it keeps its last picture until
    // hide(), which the item calls once the scene draws the terminal again.
    void place(const QRect &shown, QPointF origin = QPointF());
    QRect placed() const { return m_shownRect; }
    QPointF placedOrigin() const { return m_origin; }
    // A picture of the terminal's present state is wanted.
    void redraw();
    // Whether the terminal shows in the pane now.
    bool showing() const { return isVisible(); }
    // Frames the pane has put on the screen (tests and benches read it).
    int framesDrawn() const { return m_frames; }

    // The node that reads what lies behind the terminal from each of the
    // main window's frames while the pane is placed. It belongs in the
    // terminal item's tree before the lines, and is owned by the scene
    // graph (it may outlive the pane: it then reads nothing).
    QSGNode *createReader(const QSizeF &itemSize) const;
    // Brings a reader's bounds up to the item's size.
    static void resizeReader(QSGNode *reader, const QSizeF &itemSize);

Q_SIGNALS:
    // After each frame of the main window: its items may have moved.
    void mainFrameDone();
    // The first picture since the pane was placed is on the screen: the
    // scene may now leave the terminal out.
    void onScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Backdrop;
    class Reader;
    void takeBackdrop();
    void paintPicture();
    void pictureDone(const QImage &picture, quint64 placing);

    QQuickWindow *m_main;
    Prepare m_prepare;
    std::shared_ptr<Backdrop> m_backdrop;
    QRect m_shownRect;
    QPointF m_origin;
    QImage m_behind;
    QImage m_picture;
    quint64 m_placing = 0; // counts placements: a picture for an older one is dropped
    bool m_painting = false;
    bool m_paintAgain = false;
    bool m_shownOnce = false; // since the last placement
    int m_frames = 0;
    QThreadPool m_painter; // one thread: pictures in the order asked
};
