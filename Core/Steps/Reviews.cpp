/*
 * Gets a second opinion on a task's last step by running another agent's command-line tool over
 * its diff. Both entry points meet in requestReview, which marks the task as under review, gathers
 * what the job needs as plain values and starts reviewJob. The job does the slow work in a process
 * pool, then comes back to clear the marks and store the text on the turn. Failures of the tool
 * become review text starting with failurePrefix, so the user sees them in the same place as a
 * real review.
 */
#include "Steps/Reviews.h"

#include "Agents/Launch.h"

#include "Foundation/IdText.h"
#include "Steps/ProjectCommand.h"
#include "Steps/Snapshots.h"

#include "Foundation/Background.h"
#include "Foundation/PrivateFiles.h"
#include "Foundation/ProcessRunner.h"
#include "Git/GitError.h"
#include "Model/AgentKind.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace Reviews {

namespace {

// The parameters are taken by value because the coroutine outlives the call that started it. The
// store is a QPointer since it may be destroyed during the wait.
QCoro::Task<void> reviewJob(QPointer<AppStore> store, QUuid taskID, QUuid turnID, QString reviewerName,
                            QString folder, QString base, QString commit, QString prompt, QString command,
                            QMap<QString, QString> env)
{
    // Named before the wait, and holding references only: GCC 12 destroys
    // twice a temporary with a destructor built inside a co_await
    // expression, and the copy handed to runInPool is such a temporary.
    // The references are to this coroutine's own parameters.
    auto work = [&folder, &base, &commit, &prompt, &command, &env]() {
        QString diff;
        try {
            diff = Snapshots::diffText(folder, base, commit);
        } catch (...) {
            // Without a diff the review still runs, on the prompt with an empty diff block.
            diff.clear();
        }
        // This runs on a pool thread, so it works on the captured strings and leaves the store
        // alone until the coroutine resumes.
        return runReview(command, fullPrompt(prompt, diff), folder, env);
    };
    const QString text = co_await runInPool(ProcessRunner::pool(), work);
    if (!store)
        co_return;
    // Clearing the mark lets requestReview accept this task again; it undoes the two edits made
    // there before the job started.
    store->live().editReviewingTasks([&](QSet<QUuid> &s) { s.remove(taskID); });
    store->live().editActivity([&](IdTextMap &m) { m.remove(taskID); });
    StepReview review;
    review.reviewer = reviewerName;
    review.text = text;
    review.date = store->now();
    // The turn is found again by id because the task may have changed during the wait. If the turn
    // is gone, no review is stored.
    store->update(taskID, [&](TaskItem &t) {
        for (Turn &turn : t.turns) {
            if (turn.id == turnID) {
                turn.review = review;
                break;
            }
        }
    });
    store->save();
    store->showFlash(taskID, QStringLiteral("Segunda opinião de ") + reviewerName, IslandFlash::Kind::done);
}

} // namespace

QList<AgentProfile> reviewers(const AppStore &store)
{
    QList<AgentProfile> list;
    for (const AgentProfile &p : store.catalog().profiles()) {
        if (p.enabled && (p.kind == AgentKind::claude || p.kind == AgentKind::codex || p.kind == AgentKind::gemini))
            list.append(p);
    }
    return list;
}

void autoReviewAfter(AppStore &store, const QUuid &taskID, const Turn &turn)
{
    // Steps that changed no files have nothing to review, and of the step kinds just agent and
    // auto_ qualify.
    if (turn.files <= 0 || (turn.kind != TurnKind::agent && turn.kind != TurnKind::auto_))
        return;
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->isDemo() || task->isMaestro())
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project || !project->autoReviewer)
        return;
    // An agent profile is not asked to review its own work.
    if (task->profileID && *task->profileID == *project->autoReviewer)
        return;
    const std::optional<AgentProfile> reviewer = store.profile(project->autoReviewer);
    if (!reviewer || !reviewer->enabled)
        return;
    // Passing false limits the diff to a single step.
    requestReview(store, taskID, reviewer->id, false);
}

void requestReview(AppStore &store, const QUuid &taskID, const QUuid &reviewerID, bool cumulative)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->turns.isEmpty())
        return;
    // The step reviewed is the last one at this moment, held as a copy. It must already be
    // appended to the task when this is called.
    const Turn turn = task->turns.last();
    const std::optional<AgentProfile> reviewer = store.profile(reviewerID);
    if (!reviewer)
        return;
    // One review at a time per task: a second request during a running one is dropped, not queued.
    // The mark is set before the job starts, so no other request can slip in between on this
    // thread.
    if (store.live().reviewingTasks().contains(taskID))
        return;
    store.live().editReviewingTasks([&](QSet<QUuid> &s) { s.insert(taskID); });
    store.live().editActivity([&](IdTextMap &m) { m.insert(taskID, reviewer->name + QStringLiteral(" está revisando")); });

    // A cumulative review compares the task's starting commit with this step's commit; otherwise
    // the comparison starts at the step's parent.
    const QString base = cumulative ? task->baseCommit : turn.parent;
    const QString prompt = reviewPrompt(*task, turn, store.agentName(*task));
    const QString command = reviewCommand(*reviewer);

    QMap<QString, QString> env;
    // A profile with its own configuration folder must run with it, and each tool reads that
    // folder from a different variable. Other kinds get none.
    if (!reviewer->configDir.isEmpty()) {
        const QString dir = Launch::expandFolder(reviewer->configDir);
        switch (reviewer->kind) {
        case AgentKind::claude:
            env.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), dir);
            break;
        case AgentKind::codex:
            env.insert(QStringLiteral("CODEX_HOME"), dir);
            break;
        case AgentKind::gemini:
            env.insert(QStringLiteral("GEMINI_CLI_HOME"), dir);
            break;
        default:
            break;
        }
    }
    // The returned task is dropped on purpose of nothing waiting here: the coroutine runs on by
    // itself and reports through the store.
    reviewJob(QPointer<AppStore>(&store), taskID, turn.id, reviewer->name, task->worktree, base, turn.commit, prompt,
              command, env);
}

