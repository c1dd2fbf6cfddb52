#pragma once

// Links of the app's own scheme ("varnel:"), opened from outside the window:
// a browser, another program, a second start of the app.

#include <QUrl>

class AppStore;

namespace LinkRoutes {

// Routes the link: a new request waits in the home composer, a task opens,
// the costs or the day's summary show; any route brings the window forward.
// Links of other schemes change nothing. A link never starts an agent by
// itself.
void open(AppStore &store, const QUrl &url);

} // namespace LinkRoutes
