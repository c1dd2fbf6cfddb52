#pragma once

// The small rules and words of the Maestro screen, apart from any view: the
// team-size text of the top bar, the dock's labels, the constellation's
// height, the island gap, the subagent card's status words and the mission
// header's summary and progress texts. Pure; main thread or any.

#include "Model/TaskStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace MaestroTexts {

// "nenhum subagente ainda", "1 subagente", "3 subagentes".
QString teamSize(qsizetype count);

// The dock's ready label: "pronta" for exactly one, else "prontas".
QString readyLabel(qsizetype count);
// One count of the dock: "2 trabalhando".
QString stat(qsizetype count, const QString &label);

// The constellation's frame height for a team of this size.
int constellationHeight(qsizetype count);

// The gap opened under the top bar for an island hanging `overhang` points
// below it: none up to 4 points, else the overhang and 10 more, to the
// nearest whole point (halves away from zero).
double islandGap(double overhang);
// Whether a newly measured gap replaces the current one (more than a point
// apart).
bool gapChanges(double current, double wanted);

// The subagent card's tooltip and accessible name, with the status in the
// person's words (statusLabel).
QString cardTooltip(const QString &title, const QString &agentName, TaskStatus status);
QString cardAccessibleName(const QString &title, TaskStatus status);

// The mission header's summary: the parts of its first meta line (the age
// when there is one, "d de t pronta(s)" when total >= 1, "w trabalhando"
// when working >= 1), and its amber part (" · w precisa(m) de você", empty
// when nobody waits).
QStringList summaryParts(const std::optional<QString> &age, int done, int total, int working);
QString waitingText(int waiting);
// The bar's fraction done / total (0 without a team), and its accessible
// value: the whole percentage, halves away from zero, and " por cento".
double fraction(int done, int total);
QString percentText(double fraction);

// The plan heading's update time: "atualizado " and the time of day in the
// short style of Brazilian Portuguese (hours and minutes).
QString updatedText(const QDateTime &date);
// An earlier plan version's date: day, abbreviated month and short time.
QString versionDate(const QDateTime &date);
// "Versões anteriores (2)".
QString olderToggle(qsizetype older);

} // namespace MaestroTexts
