/*
 * Derives the panel's screen, toast inset and glow from the store. One function works them out
 * afresh into locals, then compares these with the members, so a signal goes out only for a real
 * difference. Navigation changes run it at once, while task and live changes go through a batch.
 * The notch size takes a separate path: it depends on the island's reported size and never on the
 * store.
 */
#include "PanelModel.h"

#include "Attention/Inbox.h"
#include "NotchShapes.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/StoreQueries.h"
#include "Store/TaskRepository.h"
#include "Task/AgentViewMode.h"

#include <QPainterPath>

#include <cmath>

namespace {

// Maestro is tested before the agent, so its glow is coral whatever agent the task carries.
QString glowColorFor(const TaskItem &task)
{
    if (task.isMaestro())
        return QStringLiteral("coral");
    switch (task.agent) {
    case AgentKind::claude: return QStringLiteral("coral");
    case AgentKind::codex: return QStringLiteral("text2");
    case AgentKind::gemini: return QStringLiteral("blue");
    case AgentKind::opencode: return QStringLiteral("green");
    case AgentKind::custom: return QStringLiteral("amber");
    case AgentKind::shell: return QStringLiteral("text3");
    }
    // Reached only by a value outside the listed agents; the switch has no default.
    return QStringLiteral("text3");
}

} // namespace

PanelModel::PanelModel()
    : PanelModel(StoreParts::shared())
{
}

PanelModel::PanelModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // An empty store connects nothing here, and the model stays at "home", inset 18 and no glow.
    if (store) {
        for (auto signal : {&Navigation::showingBrowserChanged, &Navigation::showingAgentsChanged,
                            &Navigation::comparingChanged, &Navigation::selectedTaskIDChanged,
                            &Navigation::tabChanged})
            connect(store.navigation, signal, this, &PanelModel::recompute);
        connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
        for (auto signal : {&LiveState::decisionsChanged, &LiveState::flashChanged, &LiveState::runningSinceChanged})
            connect(store.live, signal, this, m_batched.requester());
    }
    // The view mode is kept outside the store's signals, yet it decides the extra inset over a
    // conversation, so it needs its own connection.
    connect(&AgentViewMode::news(), &AgentViewMode::written, this, &PanelModel::recompute);
    recompute();
}

void PanelModel::recompute()
{
    QString screen = QStringLiteral("home");
    QString key;
    QString taskId;
    int inset = 18;
    NotchGlowMode glow = NotchGlowMode::none();

    if (const StoreParts &store = m_store) {
        const std::optional<TaskItem> selected = StoreQueries::selectedTask(store);
        const std::optional<ComparePair> pair = store.navigation->comparing();
        // Both tasks must still exist. If one is gone, the choice falls through to the selected
        // task, or to "home" without one.
        const bool comparing = pair && store.tasks->task(pair->a) && store.tasks->task(pair->b);
        // The order is the priority: the browser hides the agents screen, which hides a
        // comparison, which hides the selected task.
        if (store.navigation->showingBrowser()) {
            screen = QStringLiteral("browser");
        } else if (store.navigation->showingAgents()) {
            screen = QStringLiteral("agents");
        } else if (comparing) {
            screen = QStringLiteral("compare");
            key = StoreQml::idText(pair->a) + u'-' + StoreQml::idText(pair->b);
        } else if (selected) {
            screen = selected->isMaestro() ? QStringLiteral("maestro") : QStringLiteral("task");
            taskId = StoreQml::idText(selected->id);
            key = taskId;
        }

        // A comparison counts for the inset even when one of its tasks is
        // gone: the inset reads the field, not the chosen screen.
        if (selected && !store.navigation->showingBrowser() && !store.navigation->showingAgents() && !pair) {
            // A raw agent tab gives 116, a conversation 116 + 50 = 166, the browser tab 82.
            inset = store.navigation->tab() == PanelTab::browser ? 82 : 116;
            // Over a conversation the composer floats just above the branch
            // bar, where a toast would cover its send button (and, paused
            // under the pointer, stay there): the toasts rise above it.
            if (store.navigation->tab() == PanelTab::agent && !selected->isMaestro()
                && AgentViewMode::of(*selected) != QLatin1String("raw"))
                inset += chatComposerRoom;
        }

        const std::optional<IslandFlash> flash = store.live->flash();
        std::optional<InboxEvent::Kind> flashKind;
        if (flash)
            flashKind = InboxEvent::flashKind(flash->kind, flash->text);
        // Open decisions outrank a flash, and a finished or merged flash outranks the island's
        // task. Flashes of other kinds fall through to that task.
        if (!store.live->decisions().isEmpty()) {
            glow = NotchGlowMode::attention();
        } else if (flashKind && (*flashKind == InboxEvent::Kind::finished
                                 || *flashKind == InboxEvent::Kind::merged)) {
            glow = NotchGlowMode::done(flash->idText());
        } else if (const std::optional<TaskItem> island = StoreQueries::islandTask(store)) {
            switch (island->status) {
            case TaskStatus::waiting: glow = NotchGlowMode::attention(); break;
            case TaskStatus::review:
            case TaskStatus::idle: break;
            case TaskStatus::running:
                glow = NotchGlowMode::working(glowColorFor(*island));
                break;
            }
        }
    }

    // The three values share one signal and are stored before it goes out, so a handler reads a
    // matching set. The inset and glow are stored later: during screenChanged they still hold
    // their former values.
    if (screen != m_screen || key != m_screenKey || taskId != m_taskId) {
        m_screen = screen;
        m_screenKey = key;
        m_taskId = taskId;
        Q_EMIT screenChanged();
    }
    if (inset == m_toastInset && glow == m_glow)
        return;
    m_toastInset = inset;
    m_glow = glow;
    Q_EMIT changed();
}

QSizeF PanelModel::notchFor(QSizeF island)
{
    // Width alone decides that there is no notch. Otherwise each side is raised on its own: 180 x
    // 52 becomes 220 x 52.
    if (island.width() < 1)
        return {0, 0};
    return {std::max(island.width(), 220.0), std::max(island.height(), 40.0)};
}

void PanelModel::islandResized(qreal width, qreal height)
{
    // The comparison is with the last accepted notch, so small steps add up: from 300, a width of
    // 300.4 is ignored, but 300.8 is then taken. Islands of 100 and 200 both give 220 and cause no
    // signal.
    const QSizeF next = notchFor({width, height});
    if (std::abs(next.width() - m_notch.width()) <= 0.5
        && std::abs(next.height() - m_notch.height()) <= 0.5)
        return;
    m_notch = next;
    Q_EMIT notchChanged();
}

// Sizes come as arguments instead of from m_notch, so the caller can pass a notch in
// mid-animation.
QSizeF PanelModel::glowFrame(QSizeF notch, QSizeF panel) const
{
    return NotchShapes::glowFrame(notch, panel);
}

QVariant PanelModel::glowOutline(QSizeF frame, QSizeF notch, QSizeF panel) const
{
    // The rectangle starts at 0, 0, which puts the outline in the frame's own coordinates and not
    // the panel's.
    return QVariant::fromValue(
        NotchShapes::outline(QRectF(QPointF(0, 0), frame), notch, std::optional<QSizeF>(panel)));
}
