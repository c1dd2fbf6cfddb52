#pragma once

// The costs sheet: asks for the report once when it is shown (built off the
// window's thread), then holds the three period tiles, the daily chart and
// the tables by project, model and task as the sheet shows them, the task
// table's order, and the copy of that table as CSV. Reads nothing from the
// store but the report; changes nothing but the sheet's own flag when it
// closes. Main thread only.

#include "Costs/CostReport.h"
#include "Costs/CostTexts.h"

#include "Costs/CostChartModel.h"
#include "Costs/CostRowsModel.h"
#include "Store/StoreParts.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppStore;

class CostsSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY reportChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY reportChanged)
    Q_PROPERTY(QString todayCost READ todayCost NOTIFY reportChanged)
    Q_PROPERTY(QString todayLine READ todayLine NOTIFY reportChanged)
    Q_PROPERTY(QString weekCost READ weekCost NOTIFY reportChanged)
    Q_PROPERTY(QString weekLine READ weekLine NOTIFY reportChanged)
    Q_PROPERTY(QString monthCost READ monthCost NOTIFY reportChanged)
    Q_PROPERTY(QString monthLine READ monthLine NOTIFY reportChanged)
    Q_PROPERTY(CostRowsModel *projects READ projects CONSTANT)
    Q_PROPERTY(CostRowsModel *models READ models CONSTANT)
    Q_PROPERTY(CostRowsModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(CostChartModel *chart READ chart CONSTANT)
    Q_PROPERTY(CostAxisModel *axis READ axis CONSTANT)
    Q_PROPERTY(QVariantList sortItems READ sortItems CONSTANT)
    Q_PROPERTY(QString sort READ sortValue WRITE setSortValue NOTIFY sortChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copiedChanged)
    Q_PROPERTY(QString copySymbol READ copySymbol NOTIFY copiedChanged)

public:
    // Where the report comes from: the store's, built on workers.
    using Source = std::function<QFuture<CostReport>(AppStore *)>;

    explicit CostsSheetModel(QObject *parent = nullptr); // AppStore::shared()
    CostsSheetModel(AppStore *store, Source source, QObject *parent = nullptr);

    // Tests put a source of their own in place for the models QML makes.
    static void setDefaultSource(Source source);

    bool loading() const { return !m_report.has_value(); }
    bool empty() const { return m_report && m_report->all.kinds.total() == 0; }
    QString todayCost() const;
    QString todayLine() const;
    QString weekCost() const;
    QString weekLine() const;
    QString monthCost() const;
    QString monthLine() const;
    CostRowsModel *projects() { return &m_projects; }
    CostRowsModel *models() { return &m_models; }
    CostRowsModel *tasks() { return &m_tasks; }
    CostChartModel *chart() { return &m_chart; }
    CostAxisModel *axis() { return &m_axis; }
    QVariantList sortItems() const;
    QString sortValue() const;
    void setSortValue(const QString &value);
    CostTexts::Sort sort() const { return m_sort; }
    bool copied() const { return m_copied; }
    QString copyLabel() const;
    QString copySymbol() const;

    // Asks for the report (once; later calls do nothing).
    Q_INVOKABLE void load();
    // Puts the task table, in the order shown, on the clipboard as CSV.
    Q_INVOKABLE void copyCsv();
    // Ends the sheet.
    Q_INVOKABLE void close();

    // The report, as if it had just arrived.
    void setReport(const CostReport &report);
    // The CSV of the task table as it is ordered now.
    QString csv() const;

Q_SIGNALS:
    void reportChanged();
    void sortChanged();
    void copiedChanged();

private:
    void fillTasks();

    StoreParts m_store;
    Source m_source;
    bool m_asked = false;
    std::optional<CostReport> m_report;
    CostTexts::Sort m_sort = CostTexts::Sort::cost;
    bool m_copied = false;
    CostRowsModel m_projects{false};
    CostRowsModel m_models{true};
    CostRowsModel m_tasks{false};
    CostChartModel m_chart;
    CostAxisModel m_axis;
    QFutureWatcher<CostReport> m_watcher;
};
