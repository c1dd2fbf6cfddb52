/*
 * Turns words into text that a POSIX shell splits back into the same words, even when one is empty
 * or holds spaces.
 */
#include "Foundation/ShellQuote.h"

QString shellQuote(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString shellJoin(const QStringList &words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString &word : words)
        quoted << shellQuote(word);
    return quoted.join(QLatin1Char(' '));
}
