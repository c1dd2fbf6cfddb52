// The start-up sequence, the terminal manager's callbacks, agent detection
// and the copy of the command-line tool.

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include "Agents/AgentSearch.h"
#include "Foundation/AppLock.h"
#include "Foundation/Paths.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QFutureWatcher>

namespace {

// Brings the store to life once per process and then keeps its agent list and terminal state up to
// date. start() prepares folders, scripts and the tool's copy, loads the saved state, and only
// then reattaches terminals and looks at agents. Detection runs on a worker and returns through a
// watcher to applyDetectedAgents, which merges what was found into the catalog's profiles using
// the defaults declared here. The terminal callbacks turn a launch or an end into task changes.
struct DefaultProfile
{
    QString name;
    QString command;
    QString strengths;
};

// The command is also a matching key: applyDetectedAgents compares it with the saved profiles.
// Changing one here means profiles saved with the old command no longer match, and a second
// profile is added.
DefaultProfile defaultProfileFor(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude:
        return {QStringLiteral("Claude Code"), QStringLiteral("claude"),
                QStringLiteral("planejar, revisar, código difícil")};
    case AgentKind::codex:
        return {QStringLiteral("Codex"), QStringLiteral("codex"),
                QStringLiteral("implementar tarefas bem definidas, testes")};
    case AgentKind::gemini:
        return {QStringLiteral("Gemini CLI"), QStringLiteral("gemini"),
                QStringLiteral("ler muito código de uma vez, pesquisa")};
    case AgentKind::opencode:
        return {QStringLiteral("OpenCode"), QStringLiteral("opencode"),
                QStringLiteral("tarefas gerais")};
    case AgentKind::custom:
        return {QStringLiteral("Outra CLI"), QString(), QString()};
    case AgentKind::shell:
        return {QStringLiteral("Terminal"), QString(), QString()};
    }
    // The switch has no default, so a compiler can warn about an unhandled AgentKind; a value
    // outside the enumerators gets three empty strings.
    return {};
}

} // namespace

void AppStore::start(bool withTimers)
{
    // A second call would create more timers and connect the application signals again.
    if (m_started)
        return;
    m_started = true;

    // Comes first because the lock on the root folder and the copy into the bin folder rely on
    // these paths.
    Paths::ensure();
    AppLock::holdForProcess(Paths::root()); // tells the agents' tool that an app serves this folder
    m_services.bridge->writeHookScript();
    m_services.accounts->writeStatusLineScript();
    installCLI();
    load();

    // Without timers neither tick() nor pollBridge() is driven from here, while the rest of the
    // sequence still runs. With them the bridge is polled about four times per tick.
    if (withTimers) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &AppStore::tick);
        m_timer->start();
        m_bridgeTimer = new QTimer(this);
        m_bridgeTimer->setInterval(250);
        connect(m_bridgeTimer, &QTimer::timeout, this, &AppStore::pollBridge);
        m_bridgeTimer->start();
    }

    // Needs the tasks from load(). Each reattached task gets a new epoch, as after a restart.
    const QList<QUuid> reattached = Terminals::current().reattach(tasks());
    for (const QUuid &id : reattached)
        m_live->editTerminalEpoch([&](IdCountMap &m) { m[id] = m.value(id, 0) + 1; });

    // Detection ends by refreshing the plans itself, so only the other branch asks for it here.
    if (m_catalog->profiles().isEmpty())
        detectAgents();
    else
        refreshPlans();
    refreshUsage();
    m_services.looks->reloadWallpaper();

    // The cast gives null under a plain QCoreApplication, so a run without a GUI skips the
    // activity tracking.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive) {
                m_navigation->setAppActive(true);
                m_services.looks->reloadWallpaper();
            } else {
                m_navigation->setAppActive(false);
            }
        });
    }
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppStore::saveOffsetsNow);

    // The zero delay puts the demo off until the event loop runs, after start() has returned.
    if (qgetenv("VARNEL_DEMO") == "1")
        QTimer::singleShot(0, this, [this] {
            if (m_services.demo->hasDemo())
                m_services.demo->startDemo();
        });
}

void AppStore::notePreviewChanged()
{
    m_live->setPreviewVersion(m_live->previewVersion() + 1);
}

