#include "Delivery/DeliveryGit.h"

#include "Git/CommitFacts.h"
#include "Git/Git.h"
#include "Git/GitDirs.h"
#include "Git/GitError.h"
#include "Git/MemberHead.h"
#include "Steps/Snapshots.h"

#include <QRegularExpression>

#include <atomic>

namespace Delivery {

namespace {

std::atomic<double> pushTimeout{300};

QString trimmedRun(const QStringList &arguments, const QString &in, const Git::Environment &env = {})
{
    return Git::run(arguments, in, env).trimmed();
}

bool succeeds(const QStringList &arguments, const QString &in)
{
    try {
        Git::run(arguments, in);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString ghText(const QByteArray &bytes)
{
    // Invalid bytes become replacement characters.
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

Git::Environment remoteEnvironment()
{
    Git::Environment env{
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GCM_INTERACTIVE"), QStringLiteral("never")},
        // No graphical or terminal password helper may ask anything: a push
        // on the shared git queue must fail, not wait for someone.
        {QStringLiteral("GIT_ASKPASS"), QStringLiteral("true")},
        {QStringLiteral("SSH_ASKPASS"), QStringLiteral("true")},
        {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("never")},
    };
    // The user's own ssh command is kept; only ours is made non-interactive.
    if (qEnvironmentVariableIsEmpty("GIT_SSH_COMMAND") && qEnvironmentVariableIsEmpty("GIT_SSH")) {
        env.insert(QStringLiteral("GIT_SSH_COMMAND"),
                   QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=15"));
    }
    return env;
}

QString withoutPasswords(const QString &text)
{
    static const QRegularExpression credentials(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^/\\s@:]*:[^/\\s@]*@"));
    QString out = text;
    return out.replace(credentials, QStringLiteral("\\1***@"));
}

QString runRemote(const QStringList &arguments, const QString &in, double timeoutSeconds)
{
    // The person's hooks run (a pre-push check of theirs keeps guarding what
    // the app sends), as their own push would run them.
    const Git::Invocation invocation = Git::prepare(arguments, in, remoteEnvironment(), Git::Hooks::person);
    const QString command = arguments.isEmpty() ? QString() : arguments.first();
    ProcessRunner::Output output;
    try {
        // As every git command: its output cannot kill it (Git::run).
        output = ProcessRunner::run(Git::program(), invocation.arguments, in, invocation.environment, timeoutSeconds,
                                    ProcessRunner::GroupEnd::onTimeout, ProcessRunner::Streams::files);
    } catch (const std::exception &) {
        throw GitError(QStringLiteral("git %1: não consegui executar o git (%2). Instale o git e tente de novo.")
                           .arg(command, Git::program()));
    }
    if (output.timedOut) {
        throw GitError(QStringLiteral("git %1: o remoto não respondeu em %2 segundos. Confira a rede e o acesso "
                                      "ao remoto e tente de novo.")
                           .arg(command, QString::number(qRound(timeoutSeconds))));
    }
    if (output.status == 0)
        return QString::fromUtf8(output.out);
    // A remote address may carry a password or token; what git prints is
    // shown to the user and must not show it.
    const QString errorText = withoutPasswords(QString::fromUtf8(output.err).trimmed());
    if (errorText.isEmpty())
        throw GitError(QStringLiteral("git %1: falhou (código %2)").arg(command, QString::number(output.status)));
    throw GitError(QStringLiteral("git %1: %2").arg(command, errorText));
}

double pushTimeoutSeconds()
{
    return pushTimeout.load();
}

void setPushTimeoutSeconds(double seconds)
{
    pushTimeout.store(seconds > 0 ? seconds : 300);
}

Squash makeSquash(const TaskItem &task, const QString &message)
{
    if (task.turns.isEmpty())
        throw GitError(QStringLiteral("Essa tarefa ainda não tem nenhum passo salvo."));
    const Turn &newest = task.turns.last();
    Squash squash;
    squash.folder = task.worktree;
    squash.ref = QStringLiteral("refs/heads/") + task.branch;

    // The branch tip is read afresh (it can move), from its ref file where
    // git keeps one; the ref update only moves the branch from this very
    // tip, so a tip that moved meanwhile fails it instead of being
    // overwritten. The trees of commits never change and are remembered.
    std::optional<QString> tipRead;
    try {
        tipRead = GitDirs::branchTip(GitDirs::of(squash.folder), task.branch);
    } catch (const GitError &) {
    }
    squash.tip = tipRead ? *tipRead
                         : trimmedRun({QStringLiteral("rev-parse"), QStringLiteral("--verify"), squash.ref},
                                      squash.folder);
    const QString tree = CommitFacts::tree(newest.commit, squash.folder);
    const QString tipTree = CommitFacts::tree(squash.tip, squash.folder);
    if (tree == tipTree) {
        squash.commit = squash.tip;
        return squash;
    }

    const QString trimmed = message.trimmed();
    const QString commitMessage = trimmed.isEmpty() ? task.title : trimmed;
    const QStringList commitArguments{QStringLiteral("commit-tree"), tree, QStringLiteral("-p"), squash.tip,
                                      QStringLiteral("-m"), commitMessage};

    // The person's own name goes on the commit; when git knows none, the
    // app's. Making a commit object changes nothing else, so a second try
    // with the app's name is harmless.
    try {
        squash.commit = trimmedRun(commitArguments, squash.folder);
    } catch (const GitError &) {
        squash.commit = trimmedRun(commitArguments, squash.folder, Git::identity());
    }
    CommitFacts::rememberTree(squash.commit, tree);
    squash.moves = true;
    return squash;
}

void moveBranch(const Squash &squash)
{
    if (!squash.moves)
        return;
    Git::run({QStringLiteral("update-ref"), QStringLiteral("-m"), QStringLiteral("Varnel: levar pro projeto"),
              squash.ref, squash.commit, squash.tip},
             squash.folder);
    // A team member's copy on a detached HEAD at the old tip goes on from
    // the delivered commit, as a copy on its branch does.
    MemberHead::carry(squash.folder, squash.tip, squash.commit);
}

namespace {

// The index only has to name the new commit's files; their file facts are
// looked at again by the copy's next status, so the reset does not read
// every file of the copy now.
const QStringList copyResetArguments{QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--no-refresh")};

} // namespace

Git::Invocation prepareCopyReset(const QString &folder)
{
    return Git::prepare(copyResetArguments, folder);
}

Git::Invocation prepareCopyReset(const QString &folder, const Git::Settings &settings)
{
    return Git::prepare(copyResetArguments, folder, {}, Git::Hooks::none, settings);
}

void resetCopyIndex(const Squash &squash, const std::optional<Git::Invocation> &prepared)
{
    if (!squash.moves)
        return;
    try {
        Git::run(prepared ? *prepared : prepareCopyReset(squash.folder), squash.folder);
    } catch (const std::exception &) {
        // Only the copy's index lags behind; its files are untouched.
    }
}

QString commitTask(const TaskItem &task, const QString &message)
{
    const Squash squash = makeSquash(task, message);
    moveBranch(squash);
    resetCopyIndex(squash);
    return squash.commit;
}

namespace {

Checkout readCheckoutWith(const QString &repo, const Git::Settings *settings)
{
    // Only reads: no optional lock is taken on the user's index, so the
    // user's own git never meets one of ours.
    const QStringList arguments{QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("--branch"),
                                QStringLiteral("-z"), QStringLiteral("--untracked-files=no")};
    const Git::Environment env{{QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")}};
    const QString status
        = settings ? Git::run(arguments, repo, env, Git::Hooks::none, *settings) : Git::run(arguments, repo, env);
    Checkout checkout;
    const QString headLine = QStringLiteral("# branch.head ");
    for (const QString &record : status.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        if (record.startsWith(headLine)) {
            const QString head = record.mid(headLine.size());
            if (head == QLatin1String("(detached)"))
                checkout.branch = currentBranch(repo); // a branch could be called that
            else if (!head.isEmpty())
                checkout.branch = head;
        } else if (!record.startsWith(QLatin1Char('#'))) {
            checkout.unsaved = true;
        }
    }
    checkout.mergeUnfinished = GitDirs::mergeInProgress(repo);
    return checkout;
}

} // namespace

Checkout readCheckout(const QString &repo)
{
    return readCheckoutWith(repo, nullptr);
}

Checkout readCheckout(const QString &repo, const Git::Settings &settings)
{
    return readCheckoutWith(repo, &settings);
}

namespace {

QStringList mergeArguments(const QString &branch, const QString &message)
{
    // The branch is named as a full ref so that a branch called like an
    // option or a commit can never be read as one.
    return {QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--no-edit"),
            QStringLiteral("-m"),    message,                  QStringLiteral("refs/heads/") + branch};
}

} // namespace

Git::Invocation prepareMerge(const QString &repo, const QString &branch, const QString &message)
{
    // The merge acts for the person in their own checkout: their hooks run,
    // as for a merge of their own.
    return Git::prepare(mergeArguments(branch, message), repo, {}, Git::Hooks::person);
}

Git::Invocation prepareMerge(const QString &repo, const QString &branch, const QString &message,
                             const Git::Settings &settings)
{
    return Git::prepare(mergeArguments(branch, message), repo, {}, Git::Hooks::person, settings);
}

MergeResult merge(const QString &repo, const QString &branch, const QString &message, bool keepConflicts)
{
    return merge(repo, branch, message, keepConflicts, readCheckout(repo));
}

MergeResult merge(const QString &repo, const QString &branch, const QString &message, bool keepConflicts,
                  const Checkout &checkout, const std::optional<Git::Invocation> &prepared,
                  const std::optional<Git::Settings> &settings)
{
    // The settings read for the merge serve the commands right after it.
    const auto git = [&repo, &settings](const QStringList &arguments, const Git::Environment &env = {},
                                        Git::Hooks hooks = Git::Hooks::none) {
        return settings ? Git::run(arguments, repo, env, hooks, *settings) : Git::run(arguments, repo, env, hooks);
    };
    // A junction still open in the checkout (one left by an earlier
    // delivery, or the user's own) is never stacked on or thrown away. It is
    // looked for again right before merging: the checkout was read before
    // the squash, and a merge begun since must not be taken for ours.
    if (checkout.mergeUnfinished || GitDirs::mergeInProgress(repo)) {
        throw GitError(QStringLiteral("O projeto (%1) está no meio de uma junção que ainda não terminou. Termine ou "
                                      "desfaça essa junção e tente de novo.")
                           .arg(repo));
    }
    if (checkout.unsaved) {
        const QString name = checkout.branch.value_or(QStringLiteral("o projeto"));
        throw GitError(QStringLiteral("Você tem mudanças não salvas em %1 (%2). Salve ou guarde (commit/stash) e "
                                      "tente de novo.")
                           .arg(name, repo));
    }

    // The person's own name goes on the merge commit; when git knows none,
    // the app's. git checks the name before it touches anything, so the
    // question is only asked when a merge failed without conflicts.
    bool withAppIdentity = false;
    for (;;) {
        try {
            if (withAppIdentity) {
                git(mergeArguments(branch, message), Git::identity(), Git::Hooks::person);
            } else {
                Git::run(prepared ? *prepared : prepareMerge(repo, branch, message), repo);
            }
            break;
        } catch (const GitError &mergeError) {
            QStringList files;
            try {
                const QString out = git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("-z"),
                                         QStringLiteral("--diff-filter=U")});
                files = out.split(QChar(u'\0'), Qt::SkipEmptyParts);
                files.removeDuplicates();
            } catch (const std::exception &) {
            }
            if (!files.isEmpty() && keepConflicts)
                return MergeResult::conflict(files);
            // Only this merge is undone: none was in progress before it.
            try {
                git({QStringLiteral("merge"), QStringLiteral("--abort")});
            } catch (const std::exception &) {
            }
            if (!files.isEmpty())
                return MergeResult::conflict(files);
            if (!withAppIdentity && !succeeds({QStringLiteral("var"), QStringLiteral("GIT_COMMITTER_IDENT")}, repo)) {
                withAppIdentity = true;
                continue;
            }
            throw mergeError;
        }
    }
    // The merge moved the checked-out branch; its ref file holds the new
    // commit unless git keeps refs some other way.
    if (const std::optional<QString> head = GitDirs::headCommit(GitDirs::of(repo)))
        return MergeResult::merged(*head);
    return MergeResult::merged(trimmedRun({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo));
}

void push(const QString &repo, const QString &branch)
{
    const QString refspec = QStringLiteral("refs/heads/") + branch + QStringLiteral(":refs/heads/") + branch;
    runRemote({QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"), refspec}, repo,
              pushTimeoutSeconds());
}

QString createPR(const QString &repo, const QString &branch, const QString &base, const QString &title,
                 const QString &body)
{
    const std::optional<QString> gh = findTool(QStringLiteral("gh"));
    if (!gh) {
        throw GitError(QStringLiteral("Pra abrir o PR eu uso o GitHub CLI (gh), que não achei. Instale com `sudo apt "
                                      "install gh` e rode `gh auth login`."));
    }

    // gh runs git itself in the checkout: those commands get the app's safe
    // settings too (through the environment, which git passes on).
    Git::Environment overlay = remoteEnvironment();
    overlay.insert(QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1"));
    const ProcessRunner::Environment env = Git::prepare({}, repo, overlay).environment;

    // Title and body are outside text: each goes as the value of its own
    // option ("--title=<t>"), so text that begins with "-" is never read as
    // an option.
    const QStringList arguments{QStringLiteral("pr"),
                                QStringLiteral("create"),
                                QStringLiteral("--head=") + branch,
                                QStringLiteral("--base=") + base,
                                QStringLiteral("--title=") + title,
                                QStringLiteral("--body=") + body};
    ProcessRunner::Output output;
    try {
        output = ProcessRunner::run(*gh, arguments, repo, env, ghTimeoutSeconds);
    } catch (const std::exception &) {
        throw GitError(QStringLiteral("Pra abrir o PR eu uso o GitHub CLI (gh), que não consegui executar (%1). "
                                      "Confira a instalação e rode `gh auth login`.")
                           .arg(*gh));
    }
    const QString out = ghText(output.out);
    const QString err = ghText(output.err);
    if (output.status != 0 || output.timedOut) {
        QString detail = err.isEmpty() ? out : err;
        if (detail.isEmpty() && output.timedOut)
            detail = QStringLiteral("O gh não terminou em %1 segundos.").arg(qRound(ghTimeoutSeconds));
        throw GitError(QStringLiteral("O gh não conseguiu abrir o PR.\n\n") + detail);
    }
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString address = lines.isEmpty() ? out : lines.last().trimmed();
    if (address.isEmpty()) {
        // Nothing to follow: a delivery without the pull request's address
        // would be reported as opened while nobody knows where.
        throw GitError(QStringLiteral("O gh terminou sem mostrar o endereço do PR. Confira no GitHub se ele foi "
                                      "aberto e, se não foi, tente de novo."));
    }
    return address;
}

bool hasRemote(const QString &repo, const QString &name)
{
    return succeeds({QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--"), name}, repo);
}

std::optional<ChangeSize> stat(const TaskItem &task)
{
    if (task.turns.isEmpty())
        return std::nullopt;
    try {
        const Snapshots::LineCounts counts = Snapshots::numstat(task.worktree, task.baseCommit, task.turns.last().commit);
        return ChangeSize{counts.files, counts.added, counts.deleted};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace Delivery
