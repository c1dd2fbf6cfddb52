/*
 * Keeps a ready-to-show picture of one followed task and tells the card when it differs. Signals
 * from the followed task, the live state, the navigation and the catalog lead to refresh(), which
 * works out all values afresh and emits changed() only if one of them moved. The getters then read
 * the stored members, so they agree with each other between refreshes. The work clock is the
 * exception: clockNow() computes it at each call from the stored start time. reopen() and open()
 * change nothing here themselves, but pass the request on to the store's side.
 */
#include "ExpandedCardModel.h"

#include "Foundation/IdText.h"
#include "Model/TokenText.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Store/Catalog.h"
#include "Store/ClosedProjects.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace {

const QString kDot = QStringLiteral(" · ");
// The true minus sign, U+2212, rather than a hyphen; shared by the status line and the lines chip.
const QString kMinus = QStringLiteral("\u2212");

std::pair<qint64, qint64> ownLines(const TaskItem &task)
{
    qint64 added = 0;
    qint64 deleted = 0;
    for (const Turn &t : task.ownTurns()) {
        added += t.added;
        deleted += t.deleted;
    }
    return {added, deleted};
}

} // namespace

ExpandedCardModel::ExpandedCardModel(QObject *parent)
    : QObject(parent)
{
    // The crew follows the task rows on its own, before or after this card looks.
    connect(&m_crew, &CrewListModel::countChanged, this, &ExpandedCardModel::changed);
    // store() returns by value; binding the result to a const reference keeps it alive to the end
    // of the function.
    const StoreParts &s = store();
    if (!s)
        return;
    connect(m_followed, &FollowedTask::changed, this, &ExpandedCardModel::refresh);
    // The activity text and the running start feed the status line and the clock; the selected
    // task below decides whether "Abrir" is offered.
    connect(s.live, &LiveState::activityChanged, this, &ExpandedCardModel::refresh);
    connect(s.live, &LiveState::runningSinceChanged, this, &ExpandedCardModel::refresh);
    connect(s.navigation, &Navigation::selectedTaskIDChanged, this, &ExpandedCardModel::refresh);
    connect(s.catalog, &Catalog::profilesChanged, this, &ExpandedCardModel::refresh);
    connect(s.catalog, &Catalog::projectsChanged, this, &ExpandedCardModel::refresh);
}

StoreParts ExpandedCardModel::store() const { return StoreParts::shared(); }

QString ExpandedCardModel::statusLine(const TaskItem &task, const StoreParts &store)
{
    // Looked up with contains() so that a task with no activity entry is told apart from one whose
    // entry is there, and only the former gets the fallback wording.
    const std::optional<QString> activity = store.live->activity().contains(task.id)
        ? std::optional<QString>(store.live->activity().value(task.id))
        : std::nullopt;
    if (task.isMaestro()) {
        if (task.status == TaskStatus::running)
            return activity.value_or(QStringLiteral("Pensando"));
        // A Maestro that is not running itself is described by its children: the number running if
        // there are some, otherwise whether it has children at all.
        const QList<TaskItem> subs = store.tasks->children(task.id);
        const auto running = std::count_if(subs.cbegin(), subs.cend(), [](const TaskItem &t) {
            return t.status == TaskStatus::running;
        });
        if (running == 1)
            return QStringLiteral("1 agente trabalhando");
        if (running > 1)
            return QString::number(running) + QStringLiteral(" agentes trabalhando");
        return subs.isEmpty() ? QStringLiteral("Pronto pro seu pedido") : QStringLiteral("Esperando você");
    }
    switch (task.status) {
    case TaskStatus::running:
        if (activity)
            return *activity;
        // The step under way is one past the last saved one: a last index of 3 reads "passo 4",
        // and a task with no steps yet reads "passo 1".
        return QStringLiteral("Trabalhando · passo ")
            + QString::number(task.turns.isEmpty() ? 1 : task.turns.last().index + 1);
    case TaskStatus::waiting:
        return QStringLiteral("Precisa da sua permissão");
    case TaskStatus::review: {
        const auto [added, deleted] = ownLines(task);
        return QStringLiteral("Pronto pra revisar · +") + QString::number(added) + QLatin1Char(' ') + kMinus
            + QString::number(deleted);
    }
    // Idle leaves the switch and is worded below by the number of steps it has.
    case TaskStatus::idle:
        break;
    }
    if (task.turns.isEmpty())
        return QStringLiteral("Esperando seu pedido");
    const qsizetype n = task.turns.size();
    return QStringLiteral("Parado · ") + QString::number(n)
        + (n == 1 ? QStringLiteral(" passo") : QStringLiteral(" passos"));
}

