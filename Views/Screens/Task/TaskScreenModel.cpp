/*
 * Serves a task's screen with its title and facts line, the layer over the terminal, the toolbar's
 * fit and the actions of its menu. The task is a cached copy that refresh() replaces, while tab,
 * view mode, epoch and chat model are read from their owners at each call. Signals from those
 * owners are forwarded as one change signal, which in turn triggers the menu's. Actions go out to
 * navigation, the menus or the task services, and their effect returns through the same signals.
 */
#include "TaskScreenModel.h"

#include "AppMenus.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "AgentViewMode.h"

#include "Attention/DecisionAnswering.h"
#include "Chat/AgentChatFeed.h"
#include "Lifecycle/TaskReview.h"
#include "Lifecycle/TaskStops.h"
#include "Model/TokenText.h"
#include "Lifecycle/StepJobs.h"
#include "Steps/Reviews.h"
#include "Steps/StepDiffs.h"
#include "Store/Navigation.h"

#include <QDesktopServices>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace {

QVariantMap entry(const QString &value, const QString &title, const QString &symbol = {})
{
    QVariantMap m{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    // The key is left out when there is no symbol, so the mode entries carry only a value and a
    // title.
    if (!symbol.isEmpty())
        m.insert(QStringLiteral("symbol"), symbol);
    return m;
}

QString tabValue(PanelTab tab)
{
    switch (tab) {
    case PanelTab::changes:
        return QStringLiteral("changes");
    case PanelTab::browser:
        return QStringLiteral("browser");
    // The agent case leaves the switch for the shared return, which also covers a value outside
    // the enum.
    case PanelTab::agent:
        break;
    }
    return QStringLiteral("agent");
}

std::optional<PanelTab> tabFromValue(const QString &value)
{
    if (value == QLatin1String("agent"))
        return PanelTab::agent;
    if (value == QLatin1String("changes"))
        return PanelTab::changes;
    if (value == QLatin1String("browser"))
        return PanelTab::browser;
    // Unknown text gives nothing, not a default tab, so chooseTab() can ignore it.
    return std::nullopt;
}

// Only web pages open from a task's links: an address imported with an
// issue or a pull request never starts another program's handler.
std::optional<QUrl> webAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Strict parsing makes malformed text invalid where tolerant parsing would repair it. A
    // "mailto:" address parses but has no host, so it stops here.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

QString shortBranch(const QString &branch)
{
    static const QString prefix = QStringLiteral("varnel/");
    // "varnel/login" becomes "login"; a branch with the prefix anywhere but at its start is kept
    // whole.
    return branch.startsWith(prefix) ? branch.mid(prefix.size()) : branch;
}

// The model the task's chat last named, as the log wrote it.
std::optional<QString> chatModel(const QUuid &task)
{
    const std::optional<AgentChat> chat = AgentChatFeed::shared().chat(task);
    // An empty model name counts as none, so neither the facts line nor the tooltip shows a blank
    // model.
    if (!chat || !chat->model || chat->model->isEmpty())
        return std::nullopt;
    return chat->model;
}

} // namespace

TaskScreenModel::TaskScreenModel(QObject *parent)
    : QObject(parent)
{
    // Choosing a mode on one task applies to every task screen at once.
    connect(&AgentViewMode::news(), &AgentViewMode::written, this, &TaskScreenModel::changed);
    follow();
}

StoreParts TaskScreenModel::store() const { return StoreParts::shared(); }

