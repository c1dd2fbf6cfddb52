#pragma once

// The words of the comparison screen, kept apart from the screen so they
// are tested as they read.

#include <QString>

#include <optional>

namespace CompareTexts {

// "1 passo", "0 passos", "7 passos".
QString steps(qsizetype count);
// "1 arquivo", "12 arquivos"; "Nenhuma diferença" for none.
QString files(qsizetype count);
// Who changed a file: "só a segunda mudou", "as duas mudaram" or "só a
// primeira mudou".
QString whoChanged(bool inLeft, bool inRight);
// The file's own name, without its folders.
QString fileName(const QString &path);
// "+3" and "−2" (the minus sign, never a hyphen).
QString plus(qint64 count);
QString minus(qint64 count);
// The header's second line: "desde " and the common point, or one space
// while nothing is loaded (so the line keeps its height).
QString baseLine(const std::optional<QString> &baseLabel);
// "Primeira" or "Segunda".
QString ordinal(bool first);
// The caption of a side's column: "Primeira · " or "Segunda · " and the
// picked path (nothing after the dot when none is picked).
QString sideCaption(bool first, const QString &path);
// The caption of the column between the two.
QString betweenCaption();
// What a column without the file says.
QString sideEmpty(bool first);
QString betweenEmpty();
// The keep button's tooltip, and why it is off for a task with no step of
// its own.
QString keepHelp(bool hasOwnSteps);
// The failure, on its own or over the last comparison that worked.
QString failureTitle(bool keptOlder);
QString failureMessage(const QString &error, bool keptOlder);

} // namespace CompareTexts
