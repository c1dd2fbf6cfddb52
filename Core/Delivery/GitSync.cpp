/*
 * Reports how a checkout's branch stands against its upstream and runs fetch, push and pull for
 * it. Local questions go through Git::run and turn failures into "no answer", while remote
 * commands go through git() with an environment that refuses every prompt. status() checks the
 * folder, finds the upstream, counts commits and looks up the remote's address, giving up at the
 * first of the first three steps that fails. fetch() swallows its git errors, but push() and
 * pull() rethrow theirs with advice in front. Nothing is cached, so each call asks git again.
 */
#include "Delivery/GitSync.h"

#include "Delivery/RepoChecks.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace GitSync {

namespace {

// Variables that would point git at another repository than the folder given
// (left over when the app was started from inside a git hook or script).
const QStringList repositoryVariables = {
    QStringLiteral("GIT_DIR"),
    QStringLiteral("GIT_WORK_TREE"),
    QStringLiteral("GIT_INDEX_FILE"),
    QStringLiteral("GIT_COMMON_DIR"),
    QStringLiteral("GIT_OBJECT_DIRECTORY"),
    QStringLiteral("GIT_ALTERNATE_OBJECT_DIRECTORIES"),
    QStringLiteral("GIT_NAMESPACE"),
    QStringLiteral("GIT_PREFIX"),
};

// BatchMode makes ssh fail where it would ask for a pass phrase or host key. The 15 seconds bound
// only the connection; the caller's timeout bounds the whole command.
const QString batchSsh = QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=15");

// A program that answers every password question with a failure.
QString refusingAskPass()
{
    // `false` prints nothing and exits non-zero, which git and ssh take as a declined question.
    // The fixed path serves when PATH does not hold the program.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("false"));
    return found.isEmpty() ? QStringLiteral("/bin/false") : found;
}

// The user's own ssh command in the repository's configuration, if any.
bool repositoryHasSshCommand(const QString &in)
{
    try {
        // No scope is given, so a command from the user's global configuration counts too. Any
        // failure to read the key is treated as unset.
        return !Git::run({QStringLiteral("config"), QStringLiteral("core.sshCommand")}, in).trimmed().isEmpty();
    } catch (const std::exception &) {
        return false; // unset
    }
}

ProcessRunner::Environment nonInteractiveEnvironment(const QString &in)
{
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    ProcessRunner::Environment environment;
    for (const QString &name : inherited.keys())
        environment.insert(name, inherited.value(name));
    // Must follow the copy above, or the inherited values would come back and override the folder
    // the command runs in.
    for (const QString &name : repositoryVariables)
        environment.remove(name);

    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GCM_INTERACTIVE"), QStringLiteral("never"));
    // Nothing may pop up a password window either: the question fails instead.
    const QString refuse = refusingAskPass();
    environment.insert(QStringLiteral("GIT_ASKPASS"), refuse);
    environment.insert(QStringLiteral("SSH_ASKPASS"), refuse);
    environment.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("never"));

    // git prefers GIT_SSH_COMMAND to core.sshCommand, so setting it blindly would silently replace
    // the user's own keys or proxy. The default goes in only when neither is present.
    if (environment.value(QStringLiteral("GIT_SSH_COMMAND")).isEmpty() && !repositoryHasSshCommand(in))
        environment.insert(QStringLiteral("GIT_SSH_COMMAND"), batchSsh);
    return environment;
}

// git can echo a remote's address with the password or token written in
// it; what is shown to the user keeps the address without them.
QString withoutCredentials(QString text)
{
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/@\\s'\"]+@"));
    return text.replace(userInfo, QStringLiteral("\\1"));
}

