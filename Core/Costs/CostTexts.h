#pragma once

// The words and orders the costs sheet shows a report in: amounts in US
// dollars with a decimal comma, token counts in short words, model names
// without their maker and date, the task table's three orders, and the
// chart's value axis.

#include "Costs/CostReport.h"

#include <QList>
#include <QString>

namespace CostTexts {

enum class Sort { cost, tokens, name };

// "US$ 1,42", "US$ 0,500", "< US$ 0,01", "US$ 0,00"; "–" for an amount of
// only unpriced tokens; a "+" after an amount that leaves some out.
QString costText(const CostReport::Sum &sum);

// A table cell's token count: "–" for none, else the short words without
// " tokens" ("850", "12 mil", "1,5 mi").
QString tokenCell(qint64 tokens);

// "Hoje · 12 mil tokens": a tile's title and its shown tokens.
QString tileLine(const QString &title, const CostReport::Sum &sum);

// A model's name as the model table shows it: without "claude-" in front
// and without a hyphen and eight digits at the end.
QString shortModelName(const QString &name);

// The rows in the order of `sort`; rows that compare equal keep their order.
// Names compare as the user's locale orders them, ignoring case.
QList<CostReport::Row> sorted(const QList<CostReport::Row> &rows, Sort sort);

// The tooltip of an amount that leaves unpriced tokens out, else empty.
QString unpricedHint(const CostReport::Sum &sum);

// The value axis of the daily chart: values from 0 to the top of the scale
// (the top at or above the largest day), each with its label ("%.0f").
struct Axis
{
    QList<double> values;
    QStringList labels;
    double top = 1;
};
Axis axis(double largest);

} // namespace CostTexts