void TaskScreenModel::follow()
{
    // store() returns a temporary; binding it to a const reference keeps it alive to the end of
    // the function. Without a store no connection below is made.
    const StoreParts &s = store();
    if (!s)
        return;
    // Only the followed task goes through refresh(), because only the task is cached; the other
    // sources are read at each call, so their signals are forwarded directly.
    connect(m_followed, &FollowedTask::changed, this, &TaskScreenModel::refresh);
    connect(s.navigation, &Navigation::tabChanged, this, &TaskScreenModel::changed);
    connect(s.navigation, &Navigation::detachedTasksChanged, this, &TaskScreenModel::changed);
    connect(s.live, &LiveState::terminalEpochChanged, this, &TaskScreenModel::changed);
    connect(s.catalog, &Catalog::profilesChanged, this, &TaskScreenModel::changed);
    connect(s.live, &LiveState::decisionsChanged, this, &TaskScreenModel::decisionChanged);
    // The meta line names the model once the chat feed has read the agent's
    // log (the task page has the feed follow its task). The chat changes
    // with every reply; only a new model is news here.
    connect(&AgentChatFeed::shared(), &AgentChatFeed::chatChanged, this,
            [this, seen = QHash<QUuid, std::optional<QString>>()](const QUuid &id) mutable {
                const std::optional<QString> model = chatModel(id);
                const auto known = seen.constFind(id);
                // A task's first chat signal counts as news, a repeat of the same model does not.
                // The iterator must be read before insert() overwrites the entry it points to.
                const bool news = known == seen.constEnd() || *known != model;
                seen.insert(id, model);
                if (news && id == m_followed->id())
                    Q_EMIT changed();
            });
    // Whatever changes the screen may change the menu. Task changes are connected as well, because
    // the links and compare candidates depend on tasks other than the followed one.
    connect(this, &TaskScreenModel::changed, this, &TaskScreenModel::menuChanged);
    connect(s.tasks, &TaskRepository::tasksChanged, this, &TaskScreenModel::menuChanged);
}

QString TaskScreenModel::firstDecisionId() const
{
    const StoreParts &s = store();
    if (!s || s.live->decisions().isEmpty())
        return QString();
    return s.live->decisions().first().idText();
}

QString TaskScreenModel::taskId() const
{
    return m_followed->idText();
}

