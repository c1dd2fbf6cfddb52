/*
 * Turns the state and checks read for a pull request into decisions without touching git, the
 * network or any store. One path picks what happens to the task after a merge or a close. The
 * other reduces the list of checks to one badge, which the map for the screens then carries beside
 * the raw checks.
 */
#include "Delivery/PullRequestStatus.h"

#include <QVariantList>

namespace PullRequests {

Closing closing(const QString &state, TaskStatus status, bool autoArchive)
{
    const bool merged = state == QLatin1String("MERGED");
    const bool closed = state == QLatin1String("CLOSED");
    // Any other word counts as open, an empty one or a lower-case "merged" included, so an unread
    // state never archives a task.
    if (!merged && !closed)
        return Closing::stillOpen;
    // Tested before the task's status: with archiving off, a running task gets reportOnly, not
    // waitWhileBusy.
    if (!autoArchive)
        return Closing::reportOnly;
    if (status == TaskStatus::running || status == TaskStatus::waiting)
        return Closing::waitWhileBusy;
    return merged ? Closing::archiveAsMerged : Closing::archiveAsClosed;
}

Summary summary(const QList<Check> &checks)
{
    int failing = 0;
    int pending = 0;
    for (const Check &check : checks) {
        if (check.bucket == QLatin1String("fail"))
            ++failing;
        else if (check.bucket == QLatin1String("pending"))
            ++pending;
    }
    // A failure outranks what is still pending: two "fail" and one "pending" give "CI falhou (2)"
    // with pending false.
    if (failing > 0)
        return {QStringLiteral("CI falhou (%1)").arg(QString::number(failing)), true, false};
    if (pending > 0)
        return {QStringLiteral("CI rodando"), false, true};
    // Buckets that are neither count as passed, so a list of only "skipping" checks reads "CI
    // passou".
    if (!checks.isEmpty())
        return {QStringLiteral("CI passou"), false, false};
    return {QStringLiteral("PR aberto"), false, false};
}

QVariantMap toVariant(const Status &status)
{
    QVariantList checks;
    for (const Check &check : status.checks) {
        checks.append(QVariantMap{{QStringLiteral("name"), check.name},
                                  {QStringLiteral("bucket"), check.bucket},
                                  {QStringLiteral("link"), check.link}});
    }
    const Summary s = summary(status.checks);
    return QVariantMap{{QStringLiteral("state"), status.state},
                       {QStringLiteral("head"), status.head},
                       {QStringLiteral("checks"), checks},
                       {QStringLiteral("summary"), s.text},
                       {QStringLiteral("failing"), s.failing},
                       {QStringLiteral("pending"), s.pending}};
}

} // namespace PullRequests
