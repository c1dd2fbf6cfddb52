/*
 * Follows one task and keeps the facts its avatar needs: picture source, status, list progress and
 * latest moment. Changes to the followed task run read(), and changes to the live moments run
 * readMoment(); both compare with what is held and signal only a real difference. The picture
 * version is not held here but read from the live state on request.
 */
#include "TaskAvatarFacts.h"

#include "Foundation/IdText.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

TaskAvatarFacts::TaskAvatarFacts(QObject *parent)
    : QObject(parent)
    , m_task(this)
{
    connect(&m_task, &FollowedTask::changed, this, &TaskAvatarFacts::read);
    if (const StoreParts &store = m_task.store()) {
        connect(store.live, &LiveState::avatarVersionChanged, this, &TaskAvatarFacts::versionChanged);
        connect(store.live, &LiveState::avatarMomentsChanged, this, &TaskAvatarFacts::readMoment);
    }
}

void TaskAvatarFacts::setTaskId(const QString &id)
{
    if (!m_task.setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    read();
    readMoment();
}

QString TaskAvatarFacts::mood() const
{
    if (m_status == u"running")
        return QStringLiteral("working");
    if (m_status == u"waiting")
        return QStringLiteral("waiting");
    // The same mapping as AvatarRules::moodOf, so a change to one has to be made in the other.
    return QStringLiteral("idle");
}

int TaskAvatarFacts::version() const
{
    const StoreParts &store = m_task.store();
    return store ? store.live->avatarVersion() : 0;
}

void TaskAvatarFacts::read()
{
    const std::optional<TaskItem> task = m_task.task();
    QString profile;
    QString agent = QStringLiteral("claude");
    bool maestro = false;
    QString status = QStringLiteral("idle");
    int done = 0, total = 0;
    bool todos = false;
    if (task) {
        // A profile that no longer exists shows the kind's default picture.
        const StoreParts &store = m_task.store();
        if (task->profileID && store && store.catalog->profile(*task->profileID))
            profile = IdText::of(*task->profileID);
        agent = rawText(task->agent);
        maestro = task->isMaestro();
        status = rawText(task->status);
        // An empty list also counts 0 of 0, so this flag is what tells it from no list at all.
        if (task->todos) {
            todos = true;
            done = int(task->todos->done);
            total = int(task->todos->total);
        }
    }
    if (profile == m_profileId && agent == m_agent && maestro == m_maestro && status == m_status && done == m_todoDone
        && total == m_todoTotal && todos == m_hasTodos)
        return;
    // All fields are set before the one signal, so a listener never sees a mix of old and new
    // facts.
    m_profileId = profile;
    m_agent = agent;
    m_maestro = maestro;
    m_status = status;
    m_todoDone = done;
    m_todoTotal = total;
    m_hasTodos = todos;
    Q_EMIT factsChanged();
}

void TaskAvatarFacts::readMoment()
{
    const StoreParts &store = m_task.store();
    if (!store || m_task.isNull())
        return;
    const auto found = store.live->avatarMoments().constFind(m_task.id());
    if (found == store.live->avatarMoments().constEnd())
        return;
    const QString id = found->idText();
    // The signal covers the moments of all tasks, so the id keeps this task's known moment from
    // being announced again. The date below carries over its age: a moment 5 seconds old by the
    // store's clock is dated 5 seconds before the current wall-clock time.
    if (id == m_momentId)
        return;
    m_momentId = id;
    m_momentKind = found->kindName();
    // Its age by the store's own clock, given in wall-clock time: the avatar
    // plays a moment only while it is fresh.
    m_momentDate = QDateTime::currentDateTime().addMSecs(-found->date.msecsTo(store.clock->now()));
    Q_EMIT momentChanged();
}