// Folds a failed command and an empty output into the same nullopt, so callers cannot tell them
// apart. Use it only where both mean "no answer".
std::optional<QString> runQuietly(const QStringList &arguments, const QString &repo)
{
    try {
        const QString out = Git::run(arguments, repo).trimmed();
        if (out.isEmpty())
            return std::nullopt;
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString describe(const std::exception &error)
{
    if (const auto *gitError = dynamic_cast<const GitError *>(&error))
        return gitError->message();
    if (const auto *launchError = dynamic_cast<const ProcessLaunchError *>(&error))
        return launchError->message();
    return QString::fromUtf8(error.what());
}

// Whatever git() throws, a launch failure included, leaves here as a GitError, so callers have one
// type to catch. The command's output is dropped.
void runFriendly(const QStringList &arguments, const QString &repo, double timeout, bool pushing)
{
    try {
        git(arguments, repo, timeout);
    } catch (const std::exception &error) {
        const QString text = describe(error);
        throw GitError(friendly(text, pushing) + QStringLiteral("\n\n") + text);
    }
}

} // namespace

QString git(const QStringList &arguments, const QString &in, double timeout)
{
    // Push and pull are the person's own, pressed in their checkout: their
    // hooks run, as from their own terminal.
    const Git::Invocation invocation = Git::prepare(arguments, in, nonInteractiveEnvironment(in), Git::Hooks::person);
    const ProcessRunner::Output output =
        ProcessRunner::run(Git::program(), invocation.arguments, in, invocation.environment, timeout);

    const QString out = QString::fromUtf8(output.out);
    // The exit status alone does not decide: a run cut off by the timeout is a failure even if its
    // status reads 0.
    if (output.status == 0 && !output.timedOut)
        return out;

    const QString command = arguments.isEmpty() ? QString() : arguments.first();
    const QString errorText = withoutCredentials(QString::fromUtf8(output.err).trimmed());
    if (output.timedOut) {
        // Said plainly, so the advice knows the remote did not answer.
        QString message = QStringLiteral("git %1 não respondeu em %2 segundos e foi interrompido.")
                              .arg(command, QString::number(timeout));
        if (!errorText.isEmpty())
            message += QStringLiteral("\n") + errorText;
        throw GitError(message);
    }
    if (!errorText.isEmpty())
        throw GitError(errorText);
    // Some git commands explain a failure on standard output, merge conflicts for instance, so it
    // is tried before falling back to the bare exit code.
    const QString outText = withoutCredentials(out.trimmed());
    if (!outText.isEmpty())
        throw GitError(outText);
    throw GitError(QStringLiteral("git %1 falhou (código %2)").arg(command, QString::number(output.status)));
}

bool isRepoRoot(const QString &folder)
{
    const std::optional<QString> top =
        runQuietly({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, folder);
    if (!top)
        return false;
    const QString topPath = QFileInfo(*top).canonicalFilePath();
    const QString folderPath = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() resolves symbolic links and is empty for a path that does not exist.
    // Without the emptiness check, two unresolvable paths would compare equal. A subfolder fails
    // because git names the folder above it.
    return !topPath.isEmpty() && topPath == folderPath;
}

std::optional<Upstream> upstream(const QString &repo)
{
    const std::optional<QString> branch = Delivery::currentBranch(repo);
    if (!branch)
        return std::nullopt;
    const std::optional<QString> tracked =
        runQuietly({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("--symbolic-full-name"),
                    QStringLiteral("@{upstream}")},
                   repo);
    if (!tracked)
        return std::nullopt;
    const std::optional<QString> remote =
        runQuietly({QStringLiteral("config"), QStringLiteral("branch.%1.remote").arg(*branch)}, repo);
    // A remote of "." means the branch tracks another local branch, so there is nothing to fetch
    // from or push to.
    if (!remote || *remote == QStringLiteral("."))
        return std::nullopt;
    return Upstream{branch->trimmed(), *tracked, *remote};
}

std::optional<Status> status(const QString &repo)
{
    // git also answers from inside a subfolder, so without this check a folder nested in a larger
    // repository would show that repository's state.
    if (!isRepoRoot(repo))
        return std::nullopt;
    const std::optional<Upstream> tracked = upstream(repo);
    if (!tracked)
        return std::nullopt;
    std::optional<Counts> counts;
    try {
        // The three dots select commits on one side only, and the left count is HEAD's. With two
        // unpushed commits and three not yet pulled, git prints 2, then 3.
        counts = parseCounts(Git::run({QStringLiteral("rev-list"), QStringLiteral("--left-right"),
                                       QStringLiteral("--count"), QStringLiteral("HEAD...@{upstream}")},
                                      repo));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!counts)
        return std::nullopt;
    // A failed address lookup becomes an empty string, so the counts are still reported.
    const QString address =
        runQuietly({QStringLiteral("remote"), QStringLiteral("get-url"), tracked->remote}, repo).value_or(QString());
    return Status{tracked->branch, tracked->upstream, tracked->remote, counts->ahead, counts->behind, webURL(address)};
}

void fetch(const QString &repo, double timeout)
{
    if (!isRepoRoot(repo))
        return;
    const std::optional<Upstream> tracked = upstream(repo);
    if (!tracked)
        return;
    try {
        // The two --no options keep this background update from starting maintenance or
        // overwriting the FETCH_HEAD left by the user's own fetch.
        git({QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-auto-maintenance"),
             QStringLiteral("--no-write-fetch-head"), tracked->remote},
            repo, timeout);
    } catch (const std::exception &) {
        // The counts stay as last fetched.
    }
}

void push(const QString &repo, double timeout)
{
    // No remote or branch is named, so the user's push configuration decides what goes where.
    runFriendly({QStringLiteral("push"), QStringLiteral("--quiet")}, repo, timeout, true);
}

void pull(const QString &repo, double timeout)
{
    // With --ff-only, a branch that is both ahead and behind makes the pull fail instead of
    // creating a merge commit.
    runFriendly({QStringLiteral("pull"), QStringLiteral("--ff-only"), QStringLiteral("--quiet")}, repo, timeout, false);
}

} // namespace GitSync
