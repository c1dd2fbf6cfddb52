/*
 * Condenses the store's tasks, decisions and navigation with the hover and drop flags into one
 * flat set of fields for QML. The work happens in refresh, which recomputes everything from
 * scratch: it picks the decision to show, then the task, then the crew, feeds those into
 * chooseIslandMode, and writes the fields. One changed signal covers them together, sent if a
 * field differs. click and reopen act on the stored task id, drop on the current attach target.
 */
#include "IslandModel.h"

#include "Foundation/IdText.h"
#include "IslandSettings.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionShortcuts.h"
#include "Attention/IslandDrop.h"
#include "Attention/IslandMode.h"
#include "Attention/IslandText.h"
#include "Steps/TaskChanges.h"
#include "Model/TokenText.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Store/AppStore.h"
#include "Store/ClosedProjects.h"
#include "Store/Navigation.h"
#include "Model/QmlValue.h"

#include <algorithm>

namespace {

// Stores a value and raises dirty on a difference. It never lowers dirty, so one flag can be
// passed through the whole of refresh.
template<class T>
void assign(T &field, const T &value, bool &dirty)
{
    if (field == value)
        return;
    field = value;
    dirty = true;
}

} // namespace

IslandModel::IslandModel(QObject *parent)
    : IslandModel(AppStore::shared(), parent)
{
}

IslandModel::IslandModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (m_store) {
        const auto again = [this] { refresh(); };
        // What agents change many times a second is taken once per batch
        // of their changes; what the user does shows at once.
        connect(m_store, &AppStore::tasksChanged, this, m_batched.requester());
        connect(&m_store->navigation(), &Navigation::selectedTaskIDChanged, this, again);
        connect(m_store, &AppStore::decisionsChanged, this, m_batched.requester());
        connect(m_store, &AppStore::answeredChanged, this, again);
        connect(&m_store->navigation(), &Navigation::appActiveChanged, this, again);
        connect(m_store, &AppStore::activityChanged, this, m_batched.requester());
        connect(m_store, &AppStore::runningSinceChanged, this, m_batched.requester());
        connect(m_store, &AppStore::projectsChanged, this, again);
        connect(m_store, &AppStore::profilesChanged, this, again);
        connect(&TaskChanges::of(*m_store), &TaskChanges::counted, this, m_batched.requester());
        connect(&m_store->navigation(), &Navigation::attachTargetChanged, this, again);
        connect(&m_store->navigation(), &Navigation::showingAgentsChanged, this, again);
        connect(&m_store->navigation(), &Navigation::showingBrowserChanged, this, again);
    }
    // Outside the store check because the settings exist without a store; refresh then returns at
    // once.
    connect(IslandSettings::instance(), &IslandSettings::hideWhenActiveChanged, this, [this] { refresh(); });
    // The signals report later changes, so the first state is read here.
    refresh();
}

// flagsChanged goes out before refresh, so a handler of it still sees the old mode.
void IslandModel::setHovering(bool on)
{
    if (on == m_hovering)
        return;
    m_hovering = on;
    Q_EMIT flagsChanged();
    refresh();
}

void IslandModel::setDropping(bool on)
{
    if (on == m_dropping)
        return;
    m_dropping = on;
    Q_EMIT flagsChanged();
    refresh();
}

