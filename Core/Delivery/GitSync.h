#pragma once

// How a project's current branch stands against the branch it tracks on a
// remote, and the fetch, push and pull the sync chip offers. Every call that
// runs git blocks: call it on a worker, never on the GUI thread. Every git
// command that reaches a remote goes through git(), which never stops to ask
// for a password, a pass phrase or a host key.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace GitSync {

// The latest known state of one project's branch against its upstream.
struct Status
{
    QString branch;   // the current local branch ("main")
    QString upstream; // the tracked branch as git abbreviates it ("origin/main")
    QString remote;   // the remote holding the upstream ("origin")
    int ahead = 0;    // commits on HEAD that the upstream lacks
    int behind = 0;   // commits on the upstream that HEAD lacks
    std::optional<QString> web; // the repository's web page, when the address has one

    // "↑2 ↓3", "↑2", "↓3", or empty when in step.
    QString chip() const;
    bool operator==(const Status &) const = default;
};

struct Upstream
{
    QString branch;
    QString upstream;
    QString remote;
};

struct Counts
{
    int ahead = 0;
    int behind = 0;
};

struct OwnerRepo
{
    QString owner;
    QString repo;
};

constexpr double fetchTimeout = 60;
constexpr double pushPullTimeout = 180;

// The host name of GitHub's web pages.
QString gitHubHost();

// Runs git with `arguments` in `in`, never interactively, ended after
// `timeout` seconds. Returns standard output as is; throws GitError with git's
// error text (or "git <command> falhou (código <n>)") when git fails or runs
// out of time.
QString git(const QStringList &arguments, const QString &in, double timeout);

// True when `folder` is the top level of a git working tree (reached
// directly or through a symbolic link).
bool isRepoRoot(const QString &folder);
std::optional<Upstream> upstream(const QString &repo);
// From the local remote-tracking data only: no network.
std::optional<Status> status(const QString &repo);

// Updates the remote-tracking branches of the upstream's remote; every
// failure, the time-out included, is ignored.
void fetch(const QString &repo, double timeout = fetchTimeout);
// Throw GitError whose message is friendly() advice, a blank line and git's
// own text.
void push(const QString &repo, double timeout = pushPullTimeout);
void pull(const QString &repo, double timeout = pushPullTimeout);

std::optional<Counts> parseCounts(const QString &output);
// The https page of a remote address (URL or scp-like form), credentials
// and port dropped; none for local paths, file: and other schemes.
std::optional<QString> webURL(const QString &remote);
std::optional<OwnerRepo> ownerRepo(const QString &remote);
// The page to open for a status: the branch's tree on GitHub, else the web
// page itself.
std::optional<QUrl> pageURL(const Status &status);
// True when the status's web page is on GitHub.
bool isOnGitHub(const Status &status);

QString explain(const Status &status);
QString friendly(const QString &failure, bool pushing);

} // namespace GitSync