void TaskScreenModel::setTaskId(const QString &id)
{
    // When setIdText() returns false nothing is signalled and the cached task stays as it is.
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void TaskScreenModel::setDetachedWindow(bool on)
{
    if (on == m_detachedWindow)
        return;
    m_detachedWindow = on;
    Q_EMIT changed();
}

void TaskScreenModel::refresh()
{
    std::optional<TaskItem> now = m_followed->task();
    // The whole task is compared, so a notification that leaves it equal does not make QML read
    // everything again.
    if (now == m_task)
        return;
    m_task = std::move(now);
    Q_EMIT changed();
}

QString TaskScreenModel::title() const { return m_task ? m_task->title : QString(); }
QString TaskScreenModel::status() const { return m_task ? m_task->statusText() : QStringLiteral("idle"); }
QString TaskScreenModel::agent() const { return m_task ? m_task->agentText() : QString(); }
QString TaskScreenModel::worktree() const { return m_task ? m_task->worktree : QString(); }

bool TaskScreenModel::hasChatLog() const
{
    return m_task && AgentViewMode::hasChatLog(*m_task);
}

QString TaskScreenModel::tab() const
{
    return store() ? tabValue(store().navigation->tab()) : QStringLiteral("agent");
}

QString TaskScreenModel::mode() const
{
    // Without a task the mode is "raw", yet terminalShown() still says no because it tests the
    // task first.
    return m_task ? AgentViewMode::of(*m_task) : QStringLiteral("raw");
}

QString TaskScreenModel::terminalContent() const
{
    if (!m_task)
        return QString();
    if (m_task->isDemo())
        return QStringLiteral("demo");
    // Only the main window gives way to a detached one; the detached window skips this test and
    // shows the terminal itself. The demo test comes first, so a demo task never reads "detached".
    if (!m_detachedWindow && store() && store().navigation->detachedTasks().contains(m_followed->id()))
        return QStringLiteral("detached");
    return QStringLiteral("terminal");
}

QString TaskScreenModel::terminalIdentity() const
{
    const int epoch = store() ? store().live->terminalEpoch().value(m_followed->id(), 0) : 0;
    // A raised epoch changes this text although the task is the same, for example from "<id>-0" to
    // "<id>-1".
    return taskId() + QLatin1Char('-') + QString::number(epoch);
}

bool TaskScreenModel::terminalShown() const
{
    return m_task && tab() == QLatin1String("agent") && mode() == QLatin1String("raw");
}

// An empty result means nothing covers the terminal's place: on the agent tab in raw mode, and on
// a demo task's browser tab.
QString TaskScreenModel::overLayer() const
{
    if (!m_task)
        return QString();
    const QString t = tab();
    if (t == QLatin1String("agent"))
        return mode() == QLatin1String("raw") ? QString() : QStringLiteral("chat");
    if (t == QLatin1String("browser") && m_task->isDemo())
        return QString();
    return t;
}

QVariantList TaskScreenModel::tabs() const
{
    return {entry(QStringLiteral("agent"), QStringLiteral("Agente"), QStringLiteral("text.bubble")),
            entry(QStringLiteral("changes"), QStringLiteral("Mudanças"), QStringLiteral("plusminus")),
            entry(QStringLiteral("browser"), QStringLiteral("Navegador"), QStringLiteral("globe"))};
}

QVariantList TaskScreenModel::modes() const
{
    return {entry(QStringLiteral("summary"), QStringLiteral("Resumo")),
            entry(QStringLiteral("normal"), QStringLiteral("Normal")),
            entry(QStringLiteral("raw"), QStringLiteral("Bruto"))};
}

QString TaskScreenModel::shortModel(const QString &model)
{
    static const QString prefix = QStringLiteral("claude-");
    static const QRegularExpression date(QStringLiteral("-\\d{8}$"), QRegularExpression::UseUnicodePropertiesOption);
    QString out = model.startsWith(prefix) ? model.mid(prefix.size()) : model;
    // The prefix goes first, then a dash with exactly eight digits at the end:
    // "claude-name-4-12345678" becomes "name-4". A shorter number, as in the "-4", stays.
    const QRegularExpressionMatch m = date.match(out);
    if (m.hasMatch())
        out.remove(m.capturedStart(), m.capturedLength());
    return out;
}

// The facts of the line, in their order: agent, model, branch, port, origin,
// issue. The model is the one the task's chat names, made short.
QVariantList TaskScreenModel::metaParts() const
{
    if (!m_task || !store())
        return {};
    const TaskItem &t = *m_task;
    QString origin;
    // A parent wins over a fork, but only while the repository still has it; otherwise the fork's
    // step is named if there is one.
    if (t.parentID && store().tasks->task(*t.parentID))
        origin = QStringLiteral("delegada pelo Maestro");
    else if (t.forkedFrom)
        origin = QStringLiteral("derivada do passo ") + QString::number(t.forkedFrom->turnIndex);
    const std::optional<QString> model = chatModel(t.id);
    // Missing facts are empty strings, not left out: metaCandidates() picks by position and needs
    // six entries.
    return {store().catalog->agentName(t), model ? shortModel(*model) : QString(), shortBranch(t.branch),
            t.port ? QStringLiteral("porta ") + QString::number(*t.port) : QString(), origin,
            t.issue ? QStringLiteral("#") + QString::number(t.issue->number) : QString()};
}

QVariantList TaskScreenModel::metaCandidates() const
{
    const QVariantList p = metaParts();
    // The list is empty without a task or store, and the fixed positions below would then be out
    // of range.
    if (p.size() != 6)
        return {};
    auto pick = [&p](std::initializer_list<int> which) {
        QVariantList out;
        for (int i : which)
            out.append(p.at(i));
        return QVariant(out);
    };
    // From the fullest form to the shortest, dropping in turn the issue, the port, the model and
    // the agent. Branch and origin are in each form.
    return {pick({0, 1, 2, 3, 4, 5}), pick({0, 1, 2, 3, 4}), pick({0, 1, 2, 4}), pick({0, 2, 4}),
            pick({2, 4})};
}

QString TaskScreenModel::metaTooltip() const
{
    if (!m_task || !store())
        return QString();
    const TaskItem &t = *m_task;
    // The tooltip gives the branch and model in full, where the line shortens them. Missing facts
    // add no line here.
    QStringList lines{store().catalog->agentName(t) + QStringLiteral(" · ") + t.branch};
    if (const std::optional<QString> model = chatModel(t.id))
        lines.append(QStringLiteral("Modelo: ") + *model);
    if (t.port)
        lines.append(QStringLiteral("Porta da prévia: ") + QString::number(*t.port));
    if (t.tokens)
        lines.append(tokenText(*t.tokens) + QStringLiteral(" gastos nesta tarefa"));
    if (t.issue)
        lines.append(QStringLiteral("Issue #") + QString::number(t.issue->number) + QStringLiteral(": ")
                     + t.issue->title);
    // Unlike the facts line, this tests the stored id alone, so it appears even when the parent is
    // not found. Parent and fork can both be listed.
    if (t.parentID)
        lines.append(QStringLiteral("Delegada pelo Maestro (abre pelo menu ⋯)"));
    if (t.forkedFrom)
        lines.append(QStringLiteral("Derivada do passo ") + QString::number(t.forkedFrom->turnIndex)
                     + QStringLiteral(" (abre a original pelo menu ⋯)"));
    return lines.join(QLatin1Char('\n'));
}

double TaskScreenModel::titleWidth(double barWidth, double islandWidth)
{
    // Half the bar less half the island and the margins, held between 140 and 420. With an island
    // of 200, a bar of 800 gives 400 - 100 - 30 = 270, a bar of 1200 gives 470 and is cut to 420,
    // and a bar of 400 gives 70 and is raised to 140.
    return std::max(140.0, std::min(420.0, barWidth / 2 - islandWidth / 2 - 14 - 16));
}

double TaskScreenModel::tabWidth(double barWidth, double islandWidth)
{
    // The same half with a wider margin and no upper limit: a bar of 800 and an island of 200 give
    // 400 - 100 - 68 = 232.
    return std::max(90.0, barWidth / 2 - islandWidth / 2 - 14 - 54);
}

bool TaskScreenModel::besideIsland(double barWidth, double islandWidth, double tabsWidth)
{
    // The two budgets above without their floors: below a floor the title
    // or the tabs would reach under the island.
    const double side = barWidth / 2 - islandWidth / 2 - 14;
    // For a bar of 800 and an island of 200 the side is 286, leaving 270 for the title and 232 for
    // the tabs. Tabs 200 wide fit; tabs 240 wide do not. The margins must stay equal to those in
    // titleWidth() and tabWidth().
    return side - 16 >= 140 && side - 54 >= std::max(90.0, tabsWidth);
}

QString TaskScreenModel::trailingForms(double room, double fullTabs, double fullPreview, double compactPreview)
{
    // The preview button stands 8 before the tabs.
    const auto beside = [](double preview) { return preview > 0 ? preview + 8 : 0.0; };
    // With tabs 200, a full preview of 100 and a compact one of 30, a room of 300 is too small for
    // 308 but holds 238, so the answer is "tabs"; a room of 230 gives "compact". A preview width
    // of 0 adds no gap either.
    if (fullTabs + beside(fullPreview) <= room)
        return QStringLiteral("full");
    if (fullTabs + beside(compactPreview) <= room)
        return QStringLiteral("tabs");
    return QStringLiteral("compact");
}

void TaskScreenModel::chooseTab(const QString &value)
{
    const std::optional<PanelTab> tab = tabFromValue(value);
    // Choosing the current tab does nothing, so navigation is not told to set what it already has.
    if (!tab || !store() || store().navigation->tab() == *tab)
        return;
    store().navigation->setTab(*tab);
}

void TaskScreenModel::chooseMode(const QString &value)
{
    // No signal is sent here: choose() announces a real change through the shared object, which
    // this screen listens to like the others.
    AgentViewMode::choose(value);
}

bool TaskScreenModel::parentFound() const
{
    // The stored id can name a task the repository no longer has, so it is looked up at each call.
    return m_task && m_task->parentID && store() && store().tasks->task(*m_task->parentID);
}

bool TaskScreenModel::originFound() const
{
    return m_task && m_task->forkedFrom && store() && store().tasks->task(m_task->forkedFrom->taskID);
}

QString TaskScreenModel::originText() const
{
    return m_task && m_task->forkedFrom
        ? QStringLiteral("Abrir a original no passo ") + QString::number(m_task->forkedFrom->turnIndex)
        : QString();
}

QString TaskScreenModel::issueText() const
{
    // The entry has no text for an address that openIssue() would refuse, since both use the same
    // test.
    if (!m_task || !m_task->issue || !webAddress(m_task->issue->url))
        return QString();
    return QStringLiteral("Abrir a issue #") + QString::number(m_task->issue->number);
}

bool TaskScreenModel::canAskSecondOpinion() const
{
    return hasSteps() && store() && !Reviews::reviewers(*store().store()).isEmpty();
}

int TaskScreenModel::compareCandidateCount() const
{
    return m_task && store() ? int(StepDiffs::compareCandidates(*store().store(), *m_task).size()) : 0;
}

// It follows the task's links alone, found or not, or the candidates.
bool TaskScreenModel::menuSeparatorShown() const
{
    // The candidates are counted last, so that work is skipped when a link already settles the
    // answer.
    return m_task && (m_task->parentID || m_task->forkedFrom || m_task->issue || compareCandidateCount() > 0);
}

void TaskScreenModel::openMaestro()
{
    // parentFound() also proves that the task, its parent id and the store exist, which the next
    // line relies on.
    if (parentFound())
        store().navigation->openTask(*m_task->parentID);
}

void TaskScreenModel::openOriginal()
{
    if (originFound())
        store().navigation->selectTurn(m_task->forkedFrom->taskID, int(m_task->forkedFrom->turnIndex));
}

void TaskScreenModel::compareWithOriginal()
{
    // originFound() covers the dereferences here too; the original is passed first, this task
    // second.
    if (originFound())
        StepDiffs::compare(*store().store(), m_task->forkedFrom->taskID, m_task->id);
}

void TaskScreenModel::openIssue()
{
    if (!m_task || !m_task->issue)
        return;
    if (const auto url = webAddress(m_task->issue->url))
        QDesktopServices::openUrl(*url);
}

void TaskScreenModel::reveal()
{
    if (m_task && store())
        DecisionAnswering::reveal(*store().store(), m_followed->id());
}

// A Maestro or demo task has no copy of its own to save.
void TaskScreenModel::saveSnapshot()
{
    if (!m_task || !store())
        return;
    // Read anew from the repository, not taken from the cached copy, so the checks see the task as
    // it is now.
    const std::optional<TaskItem> now = store().tasks->task(m_followed->id());
    if (!now || now->isMaestro() || now->isDemo())
        return;
    Steps::snapshot(*store().store(), m_followed->id(), TurnKind::manual, std::nullopt, std::nullopt, false);
}

void TaskScreenModel::markReviewed()
{
    if (m_task && store())
        TaskReview::markReviewed(*store().store(), m_followed->id()); // saves the state itself
}

void TaskScreenModel::detach()
{
    // This only places a request with navigation; terminalContent() changes once the task is in
    // the detached list.
    if (notDemo() && store())
        store().navigation->setDetachRequest(m_followed->id());
}

bool TaskScreenModel::canExport() const
{
    // Asks the app's menus, so this entry and exportTask() below follow the same rule as the
    // menu's own export.
    return m_task && store() && AppMenus::of(store().store())->offers(MenuService::exportTask);
}

void TaskScreenModel::exportTask()
{
    if (canExport())
        AppMenus::of(store().store())->exportTask(m_followed->id());
}

void TaskScreenModel::askSecondOpinion()
{
    // The window flag goes along, so navigation knows whether the request came from a detached
    // window.
    if (canAskSecondOpinion())
        store().navigation->askSecondOpinion(m_followed->id(), m_detachedWindow);
}

void TaskScreenModel::editProject()
{
    if (m_task && store())
        store().navigation->setEditingProjectID(m_task->projectID);
}

void TaskScreenModel::restartAgent()
{
    if (m_task && store())
        TaskStops::restartAgent(*store().store(), m_followed->id()); // what the agent wrote is kept as a step first
}

void TaskScreenModel::archive()
{
    if (m_task && store())
        TaskStops::archive(*store().store(), m_followed->id()); // what the agent wrote is kept as a step first
}

