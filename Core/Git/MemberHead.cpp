/*
 * Keeps a branch and a detached HEAD in step by running git's plumbing commands in the copy.
 * detach pins HEAD to its commit; follow then moves the branch up to HEAD, and carry moves HEAD
 * after a branch the caller has already moved. Those two first ask detachedHead, which reads git's
 * files without starting git, and both give update-ref the old value they expect, so a ref that
 * changed in between stays put. They swallow GitError, while detach lets it through.
 */
#include "Git/MemberHead.h"

#include "Git/Git.h"
#include "Git/GitDirs.h"
#include "Git/GitError.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A HEAD on a branch holds "ref: refs/heads/..." and fails this test; only a full SHA-1 (40
// digits) or SHA-256 (64) name passes.
bool isObjectName(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{40}|[0-9a-f]{64})$"));
    return hex.match(text).hasMatch();
}

// The commit a detached HEAD names, read from the copy's own HEAD file;
// none when HEAD is on a branch (or anything else), or while a rebase or a
// pick is under way (HEAD is only a stage of it then).
std::optional<QString> detachedHead(const QString &copy)
{
    const std::optional<GitDirs::Dirs> dirs = GitDirs::fromFiles(copy);
    if (!dirs)
        return std::nullopt;
    for (const char *busy : {"rebase-merge", "rebase-apply", "sequencer", "CHERRY_PICK_HEAD", "REVERT_HEAD"}) {
        const QFileInfo info(dirs->gitDir + QLatin1Char('/') + QLatin1String(busy));
        // exists() follows links and is false for a dangling one, so a link of any kind also
        // counts as busy.
        if (info.exists() || info.isSymLink())
            return std::nullopt;
    }
    const QString head = QString::fromLatin1(GitDirs::firstLine(dirs->gitDir + QStringLiteral("/HEAD")));
    if (!isObjectName(head))
        return std::nullopt;
    return head;
}

} // namespace

void MemberHead::detach(const QString &copy)
{
    const QString commit =
        Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("HEAD^{commit}")}, copy)
            .trimmed();
    // Without --no-deref, update-ref would write the branch HEAD names and leave HEAD attached to
    // it.
    Git::run({QStringLiteral("update-ref"), QStringLiteral("--no-deref"), QStringLiteral("-m"),
              QStringLiteral("Varnel: cópia de membro da equipe"), QStringLiteral("HEAD"), commit},
             copy);
}

std::optional<QString> MemberHead::follow(const QString &copy, const QString &branch)
{
    if (branch.isEmpty())
        return std::nullopt;
    const std::optional<QString> head = detachedHead(copy);
    if (!head)
        return std::nullopt;
    const QString ref = QStringLiteral("refs/heads/") + branch;
    try {
        const QString tip =
            Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                      ref + QStringLiteral("^{commit}")},
                     copy)
                .trimmed();
        if (tip == *head)
            return std::nullopt;
        // Exits non-zero (a GitError) when the tip is not an ancestor.
        Git::run({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), tip, *head}, copy);
        // The trailing tip is the required old value: with the branch read at A and HEAD at C, a
        // branch moved to B meanwhile makes this fail, and the result is none.
        Git::run({QStringLiteral("update-ref"), QStringLiteral("-m"), QStringLiteral("Varnel: commits do membro"), ref,
                  *head, tip},
                 copy);
        return head;
    } catch (const GitError &) {
        return std::nullopt;
    }
}

void MemberHead::carry(const QString &copy, const QString &from, const QString &to)
{
    // An empty optional differs from every string, so an attached or busy HEAD also returns here.
    if (detachedHead(copy) != from || from == to)
        return;
    try {
        Git::run({QStringLiteral("update-ref"), QStringLiteral("--no-deref"), QStringLiteral("-m"),
                  QStringLiteral("Varnel: levar pro projeto"), QStringLiteral("HEAD"), to, from},
                 copy);
    } catch (const GitError &) {
    }
}
