/*
 * Feeds a browser pane with values derived from a followed task and from that task's own tab.
 * Changes arrive as signals: the read methods recompute banner and preview state, compare it with
 * the cached members and emit only on a difference, while cover and error text are read live from
 * the tab. A task id goes to the followed task first and to the tab holder afterwards, because the
 * tab's arrival triggers a site lookup by the followed id. The rules in TaskPaneRules are pure
 * functions of their arguments, so they hold no state and need no store.
 */
#include "TaskBrowserPaneModel.h"

#include "Browser/BrowserTab.h"
#include "BrowserChrome/ShownTab.h"
#include "Foundation/IdText.h"
#include "Model/AgentKind.h"
#include "Projects/ProjectTools.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Previews.h"
#include "Store/StoreParts.h"

namespace TaskPaneRules {

namespace {
const QString kBannerPrefix = QStringLiteral("Navegador");
const QString kTextPrefix = QStringLiteral("Navegador: ");
} // namespace

// No value and an empty string differ here: bannerShown tests only for a value. "Navegador:
// abrindo" gives "abrindo", "Navegador" alone gives "", and "Lendo" gives no value.
std::optional<QString> bannerText(const std::optional<QString> &activity)
{
    if (!activity || !activity->startsWith(kBannerPrefix))
        return std::nullopt;
    // Every line the browser's commands write has the full prefix; a bare
    // "Navegador" line shows the banner with no text after it.
    if (activity->startsWith(kTextPrefix))
        return activity->mid(kTextPrefix.size());
    return activity->mid(kBannerPrefix.size()).trimmed();
}

QString overlay(bool hasAddress, bool loading, bool hasError)
{
    // Loading is tested first, so an error still held from an earlier load does not cover the page
    // while a new one runs.
    if (loading)
        return QStringLiteral("none");
    // A failed first load leaves the tab without an address: it still says
    // why, rather than offering the empty state as if nothing had happened.
    if (hasError)
        return QStringLiteral("error");
    if (!hasAddress)
        return QStringLiteral("empty");
    return QStringLiteral("none");
}

QString emptyTitle(bool started)
{
    return started ? QStringLiteral("Subindo o site da cópia…") : QStringLiteral("O navegador desta tarefa");
}

QString emptyExplanation(bool hasCommand)
{
    if (hasCommand)
        return QStringLiteral("Sobe o site desta cópia numa porta própria e abre aqui. O agente usa este mesmo "
                              "navegador pra conferir o que fez (varnel browser).");
    return QStringLiteral("Digite um endereço acima (ex.: localhost:3000). O agente usa este mesmo navegador pra "
                          "conferir o que fez, com o comando varnel browser.");
}

QString emptyAction(bool started, bool hasCommand)
{
    // A started site wins over a known command: (true, true) gives "spinner", (false, true) gives
    // "start" and (false, false) gives "none".
    if (started)
        return QStringLiteral("spinner");
    return hasCommand ? QStringLiteral("start") : QStringLiteral("none");
}

} // namespace TaskPaneRules

namespace {

// The copy's site once it answers; none while it starts or when none runs.
std::optional<QUrl> siteOf(const QUuid &task)
{
    const std::optional<TaskPreviews::Entry> entry = TaskPreviews::current().entry(task);
    // An entry can exist before its site is ready. readPreview counts such an entry as started,
    // but its address is not used yet.
    if (!entry || !entry->ready)
        return std::nullopt;
    return entry->url();
}

} // namespace

TaskBrowserPaneModel::TaskBrowserPaneModel(QObject *parent)
    : QObject(parent), m_shown(new ShownTab(this))
{
    connect(m_shown, &ShownTab::tabChanged, this, &TaskBrowserPaneModel::follow);
    connect(m_followed, &FollowedTask::changed, this, [this] {
        readBanner();
        readPreview();
    });
    // These connections are made once, here, and only if the store is present; the read methods
    // check the store again on each call.
    if (const StoreParts &store = m_followed->store()) {
        connect(store.live, &LiveState::activityChanged, this, &TaskBrowserPaneModel::readBanner);
        connect(store.catalog, &Catalog::projectsChanged, this, &TaskBrowserPaneModel::readPreview);
        connect(store.live, &LiveState::previewVersionChanged, this, &TaskBrowserPaneModel::previewMoved);
    }
}

void TaskBrowserPaneModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    readBanner();
    readPreview();
    // The task's own tab, made on first use.
    m_shown->setTaskIdText(id);
}

BrowserTab *TaskBrowserPaneModel::tab() const
{
    return m_shown->tab();
}

QObject *TaskBrowserPaneModel::tabObject() const
{
    return m_shown->tab();
}

