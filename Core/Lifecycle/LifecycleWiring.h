#pragma once

// Connects task creation and steps to the services that exist in the
// application: the terminal manager the app's services were given (the
// one whose launches and callbacks they set up), and the store's tick for
// scheduled requests. Called once, after the store is made.

class AppStore;
class TerminalManager;

namespace Lifecycle {

void install(AppStore &store, TerminalManager &terminals);

} // namespace Lifecycle
