#pragma once

// The dialogs of adding a project, put in place for the app: the desktop's
// folder chooser (the desktop portal's, else Qt's own), the question before
// a folder is prepared (a sheet of the main window), and the menu's
// "Adicionar projeto…" command that runs both.

class AppStore;

namespace ProjectDialogs {

void install(AppStore &store);

} // namespace ProjectDialogs
