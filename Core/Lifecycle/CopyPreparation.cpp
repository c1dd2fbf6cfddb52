/*
 * Prepares new copies in a minimal way while no other implementation is installed, and offers the
 * same parts as static functions.
 */
#include "Lifecycle/CopyPreparation.h"

#include "Projects/ProjectTools.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

namespace {

class SharedDependenciesOnly final : public CopyPreparation
{
public:
    std::function<void()> preparation(const Project &project, const QString &worktree) const override
    {
        // Captures values and not `this`, so the work can run later without this object.
        return [project, worktree] { shareDependencies(project, worktree); };
    }
    void writeEnvironment(const Project &, const TaskItem &) override {}
    qint64 freePort() const override { return anyFreePort(); }
};

} // namespace

CopyPreparation::~CopyPreparation()
{
    uninstall(this);
}

CopyPreparation &CopyPreparation::fallback()
{
    static SharedDependenciesOnly copies;
    return copies;
}

void CopyPreparation::shareDependencies(const Project &project, const QString &worktree)
{
    if (project.sharesDependencies())
        ProjectTools::shareDependencies(project.path, worktree);
}

qint64 CopyPreparation::anyFreePort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The server closes on return, so the port is not reserved for
    // the caller.
    if (server.listen(QHostAddress::LocalHost, 0) && server.serverPort() != 0)
        return server.serverPort();
    // bounded(500) excludes 500, so this gives 4300 to 4799, without a test that the port is free.
    return 4300 + QRandomGenerator::global()->bounded(500);
}
