#pragma once

// Starting a task from an open GitHub issue: listing a repository's open
// issues through the GitHub command line `gh`, and turning the chosen one
// into the first request of a task.
//
// Issue titles, bodies and label names are written by anyone who may file
// an issue, so they are kept as plain text with every control character
// taken out (terminal escapes, carriage returns, direction overrides) before
// a screen shows them or an agent reads them.

#include "Foundation/ProcessRunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace GitHub {

// An open issue as gh reports it.
struct Issue
{
    qint64 number = 0;
    QString title;
    QString body; // empty when the issue has none
    QString url;  // empty when gh gives none
    QStringList labels;

    bool operator==(const Issue &) const = default;
};

// The most issues one listing returns, and how long gh may take.
inline constexpr int issueLimit = 50;
inline constexpr double listTimeoutSeconds = 60;

// The texts a failed listing ends with.
QString missingGhMessage();
QString listFailedMessage();

// Outside text made safe to show and to hand to an agent: control and
// direction-override characters removed. With `lines`, line feeds and tabs
// stay (a carriage return becomes a line feed); without, every line break and
// tab becomes one space.
QString plainText(const QString &text, bool lines);

// The issues in gh's JSON output, in its order. Tolerant: output that is not
// a JSON array gives no issues; an entry without a whole number and a text
// title is left out; a missing body, url or label list is empty.
QList<Issue> parse(const QByteArray &json);

// The request for a task that resolves the issue: "Resolva a issue #<n> do
// GitHub: <title>", then, when the trimmed body is not empty, a blank line
// and its first 4000 characters.
QString prompt(const Issue &issue);

// Where gh is: the first executable "gh" on the search path, then in the
// usual install folders.
std::optional<QString> findGh();
// Replaces the install folders searched after the search path (tests use an
// empty list); none restores the usual folders.
void setGhFolders(const std::optional<QStringList> &folders);

// The open issues of the repository checked out in `repo` (at most 50, in
// gh's order). gh runs in that folder without a terminal and never prompts,
// with a time-out. Throws GitError with a sentence for the user when gh is
// missing or fails, ProcessLaunchError when it cannot be started. Blocks:
// call it on a worker, never on the GUI thread.
QList<Issue> issues(const QString &repo);

// issues() on the process runner's pool, for the main thread. Never throws:
// a failure comes back as `error`.
struct Listing
{
    QList<Issue> issues;
    std::optional<QString> error;
};
QCoro::Task<Listing> listIssues(QString repo);

} // namespace GitHub
