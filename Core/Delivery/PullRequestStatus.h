#pragma once

// What one look at a followed pull request yields, and the two decisions
// taken from it: the badge's summary of its checks, and what to do with the
// task once the pull request is merged or closed. Pure values and functions.

#include "Model/TaskItem.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace PullRequests {

// One CI check of the head commit. `bucket` is gh's word for its result
// ("pass", "fail", "pending", "skipping"); only "fail" and "pending" are
// acted on.
struct Check
{
    QString name;
    QString bucket;
    QString link;
    bool operator==(const Check &) const = default;
};

// A conversation comment or a review with text, from someone trusted to
// steer the work (see PullRequestComments.h).
struct Comment
{
    QString id;
    QString author;
    QString body;
    bool operator==(const Comment &) const = default;
};

struct Status
{
    QString state; // "OPEN", "MERGED", "CLOSED"; empty when gh gave none
    QString head;  // the head commit's id
    QList<Check> checks;
    QList<Comment> comments;
    bool operator==(const Status &) const = default;
};

enum class Closing { archiveAsClosed, archiveAsMerged, stillOpen, reportOnly, waitWhileBusy };

// The state word compared exactly (case matters).
Closing closing(const QString &state, TaskStatus status, bool autoArchive);

struct Summary
{
    QString text;
    bool failing = false;
    bool pending = false;
    bool operator==(const Summary &) const = default;
};

// "CI falhou (n)", "CI rodando", "CI passou" or "PR aberto".
Summary summary(const QList<Check> &checks);

// The form kept in the store's prStatus map for the screens: "state",
// "head", "checks" (maps of name, bucket, link), "summary", "failing" and
// "pending". Comments are not kept there: screens do not show them.
QVariantMap toVariant(const Status &status);

} // namespace PullRequests
