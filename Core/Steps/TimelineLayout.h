#pragma once

// The arithmetic under a task's step timeline: where each step's bar starts
// on the time track and how wide it is, which bars get a label on the ruler,
// and the two short texts the timeline shows (a compact clock text and the
// step-count summary). Pure functions; nothing here draws or keeps state.

#include <QDateTime>
#include <QList>
#include <QString>

namespace TimelineLayout {

// One step's bar, in points of the track's content and seconds.
struct Bar
{
    double x = 0;        // left edge, from the first bar's left edge
    double width = 84;   // from 84 to 280, wider only when fitted to its title
    double elapsed = 0;  // since the first step (negative before it)
    double duration = 0; // 60 for the first step, else since the previous, never below 0

    friend bool operator==(const Bar &, const Bar &) = default;
};

// One label of the ruler: the bar's x and its elapsed time as a clock text.
struct Tick
{
    double x = 0;
    QString label;

    friend bool operator==(const Tick &a, const Tick &b) { return a.x == b.x && a.label == b.label; }
};

// "0s" to "59s", "1m" to "59m", then "1h00", "2h02", ... (no unit above
// hours). Negative and not-a-number read 0s; rounded before the unit is
// picked, halves away from zero.
QString clock(double seconds);

// "1 passo", "0 passos"; from two steps on, " · " and the clock of the span.
QString summary(qint64 count, double spanSeconds);

// One bar per date, in the given order (not sorted).
QList<Bar> bars(const QList<QDateTime> &dates);

// A tick for the first bar and for each later bar at least `minSpacing`
// past the last tick kept.
QList<Tick> rulerTicks(const QList<Bar> &bars, double minSpacing);

// The last bar's right edge; 0 for none.
double contentWidth(const QList<Bar> &bars);

// The bars widened for their titles where the track has room to spare:
// `wanted` is the width each bar needs to show its title whole (a missing
// entry needs nothing more). While the bars together are narrower than
// `trackWidth`, that spare room goes to the bars too narrow for their
// titles, in proportion to what each lacks and never more, and every bar
// after a widened one moves right with it. Without spare room the bars keep
// the widths of their times.
QList<Bar> fitTitles(const QList<Bar> &bars, const QList<double> &wanted, double trackWidth);

} // namespace TimelineLayout
