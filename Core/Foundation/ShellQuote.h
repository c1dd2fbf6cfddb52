#pragma once

#include <QString>
#include <QStringList>

// Quotes one word for a POSIX shell line: wrapped in single quotes, each single
// quote written as '\''. Used where a shell line is the job (an agent's launch
// line); everything else passes arguments as a list.
QString shellQuote(const QString &word);

// The words quoted one by one and joined by single spaces.
QString shellJoin(const QStringList &words);