void AppStore::installCLI()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return;
    // The tool ships next to the application as "varnel" (or, in packages
    // that rename it, "varnel-cli").
    QString source = QDir(folder).filePath(QStringLiteral("varnel"));
    if (!QFileInfo(source).isFile())
        source = QDir(folder).filePath(QStringLiteral("varnel-cli"));
    if (!QFileInfo(source).isFile())
        return;
    const QString destination = QDir(Paths::bin()).filePath(QStringLiteral("varnel"));
    // If both paths lead to the same file, the removal below would delete the source itself. A
    // destination that does not exist has an empty canonical path, so a first install goes on.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(destination).canonicalFilePath())
        return;
    // QFile::copy never overwrites, so the old copy has to go first.
    QFile::remove(destination);
    QFile::copy(source, destination);
    // Only the user's own agents run it; the data folder is private too.
    QFile::setPermissions(destination,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void AppStore::detectAgents()
{
    m_live->setDetecting(true);
    // Detection runs login shells: on a worker, never on the main thread.
    auto *watcher = new QFutureWatcher<AgentSearch>(this);
    // Connected before setFuture, so even a search that ends at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A cancelled future has no result to read; an empty search still goes through, which
        // clears the detecting flag.
        applyDetectedAgents(watcher->isCanceled() ? AgentSearch() : watcher->result());
    });
    // The worker holds a plain pointer to the accounts service, which must outlive the run.
    watcher->setFuture(QtConcurrent::run([accounts = &m_services.accounts.get()] {
        try {
            return accounts->detectAgents();
        } catch (...) {
            // An exception becomes an empty search; otherwise it would be thrown again by result()
            // on the main thread.
            return AgentSearch();
        }
    }));
}

void AppStore::applyDetectedAgents(const AgentSearch &search)
{
    m_live->setDetecting(false);
    m_live->setAgentSearch(search);
    const QList<AgentProfile> profilesBefore = m_catalog->profiles();
    const std::optional<QUuid> maestroBefore = m_catalog->maestroProfileID();
    const QList<AgentSearch::Found> &found = search.found;
    for (const QString &line : AgentSearchText::found(search))
        qInfo("%s", qPrintable(line));
    QList<AgentProfile> profiles = m_catalog->profiles();
    for (const AgentSearch::Found &f : found) {
        const DefaultProfile def = defaultProfileFor(f.kind);
        bool matched = false;
        for (AgentProfile &p : profiles) {
            // A profile with its own configDir never matches. If the only Claude profile has one,
            // a second with an empty configDir is added.
            if (p.kind == f.kind && p.command == def.command && p.configDir.isEmpty()) {
                // Only the version is refreshed, so a name, limit or autonomy already set on the
                // profile stays.
                p.version = f.version;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        AgentProfile p;
        p.id = QUuid::createUuid();
        p.name = def.name;
        p.kind = f.kind;
        p.command = def.command;
        p.account.clear();
        p.plan.clear();
        p.strengths = def.strengths;
        p.configDir.clear();
        p.extraEnv.clear();
        p.maxParallel = 2;
        p.autonomy = Autonomy::ask;
        p.enabled = true;
        p.version = f.version;
        // Later finds are matched against this entry too, so two finds of one kind add a single
        // profile.
        profiles.append(p);
    }
    m_catalog->setProfiles(profiles);

    // An existing choice is kept. Otherwise the first Claude profile is taken, then the first of
    // any kind; an empty catalog leaves none.
    if (!m_catalog->maestroProfileID()) {
        std::optional<QUuid> choice;
        for (const AgentProfile &p : m_catalog->profiles()) {
            if (p.kind == AgentKind::claude) {
                choice = p.id;
                break;
            }
        }
        if (!choice && !m_catalog->profiles().isEmpty())
            choice = m_catalog->profiles().first().id;
        m_catalog->setMaestroProfileID(choice);
    }

    refreshPlans();
    // An empty search alone does not raise this: saved profiles still count as agents.
    m_live->setAgentsMissing(found.isEmpty() && m_catalog->profiles().isEmpty());
    // The usual start finds the same agents again: the whole state is not
    // written for nothing while the window is being made.
    if (m_catalog->profiles() != profilesBefore || m_catalog->maestroProfileID() != maestroBefore)
        save();
    refreshMaestroBriefs();
}

void AppStore::terminalLaunched(const QUuid &taskID)
{
    // Runs from the event loop after the caller has returned, so the task is looked up then and
    // may be gone.
    QTimer::singleShot(0, this, [this, taskID] {
        Q_EMIT terminalStarted(taskID);
        const std::optional<TaskItem> t = task(taskID);
        if (t && t->agent != AgentKind::claude) {
            update(taskID, [](TaskItem &item) { item.launched = true; });
            save();
        }
    });
}

void AppStore::terminalTerminated(const QUuid &taskID)
{
    Terminals::current().markDead(taskID);
    const std::optional<TaskItem> t = task(taskID);
    // Must be read before changeStatus below, which can end the busy state; only a task cut off
    // while busy gets the droop.
    if (t && t->isBusy()) {
        const QDateTime moment = now();
        m_live->editAvatarMoments([&](IdMomentMap &m) {
            m.insert(taskID, AvatarMoment::make(AvatarMoment::Kind::droop, moment));
        });
    }
    changeStatus(*this, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::terminalEnded));
    QList<Decision> kept = m_live->decisions();
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID; });
    m_live->setDecisions(kept);
}
