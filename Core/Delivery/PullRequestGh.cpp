/*
 * Runs the gh command line for one look at a pull request and for the log of one failed check,
 * blocking the calling thread until gh ends or times out. status() checks the address, fetches and
 * parses the view, then fills in the checks from the first of two sources that gives some.
 * failedLog() turns a check's link into a run id and cuts that run's log down to its tail. Both
 * start gh through runGh(), and their callers learn of a failure only as a missing value.
 */
#include "Delivery/PullRequestGh.h"

#include "Delivery/DeliveryGit.h"
#include "Delivery/PullRequestChecks.h"
#include "Delivery/PullRequestComments.h"
#include "Delivery/PullRequestMessages.h"
#include "Delivery/RepoChecks.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"

#include <QUrl>

namespace PullRequests {

namespace {

// gh runs git itself in the checkout: those commands get the app's safe
// settings too (through the environment, which git passes on).
ProcessRunner::Environment ghEnvironment(const QString &repo)
{
    ProcessRunner::Environment overlay = Delivery::remoteEnvironment();
    // gh must fail rather than wait for someone to answer a question.
    overlay.insert(QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1"));
    overlay.insert(QStringLiteral("GH_NO_UPDATE_NOTIFIER"), QStringLiteral("1"));
    // Only the environment of the prepared command is used; its argument list is empty because gh,
    // not git, is started with it.
    return Git::prepare({}, repo, overlay).environment;
}

std::optional<ProcessRunner::Output> runGh(const QString &gh, const QStringList &arguments, const QString &repo,
                                           double timeout)
{
    // An exception becomes an empty optional here, but a time-out or a non-zero exit still comes
    // back as an Output, which the caller has to test.
    try {
        return ProcessRunner::run(gh, arguments, repo, ghEnvironment(repo), timeout);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

bool followableURL(const QString &url)
{
    // An address with blanks around it is refused rather than trimmed, so the text that was
    // checked is the very text gh receives.
    if (url.trimmed() != url || url.isEmpty())
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !parsed.host().isEmpty() && parsed.path().contains(QLatin1String("/pull/"));
}

std::optional<Status> status(const QString &url, const QString &repo)
{
    const std::optional<QString> gh = Delivery::findTool(QStringLiteral("gh"));
    if (!gh || !followableURL(url))
        return std::nullopt;

    // The address follows "--", so it is read as the pull request whatever
    // it holds.
    const std::optional<ProcessRunner::Output> view
        = runGh(*gh,
                {QStringLiteral("pr"), QStringLiteral("view"), QStringLiteral("--json"),
                 QStringLiteral("state,headRefOid,comments,reviews"), QStringLiteral("--"), url},
                repo, viewTimeoutSeconds);
    if (!view || view->timedOut || view->status != 0)
        return std::nullopt;
    std::optional<Status> result = parseView(view->out);
    if (!result)
        return std::nullopt;

    // gh ends with a non-zero status while checks fail or run; the table is
    // complete all the same.
    const std::optional<ProcessRunner::Output> checks
        = runGh(*gh, {QStringLiteral("pr"), QStringLiteral("checks"), QStringLiteral("--"), url}, repo,
                viewTimeoutSeconds);
    // The table of a run that timed out may be cut short, so it is not parsed and the rollup below
    // gets its turn.
    if (checks && !checks->timedOut)
        result->checks = parseCheckTable(checks->out);
    // A pull request without checks also lands here and costs a third run; at 30 seconds each, one
    // look can block for about 90 seconds.
    if (result->checks.isEmpty()) {
        const std::optional<ProcessRunner::Output> rollup
            = runGh(*gh,
                    {QStringLiteral("pr"), QStringLiteral("view"), QStringLiteral("--json"),
                     QStringLiteral("statusCheckRollup"), QStringLiteral("--"), url},
                    repo, viewTimeoutSeconds);
        // A failed rollup leaves the checks empty without failing the look: the state and the
        // comments are already known.
        if (rollup && !rollup->timedOut && rollup->status == 0)
            result->checks = parseCheckRollup(rollup->out).value_or(QList<Check>());
    }
    return result;
}

std::optional<QString> failedLog(const QString &link, const QString &repo)
{
    const std::optional<QString> gh = Delivery::findTool(QStringLiteral("gh"));
    if (!gh)
        return std::nullopt;
    // Only the digits of the run id are handed on to gh, not the link itself.
    const std::optional<QString> id = runId(link);
    if (!id)
        return std::nullopt;
    const std::optional<ProcessRunner::Output> run
        = runGh(*gh, {QStringLiteral("run"), QStringLiteral("view"), QStringLiteral("--log-failed"), QStringLiteral("--"), *id},
                repo, logTimeoutSeconds);
    if (!run || run->timedOut || run->status != 0)
        return std::nullopt;
    const QString tail = reduceFailedLog(run->out);
    // An empty log counts as no log, so ciMessage() shows the check's link instead.
    if (tail.trimmed().isEmpty())
        return std::nullopt;
    return tail;
}

} // namespace PullRequests
