/*
 * Drives the step timeline of one followed task. Changes to the task, the navigation or the
 * rewinds, and a timer for new forks, lead to refresh(), which rebuilds the rows, syncs the step
 * and tick models and emits a signal only for the groups of values that differ. The label, card
 * and rewind getters read that stored result, so they are as recent as the last refresh. The
 * hovered step is kept by its step index and looked up again on each read. Restore, fork and
 * snapshot are handed on to Steps.
 */
#include "TimelineModel.h"

#include "Lifecycle/StepJobs.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

// A fork is drawn growing in for this long after it was made.
constexpr qint64 freshForkMs = 1500;

} // namespace

TimelineModel::TimelineModel(QObject *parent)
    : QObject(parent)
{
    // Fires once per start; refresh() starts it again as long as a fork is still fresh.
    m_freshness.setSingleShot(true);
    connect(&m_freshness, &QTimer::timeout, this, &TimelineModel::refresh);
    connect(m_followed, &FollowedTask::changed, this, &TimelineModel::refresh);
    // Without a store there is nothing more to listen to, and refresh() then works on an empty
    // task.
    if (const StoreParts &store = m_followed->store()) {
        Navigation &nav = *store.navigation;
        connect(&nav, &Navigation::selectedTaskIDChanged, this, &TimelineModel::refresh);
        connect(&nav, &Navigation::selectedTurnIndexChanged, this, &TimelineModel::refresh);
        connect(&nav, &Navigation::tabChanged, this, &TimelineModel::refresh);
        connect(store.live, &LiveState::rewindsChanged, this, &TimelineModel::refresh);
    }
}

void TimelineModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

// Recomputes everything from the store instead of patching, so it can be called for any reason and
// as often as needed. The step rows are synced before the signals go out, because the getters that
// listeners call look rows up in m_steps.
void TimelineModel::refresh()
{
    const StoreParts &store = m_followed->store();
    const std::optional<TaskItem> task = m_followed->task();
    TaskItem shown = task.value_or(TaskItem());
    if (!task)
        shown.turns.clear();

    std::optional<Turn> current;
    TimelineRows::Context context;
    // -1 means that no fork is fresh and the timer needn't be started.
    qint64 nextFreshMs = -1;
    if (store && task) {
        current = store.navigation->currentTurn(*task);
        const Navigation &nav = *store.navigation;
        context.selectionShown = nav.selectedTurnIndex().has_value() || nav.tab() == PanelTab::changes;
        const QDateTime now = store.clock->now();
        for (const TaskItem &fork : store.tasks->forks(task->id)) {
            if (!fork.forkedFrom)
                continue;
            context.forkPoints.insert(fork.forkedFrom->turnIndex);
            // A fork made 400 ms ago has 1100 ms left and one made 1200 ms ago has 300. The timer
            // takes the smaller, 300; the refresh it causes drops the second fork and starts the
            // timer again with about 800 for the first.
            const qint64 age = fork.createdAt.msecsTo(now);
            if (age < freshForkMs) {
                context.freshForkPoints.insert(fork.forkedFrom->turnIndex);
                const qint64 left = std::max<qint64>(freshForkMs - age, 1);
                nextFreshMs = nextFreshMs < 0 ? left : std::min(nextFreshMs, left);
            }
        }
    }
    if (current)
        context.currentId = current->id;
    if (nextFreshMs >= 0)
        m_freshness.start(int(nextFreshMs));

    const QList<TimelineRow> rows = TimelineRows::build(shown, context);
    // The pointer leads into the rows that sync() is about to change, so the row is copied by
    // value first. Comparing through the pointer afterwards could read a moved or replaced row.
    const TimelineRow *before = hoveredStep();
    const std::optional<TimelineRow> hoveredBefore = before ? std::optional<TimelineRow>(*before) : std::nullopt;
    m_steps->sync(rows);
    const TimelineRow *after = hoveredStep();
    const std::optional<TimelineRow> hoveredAfter = after ? std::optional<TimelineRow>(*after) : std::nullopt;

    const QList<TimelineLayout::Bar> bars = TimelineRows::barsOf(shown);
    m_ticks->sync(TimelineLayout::rulerTicks(bars, 56));

    // Compares two optional ids. With no current step and no steps both are empty and count as
    // equal, so an empty timeline is "at latest" and restore() does nothing.
    const bool atLatest = (current ? std::optional<QUuid>(current->id) : std::nullopt)
        == (shown.turns.isEmpty() ? std::nullopt : std::optional<QUuid>(shown.turns.last().id));
    // Seconds from the first step to the last: 90000 ms gives 90.0. Fewer than two steps span no
    // time.
    const double span = shown.turns.size() >= 2
        ? double(shown.turns.first().date.msecsTo(shown.turns.last().date)) / 1000.0
        : 0;
    const QString summary = TimelineLayout::summary(shown.turns.size(), span);
    const QString status = task ? rawText(task->status) : QStringLiteral("idle");
    const double content = TimelineLayout::contentWidth(bars);

    if (current != m_current || atLatest != m_atLatest || summary != m_summary || status != m_status
        || content != m_contentWidth || rows.size() != m_lastCount) {
        // All values are stored before the signal, so a listener never reads a mix of old and new
        // ones.
        m_current = current;
        m_atLatest = atLatest;
        m_summary = summary;
        m_status = status;
        m_contentWidth = content;
        m_lastCount = rows.size();
        Q_EMIT changed();
    }

    std::optional<RewindEvent> rewind;
    if (store && task) {
        const IdRewindMap &rewinds = store.live->rewinds();
        if (auto it = rewinds.constFind(task->id); it != rewinds.constEnd())
            rewind = *it;
    }
    if (rewind != m_rewind) {
        m_rewind = rewind;
        Q_EMIT rewindChanged();
    }
    // The card follows its step's own changes (a title named later).
    if (hoveredBefore != hoveredAfter)
        Q_EMIT hoveredChanged();
}

