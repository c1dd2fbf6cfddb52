#pragma once

// Shows what pages ask of the person (PageDialog) in the app's own words:
// the page's alerts, confirmations, questions, logins, colours and menu as
// PageDialogSheet over the window that shows the page (a screen of the main
// window or a popup's own window), and its file requests in Qt's chooser,
// in the app's language. Main thread only.

class QQmlEngine;
class QWindow;
class PageDialog;

namespace PageDialogHost {

// From now on every page dialog is shown with `engine`'s components.
void install(QQmlEngine &engine);

// Shows one dialog over `window`: refused at once when it cannot be shown.
void show(QQmlEngine &engine, QWindow *window, PageDialog *dialog);

} // namespace PageDialogHost
