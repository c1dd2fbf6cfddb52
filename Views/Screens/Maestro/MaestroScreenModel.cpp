/*
 * Gathers one task and its team into values for QML. The followed task's signal leads to refresh,
 * which stores copies of the task and its children and emits changed only when they differ; counts
 * and texts are then computed from those copies on each read. Names, epochs, settings and
 * decisions are read straight from the store, so their signals are passed on without that
 * comparison. The choice of team view lives in QSettings, with a shared object telling each model
 * when it is written.
 */
#include "MaestroScreenModel.h"

#include "Attention/DecisionAnswering.h"
#include "MaestroTexts.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <QSettings>

#include <algorithm>

namespace {

// Tells every Maestro screen that the team view choice was written.
class BoardNews : public QObject
{
    Q_OBJECT
public:
    // One object for the whole process, made on first use, so that models which don't know each
    // other hear the same signal.
    static BoardNews &instance()
    {
        static BoardNews news;
        return news;
    }
Q_SIGNALS:
    void written();
};

} // namespace

MaestroScreenModel::MaestroScreenModel(QObject *parent)
    : QObject(parent)
{
    // Connected before the store is checked, because the team view choice doesn't depend on the
    // store.
    connect(&BoardNews::instance(), &BoardNews::written, this, &MaestroScreenModel::boardChanged);
    AppStore *s = store();
    if (!s)
        return;
    // A subagent's change changes the team, so every task change counts.
    connect(m_followed, &FollowedTask::changed, this, &MaestroScreenModel::refresh);
    // Goes directly to changed: a renamed profile or project leaves the task itself equal, so
    // refresh would stay silent.
    connect(s, &AppStore::profilesChanged, this, &MaestroScreenModel::changed);
    connect(s, &AppStore::projectsChanged, this, &MaestroScreenModel::changed);
    connect(s, &AppStore::terminalEpochChanged, this, &MaestroScreenModel::changed);
    connect(&s->settings(), &AppSettings::autoWakeChanged, this, &MaestroScreenModel::autoWakeChanged);
    connect(s, &AppStore::decisionsChanged, this, &MaestroScreenModel::decisionChanged);
}

AppStore *MaestroScreenModel::store() const { return AppStore::shared(); }

QString MaestroScreenModel::taskId() const
{
    return m_followed->idText();
}

void MaestroScreenModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    // The new id's data is fetched at once, without waiting for the followed task to report a
    // change.
    refresh();
}

void MaestroScreenModel::refresh()
{
    AppStore *s = store();
    std::optional<TaskItem> now = m_followed->task();
    // A task that is gone has no team either, so the counts fall to 0 along with exists().
    QList<TaskItem> team = now && s ? s->children(m_followed->id()) : QList<TaskItem>();
    if (now == m_task && team == m_team)
        return;
    m_task = std::move(now);
    m_team = std::move(team);
    Q_EMIT changed();
}

int MaestroScreenModel::count(TaskStatus status) const
{
    // Counts the children only; the followed task's own status is left out.
    return int(std::count_if(m_team.begin(), m_team.end(),
                             [status](const TaskItem &t) { return t.status == status; }));
}

bool MaestroScreenModel::hasChatLog() const
{
    return m_task && !m_task->isDemo()
        && (m_task->agent == AgentKind::claude || m_task->agent == AgentKind::codex);
}

QVariantList MaestroScreenModel::metaParts() const
{
    if (!m_task || !store())
        return {};
    const std::optional<Project> project = store()->project(m_task->projectID);
    // With a task and a store the list has three entries, so QML can rely on their positions even
    // when the project isn't found.
    return {store()->agentName(*m_task), project ? project->name : QString(),
            MaestroTexts::teamSize(m_team.size())};
}

QString MaestroScreenModel::terminalIdentity() const
{
    const int epoch = store() ? store()->live().terminalEpoch().value(m_followed->id(), 0) : 0;
    // The epoch makes the text differ for the same task: id "a" goes from "a-0" to "a-1" when its
    // epoch rises. A task without a recorded epoch counts as 0.
    return taskId() + QLatin1Char('-') + QString::number(epoch);
}

bool MaestroScreenModel::autoWake() const { return store() ? store()->settings().autoWake() : true; }

void MaestroScreenModel::setAutoWake(bool on)
{
    if (store())
        store()->settings().setAutoWake(on);
}

QString MaestroScreenModel::workingText() const
{
    return MaestroTexts::stat(working(), QStringLiteral("trabalhando"));
}

QString MaestroScreenModel::waitingText() const
{
    return MaestroTexts::stat(waiting(), QStringLiteral("precisa de você"));
}

QString MaestroScreenModel::readyText() const
{
    return MaestroTexts::stat(ready(), MaestroTexts::readyLabel(ready()));
}

int MaestroScreenModel::constellationHeight() const
{
    return MaestroTexts::constellationHeight(m_team.size());
}

bool MaestroScreenModel::board() const
{
    // Read from the settings each time rather than kept in a member, so no model can hold an
    // outdated choice. Without a stored value the constellation shows.
    return QSettings().value(QLatin1String(boardKey), false).toBool();
}

QString MaestroScreenModel::firstDecisionId() const
{
    if (!store() || store()->live().decisions().isEmpty())
        return QString();
    // The first of all pending decisions in the store, whichever task it belongs to.
    return store()->live().decisions().first().idText();
}

void MaestroScreenModel::chooseBoard(bool on)
{
    if (board() == on)
        return;
    QSettings().setValue(QLatin1String(boardKey), on);
    // This model hears the signal too, so its own boardChanged comes by the same way as the
    // others'.
    Q_EMIT BoardNews::instance().written();
}

void MaestroScreenModel::showAgents()
{
    if (store())
        store()->showAgents();
}

void MaestroScreenModel::reveal()
{
    // The task is checked as well as the store, so an id whose task no longer exists triggers
    // nothing; restart and archive keep the same rule.
    if (m_task && store())
        DecisionAnswering::reveal(*store(), m_followed->id());
}

void MaestroScreenModel::restart()
{
    if (m_task && store())
        store()->restartAgent(m_followed->id());
}

void MaestroScreenModel::archive()
{
    if (m_task && store())
        store()->archive(m_followed->id());
}

#include "MaestroScreenModel.moc"