QString TimelineModel::currentLabel() const
{
    if (!m_current)
        return {};
    return QString::number(m_current->index) + QStringLiteral(" \u00B7 ") + m_current->title();
}

// Falls back to the last row when there is no current step or it isn't in the list; with a step
// count of 0 that gives -1.
int TimelineModel::focusRow() const
{
    if (m_current) {
        const int row = m_steps->rowOf(m_current->index);
        if (row >= 0)
            return row;
    }
    return stepCount() - 1;
}

QString TimelineModel::restoreHelp() const
{
    return m_atLatest ? QStringLiteral("Escolha um passo anterior na linha")
                      : QStringLiteral("Deixa os arquivos como estavam neste passo");
}

QString TimelineModel::confirmTitle() const
{
    return QStringLiteral("Voltar os arquivos pro passo ") + QString::number(currentIndex()) + QStringLiteral("?");
}

QString TimelineModel::confirmAction() const
{
    return QStringLiteral("Voltar pro passo ") + QString::number(currentIndex());
}

// The content plus 32, held between 360 and 760: 500 gives 532, 200 gives 360 and 800 gives 760.
double TimelineModel::panelWidth() const
{
    return std::clamp(m_contentWidth + 32, 360.0, 760.0);
}

QString TimelineModel::emptyText() { return QStringLiteral("Cada resposta do agente vira um passo aqui"); }
QString TimelineModel::forkHelp()
{
    return QStringLiteral("Abre uma tarefa nova a partir deste passo, com outro agente");
}
QString TimelineModel::cameraHelp() { return QStringLiteral("Salvar um passo agora (Ctrl+Shift+S)"); }
QString TimelineModel::openHelp() { return QStringLiteral("Mostrar todos os passos"); }
QString TimelineModel::closeHelp() { return QStringLiteral("Recolher a trilha de passos"); }
QString TimelineModel::confirmMessage()
{
    return QStringLiteral("Antes de voltar, o Varnel salva como está agora, então dá pra desfazer. "
                          "O agente recebe um aviso no terminal.");
}
QString TimelineModel::toggleKeys() { return QStringLiteral("Ctrl+Shift+Alt+P"); }

// Null when nothing is hovered or the hovered step is no longer listed, so each card getter checks
// it. The pointer is good only until the next sync of m_steps; don't store it.
const TimelineRow *TimelineModel::hoveredStep() const
{
    if (!m_hovered)
        return nullptr;
    const int row = m_steps->rowOf(*m_hovered);
    return row < 0 ? nullptr : &m_steps->rows()[row];
}

int TimelineModel::hoveredRow() const
{
    return m_hovered ? m_steps->rowOf(*m_hovered) : -1;
}

QString TimelineModel::cardBadge() const
{
    const TimelineRow *r = hoveredStep();
    return r ? QStringLiteral("Passo ") + QString::number(r->index) : QString();
}