QString ExpandedCardModel::clock(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // 3723 seconds gives 1 hour, 3723 / 60 % 60 = 2 minutes and 3 seconds, so "1:02:03"; 725 stays
    // in the short form, "12:05".
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':')
            + two(seconds % 60);
    return two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
}

QString ExpandedCardModel::taskId() const { return m_followed->idText(); }

void ExpandedCardModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void ExpandedCardModel::refresh()
{
    const StoreParts &s = store();
    // The new values are gathered in locals first, so they can be compared with the members before
    // any of those change. Without a task they keep these empty defaults, which is what clears the
    // card.
    std::optional<TaskItem> task = m_followed->task();
    QString line;
    QDateTime since;
    bool selected = false;
    QString closedNote;
    QString reopenName;
    if (task) {
        if (const std::optional<Project> closed = ClosedProjects::of(*s.catalog, *task)) {
            closedNote = ClosedProjects::note(closed->name);
            reopenName = ClosedProjects::reopenName(closed->name);
        }
        line = statusLine(*task, *s.store());
        // Read only for a running task; otherwise the start stays invalid, which hides the
        // activity column and empties the clock.
        if (task->status == TaskStatus::running)
            since = s.live->runningSince().value(task->id);
        selected = s.navigation->selectedTaskID() == task->id;
    }
    // The crew model updates itself in follow(), so its row count is taken before the call to
    // notice a change there.
    const int crewBefore = m_crew.rowCount();
    // Only a Maestro has its crew followed; for other tasks, or none, the list gets a null id.
    m_crew.follow(s.store(), task && task->isMaestro() ? task->id : QUuid());
    if (task == m_task && line == m_line && since == m_since && selected == m_selected
        && crewBefore == m_crew.rowCount() && closedNote == m_closedNote && reopenName == m_reopenName)
        return;
    m_closedNote = closedNote;
    m_reopenName = reopenName;
    // Moved only here, after the comparison and the crew call have finished with it.
    m_task = std::move(task);
    m_line = line;
    m_since = since;
    m_selected = selected;
    Q_EMIT changed();
}

QString ExpandedCardModel::stepChip() const
{
    if (!m_task || m_task->turns.isEmpty())
        return QStringLiteral("nenhum passo ainda");
    // The last saved step, without the one added in statusLine(): with a last index of 3, a
    // running task shows "passo 3" here and "passo 4" there.
    return QStringLiteral("passo ") + QString::number(m_task->turns.last().index);
}

bool ExpandedCardModel::linesShown() const { return m_task && !m_task->ownTurns().isEmpty(); }

QString ExpandedCardModel::linesChip() const
{
    if (!m_task)
        return QString();
    const auto [added, deleted] = ownLines(*m_task);
    return QLatin1Char('+') + QString::number(added) + QLatin1Char(' ') + kMinus + QString::number(deleted);
}

QString ExpandedCardModel::tokensChip() const
{
    // tokensShown() is true only when both the task and its token count are there, so the two
    // dereferences hold.
    return tokensShown() ? tokenText(*m_task->tokens) : QString();
}

QString ExpandedCardModel::lastMessage() const
{
    return m_task ? m_task->lastMessage.value_or(QString()) : QString();
}

QString ExpandedCardModel::clockNow() const
{
    const StoreParts &s = store();
    if (!s || !m_since.isValid())
        return QString();
    // A start later than the store's clock gives a negative span, which clock() shows as "00:00".
    return clock(m_since.secsTo(s.clock->now()));
}

QString ExpandedCardModel::reopenWord() { return ClosedProjects::reopenWord(); }

void ExpandedCardModel::reopen()
{
    if (const StoreParts &s = store(); s && m_task)
        ProjectLifecycle::reopenForTask(*s.store(), m_task->id);
}

void ExpandedCardModel::open(const QString &taskID)
{
    // The id comes from the caller, so it may name a crew member rather than the task this card
    // follows.
    if (const StoreParts &s = store())
        s.navigation->openTask(IdText::from(taskID));
}
