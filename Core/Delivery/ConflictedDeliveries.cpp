#include "Delivery/ConflictedDeliveries.h"

#include "Delivery/ConflictResolution.h"
#include "Delivery/Deliver.h"
#include "Delivery/DeliveryGit.h"

#include "Channels/AppCommands.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>

namespace ConflictedDeliveries {

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Não consegui terminar a junção. Tente de novo ou desfaça a junção.");
    }
}

// Text from outside (file names, branch names) typed into an agent's
// terminal: no control character may act as a key.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            continue;
        out.append(c);
    }
    return out;
}

std::optional<QString> trimmedOrNone(const QStringList &arguments, const QString &repo)
{
    try {
        const QString out = Git::run(arguments, repo).trimmed();
        return out.isEmpty() ? std::nullopt : std::optional<QString>(out);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

QString resolveRequest(const QString &target, const QStringList &files)
{
    QStringList clean;
    for (const QString &file : files)
        clean.append(withoutControls(file));
    const QString branch = withoutControls(target);
    return QStringLiteral("O Varnel tentou juntar este branch em %1 e deu conflito em: %2. Rode git merge %1 aqui no "
                          "seu worktree, resolva os conflitos mantendo as duas intenções, rode os testes e me diga "
                          "quando terminar.")
        .arg(branch, clean.join(QStringLiteral(", ")));
}

bool abortIfOurs(const QString &repo, const QString &taskBranch)
{
    const std::optional<QString> incoming
        = trimmedOrNone({QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"),
                         QStringLiteral("MERGE_HEAD")},
                        repo);
    if (!incoming)
        return false;
    // Only the merge a delivery of this task started: its incoming commit is
    // the task branch's tip and its message is the one the delivery gave.
    // A merge the user started by hand is theirs to finish or undo.
    const std::optional<QString> tip = trimmedOrNone(
        {QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"),
         QStringLiteral("refs/heads/") + taskBranch + QStringLiteral("^{commit}")},
        repo);
    if (!tip || *tip != *incoming)
        return false;
    const std::optional<QString> messagePath
        = trimmedOrNone({QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("MERGE_MSG")}, repo);
    if (!messagePath)
        return false;
    QFile messageFile(QDir(repo).filePath(*messagePath));
    if (!messageFile.open(QIODevice::ReadOnly) || !messageFile.read(64).startsWith("Varnel: "))
        return false;
    try {
        Git::run({QStringLiteral("merge"), QStringLiteral("--abort")}, repo);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QCoro::Task<std::optional<QString>> finishConflictMerge(AppStore *storePointer, QUuid taskID,
                                                        QMap<QString, QString> resolved,
                                                        QMap<QString, Conflicts::Choice> wholeFile, bool archive)
{
    const QString notFound = QStringLiteral("Tarefa não encontrada.");
    QPointer<AppStore> store(storePointer);
    if (!store)
        co_return notFound;
    const std::optional<TaskItem> task = store->task(taskID);
    if (!task)
        co_return notFound;
    const std::optional<Project> project = store->project(task->projectID);
    if (!project)
        co_return notFound;

    const QString repo = project->path;
    std::optional<QString> branch;
    try {
        // The branch is read on the git queue too, never on the GUI thread.
        auto work = [repo, resolved, wholeFile]() -> std::optional<QString> {
            Conflicts::finish(repo, resolved, wholeFile);
            return Delivery::currentBranch(repo);
        };
        branch = co_await store->runGit(std::move(work));
    } catch (...) {
        co_return describe(std::current_exception());
    }
    if (!store)
        co_return std::nullopt;
    if (!store->task(taskID))
        co_return std::nullopt;
    store->showFlash(taskID, QStringLiteral("Juntado em ") + branch.value_or(QStringLiteral("main")),
                     IslandFlash::Kind::merged);
    Deliver::finishDelivery(*store, taskID, archive);
    co_return std::nullopt;
}

void abortConflictMerge(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;
    const QString repo = project->path;
    const QString branch = task->branch;
    // Queued behind any git work already handed over, ahead of any after.
    store.gitQueue().pool()->start([repo, branch]() { abortIfOurs(repo, branch); });
}

void askAgentToResolve(AppStore &store, const QUuid &taskID, const QString &target, const QStringList &files)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    abortConflictMerge(store, taskID);
    if (task->agent == AgentKind::shell) {
        // A plain terminal would run the request, file names and all, as a
        // command line: the user merges there by hand instead.
        store.navigation().reportError(QStringLiteral("Essa tarefa é um terminal sem agente, então não mandei o pedido pra "
                                             "ele. Rode git merge %1 na cópia da tarefa e resolva os conflitos por "
                                             "lá.")
                                  .arg(target));
        store.open(taskID);
        return;
    }
    const QString text = resolveRequest(target, files);
    QJsonObject args{{QStringLiteral("id"), taskID.toString(QUuid::WithoutBraces)}, {QStringLiteral("text"), text}};
    QPointer<AppStore> s(&store);
    // The app's own "send" reopens a closed terminal, types the request and
    // marks the task running (and keeps the request as the next step's
    // prompt for agents other than Claude Code).
    [](QJsonObject a, QPointer<AppStore> s) -> QCoro::Task<void> {
        const CommandReply reply = co_await AppCommands::run(QStringLiteral("send"), std::move(a));
        // The merge is already undone: the user must not be left thinking
        // the agent is on it.
        if (!reply.ok && s) {
            s->navigation().reportError(QStringLiteral("Desfiz a junção, mas não consegui mandar o pedido pro agente (%1). "
                                              "Abra o terminal da tarefa e peça de novo.")
                                   .arg(reply.text));
        }
    }(std::move(args), s);
    if (s)
        s->open(taskID);
}

} // namespace ConflictedDeliveries
