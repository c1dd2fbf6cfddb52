#pragma once

// The dialogs of adding a project, put in place for the app while this
// object lives: the desktop's folder chooser (the desktop portal's, else
// Qt's own), the question before a folder is prepared (a sheet of the main
// window), and the menu's "Adicionar projeto…" command that runs both.

#include "Lifecycle/ProjectQuestions.h"

class AppStore;

class ProjectDialogs final : public ProjectQuestions
{
public:
    explicit ProjectDialogs(AppStore &store);

    QCoro::Task<bool> confirmPrepare(QString folder, bool alreadyRepo, int files) override;
    QCoro::Task<std::optional<QString>> chooseFolder() override;
};
