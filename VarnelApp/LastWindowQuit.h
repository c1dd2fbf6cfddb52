#pragma once

#include <QObject>

// Ends the app when the person closes its last window. Qt's own rule also
// counts a tool window that is up (the tray's panel, the hidden host where
// the pages no screen shows keep running), so with one of those shown,
// closing the main window left the app running with no window at all.
// Here only ordinary windows (the main one, a task's own window) keep the
// app running.
class LastWindowQuit : public QObject
{
    Q_OBJECT

public:
    explicit LastWindowQuit(QObject *parent = nullptr);

    // Whether no ordinary window is shown.
    static bool noWindowLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
};
