#pragma once

// Reading a pull request's CI checks from what gh prints. gh 2.23 has no
// JSON form of `gh pr checks`: piped, it prints one check a line, fields
// separated by tabs (name, result, elapsed time, link and, in later
// versions, a description). The same checks can also be read from the
// "statusCheckRollup" field of `gh pr view --json`, which is used when the
// table gives nothing. Pure functions.

#include "Delivery/PullRequestStatus.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace PullRequests {

// The checks of `gh pr checks` output, in its order. Lines that are not a
// check (empty, a header, fewer than two fields, no name) are skipped. A
// cancelled check counts as failed, as gh itself reports it.
QList<Check> parseCheckTable(const QByteArray &output);

// The checks of `gh pr view --json statusCheckRollup` output (check runs and
// commit statuses, sorted into gh's result words); none when the output is
// not such an object.
std::optional<QList<Check>> parseCheckRollup(const QByteArray &output);

} // namespace PullRequests
