#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into the application's ordinary quit: the
// event loop ends, aboutToQuit runs (the store writes what it holds) and
// main() returns. A session logout, `kill` or Ctrl+C then loses nothing that
// a quit from the menu would have kept.
//
// The handler only writes one byte to a pipe (all a signal handler may
// safely do); the main thread sees it through a socket notifier.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; one instance per process, made after the
    // application object.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (false when the pipe could not be
    // made: the signals then keep their default action).
    bool installed() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // The signal that asked to quit, just before the event loop is told.
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
