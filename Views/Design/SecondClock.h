#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The one clock every running time of the app ("0:15", "00:08", "há 3 s")
// counts on: it ticks at each whole second of the wall clock, only while some
// timer runs, so all the clocks shown change in one frame of the window a
// second instead of each in a frame of its own.
class SecondClock : public QObject
{
    Q_OBJECT

public:
    static SecondClock &shared();

    // How many timers listen now; whether its timer runs.
    int listening() const { return m_listening; }
    bool ticking() const { return m_timer.isActive(); }

    void listen();
    void leave();

Q_SIGNALS:
    void ticked();

private:
    SecondClock();
    void arm();

    QTimer m_timer;
    int m_listening = 0;
};

// A timer of a second on the shared SecondClock: `triggered` at each whole
// second while `running`. For QML (`SecondTimer { running: …; onTriggered: … }`)
// and C++ alike.
class SecondTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    explicit SecondTimer(QObject *parent = nullptr);
    ~SecondTimer() override;

    bool running() const { return m_running; }
    void setRunning(bool running);

Q_SIGNALS:
    void runningChanged();
    void triggered();

private:
    bool m_running = false;
};
