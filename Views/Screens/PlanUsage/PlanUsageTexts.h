#pragma once

// The small rules behind the plan-usage views (the usage bar, the window
// block, the two-row bars, the sidebar strips and the rail rings): colours
// as tones, geometry, and the words. QML only maps a tone to its theme
// colour and lays things out.

#include "Model/AgentKind.h"
#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace PlanUsageTexts {

// Theme colours the views choose between.
enum class Tone {
    quiet,  // Theme.text3
    warn,   // Theme.amber
    danger, // Theme.delText
    dim,    // Theme.text4
    good,   // Theme.green
};

// The bar's fill: text3 below 60, amber below 85, delText from 85.
Tone barTone(double used);
// The fill's width on a W × H track: never narrower than tall, never wider
// than the track.
double fillWidth(double width, double height, double used);
// The elapsed-time marker's left edge: centred on the elapsed share, kept
// inside the track (flush with either end at 0 and 1).
double markerX(double width, double marker);

// The window block's percentage is red from 85 (the unrounded value).
bool blockDanger(double used);

// The strip: "–" in text4 without a reading, else the whole percentage in
// delText from 85, text3 below.
QString stripPercent(const std::optional<double> &worst);
Tone stripTone(const std::optional<double> &worst);

// The ring: the share of the circle drawn (no lower clamp) and its colour.
double ringFraction(double worst);
Tone ringTone(double worst);

// What a screen reader says for a strip or a ring.
QString spokenLabel(const QString &name, const std::optional<UsageInfo> &info, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());
// The card's words for an account that has no reading yet.
QString noReadingHint(AgentKind kind);

// The tooltip of a bar row: the pace, " · ", the forecast.
QString barTip(const UsagePace &pace, const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The reset column of a bar row: "renova qui. 09:30".
QString resetColumn(const QDateTime &reset, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

// A moment as a relative time in Brazilian Portuguese with whole unit names:
// "agora", "há 5 minutos", "ontem", "há 3 semanas", "em 2 horas".
QString relativeTime(const QDateTime &when, const QDateTime &now);
// "Uso do limite do plano, lido da própria CLI · atualizado há 2 minutos".
QString barsTooltip(const QDateTime &updated, const QDateTime &now);
// "Atualizado há 2 minutos".
QString updatedLine(const QDateTime &updated, const QDateTime &now);

} // namespace PlanUsageTexts