void IslandModel::refresh()
{
    if (!m_store)
        return;
    const AppStore &store = *m_store;
    const QList<Decision> &decisions = store.live().decisions();

    // The confirmation of the last answer shows once its decision has left
    // the pending list; while it is still pending the decision itself shows.
    std::optional<DecisionAnswer> answer;
    const QVariant answered = store.live().answered();
    // answered is a QVariant; one that holds anything but a DecisionAnswer, or nothing, counts as
    // no answer.
    if (answered.metaType() == QMetaType::fromType<DecisionAnswer>()) {
        const DecisionAnswer a = answered.value<DecisionAnswer>();
        const bool pending = std::any_of(decisions.cbegin(), decisions.cend(),
                                         [&](const Decision &d) { return d.id == a.decision.id; });
        if (!pending)
            answer = a;
    }
    std::optional<Decision> decision;
    if (answer)
        decision = answer->decision;
    else if (!decisions.isEmpty())
        decision = decisions.first();

    std::optional<TaskItem> task = decision ? store.task(decision->taskID) : std::nullopt;
    // Reached without a decision, and also when the decision's task no longer exists.
    if (!task)
        task = store.islandTask();
    const QList<TaskItem> crew = task ? IslandText::crew(*task, store) : QList<TaskItem>();

    IslandSituation s;
    s.decisionShown = decision.has_value();
    s.hideWhenActive = IslandSettings::instance()->hideWhenActive();
    s.appActive = store.navigation().appActive();
    s.dropping = m_dropping;
    s.hasTask = task.has_value();
    s.hovering = m_hovering;
    s.taskRunning = task && task->status == TaskStatus::running;
    s.taskMaestro = task && task->isMaestro();
    s.crewEmpty = crew.isEmpty();
    const IslandMode mode = chooseIslandMode(s);

    bool dirty = false;
    assign(m_mode, islandModeName(mode), dirty);
    assign(m_taskId, task ? StoreQml::idText(task->id) : QString(), dirty);
    assign(m_decisionId, decision ? StoreQml::idText(decision->id) : QString(), dirty);
    const int pending = int(decisions.size());
    // Counts the decisions not on show. With 3 pending, a confirmation leaves 3 others since its
    // own has left the list; otherwise the first is on show and 2 remain. The max keeps an empty
    // list at 0 instead of -1.
    assign(m_otherDecisions, answer ? pending : std::max(pending - 1, 0), dirty);
    assign(m_answerShown, answer.has_value(), dirty);
    assign(m_emptyLine, IslandText::emptyLine(store), dirty);
    assign(m_status, task ? rawText(task->status) : QString(), dirty);
    assign(m_maestro, task && task->isMaestro(), dirty);
    assign(m_line, task ? IslandText::line(*task, store) : QString(), dirty);
    const std::optional<Project> closed = task ? ClosedProjects::of(store.catalog(), *task) : std::nullopt;
    assign(m_closedNote, closed ? ClosedProjects::note(closed->name) : QString(), dirty);
    assign(m_reopenName, closed ? ClosedProjects::reopenName(closed->name) : QString(), dirty);
    // Built from m_emptyLine, m_line and m_closedNote, so it has to come after their assignments
    // above.
    QString spoken = mode == IslandMode::empty ? m_emptyLine : m_line;
    if (mode != IslandMode::empty && closed)
        spoken += QStringLiteral(", ") + m_closedNote;
    assign(m_spoken, spoken, dirty);

    const IdDateMap &since = store.live().runningSince();
    const QDateTime own = task ? since.value(task->id) : QDateTime();
    assign(m_runningSince, own, dirty);
    // The clock runs from the task's own start, else from the earliest start
    // among its crew.
    QDateTime clock = own;
    // With no own start and crew starts of 10:05 and 10:02 the clock takes 10:02. With no start at
    // all it stays invalid, which IslandFormat::clockSince turns into zero.
    if (!clock.isValid()) {
        for (const TaskItem &member : crew) {
            const QDateTime start = since.value(member.id);
            if (start.isValid() && (!clock.isValid() || start < clock))
                clock = start;
        }
    }
    assign(m_clockSince, clock, dirty);
    assign(m_phrase, task ? IslandText::phrase(*task, crew, store) : QString(), dirty);
    const std::optional<qint64> tokens = task ? task->tokens : std::nullopt;
    assign(m_tokens, tokens ? IslandText::tokens(*tokens) : QString(), dirty);
    assign(m_tokensTooltip, tokens ? tokenText(*tokens) : QString(), dirty);
    QString tooltip;
    if (task) {
        tooltip = task->isMaestro() ? QStringLiteral("Maestro \u00b7 ") + store.agentName(*task)
                                    : store.agentName(*task) + QStringLiteral(" \u00b7 ") + task->title;
    }
    assign(m_workingTooltip, tooltip, dirty);
    const bool ring = task && task->status == TaskStatus::running && task->todos.has_value();
    assign(m_showRing, ring, dirty);
    // 3 of 4 done gives 0.75. A total of 0 gives 0.0 without dividing, and more done than total is
    // held at 1.0.
    const double fraction = ring && task->todos->total > 0
                                ? std::clamp(double(task->todos->done) / double(task->todos->total), 0.0, 1.0)
                                : 0.0;
    assign(m_ringFraction, fraction, dirty);
    assign(m_ringTooltip, ring ? task->todos->longLabel() : QString(), dirty);

    const AttachTarget target = store.navigation().attachTarget();
    const bool refused = target.kind == AttachTarget::Kind::none;
    assign(m_dropRefused, refused, dirty);
    assign(m_dropTitle,
           refused ? QStringLiteral("Abra uma tarefa ou a tela inicial") : QStringLiteral("Solte pra anexar ao pedido"),
           dirty);
    QString dropLine = QStringLiteral("Daqui não dá pra anexar");
    if (target.kind == AttachTarget::Kind::task)
        dropLine = QStringLiteral("O caminho vai pro terminal do agente, sem Enter");
    else if (target.kind == AttachTarget::Kind::home)
        dropLine = QStringLiteral("O caminho vai pro fim do pedido");
    assign(m_dropLine, dropLine, dirty);

    // Other modes leave the stack's rows as they were. The compact branch dereferences task, so
    // chooseIslandMode must not answer compact without one. AvatarStackModel keeps the first three
    // ids and signals its own changes, apart from dirty.
    if (mode == IslandMode::compact || mode == IslandMode::working) {
        const QList<TaskItem> shown = mode == IslandMode::compact ? IslandText::othersRunning(*task, store) : crew;
        QStringList ids;
        for (const TaskItem &t : shown)
            ids << StoreQml::idText(t.id);
        m_stack.setIds(ids);
    }
    if (dirty)
        Q_EMIT changed();
}

