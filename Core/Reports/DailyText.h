#pragma once

// The words of the day's summary: the date of its header, the four tiles'
// values and labels, an agent's columns, and the whole report as plain text
// for the clipboard.

#include "Reports/DailyReport.h"

#include <QString>
#include <QTimeZone>

namespace DailyText {

// "sexta-feira, 18 de dezembro": pt_BR names, lower case, no year.
QString dayText(const QDateTime &day, const QTimeZone &zone = QTimeZone::systemTimeZone());

// "N passo"/"N passos" style: the number, the word, "s" unless exactly 1.
QString counted(qint64 n, const QString &word);

// The tokens tile: "–" for 0, else the token text without " tokens".
QString tokensTile(qint64 tokens);
// An agent's tokens column: the token text from 1 up, else "–".
QString tokensColumn(qint64 tokens);

// Whether a task line reads as taken to the project: delivered that day and
// not at work again since.
bool readsDelivered(const DailyReport::Entry &entry);
// The status of a task line: "No projeto" for one taken to the project,
// else its task's status ("Pronto pra revisar"...).
QString statusText(const DailyReport::Entry &entry);

// The subtitle of a task line: project and agent, the empty ones left out.
QString subtitle(const DailyReport::Entry &entry);

// The report as lines joined by "\\n", no line break at the end.
QString plainText(const DailyReport &report, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace DailyText
