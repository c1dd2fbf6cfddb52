#pragma once

// A project's secrets in the desktop keychain, as forgetting a project
// reaches them. The fallback is the keychain itself; tests install their own.

#include "Foundation/InstalledService.h"

#include <QUuid>

class ProjectKeychain : public InstalledService<ProjectKeychain>
{
public:
    ~ProjectKeychain() override;
    static ProjectKeychain &fallback();

    // Removes every secret of the project; a keychain failure is ignored.
    virtual void forget(const QUuid &projectID) = 0;
};
