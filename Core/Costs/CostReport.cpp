/*
 * Sums usage entries by period, task, project and model, and writes rows as CSV. `build` makes one
 * pass and hands each entry to `Sum::add` for every bucket it belongs to, so pricing happens in
 * one place; the buckets then become rows, sorted by cost. `csv` takes rows in the order given and
 * formats cells through `csvText` and `costCell`.
 */
#include "Costs/CostReport.h"

#include "Costs/Pricing.h"
#include "Foundation/IdText.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

void CostReport::Sum::add(const UsageEntry &e)
{
    kinds += e.kinds;
    if (const auto p = Pricing::price(e.model)) {
        // Prices are per million tokens: 500000 input tokens at an input price of 3 add 1.5
        // dollars.
        const double c = (double(e.kinds.input) * p->input + double(e.kinds.output) * p->output
                          + double(e.kinds.cacheWrite) * p->cacheWrite + double(e.kinds.cacheRead) * p->cacheRead)
            / 1000000.0;
        // Counts are never below 0; a cost that is not a finite amount
        // above 0 adds nothing.
        if (std::isfinite(c) && c > 0)
            cost += c;
    } else {
        unpriced = TokenCount::plus(unpriced, e.kinds.total());
    }
}

namespace {

void sortRows(QList<CostReport::Row> &rows)
{
    // Rows that tie on cost and tokens keep their order of arrival: input order for tasks, key
    // order for projects and models.
    std::stable_sort(rows.begin(), rows.end(), [](const CostReport::Row &a, const CostReport::Row &b) {
        if (a.sum.cost != b.sum.cost)
            return a.sum.cost > b.sum.cost;
        return a.sum.kinds.total() > b.sum.kinds.total();
    });
}

QString csvText(const QString &raw)
{
    QString text = raw;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            text.prepend(u'\'');
    }
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        // Quotes are doubled before the outer pair goes on, or that pair would be doubled too. The
        // apostrophe is already in place and ends up inside: -5,"x" is written as "'-5,""x""".
        text.replace(u"\""_s, u"\"\""_s);
        return u'"' + text + u'"';
    }
    return text;
}

} // namespace

QString CostReport::costCell(double cost)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, cost, std::chars_format::fixed, 4);
    if (error != std::errc())
        return u"0.0000"_s;
    return QString::fromLatin1(buffer, end - buffer);
}

CostReport CostReport::build(const QList<Source> &sources, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    // Both windows include today, hence 6 and 29: on 10 June the week starts on 4 June and the
    // month on 12 May.
    const QDate weekStart = today.addDays(-6);
    const QDate monthStart = today.addDays(-29);

    CostReport report;
    QHash<QUuid, Sum> byTask;
    QMap<QString, Sum> byProject;
    QMap<QString, Sum> byModel;
    QHash<qint64, Sum> byDay;

    for (const Source &source : sources) {
        for (const UsageEntry &e : source.entries) {
            // The entry's day is the start of a local day; its date is the
            // day, however long the day was.
            const QDate day = e.day.timeSpec() == Qt::LocalTime ? e.day.date() : e.day.toLocalTime().date();
            report.all.add(e);
            byTask[source.id].add(e);
            byProject[source.project].add(e);
            byModel[e.model].add(e);
            if (day >= monthStart) {
                byDay[day.toJulianDay()].add(e);
                report.month.add(e);
            }
            if (day >= weekStart)
                report.week.add(e);
            if (day >= today)
                report.today.add(e);
        }
    }

    for (int i = -29; i <= 0; ++i) {
        const QDate d = today.addDays(i);
        // A day without usage gets an empty sum, so the list has 30 days whatever the entries
        // hold.
        report.days.append(Day{d.startOfDay(), byDay.value(d.toJulianDay())});
    }
    QSet<QUuid> listed;
    for (const Source &source : sources) {
        const auto it = byTask.constFind(source.id);
        // An empty source is passed over before it can claim its id, so a repeated task takes its
        // title and project from its first source with entries.
        if (it == byTask.cend() || source.entries.isEmpty())
            continue;
        // One row per task, even when a task appears twice in the input.
        if (listed.contains(source.id))
            continue;
        listed.insert(source.id);
        // `*it` already holds the usage of all sources with this id; a second row would count it
        // twice.
        report.tasks.append(Row{IdText::of(source.id), source.title, source.project, source.agent, *it});
    }
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it)
        report.projects.append(Row{it.key(), it.key(), QString(), std::nullopt, it.value()});
    for (auto it = byModel.cbegin(); it != byModel.cend(); ++it)
        report.models.append(Row{it.key(), it.key(), QString(), std::nullopt, it.value()});
    sortRows(report.tasks);
    sortRows(report.projects);
    sortRows(report.models);
    return report;
}

QString CostReport::csv(const QList<Row> &rows)
{
    // The column order must match the concatenation below. Project and model rows from `build`
    // have no detail or agent, so those two cells stay empty.
    QString out = u"tarefa,projeto,agente,entrada,saida,cache_gravado,cache_lido,custo_estimado_usd\n"_s;
    for (const Row &row : rows) {
        const TokenKinds &k = row.sum.kinds;
        out += csvText(row.name) + u',' + csvText(row.detail) + u',' + csvText(row.agent ? label(*row.agent) : QString())
            + u',' + QString::number(k.input) + u',' + QString::number(k.output) + u',' + QString::number(k.cacheWrite)
            + u',' + QString::number(k.cacheRead) + u',' + costCell(row.sum.cost) + u'\n';
    }
    return out;
}
