/*
 * Keeps one table of services for the whole process, built with defaults on first use. services()
 * returns it by reference, so an installer replaces single entries in place, and resetServices()
 * assigns into the same object, so references taken earlier stay valid.
 */
#include "Lifecycle/LifecycleServices.h"

#include "Foundation/IdText.h"
#include "Projects/ProjectTools.h"
#include "Secrets/SecretsStore.h"
#include "Team/PlanFirst.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

namespace {

QCoro::Task<bool> refusePrepare(QString, bool, int)
{
    co_return false;
}

QCoro::Task<std::optional<QString>> chooseNothing()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> noModel(QString, QString)
{
    co_return std::nullopt;
}

qint64 bindFreePort()
{
    QTcpServer server;
    if (server.listen(QHostAddress::LocalHost, 0) && server.serverPort() != 0)
        return server.serverPort();
    return 4300 + QRandomGenerator::global()->bounded(500);
}

// Mostly fills the entries that have no initialiser in the struct: calling one left empty would
// throw std::bad_function_call. planFirstPrompt does have one, which is replaced here.
LifecycleServices makeDefaults()
{
    LifecycleServices s;
    s.confirmPrepare = refusePrepare;
    s.chooseFolder = chooseNothing;
    s.askLanguageModel = noModel;
    s.freePort = bindFreePort;
    s.planFirstPrompt = PlanFirst::prompt;
    s.prepareCopy = [](const Project &project, const QString &worktree) {
        if (project.sharesDependencies())
            ProjectTools::shareDependencies(project.path, worktree);
    };
    s.removeSecrets = [](const QUuid &projectID) {
        // Errors end here, so a caller cannot tell from this service whether the secrets were
        // removed.
        try {
            SecretsStore().removeAll(IdText::of(projectID));
        } catch (...) {
        }
    };
    return s;
}

LifecycleServices &instance()
{
    static LifecycleServices s = makeDefaults();
    return s;
}

} // namespace

namespace Lifecycle {

LifecycleServices &services()
{
    return instance();
}

void resetServices()
{
    instance() = makeDefaults();
}

} // namespace Lifecycle
