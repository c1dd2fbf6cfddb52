#pragma once

// The messages typed into a task's agent terminal about its pull request,
// and the cleaning of the outside text they carry (review comments, CI
// logs, links): that text is written by other people and programs, so it
// reaches the terminal as one line of plain characters, with no control
// character (a carriage return would send the line early, an escape would
// drive the terminal). Pure functions.

#include "Delivery/PullRequestStatus.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace PullRequests {

// The text as one line: escape sequences dropped, line breaks and tabs
// turned into blanks, every other control character (C0, DEL, C1) removed.
QString oneLine(const QString &text);

// The first `count` characters of a text, never cutting a character that
// is written with more than one code unit (an emoji, an accented letter
// made of two).
QString firstCharacters(const QString &text, qsizetype count);

// "[CI] O check "<name>" falhou no PR. ..." with the log's first 2500
// characters, or the check's link when there is no log.
QString ciMessage(const Check &check, const std::optional<QString> &log);

// "[PR] Comentário de @<login>: <text> — ajuste o que fizer sentido." with
// the body's first 1500 characters ("alguém" without a login).
QString commentMessage(const Comment &comment);

// The flash raised once a message reached the agent.
QString flashFor(const QString &message);

// The run id in a check's link ("/runs/<digits>"); none without one.
std::optional<QString> runId(const QString &link);

// The tail of `gh run view --log-failed` output as one line: its last 60
// non-empty lines, each without the job and step columns and the leading
// time stamp, joined with " ⏎ ".
QString reduceFailedLog(const QByteArray &output);

} // namespace PullRequests
