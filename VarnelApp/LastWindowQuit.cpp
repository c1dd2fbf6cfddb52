/*
 * An event filter on the application object sees the Close event of each window and queues a check
 * behind it; the check quits the app when no ordinary window is left.
 */
#include "LastWindowQuit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

LastWindowQuit::LastWindowQuit(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool LastWindowQuit::noWindowLeft()
{
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        // Tool windows and dialogs fail the type test, and a window with a transient parent
        // belongs to another one, so neither counts.
        if (window->isVisible() && window->type() == Qt::Window && !window->transientParent())
            return false;
    }
    return true;
}

bool LastWindowQuit::eventFilter(QObject *watched, QEvent *event)
{
    // Looked at once the close has been handled: a close the window
    // refused leaves it shown.
    if (event->type() == QEvent::Close && watched->isWindowType())
        QMetaObject::invokeMethod(this, &LastWindowQuit::check, Qt::QueuedConnection);
    return false;
}

void LastWindowQuit::check()
{
    if (noWindowLeft())
        QCoreApplication::quit();
}
