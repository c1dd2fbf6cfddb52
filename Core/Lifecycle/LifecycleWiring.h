#pragma once

// Connects the store's tick to the scheduled requests. Called once, after
// the store is made.

class AppStore;

namespace Lifecycle {

void install(AppStore &store);

} // namespace Lifecycle
