/*
 * Fetches one cost report asynchronously and spreads it over the tiles, tables, chart and axis.
 * load() gives the source's future to a watcher, whose finished signal leads to setReport(), the
 * one place where the report is stored. The task table and the CSV are both sorted from that
 * stored report, so changing the order needs no new fetch.
 */
#include "CostsSheetModel.h"

#include "Costs/StoreCosts.h"
#include "Store/Navigation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

CostsSheetModel::Source &defaultSource()
{
    // Created on first use and returned by reference, which lets setDefaultSource() replace it in
    // place.
    static CostsSheetModel::Source source = [](AppStore *store) { return StoreCosts::reportFuture(store); };
    return source;
}

const QList<std::pair<CostTexts::Sort, QString>> kSorts = {
    {CostTexts::Sort::cost, u"Custo"_s}, {CostTexts::Sort::tokens, u"Tokens"_s}, {CostTexts::Sort::name, u"Nome"_s}};

} // namespace

CostsSheetModel::CostsSheetModel(QObject *parent)
    : CostsSheetModel(StoreParts::shared().store(), defaultSource(), parent)
{
}

CostsSheetModel::CostsSheetModel(AppStore *store, Source source, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_source(std::move(source))
{
    // Connected before load() sets a future, so that even one that is already finished is noticed.
    connect(&m_watcher, &QFutureWatcher<CostReport>::finished, this, [this] {
        // A cancelled future can finish without a result, and asking for one then would be
        // invalid.
        if (m_watcher.future().isValid() && m_watcher.future().resultCount() > 0)
            setReport(m_watcher.result());
    });
}

void CostsSheetModel::setDefaultSource(Source source)
{
    // An empty function restores the store's own source. Models already made keep the copy they
    // were built with.
    defaultSource() = source ? std::move(source) : [](AppStore *store) { return StoreCosts::reportFuture(store); };
}

QString CostsSheetModel::todayCost() const { return m_report ? CostTexts::costText(m_report->today) : QString(); }
QString CostsSheetModel::todayLine() const { return m_report ? CostTexts::tileLine(u"Hoje"_s, m_report->today) : QString(); }
QString CostsSheetModel::weekCost() const { return m_report ? CostTexts::costText(m_report->week) : QString(); }
QString CostsSheetModel::weekLine() const { return m_report ? CostTexts::tileLine(u"7 dias"_s, m_report->week) : QString(); }
QString CostsSheetModel::monthCost() const { return m_report ? CostTexts::costText(m_report->month) : QString(); }
QString CostsSheetModel::monthLine() const
{
    return m_report ? CostTexts::tileLine(u"30 dias"_s, m_report->month) : QString();
}

QVariantList CostsSheetModel::sortItems() const
{
    QVariantList out;
    // The title doubles as the value, so setSortValue() finds the order by the text shown and
    // ignores a text it doesn't know.
    for (const auto &[sort, title] : kSorts)
        out.append(QVariantMap{{u"value"_s, title}, {u"title"_s, title}});
    return out;
}

QString CostsSheetModel::sortValue() const
{
    for (const auto &[sort, title] : kSorts)
        if (sort == m_sort)
            return title;
    return kSorts.first().second;
}

void CostsSheetModel::setSortValue(const QString &value)
{
    for (const auto &[sort, title] : kSorts) {
        if (title == value && sort != m_sort) {
            m_sort = sort;
            // The table is refilled before the signal, so listeners already find the new order.
            fillTasks();
            Q_EMIT sortChanged();
        }
    }
}

QString CostsSheetModel::copyLabel() const { return m_copied ? u"Copiado"_s : u"Copiar como CSV"_s; }
QString CostsSheetModel::copySymbol() const { return m_copied ? u"checkmark"_s : u"doc.on.doc"_s; }

void CostsSheetModel::load()
{
    if (m_asked)
        return;
    // Set before the source is called, so a repeated load() cannot start a second report.
    m_asked = true;
    m_watcher.setFuture(m_source(m_store.store()));
}

void CostsSheetModel::setReport(const CostReport &report)
{
    // Must come before fillTasks(), which reads the stored report and not the argument.
    m_report = report;
    m_projects.setRows(report.projects);
    m_models.setRows(report.models);
    fillTasks();
    double largest = 0;
    for (const auto &d : report.days)
        largest = std::max(largest, d.sum.cost);
    // The axis gets the same maximum that setDays() works out for itself from these days, which
    // keeps lines and bars on one scale.
    m_axis.setLargest(largest);
    m_chart.setDays(report.days);
    Q_EMIT reportChanged();
}

void CostsSheetModel::fillTasks()
{
    m_tasks.setRows(m_report ? CostTexts::sorted(m_report->tasks, m_sort) : QList<CostReport::Row>());
}

QString CostsSheetModel::csv() const
{
    // Sorted as in fillTasks(), so the lines follow the table on screen; without a report the CSV
    // is made from an empty list.
    return CostReport::csv(m_report ? CostTexts::sorted(m_report->tasks, m_sort) : QList<CostReport::Row>());
}

void CostsSheetModel::copyCsv()
{
    if (!m_report)
        return;
    // setText replaces whatever the clipboard held.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(csv());
    }
    // The flag is not reset here, so the copied label stays and a second copy renews the clipboard
    // without another signal.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
}

void CostsSheetModel::close()
{
    if (m_store)
        m_store.navigation->setShowingCosts(false);
}
