/*
 * Builds the Portuguese texts of the step boxes, each from its arguments alone. The care lies in
 * turning a double into an integer: wholeSeconds and screenChange bound the value first, because
 * C++ leaves the conversion undefined for a value out of range.
 */
#include "StepBoxTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace StepBoxTexts {

QString badge(qint64 index)
{
    return QStringLiteral("Passo ") + QString::number(index);
}

QString addedText(qint64 added)
{
    return QStringLiteral("+") + QString::number(added);
}

QString deletedText(qint64 deleted)
{
    return QStringLiteral("\u2212") + QString::number(deleted);
}

QString restoreNote(std::optional<qint64> restoredFrom)
{
    return QStringLiteral("Aqui você voltou os arquivos pro passo ") + QString::number(restoredFrom.value_or(0))
        + QStringLiteral(".");
}

QString reviewLabel(const QString &reviewer)
{
    return QStringLiteral("Segunda opinião · ") + reviewer;
}

std::optional<qint64> wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const double rounded = std::round(seconds); // halves away from zero
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 itself fits.
    if (rounded >= limit || rounded < -limit)
        return std::nullopt;
    return qint64(rounded);
}

QString testRunLine(const QString &command, double seconds)
{
    const std::optional<qint64> whole = wholeSeconds(seconds);
    if (!whole)
        return command;
    return command + QStringLiteral(" · ") + QString::number(*whole) + QStringLiteral(" s");
}

QString suggestionMarkup(const QString &command)
{
    // Only the command is escaped; the code element around it has to stay markup.
    return QStringLiteral("Dá pra rodar <code>") + command.toHtmlEscaped() + QStringLiteral("</code> a cada passo.");
}

bool screenUnchanged(double fraction)
{
    return !(fraction >= 0.001); // also for a value that is not a number
}

QString screenChange(double fraction)
{
    if (screenUnchanged(fraction))
        return QStringLiteral("nada mudou na tela");
    // Bounded here, so an infinite fraction gives 100 and the conversion below fits.
    const double percent = std::min(100.0, std::round(fraction * 100));
    // A change of 0.004 rounds to 0 percent but does not count as unchanged, so it is shown as 1.
    const qint64 shown = std::max<qint64>(1, qint64(percent));
    return QString::number(shown) + QStringLiteral("% da tela mudou");
}

} // namespace StepBoxTexts