bool TimelineModel::cardRestore() const
{
    const TimelineRow *r = hoveredStep();
    return r && r->kind == QLatin1String("restore");
}

QString TimelineModel::cardTime() const
{
    const TimelineRow *r = hoveredStep();
    return r ? TimelineRows::timeOf(r->date, QLocale()) : QString();
}

QString TimelineModel::cardAdded() const
{
    const TimelineRow *r = hoveredStep();
    return r ? QStringLiteral("+") + QString::number(r->added) : QString();
}

QString TimelineModel::cardDeleted() const
{
    const TimelineRow *r = hoveredStep();
    // Uses the minus sign U+2212, not a hyphen.
    return r ? QStringLiteral("\u2212") + QString::number(r->deleted) : QString();
}

int TimelineModel::cardAddedCount() const
{
    const TimelineRow *r = hoveredStep();
    // Capped before narrowing, since a larger 64-bit count wouldn't fit an int.
    return r ? int(std::min<qint64>(r->added, std::numeric_limits<int>::max())) : 0;
}

int TimelineModel::cardDeletedCount() const
{
    const TimelineRow *r = hoveredStep();
    return r ? int(std::min<qint64>(r->deleted, std::numeric_limits<int>::max())) : 0;
}

QString TimelineModel::cardTitle() const
{
    const TimelineRow *r = hoveredStep();
    return r ? r->title : QString();
}

bool TimelineModel::cardShowsBar() const
{
    const TimelineRow *r = hoveredStep();
    return r && r->files >= 1;
}

QString TimelineModel::cardBarLabel() const
{
    const TimelineRow *r = hoveredStep();
    if (!r)
        return {};
    return QString::number(r->added) + QStringLiteral(" linhas adicionadas, ") + QString::number(r->deleted)
        + QStringLiteral(" removidas");
}

QString TimelineModel::rewindId() const
{
    return m_rewind ? m_rewind->idText() : QString();
}

// A starting step that is no longer listed is replaced by the last row, whereas rewindToRow()
// answers -1 for a missing target.
int TimelineModel::rewindFromRow() const
{
    if (!m_rewind || stepCount() == 0)
        return -1;
    const int row = m_steps->rowOf(m_rewind->from);
    return row >= 0 ? row : stepCount() - 1;
}

int TimelineModel::rewindToRow() const
{
    return m_rewind ? m_steps->rowOf(m_rewind->to) : -1;
}

// In seconds: 2500 ms gives 2.5. Without a rewind or a store the age is huge, so it can't pass for
// a recent one.
double TimelineModel::rewindAge() const
{
    const StoreParts &store = m_followed->store();
    if (!m_rewind || !store)
        return 1e9;
    return double(m_rewind->date.msecsTo(store.clock->now())) / 1000.0;
}

// Leaving counts only for the step that is hovered now. If the pointer goes from step 3 to step 4
// and "entered 4" arrives before "left 3", the late leave is ignored and the card stays on 4.
void TimelineModel::hover(int stepIndex, bool entered)
{
    if (entered) {
        if (m_hovered == stepIndex)
            return;
        m_hovered = stepIndex;
    } else {
        if (m_hovered != stepIndex)
            return;
        m_hovered.reset();
    }
    Q_EMIT hoveredChanged();
}

// Takes the step's index, not its row.
void TimelineModel::select(int stepIndex)
{
    if (const StoreParts &store = m_followed->store(); store && !m_followed->isNull())
        store.navigation->selectTurn(m_followed->id(), stepIndex);
}

void TimelineModel::restore()
{
    const StoreParts &store = m_followed->store();
    // At the latest step there is nothing to go back to. The check uses the values of the last
    // refresh.
    if (!store || !m_current || m_atLatest)
        return;
    Steps::restore(*store.store(), m_followed->id(), m_current->index);
}

void TimelineModel::fork()
{
    const StoreParts &store = m_followed->store();
    // Unlike restore(), this also works from the latest step.
    if (!store || !m_current)
        return;
    Steps::fork(*store.store(), m_followed->id(), m_current->index);
}

void TimelineModel::snapshot()
{
    const StoreParts &store = m_followed->store();
    if (!store)
        return;
    // The Maestro's folder and the demonstration's tasks keep no steps.
    const std::optional<TaskItem> task = m_followed->task();
    if (!task || task->isMaestro() || task->isDemo())
        return;
    Steps::snapshot(*store.store(), task->id, TurnKind::manual, std::nullopt, std::nullopt, false);
}