void IslandModel::click()
{
    if (!m_store || m_taskId.isEmpty())
        return;
    const QUuid id = IdText::from(m_taskId);
    // An already selected task is left alone, so a click does not open it twice.
    if (m_store->navigation().selectedTaskID() == id)
        return;
    m_store->open(id);
}

void IslandModel::reopen()
{
    if (m_store && !m_taskId.isEmpty())
        ProjectLifecycle::reopenForTask(*m_store, IdText::from(m_taskId));
}

bool IslandModel::offersFiles(const QList<QUrl> &urls)
{
    // One local file is enough: a mix of files and web links still counts as an offer.
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

// True means the drop was taken, not that anything was attached: the outcome arrives through the
// attached signal, with ok from attachFiles.
bool IslandModel::drop(const QList<QUrl> &urls)
{
    if (!m_store || m_store->navigation().attachTarget().kind == AttachTarget::Kind::none || !offersFiles(urls))
        return false;
    // The callback may run after this model is gone, so it holds a QPointer and checks it, then
    // the store, before use.
    QPointer<IslandModel> self(this);
    IslandDrop::loadPaths(IslandDrop::loaders(urls), this, [self](const QStringList &paths) {
        if (!self || !self->m_store)
            return;
        const bool ok = self->m_store->attachFiles(paths);
        Q_EMIT self->attached(paths, ok);
    });
    return true;
}

void IslandModel::cameOnScreen()
{
    // Installed when the island shows rather than in the constructor, so a model that is never
    // shown installs no shortcuts.
    if (m_store)
        DecisionShortcuts::install(m_store);
}
