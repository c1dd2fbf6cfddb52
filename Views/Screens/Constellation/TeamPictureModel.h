#pragma once

// What the two pictures of a Maestro's team (the constellation and the
// board) share: the Maestro they show, its team as the store has it (the
// tasks it delegated that are not archived, in store order), the nodes and
// lines models, the Maestro's help text and opening a task. Each picture
// places the nodes and lines its own way in refresh().

#include "OrchestraLinesModel.h"
#include "Store/StoreParts.h"
#include "TeamNodesModel.h"

#include "Model/TaskItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class TeamPictureModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString maestroId READ maestroId WRITE setMaestroId NOTIFY maestroIdChanged)
    // Whether the lines may move (the window's motion switch).
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(TeamNodesModel *nodes READ nodes CONSTANT)
    Q_PROPERTY(OrchestraLinesModel *lines READ lines CONSTANT)
    Q_PROPERTY(int teamCount READ teamCount NOTIFY changed)
    Q_PROPERTY(QString maestroAgent READ maestroAgent NOTIFY changed)
    Q_PROPERTY(QString maestroTooltip READ maestroTooltip NOTIFY changed)

public:
    explicit TeamPictureModel(QObject *parent = nullptr);

    // Uses this store instead of the shared one (tests).
    void setStore(const StoreParts &store);

    QString maestroId() const;
    void setMaestroId(const QString &id);
    bool live() const { return m_live; }
    void setLive(bool live);
    TeamNodesModel *nodes() { return &m_nodes; }
    OrchestraLinesModel *lines() { return &m_lines; }
    int teamCount() const { return m_teamCount; }
    QString maestroAgent() const { return m_maestroAgent; }
    QString maestroTooltip() const { return m_maestroTooltip; }

    Q_INVOKABLE void open(const QString &taskId);
    Q_INVOKABLE void openMaestro();

Q_SIGNALS:
    void maestroIdChanged();
    void liveChanged();
    void changed();

protected:
    // Recomputes the picture from the store: calls place() with the team.
    void refresh();
    virtual void place(const QList<TaskItem> &team) = 0;
    StoreParts store() const { return m_store; }
    const QUuid &maestro() const { return m_maestro; }

private:
    void connectStore(const StoreParts &store);

    StoreParts m_store;
    QUuid m_maestro;
    bool m_live = true;
    TeamNodesModel m_nodes;
    OrchestraLinesModel m_lines;
    int m_teamCount = 0;
    QString m_maestroAgent;
    QString m_maestroTooltip;
    QList<QMetaObject::Connection> m_links;
};
