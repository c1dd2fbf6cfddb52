#pragma once

// Connects task creation and steps to the services that exist in the
// application: the terminal manager, and the store's tick for scheduled
// requests. Called once by the application entry after the store is made.

class AppStore;

namespace Lifecycle {

void install(AppStore &store);

} // namespace Lifecycle
