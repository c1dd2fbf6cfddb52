#pragma once

// What the island's avatar and name pieces show of one task, followed by id:
// its agent's name (plain, or "Maestro · <agent>" with the prefix), its
// agent kind and whether it is a Maestro.

#include "Shared/FollowedTask.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class IslandTaskFacts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString agent READ agent NOTIFY changed)
    Q_PROPERTY(bool maestro READ maestro NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)

public:
    explicit IslandTaskFacts(QObject *parent = nullptr); // follows AppStore::shared()

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    bool prefix() const { return m_prefix; }
    void setPrefix(bool on);
    QString name() const { return m_name; }
    QString agent() const { return m_agent; }
    bool maestro() const { return m_maestro; }
    bool known() const { return m_known; }

    // The name rule alone: "Maestro" or "Maestro · <agent>" for a Maestro,
    // the agent's name for any other task.
    static QString nameFor(bool maestro, const QString &agentName, bool prefix);

Q_SIGNALS:
    void taskIdChanged();
    void prefixChanged();
    void changed();

private:
    void refresh();

    StoreParts m_store;
    FollowedTask *m_followed;
    bool m_prefix = false;
    QString m_name;
    QString m_agent;
    bool m_maestro = false;
    bool m_known = false;
};
