#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>

class QQuickWindow;

// Asks for the terminal's frames at a bounded pace: at most one per frame
// interval, and a new one only once the window has shown the last (or a
// moment has passed without it). While output floods in, every change of a
// frame's time goes into that one frame, and the window's thread parses
// instead of waiting for the render thread to finish the previous one.
// Frames that cost much to draw (a flood moves every line each frame) come
// further apart, so drawing never takes more than a fraction of the time.
// A frame's cost is the window's whole frame, from synchronizing to swap.
class TerminalFramePacer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameMs = 16;
    // While output keeps coming (a frame for it began less than
    // kLostFrameMs ago), its frames come at most this often.
    static constexpr int kFloodFrameMs = 33;
    // A frame the window never showed (hidden, not exposed) stops holding
    // the next one back after this long.
    static constexpr int kLostFrameMs = 100;
    // The longest interval that a frame's cost can stretch the pace to, and
    // how many times a frame's cost the interval is.
    static constexpr int kSlowestFrameMs = 50;
    static constexpr int kCostShare = 4;

    // `draw` asks the item for its frame (QQuickItem::update()).
    explicit TerminalFramePacer(std::function<void()> draw, QObject *parent = nullptr);

    // The window whose frames are followed; none while the item has none.
    void setWindow(QQuickWindow *window);
    // Something changed: a frame is wanted; `output` when the program's
    // output changed it, not the user or the look.
    void request(bool output = false);
    // At once, whatever the pace (the look changed, the user acted).
    void now();
    // What drawing the last frame cost; may be told from the render thread.
    void setFrameCost(qint64 nanoseconds) { m_frameCostNs = nanoseconds; }
    // The time between two frames at the present pace.
    int interval() const;
    // Whether the next frame waits at the flood's pace.
    bool flooding() const;

private:
    void tryFrame();
    void onFrameSwapped();

    std::function<void()> m_draw;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped;
    QMetaObject::Connection m_syncStarts;
    QMetaObject::Connection m_swapTimed;
    std::atomic<qint64> m_syncStartNs{-1};
    QTimer m_timer;
    QElapsedTimer m_sinceFrame;
    bool m_wanted = false;
    bool m_viewWanted = false;     // a frame for something besides output
    bool m_lastForOutput = false;  // the last frame was for output alone
    bool m_inFlight = false;
    std::atomic<qint64> m_frameCostNs{0};
};