QString reviewPrompt(const TaskItem &task, const Turn &turn, const QString &agent)
{
    const QChar dq(QLatin1Char('"'));
    QString text = QStringLiteral("Você é revisor de código. Revise o diff abaixo, de um passo da tarefa ") + dq
        + task.title + dq + QStringLiteral(" feita por ") + agent
        + QStringLiteral(".\nAponte só problemas reais (bugs, casos esquecidos, riscos de segurança, testes "
                         "faltando), em até 8 itens\ncurtos e diretos. Se estiver bom, diga isso em uma frase. Não "
                         "edite nenhum arquivo. Responda em português.");
    if (turn.prompt) {
        // A request of blanks alone adds no section, and a long one is cut to its first 1500
        // characters.
        const QString asked = TextRules::trimmed(*turn.prompt);
        if (!asked.isEmpty())
            text += QStringLiteral("\n\nO pedido foi: ") + TextRules::firstCharacters(asked, 1500);
    }
    // Test results appear only if they are already on the turn when the review is requested.
    if (turn.tests) {
        text += QStringLiteral("\n\nTestes (") + turn.tests->command + QStringLiteral("): ")
            + (turn.tests->passed ? QStringLiteral("passaram") : QStringLiteral("falharam")) + QStringLiteral(".");
    }
    return text;
}

QString reviewCommand(const AgentProfile &reviewer)
{
    // The profile's command is used unquoted, so it may carry its own arguments; the kind supplies
    // a program name when it is blank.
    QString program = TextRules::trimmed(reviewer.command);
    if (program.isEmpty()) {
        switch (reviewer.kind) {
        case AgentKind::claude:
            program = QStringLiteral("claude");
            break;
        case AgentKind::codex:
            program = QStringLiteral("codex");
            break;
        case AgentKind::gemini:
            program = QStringLiteral("gemini");
            break;
        case AgentKind::opencode:
            program = QStringLiteral("opencode");
            break;
        default:
            break;
        }
    }
    // The shell reads the prompt from the file when the command runs. Inside double quotes the
    // result stays one argument and is not expanded again, so quotes or $(...) in a diff remain
    // plain text.
    const QString arg = QStringLiteral("\"$(cat \"$VARNEL_REVIEW_PROMPT\")\"");
    switch (reviewer.kind) {
    case AgentKind::codex:
        // Codex ends up as: codex exec --sandbox read-only --skip-git-repo-check, followed by the
        // prompt. The sandbox option, like plan mode below, backs up the prompt's request not to
        // edit files.
        return program + QStringLiteral(" exec --sandbox read-only --skip-git-repo-check ") + arg;
    case AgentKind::gemini:
        return program + QStringLiteral(" -p ") + arg;
    default:
        return program + QStringLiteral(" -p ") + arg + QStringLiteral(" --permission-mode plan");
    }
}

QString fullPrompt(const QString &prompt, const QString &diff)
{
    // The diff is cut before the closing fence is added, so a diff of 50000 characters loses its
    // last 10000 but the block is still closed.
    return prompt + QStringLiteral("\n\n```diff\n") + TextRules::firstCharacters(diff, 40000)
        + QStringLiteral("\n```");
}

QString runReview(const QString &command, const QString &prompt, const QString &folder,
                  const QMap<QString, QString> &extra, double timeoutSeconds)
{
    // The prompt holds the diff, which may hold secrets of the project:
    // the file is readable by the user alone.
    const QString promptFile = QDir::tempPath() + QStringLiteral("/varnel-review-")
        + IdText::of(QUuid::createUuid()) + QStringLiteral(".txt");
    PrivateFiles::writeAtomically(promptFile, prompt.toUtf8(), PrivateFiles::dataFile);

    ProcessRunner::Environment env = ProjectCommand::environment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    // This must come after environment(), which removes names starting with VARNEL_; passed in as
    // an extra there, the variable would vanish and the command would find no prompt.
    env.insert(QStringLiteral("VARNEL_REVIEW_PROMPT"), promptFile);

    QString result;
    try {
        // The -i and -l options load the user's interactive and login start-up files, where the
        // tool's PATH is often set. Being interactive without a terminal is also what produces the
        // notices removed below.
        const ProcessRunner::Output out = ProcessRunner::run(ProjectCommand::loginShell(),
                                                             {QStringLiteral("-ilc"),
                                                              ProjectCommand::script(folder, command)},
                                                             std::nullopt, env, timeoutSeconds);
        const QString cleaned = TextRules::trimmed(ProjectCommand::stripEscapes(QString::fromUtf8(out.out)));
        // Exit status 0 with no output still counts as a failure. For a long answer the last 4000
        // characters are kept.
        if (out.status == 0 && !out.timedOut && !cleaned.isEmpty()) {
            result = TextRules::lastCharacters(cleaned, 4000);
        } else {
            // If the error output holds nothing but shell notices, standard output explains the
            // failure: status 1 with "Not logged in" there gives failurePrefix followed by that
            // text.
            QString detail = TextRules::trimmed(QString::fromUtf8(ProjectCommand::withoutShellNotices(out.err)));
            if (detail.isEmpty())
                detail = cleaned;
            result = failurePrefix + TextRules::lastCharacters(detail, 400);
        }
    } catch (...) {
        result = failurePrefix;
    }
    // The file has to stay until the shell is done, since the command reads it; both the normal
    // and the caught path reach this line.
    QFile::remove(promptFile);
    return result;
}

} // namespace Reviews
