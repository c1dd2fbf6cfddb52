#pragma once

// The mission log of one Maestro as the log section shows it: the merged
// log of its team (the last 40 events), folded into entries newest first,
// the 12 newest unless every row is asked for, and the unfolded groups'
// events under their headers. Rows open tasks and steps through the store.
// Which groups are unfolded and whether every row shows live as long as
// the section does.

#include "LogRowsModel.h"
#include "Store/StoreParts.h"

#include "Mission/MissionEntry.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class LogSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString maestroId READ maestroId WRITE setMaestroId NOTIFY maestroIdChanged)
    Q_PROPERTY(LogRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY changed)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool showAll READ showAll NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)

public:
    static constexpr int logLimit = 40;
    static constexpr int shownRows = 12;

    explicit LogSectionModel(QObject *parent = nullptr);

    // Uses this store instead of the shared one (tests).
    void setStore(const StoreParts &store);

    QString maestroId() const;
    void setMaestroId(const QString &id);
    LogRowsModel *rows() { return &m_rows; }
    bool empty() const { return m_eventCount == 0; }
    int eventCount() const { return m_eventCount; }
    int entryCount() const { return m_entryCount; }
    // "1 evento", "2 eventos"; empty for an empty log.
    QString countText() const;
    bool showAll() const { return m_showAll; }
    // 13 entries or more: the button that shows all or fewer rows.
    bool hasMore() const { return m_entryCount > shownRows; }
    // "Mostrar tudo (13)" or "Mostrar menos".
    QString moreText() const;

    // The time of day of an event, in the user's short time style.
    static QString timeText(const QDateTime &date);

    Q_INVOKABLE void toggle(const QString &entryId);
    Q_INVOKABLE void toggleShowAll();
    Q_INVOKABLE void openTask(const QString &taskId);
    Q_INVOKABLE void openStep(const QString &taskId, int index);

Q_SIGNALS:
    void maestroIdChanged();
    void changed();

private:
    void connectStore(const StoreParts &store);
    void refresh();
    QList<LogRowsModel::Row> rowsOf(const QList<MissionEntry> &shown) const;
    // The title of an event's task, when the store has it.
    std::optional<QString> titleOf(const MissionEvent &event) const;
    // The event's task when the store has it and it is not archived.
    QString targetOf(const MissionEvent &event) const;

    StoreParts m_store;
    QUuid m_maestro;
    LogRowsModel m_rows;
    QSet<QString> m_open;
    bool m_showAll = false;
    int m_eventCount = 0;
    int m_entryCount = 0;
    QList<QMetaObject::Connection> m_links;
};
