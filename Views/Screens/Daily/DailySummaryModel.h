#pragma once

// The day's summary sheet: today's report (tiles, totals per agent, the
// day's tasks and the ones left waiting), opening a task from it and
// copying it as plain text. The report is built again whenever the store's
// tasks change and when the day ends while the sheet is open; the day's
// tokens are read from the agents' logs on a worker thread and arrive a
// little later. Main thread only.

#include "Reports/DailyReport.h"
#include "Store/StoreParts.h"

#include "Shared/StoreListModel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppStore;

// The tasks of the day (or the pending ones): one row per entry.
class DailyEntriesModel : public StoreListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole, TitleRole, SubtitleRole, BadgeRole, AddedRole, DeletedRole, StatusRole, StatusTextRole };
    using StoreListModel::StoreListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setEntries(const QList<DailyReport::Entry> &entries);
    const QList<DailyReport::Entry> &entries() const { return m_rows; }
    // "delivered" for "levada pro projeto", "pr" for "PR", else empty.
    static QString badgeOf(const DailyReport::Entry &entry);

private:
    QList<DailyReport::Entry> m_rows;
};

// One row per agent: name and its tasks, steps and tokens columns.
class DailyAgentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole, TasksRole, StepsRole, TokensRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setTotals(const QList<DailyReport::AgentTotal> &totals);

private:
    QList<DailyReport::AgentTotal> m_rows;
};

class DailySummaryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QString stepsValue READ stepsValue NOTIFY changed)
    Q_PROPERTY(QString stepsLabel READ stepsLabel NOTIFY changed)
    Q_PROPERTY(QString tasksValue READ tasksValue NOTIFY changed)
    Q_PROPERTY(QString tasksLabel READ tasksLabel NOTIFY changed)
    Q_PROPERTY(QString deliveredValue READ deliveredValue NOTIFY changed)
    Q_PROPERTY(QString tokensValue READ tokensValue NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool hasAgents READ hasAgents NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(DailyEntriesModel *entries READ entries CONSTANT)
    Q_PROPERTY(DailyEntriesModel *pending READ pending CONSTANT)
    Q_PROPERTY(DailyAgentsModel *agents READ agents CONSTANT)

public:
    // Blocking: the tokens the given tasks spent between two moments.
    using TokenReader = std::function<DailyReports::DayTokens(const QList<DailyReports::TokenSource> &,
                                                              const QDateTime &, const QDateTime &)>;

    explicit DailySummaryModel(QObject *parent = nullptr); // AppStore::shared(), the logs
    DailySummaryModel(const StoreParts &store, TokenReader reader, QObject *parent = nullptr);

    const DailyReport &report() const { return m_report; }
    void setZone(const QTimeZone &zone);

    QString dayText() const;
    QString stepsValue() const { return QString::number(totalSteps()); }
    QString stepsLabel() const { return totalSteps() == 1 ? QStringLiteral("passo") : QStringLiteral("passos"); }
    QString tasksValue() const { return QString::number(m_report.entries.size()); }
    QString tasksLabel() const { return m_report.entries.size() == 1 ? QStringLiteral("tarefa") : QStringLiteral("tarefas"); }
    QString deliveredValue() const { return QString::number(m_report.delivered().size()); }
    QString tokensValue() const;
    bool empty() const { return m_report.entries.isEmpty(); }
    bool hasAgents() const { return !m_report.agents().isEmpty(); }
    bool hasPending() const { return !m_report.pending().isEmpty(); }
    bool copied() const { return m_copied; }
    DailyEntriesModel *entries() const { return m_entries; }
    DailyEntriesModel *pending() const { return m_pending; }
    DailyAgentsModel *agents() const { return m_agents; }

    // The report as plain text on the clipboard; "Copiado" from then on.
    Q_INVOKABLE void copy();
    // Opens the task in the main window and closes the sheet.
    Q_INVOKABLE void open(const QString &taskID);
    Q_INVOKABLE void close();
    // Builds the report again from the current moment.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void changed();

private:
    qint64 totalSteps() const;
    void rebuild();
    void readTokens();
    void armDayEnd();

    StoreParts m_store;
    TokenReader m_reader;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    DailyReport m_report;
    DailyReports::DayTokens m_tokens;
    QDateTime m_tokensDay; // the day start m_tokens belong to
    bool m_copied = false;
    quint64 m_generation = 0;
    QTimer m_dayEnd;
    QTimer m_tokenDelay;
    DailyEntriesModel *m_entries;
    DailyEntriesModel *m_pending;
    DailyAgentsModel *m_agents;
};
