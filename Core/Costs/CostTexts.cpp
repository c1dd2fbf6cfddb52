/*
 * Turns sums and rows into display texts, row orders and a chart scale, leaving the report
 * untouched: `sorted` works on a copy. `costText` and `unpricedHint` test the same `unpriced`
 * count, so an amount shown as a dash or with a plus also has a hint.
 */
#include "Costs/CostTexts.h"

#include "Model/TokenText.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace CostTexts {

QString costText(const CostReport::Sum &sum)
{
    // The exact comparison with 0 works because `Sum::add` adds only amounts above 0.
    if (sum.unpriced > 0 && sum.cost == 0)
        return u"–"_s;
    QString text;
    // The negated test also catches a NaN.
    if (!(sum.cost > 0)) {
        text = u"US$ 0,00"_s;
    } else if (sum.cost < 0.01) {
        text = u"< US$ 0,01"_s;
    } else {
        // QString::number never follows the user's locale: the point
        // becomes the comma of the texts, and no digit grouping is added.
        QString amount = QString::number(sum.cost, 'f', sum.cost < 1 ? 3 : 2);
        amount.replace(u'.', u',');
        text = u"US$ "_s + amount;
    }
    if (sum.unpriced > 0)
        text += u'+';
    return text;
}

QString tokenCell(qint64 tokens)
{
    if (tokens == 0)
        return u"–"_s;
    // Depends on the wording of `tokenText`: the word is cut only where it reads exactly "
    // tokens".
    return tokenText(tokens).remove(u" tokens"_s);
}

QString tileLine(const QString &title, const CostReport::Sum &sum)
{
    return title + u" · "_s + tokenText(sum.kinds.shown());
}

QString shortModelName(const QString &name)
{
    static const QRegularExpression dated(u"-\\d{8}$"_s);
    QString out = name;
    if (out.startsWith(u"claude-"_s))
        out.remove(0, 7);
    const QRegularExpressionMatch m = dated.match(out);
    if (m.hasMatch())
        out.remove(m.capturedStart(), m.capturedLength());
    return out;
}

QList<CostReport::Row> sorted(const QList<CostReport::Row> &rows, Sort sort)
{
    QList<CostReport::Row> out = rows;
    switch (sort) {
    case Sort::cost:
        // The same order as `sortRows` in CostReport.cpp; change both together, or this choice no
        // longer matches the report's own order.
        std::stable_sort(out.begin(), out.end(), [](const CostReport::Row &a, const CostReport::Row &b) {
            if (a.sum.cost != b.sum.cost)
                return a.sum.cost > b.sum.cost;
            return a.sum.kinds.total() > b.sum.kinds.total();
        });
        break;
    case Sort::tokens:
        std::stable_sort(out.begin(), out.end(), [](const CostReport::Row &a, const CostReport::Row &b) {
            return a.sum.kinds.total() > b.sum.kinds.total();
        });
        break;
    case Sort::name: {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(out.begin(), out.end(), [&](const CostReport::Row &a, const CostReport::Row &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        break;
    }
    }
    return out;
}

QString unpricedHint(const CostReport::Sum &sum)
{
    return sum.unpriced > 0 ? u"Parte dos tokens é de um modelo sem preço conhecido"_s : QString();
}

Axis axis(double largest)
{
    Axis a;
    // Zero, negative, NaN and infinite input stop here, before the logarithm below, and `top`
    // stays above 0.
    if (!std::isfinite(largest) || largest <= 0) {
        a.values = {0};
        a.labels = {u"0"_s};
        a.top = 1;
        return a;
    }
    // Steps of 1, 2 or 5 times a power of ten, three or four of them.
    const double rough = largest / 3;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // Takes the first step that reaches a third of the largest value. For 25, `rough` is 8.33 and
    // `power` is 1, so 1, 2 and 5 fall short, the step is 10 and the lines are 0, 10, 20 and 30.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= rough)
            break;
    }
    const int count = int(std::ceil(largest / step));
    for (int i = 0; i <= count; ++i) {
        const double v = i * step;
        a.values.append(v);
        // Whole numbers: a line whose label would repeat the one below it
        // (a scale of cents) keeps its line and leaves the label out.
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 0);
        const QString label = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
        a.labels.append(label.isEmpty() || a.labels.contains(label) ? QString() : label);
    }
    a.top = count * step;
    return a;
}

} // namespace CostTexts
