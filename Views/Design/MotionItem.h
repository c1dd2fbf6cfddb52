#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QRegion>
#include <QtQml/qqmlregistration.h>

class MotionPane;

// A decorative loop (a spinner, a ring, bars, a pulse, a glow) painted with
// QPainter, stepping on the shared MotionClock while `running` and shown.
//
// Where it can look the same (see MotionPane::fits), a running loop draws its
// frames in a small window of its own over the main one, so each step costs
// its own pixels instead of a frame of the whole window; elsewhere it steps
// in the scene, a few frames a second. With `ownWindow` false it always stays
// in the scene: for a host that draws something of its own over the loop.
class MotionItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool ownWindow READ ownWindow WRITE setOwnWindow NOTIFY ownWindowChanged)
    // Whether it is live now (running, shown, in a window): stepping on the
    // clock, or for a picture that changes only when told (a running time's
    // text), ready to show each change in its window.
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    explicit MotionItem(QQuickItem *parent = nullptr);
    ~MotionItem() override;

    bool running() const { return m_running; }
    void setRunning(bool running);
    bool ownWindow() const { return m_ownWindow; }
    void setOwnWindow(bool own);
    bool moving() const { return m_registered; }
    // The window of its own while the loop shows there, else none.
    MotionPane *pane() const;

    // One step of the clock.
    void tick(double now);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void runningChanged();
    void ownWindowChanged();
    void movingChanged();

protected:
    // The loop's picture `seconds` after it began (its still form while not
    // running), in the item's coordinates.
    virtual void paintFrame(QPainter *painter, double seconds) = 0;
    // The pixels the loop may cover, in the item's coordinates; empty for
    // all of them. A pane shows only these, so what the scene draws
    // elsewhere in the item's place stays the scene's own.
    virtual QRegion shape() const { return {}; }
    // Whether a loop that ends by itself (a draw and fade) still has frames
    // to show `seconds` after it began; it stops running once it has none.
    virtual bool keepsRunning(double seconds) const
    {
        Q_UNUSED(seconds);
        return true;
    }
    // Whether its picture changes with time (a loop, stepped on the clock),
    // or only when the item says so through repaint() (a text).
    virtual bool stepsOnClock() const { return true; }
    // The loop begins again from its start.
    void restart();
    // Seconds since it began.
    double seconds() const;
    // The next picture, wherever the loop is drawn now (none while hidden).
    void repaint();

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void follow();
    bool onScreen() const;
    void placePane();
    void dropPane();

    bool m_running = false;
    bool m_ownWindow = true;
    bool m_registered = false;
    bool m_inPane = false;
    double m_start = 0;
    qint64 m_shownStep = -1;
    QPointer<MotionPane> m_pane;
};