QString TaskBrowserPaneModel::tabId() const
{
    BrowserTab *shown = m_shown->tab();
    return shown ? IdText::of(shown->id()) : QString();
}

void TaskBrowserPaneModel::follow()
{
    // Without this, the former tab would go on emitting pageChanged for a page no longer shown,
    // and a tab that came back would be connected twice. m_watched is a QPointer, so it is null if
    // that tab has been destroyed.
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_shown->tab();
    if (m_watched) {
        for (auto signal : {&BrowserTab::urlChanged, &BrowserTab::loadingChanged, &BrowserTab::lastErrorChanged})
            connect(m_watched, signal, this, &TaskBrowserPaneModel::pageChanged);
    }
    // The overlay and the error message are read from the tab but notify through pageChanged, so a
    // new tab needs both signals.
    Q_EMIT tabChanged();
    Q_EMIT pageChanged();
    // The pane has its tab: the copy's site goes in when the tab is empty.
    autoload();
}

void TaskBrowserPaneModel::readBanner()
{
    // These stay empty when there is no store or no task, which clears a banner left from before.
    std::optional<QString> text;
    QString name;
    QString kind;
    const StoreParts &store = m_followed->store();
    if (const std::optional<TaskItem> task = m_followed->task(); store && task) {
        const IdTextMap activity = store.live->activity();
        const auto line = activity.constFind(task->id);
        text = TaskPaneRules::bannerText(line == activity.cend() ? std::nullopt : std::optional<QString>(*line));
        name = store.catalog->agentName(*task);
        kind = rawText(task->agent);
    }
    // The name and kind are compared too, since either can change while the activity line stays
    // the same.
    if (text == m_banner && name == m_agentName && kind == m_agentKind)
        return;
    m_banner = text;
    m_agentName = name;
    m_agentKind = kind;
    Q_EMIT bannerChanged();
}

void TaskBrowserPaneModel::readPreview()
{
    bool started = false;
    bool hasCommand = false;
    const StoreParts &store = m_followed->store();
    if (const std::optional<TaskItem> task = m_followed->task(); store && task) {
        started = TaskPreviews::current().entry(task->id).has_value();
        if (const std::optional<Project> project = store.catalog->project(task->projectID)) {
            // A command of blanks only trims to empty and counts as none, so the guess for the
            // project's folder decides.
            const QString own = project->previewCommand.value_or(QString()).trimmed();
            // The guess is remembered a while per folder: redraws do not
            // read the folder.
            hasCommand = !own.isEmpty() || ProjectTools::cachedPreview(project->path).has_value();
        }
    }
    if (started == m_started && hasCommand == m_hasCommand)
        return;
    m_started = started;
    m_hasCommand = hasCommand;
    Q_EMIT emptyChanged();
}

void TaskBrowserPaneModel::previewMoved()
{
    readPreview();
    autoload();
}

void TaskBrowserPaneModel::autoload()
{
    BrowserTab *shown = m_shown->tab();
    // A tab whose first load failed has no address and is not loading, so a later preview change
    // fills it again.
    if (!shown || shown->url() || shown->isLoading() || m_followed->isNull())
        return;
    if (const std::optional<QUrl> site = siteOf(m_followed->id()))
        shown->load(*site);
}

QString TaskBrowserPaneModel::bannerTitle() const
{
    return m_agentName + QStringLiteral(" está usando o navegador");
}

QString TaskBrowserPaneModel::agentKind() const
{
    return m_agentKind;
}

QString TaskBrowserPaneModel::overlay() const
{
    BrowserTab *shown = m_shown->tab();
    if (!shown)
        return QStringLiteral("none");
    return TaskPaneRules::overlay(shown->url().has_value(), shown->isLoading(), shown->lastError().has_value());
}

QString TaskBrowserPaneModel::errorMessage() const
{
    BrowserTab *shown = m_shown->tab();
    return shown ? shown->lastError().value_or(QString()) : QString();
}

void TaskBrowserPaneModel::startSite()
{
    // The call is a toggle; emptyAction offers "start" only while the task has no preview entry.
    if (const StoreParts &store = m_followed->store(); store && !m_followed->isNull())
        Previews::toggle(*store.store(), m_followed->id());
}

void TaskBrowserPaneModel::retry()
{
    BrowserTab *shown = m_shown->tab();
    if (!shown)
        return;
    shown->clearLastError();
    // A first load that failed left no page to reload: the copy's site is
    // tried again when it runs.
    const std::optional<QUrl> site = shown->url() || m_followed->isNull()
        ? std::nullopt : siteOf(m_followed->id());
    // With an address, site is empty and the page reloads. Without one, a ready preview is loaded,
    // and otherwise reload is still called.
    if (site)
        shown->load(*site);
    else
        shown->reload();
}
