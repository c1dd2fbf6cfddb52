/*
 * Turns usage percentages, paces and timestamps into tones, pixel geometry and Portuguese phrases.
 * The functions keep no state, and those that depend on the time take it as an argument.
 * Percentages are on a scale of 100 and may exceed it, while marker and ring values are shares of
 * 1. The limits 60 and 85 are inclusive, compared unrounded and written out in several functions,
 * so moving one means changing each of them.
 */
#include "PlanUsage/PlanUsageTexts.h"

#include <algorithm>
#include <cmath>

namespace PlanUsageTexts {

Tone barTone(double used)
{
    if (used >= 85)
        return Tone::danger;
    if (used >= 60)
        return Tone::warn;
    return Tone::quiet;
}

double fillWidth(double width, double height, double used)
{
    // On a 200 × 6 track, 50 fills 100, 1 would fill 2 and is raised to 6, and 130 is capped at
    // 200. NaN (no reading) counts as 0 and so also draws the minimum.
    const double share = std::isnan(used) ? 0 : std::min(used, 100.0);
    return std::max(height, share * width / 100.0);
}

double markerX(double width, double marker)
{
    // The marker is 1.5 wide, so 0.75 centres it. At width 100, a marker of 0.5 starts at 49.25, 0
    // is raised from -0.75 to 0, and 1 is lowered from 99.25 to 98.5.
    return std::min(std::max(width * marker - 0.75, 0.0), width - 1.5);
}

bool blockDanger(double used)
{
    return used >= 85;
}

QString stripPercent(const std::optional<double> &worst)
{
    return worst ? UsageNumbers::percentText(*worst) : QStringLiteral("–");
}

Tone stripTone(const std::optional<double> &worst)
{
    if (!worst)
        return Tone::dim;
    // There is no amber step here: 70 stays quiet on the strip while ringTone gives warn for it.
    return *worst >= 85 ? Tone::danger : Tone::quiet;
}

double ringFraction(double worst)
{
    return std::min(worst, 100.0) / 100.0;
}

Tone ringTone(double worst)
{
    if (worst >= 85)
        return Tone::danger;
    if (worst >= 60)
        return Tone::warn;
    return Tone::good;
}

QString spokenLabel(const QString &name, const std::optional<UsageInfo> &info, const QDateTime &now,
                    const QTimeZone &zone)
{
    // A reading can exist and still have no text; both cases end in the same "not read yet" words.
    const std::optional<QString> text = info ? info->text(now, zone) : std::nullopt;
    return name + QStringLiteral(": ") + (text ? *text : QStringLiteral("uso ainda não lido"));
}

QString noReadingHint(AgentKind kind)
{
    return kind == AgentKind::claude ? QStringLiteral("O uso aparece quando o Claude rodar numa tarefa do Varnel.")
                                     : QStringLiteral("O uso aparece depois da primeira conversa com o Codex.");
}

QString barTip(const UsagePace &pace, const QDateTime &now, const QTimeZone &zone)
{
    return pace.paceText() + QStringLiteral(" · ") + pace.forecast(now, zone);
}

QString resetColumn(const QDateTime &reset, const QDateTime &now, const QTimeZone &zone)
{
    return QStringLiteral("renova ") + UsageInfo::resetText(reset, now, zone);
}

namespace {

QString count(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

} // namespace

QString relativeTime(const QDateTime &when, const QDateTime &now)
{
    if (!when.isValid() || !now.isValid())
        return QStringLiteral("agora");
    // secsTo drops fractions of a second, so a moment less than a second away on either side
    // becomes "agora".
    const qint64 delta = when.secsTo(now); // positive: in the past
    const bool past = delta >= 0;
    const qint64 s = past ? delta : -delta;
    if (s < 1)
        return QStringLiteral("agora");

    QString amount;
    // Each division below rounds down: 119 seconds is "há 1 minuto".
    if (s < 60) {
        amount = count(s, "segundo", "segundos");
    } else if (s < 3600) {
        amount = count(s / 60, "minuto", "minutos");
    } else if (s < 86400) {
        amount = count(s / 3600, "hora", "horas");
    } else if (s < 7 * 86400) {
        // Days are spans of 24 hours, not calendar dates: 47 hours ago is still "ontem".
        const qint64 days = s / 86400;
        if (days == 1)
            return past ? QStringLiteral("ontem") : QStringLiteral("amanhã");
        amount = count(days, "dia", "dias");
    } else if (s < 30 * 86400) {
        const qint64 weeks = s / (7 * 86400);
        if (weeks == 1)
            return past ? QStringLiteral("semana passada") : QStringLiteral("próxima semana");
        amount = count(weeks, "semana", "semanas");
    } else if (s < 365 * 86400) {
        // Months count as 30 days and years as 365, so 364 days ago reads "há 12 meses".
        const qint64 months = s / (30 * 86400);
        if (months == 1)
            return past ? QStringLiteral("mês passado") : QStringLiteral("próximo mês");
        amount = count(months, "mês", "meses");
    } else {
        const qint64 years = s / (365 * 86400);
        if (years == 1)
            return past ? QStringLiteral("ano passado") : QStringLiteral("próximo ano");
        amount = count(years, "ano", "anos");
    }
    return (past ? QStringLiteral("há ") : QStringLiteral("em ")) + amount;
}

QString barsTooltip(const QDateTime &updated, const QDateTime &now)
{
    return QStringLiteral("Uso do limite do plano, lido da própria CLI · atualizado ") + relativeTime(updated, now);
}

QString updatedLine(const QDateTime &updated, const QDateTime &now)
{
    return QStringLiteral("Atualizado ") + relativeTime(updated, now);
}

} // namespace PlanUsageTexts
