#pragma once

// The one task a screen model shows, named by id: the id's text for QML,
// the task as the store holds it now, and a signal whenever the store's
// change may concern it (its own change, or the list's: tasks came, went or
// were replaced). A model keeps one as a member and re-reads on `changed`.

#include "Model/TaskItem.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppStore;

class FollowedTask : public QObject
{
    Q_OBJECT

public:
    // Which task changes concern the owner: its own task's, or any task's
    // (a team screen shows its subagents too).
    enum class Reach { ownTask, anyTask };

    // Follows AppStore::shared() (none when no store is set).
    explicit FollowedTask(QObject *owner, Reach reach = Reach::ownTask);
    FollowedTask(const StoreParts &store, QObject *owner, Reach reach = Reach::ownTask);

    QUuid id() const { return m_id; }
    // The id's text, "" while no task is named.
    QString idText() const;
    // Takes the id a text names (an unreadable text names none). True when
    // the id changed: the owner then tells QML and re-reads.
    bool setIdText(const QString &text);
    bool setId(const QUuid &id);
    bool isNull() const { return m_id.isNull(); }

    void setReach(Reach reach) { m_reach = reach; }

    StoreParts store() const;
    // The task as the store holds it now; none when no task is named, the
    // store has no such task or there is no store.
    std::optional<TaskItem> task() const;

Q_SIGNALS:
    // The store changed the followed task, or any task for Reach::anyTask,
    // or its list of tasks.
    void changed();

private:
    StoreParts m_store;
    QUuid m_id;
    Reach m_reach;
};
