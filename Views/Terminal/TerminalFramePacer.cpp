/*
 * Merges requests for frames into flags, which tryFrame() turns into single draw calls. It either
 * draws or starts a one-shot timer that calls it again when the remaining wait is over. A swap
 * from the window ends the frame in flight and tries again if another is wanted. Flags and timer
 * belong to the item's thread; the two frame times are atomic because the direct window handlers
 * may run on the render thread.
 */
#include "Terminal/TerminalFramePacer.h"

#include <QQuickWindow>

#include <algorithm>
#include <chrono>

namespace {
qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TerminalFramePacer::TerminalFramePacer(std::function<void()> draw, QObject *parent)
    : QObject(parent)
    , m_draw(std::move(draw))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TerminalFramePacer::tryFrame);
}

void TerminalFramePacer::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    disconnect(m_swapped);
    disconnect(m_syncStarts);
    disconnect(m_swapTimed);
    m_window = window;
    m_inFlight = false;
    m_syncStartNs = -1;
    if (!window)
        return;
    // Sent from the render thread; handled here on the item's thread.
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, &TerminalFramePacer::onFrameSwapped,
                        Qt::QueuedConnection);
    // Timed where they happen, from the frame's synchronizing to its swap:
    // on this thread (software renderer, basic loop) that is this thread's
    // time; on a render thread it is time a software rasterizer takes from
    // every core, the processes that bring the output included.
    m_syncStarts = connect(
        window, &QQuickWindow::beforeSynchronizing, this, [this] { m_syncStartNs = monotonicNs(); },
        Qt::DirectConnection);
    m_swapTimed = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            // Taking the start leaves -1, so a swap with no synchronizing before it is not timed.
            // The maximum only raises the cost; setFrameCost() can lower it again.
            const qint64 start = m_syncStartNs.exchange(-1);
            if (start >= 0)
                m_frameCostNs = std::max(m_frameCostNs.load(), monotonicNs() - start);
        },
        Qt::DirectConnection);
}

void TerminalFramePacer::request(bool output)
{
    m_wanted = true;
    if (!output)
        m_viewWanted = true;
    if (!m_timer.isActive())
        tryFrame();
}

void TerminalFramePacer::now()
{
    m_wanted = true;
    m_viewWanted = true;
    m_timer.stop();
    m_inFlight = false;
    // Without a valid start, tryFrame() counts 100 ms as elapsed, which passes any pace, as that
    // is at most 50 ms.
    m_sinceFrame.invalidate();
    tryFrame();
}

bool TerminalFramePacer::flooding() const
{
    return !m_viewWanted && m_lastForOutput && m_sinceFrame.isValid() && m_sinceFrame.elapsed() < kLostFrameMs;
}

int TerminalFramePacer::interval() const
{
    // A 10 ms frame gives 40 ms; a 2 ms one gives 8, raised to 16, or to 33 in a flood.
    const qint64 costMs = m_frameCostNs.load() * kCostShare / 1000000;
    return int(std::clamp<qint64>(costMs, flooding() ? kFloodFrameMs : kFrameMs, kSlowestFrameMs));
}

void TerminalFramePacer::tryFrame()
{
    if (!m_wanted)
        return;
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : qint64(kLostFrameMs);
    if (m_inFlight && since < kLostFrameMs) {
        m_timer.start(int(kLostFrameMs - since));
        return;
    }
    const int pace = interval();
    if (since < pace) {
        m_timer.start(int(pace - since));
        return;
    }
    // Set before m_draw(), so a request made during it counts for the next frame. Without a window
    // no swap would clear m_inFlight.
    m_wanted = false;
    m_lastForOutput = !m_viewWanted;
    m_viewWanted = false;
    m_inFlight = m_window != nullptr;
    m_sinceFrame.start();
    m_draw();
}

void TerminalFramePacer::onFrameSwapped()
{
    m_inFlight = false;
    if (m_wanted) {
        // The timer may hold the long lost-frame wait; tryFrame() sets it anew for what is left of
        // the pace.
        m_timer.stop();
        tryFrame();
    }
}
