/*
 * Supplies the default way to erase a project's secrets, which are looked up by the project id as
 * uppercase text without braces.
 */
#include "Lifecycle/ProjectKeychain.h"

#include "Secrets/SecretsStore.h"

namespace {

class DesktopKeychain final : public ProjectKeychain
{
public:
    void forget(const QUuid &projectID) override
    {
        // Nothing escapes, so forgetProject can carry on to its save.
        try {
            SecretsStore().removeAll(projectID.toString(QUuid::WithoutBraces).toUpper());
        } catch (...) {
        }
    }
};

} // namespace

ProjectKeychain::~ProjectKeychain()
{
    uninstall(this);
}

ProjectKeychain &ProjectKeychain::fallback()
{
    static DesktopKeychain keychain;
    return keychain;
}
