#include "Preview/PreviewManager.h"

#include "Foundation/ShellQuote.h"
#include "Foundation/Paths.h"
#include "Preview/PreviewRecords.h"
#include "Preview/PreviewSandbox.h"
#include "Projects/ProjectTools.h"
#include "Steps/ProjectCommand.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Team/CopyEnvironment.h"
#include "Terminal/ProcessEnding.h"
#include "Terminal/ProcessTable.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr int probeAttempts = 120;
constexpr int probeTimeoutMs = 2000;

// An IPv4 stream socket bound to 127.0.0.1 on `port` (no address reuse), or
// -1 when the bind fails.
int boundSocket(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QUrl PreviewManager::Running::url() const
{
    return Entry{port, ready}.url();
}

PreviewManager::PreviewManager(const StoreParts &store, SecretsStore secrets, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_secrets(std::move(secrets))
    , m_recordFolder(PreviewRecords::defaultFolder())
    , m_network(new QNetworkAccessManager(this))
{
    // The probe asks the local site itself, never a proxy from the
    // environment (http_proxy). Qt 6.4 already sends no "localhost" request
    // through a proxy, so no test can tell this line's effect; it keeps the
    // rule should that change.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_kills.setMaxThreadCount(2);
}

PreviewManager::~PreviewManager()
{
    stopAll();
    waitForStops();
    // The processes got their signals: wait briefly for them to end, so none
    // is destroyed still running.
    for (QProcess *process : findChildren<QProcess *>()) {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(2000)) {
            process->kill();
            process->waitForFinished(1000);
        }
        // Gone before this object's members: an end heard later would
        // reach them.
        process->disconnect(this);
        delete process;
    }
}

std::optional<TaskPreviews::Entry> PreviewManager::entry(const QUuid &task) const
{
    const auto it = m_running.constFind(task);
    if (it == m_running.cend())
        return std::nullopt;
    return Entry{it->port, it->ready};
}

std::optional<PreviewManager::Running> PreviewManager::running(const QUuid &task) const
{
    const auto it = m_running.constFind(task);
    if (it == m_running.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QString>> PreviewManager::start(TaskItem task, QString command)
{
    // A demonstration task has no site to serve: nothing is started.
    if (task.isDemo() || m_running.contains(task.id) || m_launching.contains(task.id))
        co_return std::nullopt;
    const std::optional<TaskItem> parent = m_store && task.parentID ? m_store.tasks->task(*task.parentID) : std::nullopt;
    const bool member = parent && parent->isMaestro();
    QPointer<PreviewManager> self(this);
    m_launching.insert(task.id, false);

    const int port = choosePort(task.port);
    const std::optional<Project> project = m_store ? m_store.catalog->project(task.projectID) : std::nullopt;
    // The mark that proves a process to be this preview (or started by it)
    // to whoever ends it: this app's stop, or the next app's start when
    // this one is killed first. Nothing else can name it.
    const QByteArray mark = PreviewRecords::newMark();

    // A member's site runs in a sandbox of the member's reach; what it
    // needs is read from the file system and the sandbox probed once, on a
    // worker. No sandbox here: no preview.
    struct Sandboxed
    {
        PreviewSandbox::Tools tools;
        PreviewSandbox::Reach reach;
    };
    std::optional<Sandboxed> sandbox;
    QString bridge;
    if (member) {
        QStringList otherProjects;
        for (const Project &p : m_store.catalog->projects()) {
            if (p.id != task.projectID)
                otherProjects << p.path;
        }
        bridge = QDir(m_recordFolder).filePath(QStringLiteral("bridges/") + QString::fromLatin1(mark));
        const QString projectPath = project ? project->path : QString();
        QFuture<std::optional<Sandboxed>> reading = QtConcurrent::run(
            [copy = task.worktree, projectPath, otherProjects, bridge]() -> std::optional<Sandboxed> {
                if (!PreviewSandbox::works() || !QDir().mkpath(bridge)
                    || !QFile::setPermissions(bridge, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                    return std::nullopt;
                return Sandboxed{PreviewSandbox::tools(),
                                 PreviewSandbox::reach(copy, projectPath, Paths::root(), otherProjects, bridge)};
            });
        sandbox = co_await reading;
        if (!self)
            co_return std::nullopt;
        if (!sandbox || sandbox->reach.copy.isEmpty()) {
            m_launching.remove(task.id);
            QDir(bridge).removeRecursively();
            co_return refusal(parent, false);
        }
    }
    // The keychain answers over the session bus: never on this thread.
    const SecretsStore secrets = m_secrets;
    const QString projectID = task.projectID.toString(QUuid::WithoutBraces);
    QFuture<Environment> reading = QtConcurrent::run([secrets, projectID] { return secrets.environment(projectID); });
    const Environment projectSecrets = co_await reading;
    if (!self)
        co_return std::nullopt;

    Environment app;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
        app.insert(name, system.value(name));
    const Environment env = environment(app, port, projectSecrets, CopyEnvironment::forTask(task, project));
    QProcessEnvironment processEnv;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        processEnv.insert(it.key(), it.value());
    processEnv.insert(QString::fromLatin1(PreviewRecords::markVariable), QString::fromLatin1(mark));

    auto *process = new QProcess(this);
    const QString shellScript = script(task.worktree, PreviewManager::command(command, task.worktree));
    if (sandbox) {
        const PreviewSandbox::Launch sandboxed =
            PreviewSandbox::launch(sandbox->tools, sandbox->reach, port, ProjectCommand::loginShell(), shellScript);
        process->setProgram(sandboxed.program);
        process->setArguments(sandboxed.arguments);
    } else {
        process->setProgram(ProjectCommand::loginShell());
        process->setArguments({QStringLiteral("-ilc"), shellScript});
    }
    process->setProcessEnvironment(processEnv);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A session of its own: the preview and everything it starts share one
    // process group, which a stop signals as a whole.
    process->setChildProcessModifier([] { ::setsid(); });
    const quint64 launch = ++m_launches;
    const QUuid id = task.id;
    connect(process, &QProcess::finished, this, [this, id, launch, process, bridge] {
        process->deleteLater();
        // The bridge's folder holds a socket and whatever the site left
        // there: a link in it is removed, never followed.
        if (!bridge.isEmpty())
            QDir(bridge).removeRecursively();
        ended(id, launch);
    });
    QPointer<QProcess> guard(process);
    process->start();
    while (guard && guard->state() == QProcess::Starting)
        co_await qCoro(guard.data(), &QProcess::stateChanged);
    if (!self)
        co_return std::nullopt;
    const bool stopped = m_launching.take(id);
    if (!guard)
        co_return std::nullopt;
    if (guard->state() == QProcess::NotRunning && guard->error() == QProcess::FailedToStart) {
        const QString failure = guard->errorString();
        guard->deleteLater();
        if (!bridge.isEmpty())
            QDir(bridge).removeRecursively();
        co_return failure;
    }
    const qint64 pid = guard->processId();
    // The process is this one's child and has not been collected: its pid
    // names it now.
    const std::optional<ProcessTable::Entry> started = ProcessTable::entry(pid);
    const std::optional<quint64> start = started ? std::optional<quint64>(started->start) : std::nullopt;
    if (stopped) {
        // Stopped while it was being launched.
        endTree(pid, start, mark);
        co_return std::nullopt;
    }
    if (guard->state() == QProcess::NotRunning) {
        // Started and already gone: shown as starting for a moment.
        Q_EMIT changed();
        co_return std::nullopt;
    }
    // The note that lets a later start end it, should this app be killed
    // before it stops it.
    const std::optional<PreviewRecords::Record> thisApp = PreviewRecords::thisApp();
    if (start && thisApp) {
        PreviewRecords::Record record = *thisApp;
        record.pid = pid;
        record.start = *start;
        record.mark = mark;
        PreviewRecords::write(m_recordFolder, record);
    }
    m_running.insert(id, Running{guard, pid, start.value_or(0), port, false, launch, mark});
    Q_EMIT changed();
    waitUntilReady(id, launch);
    co_return std::nullopt;
}

void PreviewManager::ended(const QUuid &task, quint64 launch)
{
    const auto it = m_running.find(task);
    if (it != m_running.end() && it->launch == launch) {
        PreviewRecords::remove(m_recordFolder, it->pid);
        m_running.erase(it);
    }
    Q_EMIT changed();
}

QCoro::Task<void> PreviewManager::waitUntilReady(QUuid task, quint64 launch)
{
    QPointer<PreviewManager> self(this);
    for (int attempt = 0; attempt < probeAttempts; ++attempt) {
        if (attempt > 0) {
            co_await QCoro::sleepFor(500ms);
            if (!self)
                co_return;
        }
        const auto it = m_running.constFind(task);
        if (it == m_running.cend() || it->launch != launch)
            co_return;
        QNetworkRequest request(it->url());
        request.setTransferTimeout(probeTimeoutMs);
        // A redirect is an answer: the site is up.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QPointer<QNetworkReply> reply = m_network->get(request);
        co_await qCoro(reply.data()).waitForFinished();
        if (!self || !reply)
            co_return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        reply->deleteLater();
        if (status.isValid() && status.toInt() > 0 && status.toInt() < 500) {
            const auto now = m_running.find(task);
            if (now == m_running.end() || now->launch != launch)
                co_return;
            now->ready = true;
            Q_EMIT changed();
            co_return;
        }
    }
}

void PreviewManager::stop(const QUuid &task)
{
    if (const auto launching = m_launching.find(task); launching != m_launching.end())
        *launching = true;
    const auto it = m_running.find(task);
    if (it == m_running.end())
        return;
    const qint64 pid = it->pid;
    const std::optional<quint64> start = it->start ? std::optional<quint64>(it->start) : std::nullopt;
    const QByteArray mark = it->mark;
    m_running.erase(it);
    endTree(pid, start, mark);
    Q_EMIT changed();
}

void PreviewManager::stopAll()
{
    for (auto it = m_launching.begin(); it != m_launching.end(); ++it)
        *it = true;
    for (const QUuid &task : m_running.keys())
        stop(task);
}

bool PreviewManager::waitForStops(int timeoutMs)
{
    return m_kills.waitForDone(timeoutMs);
}

void PreviewManager::endTree(qint64 pid, std::optional<quint64> start, const QByteArray &mark)
{
    if (pid <= 1)
        return;
    // The preview leads a session of its own: the ending finds its
    // descendants and what is left in its session, also the children that
    // left the tree by forking twice, and those that also left the session
    // still carry the preview's mark.
    ProcessEnding::Marks marks;
    marks.root = pid;
    marks.rootStart = start;
    if (!mark.isEmpty())
        marks.environment = PreviewRecords::markEntry(mark);
    marks.asked = ProcessTable::ticksNow();
    m_kills.start([marks, folder = m_recordFolder] {
        ProcessEnding::endAll(marks);
        PreviewRecords::remove(folder, marks.root);
    });
}

void PreviewManager::endOrphans()
{
    m_kills.start([folder = m_recordFolder] { PreviewRecords::endOrphans(folder); });
}

int PreviewManager::freePort()
{
    int port = 0;
    const int fd = boundSocket(0);
    if (fd >= 0) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
    }
    if (port == 0)
        port = 4300 + int(QRandomGenerator::global()->bounded(500));
    return port;
}

bool PreviewManager::portUsable(qint64 port)
{
    if (port < 0 || port > 65535)
        return false;
    const int fd = boundSocket(quint16(port));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int PreviewManager::choosePort(const std::optional<qint64> &stored)
{
    if (stored && portUsable(*stored))
        return int(*stored);
    return freePort();
}

QString PreviewManager::command(const QString &command, const QString &folder)
{
    if (command.contains(QStringLiteral("$PORT")))
        return command;
    const QMap<QString, QString> scripts = ProjectTools::packageScripts(folder);
    const QString script = scripts.contains(QStringLiteral("dev")) ? scripts.value(QStringLiteral("dev"))
                                                                    : scripts.value(QStringLiteral("start"));
    if (script.contains(QStringLiteral("vite")) || script.contains(QStringLiteral("astro")))
        return command + QStringLiteral(" -- --port $PORT --strictPort");
    return command;
}

std::optional<QString> PreviewManager::refusal(const std::optional<TaskItem> &parent, bool sandboxWorks)
{
    if (!parent || !parent->isMaestro() || sandboxWorks)
        return std::nullopt;
    return QStringLiteral("Esta tarefa é de um membro da equipe do Maestro, e a prévia dele só roda dentro de uma "
                          "caixa de areia, que não funciona neste computador: instale o bubblewrap e o socat e "
                          "tente de novo. Sem ela, revise as mudanças e, depois de juntá-las, suba o site na pasta "
                          "do projeto.");
}

QString PreviewManager::script(const QString &worktree, const QString &command)
{
    return QStringLiteral("cd ") + shellQuote(worktree) + QStringLiteral(" && exec ") + command;
}

PreviewManager::Environment PreviewManager::environment(const Environment &app, int port, const Environment &secrets,
                                                        const Environment &copy)
{
    Environment env = app;
    env.insert(QStringLiteral("PORT"), QString::number(port));
    env.insert(QStringLiteral("BROWSER"), QStringLiteral("none"));
    for (auto it = env.begin(); it != env.end();) {
        if (it.key().startsWith(QStringLiteral("VARNEL_")))
            it = env.erase(it);
        else
            ++it;
    }
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        env.insert(it.key(), it.value());
    for (auto it = copy.cbegin(); it != copy.cend(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("PORT"), QString::number(port));
    return env;
}
