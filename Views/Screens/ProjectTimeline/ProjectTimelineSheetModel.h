#pragma once

// The project history sheet "Linha do tempo": open while the store's
// `timelineProjectID` names a project. It owns the three filters (range,
// agent, archived), which start over each time the sheet opens, and the
// step rows grouped by day; everything is recomputed from the store's tasks
// whenever they change, and at local midnight so "Hoje" moves on. Pure
// computation over the task list in memory: nothing here reads a file.
// Main thread only.

#include "Projects/ProjectTimeline.h"
#include "Store/StoreParts.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AppStore;

// One row per visible step, in the order shown; `dayTitle` is the section
// key (one distinct title per day).
class TimelineEntriesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history sheet")
public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        DayTitleRole,
        TimeRole,
        TitleRole,
        SubtitleRole,
        AgentRole,
        AgentNameRole,
        ArchivedRole,
        HelpRole,
        TestsRole,      // "ok", "failed" or ""
        FlowsRole,      // "fluxos 3/4" or ""
        FlowsFailedRole,
        ReviewedRole,
        ChangedRole,    // files > 0
        AddedRole,
        DeletedRole,
        FirstOfDayRole, // the row opens its day: the day's header goes above it
        DayDetailRole,
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDays(const QList<ProjectTimeline::Day> &days);
    const QList<ProjectTimeline::Entry> &entries() const { return m_entries; }
    std::optional<ProjectTimeline::Entry> entry(const QString &id) const;
    // The day title of a row, for the header pinned over the list's top.
    Q_INVOKABLE QString dayTitleAt(int row) const;
    Q_INVOKABLE QString dayDetailAt(int row) const;

private:
    QList<ProjectTimeline::Day> m_days;
    QList<ProjectTimeline::Entry> m_entries;
    QStringList m_dayTitles; // per entry
    QStringList m_dayDetails; // per entry
    QList<bool> m_firsts;
};

class ProjectTimelineSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString range READ range WRITE setRange NOTIFY changed)
    Q_PROPERTY(QString agent READ agent WRITE setAgent NOTIFY changed)
    Q_PROPERTY(QString agentLabel READ agentLabel NOTIFY changed)
    Q_PROPERTY(QStringList agents READ agents NOTIFY changed)
    Q_PROPERTY(bool showArchived READ showArchived WRITE setShowArchived NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool seeAllShown READ seeAllShown NOTIFY changed)
    Q_PROPERTY(TimelineEntriesModel *rows READ rows CONSTANT)

public:
    ProjectTimelineSheetModel(); // AppStore::shared()
    explicit ProjectTimelineSheetModel(const StoreParts &store, QObject *parent = nullptr);

    bool shown() const;
    QString subtitle() const;
    QString range() const { return ProjectTimeline::rawText(m_range); }
    void setRange(const QString &raw);
    QString agent() const { return m_agent.value_or(QString()); }
    // An empty name means every agent.
    void setAgent(const QString &name);
    QString agentLabel() const;
    QStringList agents() const;
    bool showArchived() const { return m_showArchived; }
    void setShowArchived(bool on);
    bool empty() const { return m_days.isEmpty(); }
    QString emptyText() const;
    bool seeAllShown() const;
    TimelineEntriesModel *rows() const { return m_rows; }

    // The right-hand text of a day's header: "3 passos · +12 −4".
    Q_INVOKABLE QString dayDetail(const QString &dayTitle) const;
    // Opens the step's task on the changes tab at that step and closes the
    // sheet; an archived or vanished task's step does nothing.
    Q_INVOKABLE void open(const QString &entryId);
    // The sheet went away: the store's request is cleared, the filters
    // start over the next time.
    Q_INVOKABLE void closed();
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void shownChanged();
    void changed();
    void dismissRequested();

private:
    void presentationChanged();
    void armMidnight();

    StoreParts m_store;
    TimelineEntriesModel *m_rows;
    QTimer m_midnight;
    ProjectTimeline::Range m_range = ProjectTimeline::Range::week;
    std::optional<QString> m_agent;
    bool m_showArchived = false;
    QUuid m_project;
    QList<ProjectTimeline::Entry> m_all; // the project's entries, before range and agent
    QList<ProjectTimeline::Entry> m_visible;
    QList<ProjectTimeline::Day> m_days;
};

// "Abrir <task> no passo <n>", or "Tarefa arquivada".
namespace TimelineTexts {
QString help(const ProjectTimeline::Entry &entry);
QString subtitle(const ProjectTimeline::Entry &entry);
QString dayTitle(const QString &label);
QString dayDetail(const ProjectTimeline::Day &day);
QString steps(qsizetype count); // "1 passo", "2 passos"
QString flows(const ProjectTimeline::Entry &entry);
QString timeOfDay(const QDateTime &when);
} // namespace TimelineTexts
