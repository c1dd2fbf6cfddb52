#pragma once

// The questions adding a project asks the person: which folder, and whether
// a folder may be prepared as a project. The window installs its dialogs;
// until then nothing is chosen and nothing is prepared without a yes.

#include "Foundation/InstalledService.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class ProjectQuestions : public InstalledService<ProjectQuestions>
{
public:
    ~ProjectQuestions() override;
    static ProjectQuestions &fallback();

    // Asks whether a folder may be prepared as a project (first button).
    virtual QCoro::Task<bool> confirmPrepare(QString folder, bool alreadyRepo, int files) = 0;
    // Asks for a project folder (the desktop's folder chooser); none when
    // the person closed it without choosing.
    virtual QCoro::Task<std::optional<QString>> chooseFolder() = 0;
};
