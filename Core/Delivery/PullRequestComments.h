#pragma once

// Reading `gh pr view --json state,headRefOid,comments,reviews` output into
// a pull request's status. Comments and reviews reach the task's agent, so
// only those written by people who can already change the repository are
// kept: its owner, organisation members and collaborators (gh's
// "authorAssociation"). Anyone else's words, bots' included, are dropped,
// and so is anything whose author's standing is not given. Pure functions.

#include "Delivery/PullRequestStatus.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace PullRequests {

// True for the associations trusted to steer an agent.
bool trustedAssociation(const QString &association);

// The comments to forward from gh's "comments" and "reviews" lists:
// conversation comments first, then reviews with a text that is not blank,
// each in gh's order, from trusted authors only. A comment without an id is
// given one made from its author and text, so it is recognised again on the
// next look instead of counting as new every time.
QList<Comment> trustedComments(const QJsonObject &view);

// The status from `gh pr view` output (checks left empty); none when the
// output is not a JSON object.
std::optional<Status> parseView(const QByteArray &output);

// The seen-key of a comment ("c:<id>") and of a check failing at a head
// commit ("ci:<head>:<name>").
QString commentKey(const Comment &comment);
QString checkKey(const QString &head, const Check &check);

} // namespace PullRequests
