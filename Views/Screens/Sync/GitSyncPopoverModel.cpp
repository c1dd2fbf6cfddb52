/*
 * Backs a popover that reports how one project's branch stands against its upstream and runs a
 * push or pull from it. No status is cached here: the getters ask the monitor on each read, and
 * the change signals only say when to read again. An action moves through three optional texts
 * (running, failed, finished), and act() leaves one of them set at a time. A counter raised by
 * reset() ties an outcome to the opening that started it, so a late result stays out of a popover
 * opened anew.
 */
#include "GitSyncPopoverModel.h"

#include "Delivery/GitSyncMonitor.h"
#include "Git/GitError.h"
#include "Store/AppStore.h"
#include "Store/UserSettings.h"

#include <QDesktopServices>

GitSyncPopoverModel::GitSyncPopoverModel(QObject *parent)
    : GitSyncPopoverModel(AppStore::shared(), GitSyncMonitor::shared(), parent)
{
}

GitSyncPopoverModel::GitSyncPopoverModel(AppStore *store, GitSyncMonitor *monitor, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_monitor(monitor)
{
    // Either dependency may be null; the getters then answer as if the project or its status were
    // unknown.
    if (m_monitor) {
        connect(m_monitor, &GitSyncMonitor::statusChanged, this, [this](const QUuid &project) {
            if (project == m_id)
                Q_EMIT changed();
        });
    }
    if (m_store)
        connect(m_store, &AppStore::projectsChanged, this, &GitSyncPopoverModel::changed);
}

void GitSyncPopoverModel::setProjectId(const QString &projectId)
{
    if (projectId == m_projectId)
        return;
    m_projectId = projectId;
    // Text and parsed id are both set before the first signal, so a slot that reads back sees them
    // agree.
    m_id = UserSettings::parseId(projectId);
    Q_EMIT projectIdChanged();
    Q_EMIT changed();
}

std::optional<GitSync::Status> GitSyncPopoverModel::status() const
{
    if (!m_monitor || m_id.isNull())
        return std::nullopt;
    return m_monitor->status(m_id);
}

QString GitSyncPopoverModel::projectName() const
{
    const std::optional<Project> project = m_store ? m_store->project(m_id) : std::nullopt;
    return project ? project->name : QString();
}

QString GitSyncPopoverModel::branchLine() const
{
    const auto s = status();
    return s ? s->branch + QStringLiteral(" ↔ ") + s->upstream : QString();
}

QString GitSyncPopoverModel::explanation() const
{
    const auto s = status();
    return s ? GitSync::explain(*s) : QStringLiteral("Este projeto não tem um branch ligado a um remoto agora.");
}

QString GitSyncPopoverModel::activity() const
{
    // The running text wins over an error, and an error over a finished text; activityText() tests
    // in the same order, so kind and text match.
    if (m_working)
        return QStringLiteral("working");
    if (m_error)
        return QStringLiteral("error");
    if (m_done)
        return QStringLiteral("done");
    return QString();
}

QString GitSyncPopoverModel::activityText() const
{
    if (m_working)
        return *m_working;
    if (m_error)
        return *m_error;
    return m_done.value_or(QString());
}

bool GitSyncPopoverModel::pushEnabled() const
{
    const auto s = status();
    return !m_working && s && s->ahead != 0;
}

bool GitSyncPopoverModel::pullEnabled() const
{
    const auto s = status();
    return !m_working && s && s->behind != 0;
}

QString GitSyncPopoverModel::pushHelp() const
{
    const auto s = status();
    // The running action is not considered here: while one disables the button, the tooltip still
    // names the command.
    return s && s->ahead != 0 ? QStringLiteral("git push") : QStringLiteral("Nada seu pra enviar.");
}

QString GitSyncPopoverModel::pullHelp() const
{
    const auto s = status();
    return s && s->behind != 0 ? QStringLiteral("git pull --ff-only") : QStringLiteral("Nada novo pra puxar.");
}

QString GitSyncPopoverModel::openLabel() const
{
    const auto s = status();
    return s && GitSync::isOnGitHub(*s) ? QStringLiteral("Abrir no GitHub") : QStringLiteral("Abrir no site");
}

QUrl GitSyncPopoverModel::pageUrl() const
{
    const auto s = status();
    if (!s)
        return QUrl();
    return GitSync::pageURL(*s).value_or(QUrl());
}

void GitSyncPopoverModel::push()
{
    // QML can call this whatever the button looks like, so the condition is tested again.
    if (pushEnabled())
        act(QStringLiteral("Enviando…"), QStringLiteral("Enviado"), true);
}

void GitSyncPopoverModel::pull()
{
    if (pullEnabled())
        act(QStringLiteral("Puxando…"), QStringLiteral("Atualizado"), false);
}

void GitSyncPopoverModel::openPage()
{
    // pageUrl() only ever holds an http(s) page built from the remote's
    // address, without credentials.
    const QUrl url = pageUrl();
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void GitSyncPopoverModel::reset()
{
    // Raised before the early return, so it counts each opening. An action started at 0 finds 1
    // when it ends and leaves without touching the texts or signalling.
    ++m_opening;
    if (!m_working && !m_error && !m_done)
        return;
    m_working.reset();
    m_error.reset();
    m_done.reset();
    Q_EMIT activityChanged();
    Q_EMIT changed();
}

QCoro::Task<void> GitSyncPopoverModel::act(QString working, QString done, bool pushing)
{
    // The coroutine can outlive the model, store and monitor, so guarded pointers are held in its
    // frame and tested after a suspension.
    QPointer<GitSyncPopoverModel> self(this);
    QPointer<AppStore> store = m_store;
    QPointer<GitSyncMonitor> monitor = m_monitor;
    // Project and counter are taken before the first suspension: a later setProjectId() does not
    // redirect the refresh to another project.
    const std::optional<Project> project = store ? store->project(m_id) : std::nullopt;
    const quint64 opening = m_opening;

    // Set before git is awaited, so the buttons are already off when push() or pull() returns.
    // Both signals are needed: activity notifies through one, the enabled flags through the other.
    m_working = working;
    m_error.reset();
    m_done.reset();
    Q_EMIT activityChanged();
    Q_EMIT changed();

    std::optional<QString> failure;
    if (!project || !store) {
        failure = QStringLiteral("Não achei mais este projeto. Feche e abra de novo a janela do projeto.");
    } else {
        const QString path = project->path;
        try {
            // On the git queue: never beside a delivery in the same checkout.
            auto work = [path, pushing] {
                if (pushing)
                    GitSync::push(path);
                else
                    GitSync::pull(path);
            };
            co_await store->runGit(std::move(work));
        } catch (const GitError &error) {
            // Errors become text here, so the status refresh below still runs after a failed
            // command.
            failure = error.message();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // Closing the popover does not stop this: the chip follows either way.
        if (monitor)
            co_await monitor->refresh(*project, false);
    }
    // The null test must come first, since m_opening is a member of the object that may be gone.
    if (!self || opening != m_opening)
        co_return;
    m_working.reset();
    if (failure)
        m_error = failure;
    else
        m_done = done;
    Q_EMIT activityChanged();
    Q_EMIT changed();
    // Sent last, so a listener already finds the outcome in activity() and activityText().
    Q_EMIT finished();
}
