/*
 * Turns step dates into bars placed left to right, and bars into ruler labels and title-fitted
 * widths. bars() comes first; its list feeds rulerTicks(), contentWidth() and fitTitles(). Since
 * fitTitles() moves bars, ticks meant for a fitted track have to be taken from its result.
 */
#include "Steps/TimelineLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TimelineLayout {

namespace {

constexpr double pointsPerMinute = 36;
constexpr double narrowest = 84;
constexpr double widest = 280;
constexpr double gap = 4;
constexpr double firstDuration = 60;

// Qt gives 0 when either date is invalid, so a later step's duration is then 0.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

QString clock(double seconds)
{
    // Written as a negation so that not-a-number also becomes 0.
    if (!(seconds > 0))
        seconds = 0;
    // Far past any span of step dates; keeps the conversion defined.
    const double rounded = std::min(std::round(seconds), double(std::numeric_limits<qint32>::max()) * 3600.0);
    // 59.6 has become 60 by now and reads 1m; 7325 gives 2 hours and 125 / 60 = 2 minutes, so
    // 2h02.
    const qint64 t = qint64(rounded);
    if (t < 60)
        return QString::number(t) + QLatin1Char('s');
    if (t < 3600)
        return QString::number(t / 60) + QLatin1Char('m');
    const qint64 minutes = (t % 3600) / 60;
    return QString::number(t / 3600) + QLatin1Char('h') + QString::number(minutes).rightJustified(2, QLatin1Char('0'));
}

QString summary(qint64 count, double spanSeconds)
{
    QString text = QString::number(count) + QStringLiteral(" passo");
    if (count != 1)
        text += QLatin1Char('s');
    if (count >= 2)
        text += QStringLiteral(" \u00B7 ") + clock(spanSeconds);
    return text;
}

QList<Bar> bars(const QList<QDateTime> &dates)
{
    QList<Bar> out;
    out.reserve(dates.size());
    double position = 0;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        double duration = firstDuration;
        if (i > 0) {
            duration = secondsBetween(dates[i - 1], dates[i]);
            if (!(duration > 0))
                duration = 0;
        }
        Bar bar;
        bar.x = position;
        // 120 s asks for 72 points and gets 84, 300 s gets 180, 600 s asks for 360 and gets 280.
        bar.width = std::clamp(duration / 60.0 * pointsPerMinute, narrowest, widest);
        bar.elapsed = secondsBetween(dates.first(), dates[i]);
        bar.duration = duration;
        out.append(bar);
        position += bar.width + gap;
    }
    return out;
}

QList<Tick> rulerTicks(const QList<Bar> &bars, double minSpacing)
{
    QList<Tick> ticks;
    for (const Bar &bar : bars) {
        // Bars at 0, 88 and 176 with a spacing of 100 give ticks at 0 and 176.
        if (ticks.isEmpty() || bar.x - ticks.last().x >= minSpacing)
            ticks.append(Tick{bar.x, clock(bar.elapsed)});
    }
    return ticks;
}

double contentWidth(const QList<Bar> &bars)
{
    return bars.isEmpty() ? 0 : bars.last().x + bars.last().width;
}

QList<Bar> fitTitles(const QList<Bar> &bars, const QList<double> &wanted, double trackWidth)
{
    const auto lackOf = [&](qsizetype i) {
        const double need = wanted.value(i, 0);
        return need > bars[i].width ? need - bars[i].width : 0.0;
    };
    double lacking = 0;
    for (qsizetype i = 0; i < bars.size(); ++i)
        lacking += lackOf(i);
    const double spare = trackWidth - contentWidth(bars);
    if (!(spare > 0) || !(lacking > 0))
        return bars;
    // Two bars of 84 fill 172 points; a track of 192 leaves 20 to spare. If only the first title
    // lacks room, by 40, the share is 0.5: the first bar grows by 20 to 104 and the second moves
    // from 88 to 108.
    const double share = std::min(1.0, spare / lacking);
    QList<Bar> out = bars;
    double shift = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const double extra = lackOf(i) * share;
        out[i].x += shift;
        out[i].width += extra;
        shift += extra;
    }
    return out;
}

} // namespace TimelineLayout
