#pragma once

// The words and numbers of the step summary and its boxes. Pure functions
// over plain values; numbers are plain decimal integers (no digit grouping,
// whatever the user's locale).

#include <QString>

#include <optional>

namespace StepBoxTexts {

// "Passo 7".
QString badge(qint64 index);
// "+12" and "−3" (U+2212).
QString addedText(qint64 added);
QString deletedText(qint64 deleted);
// "Aqui você voltou os arquivos pro passo 3."
QString restoreNote(std::optional<qint64> restoredFrom);
// "Segunda opinião · Codex".
QString reviewLabel(const QString &reviewer);

// Seconds rounded to a whole number, halves away from zero; none for a
// value that is not finite or does not fit a 64-bit integer.
std::optional<qint64> wholeSeconds(double seconds);
// "npm test · 3 s"; the command alone when the duration cannot be shown.
QString testRunLine(const QString &command, double seconds);
// "Dá pra rodar <code>npm test</code> a cada passo." as rich text, the
// command escaped so it is only ever shown as text.
QString suggestionMarkup(const QString &command);

// "nada mudou na tela" below 0.001; else the whole percentage (halves away
// from zero, at least 1) followed by "% da tela mudou".
QString screenChange(double fraction);
// Whether that text is the calm one.
bool screenUnchanged(double fraction);

} // namespace StepBoxTexts
