/*
 * Joins the one terminal manager to the store. Calls from the app pass through to the manager,
 * while the manager calls back as its owner for launch details and to report launches and ends.
 * Both are held by guarded pointers, so once either is gone the methods that need it do nothing or
 * give an empty, false or unknown answer. Persistent sessions are reached by socket path, worked
 * out from the task id and the data folder.
 */
#include "App/AppTerminals.h"

#include "App/LaunchSpec.h"
#include "Attention/ScreenReading.h"
#include "Foundation/Paths.h"
#include "Sessions/PTYSessions.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/PlainMessage.h"
#include "Terminal/TerminalSession.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// `constFind` tells a missing task from a stored time without adding an entry. The time is copied
// out, so the result does not depend on the hash afterwards.
std::optional<QDateTime> valueFor(const QHash<QUuid, QDateTime> &all, const QUuid &task)
{
    const auto it = all.constFind(task);
    return it == all.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
}

TerminalTask terminalTask(const TaskItem &task)
{
    return TerminalTask{task.id, task.worktree};
}

// Persistent sessions are on, their server is found and the socket folder
// is usable.
bool sessionsUsable()
{
    return PTYSessions::enabled() && PTYSessions::binary() && PTYSessions::directory();
}

// The persistent sessions of this data folder, through the session client.
class PtySessionServer final : public SessionServer
{
public:
    bool usable() const override { return sessionsUsable(); }
    QString binary() const override { return PTYSessions::binary().value_or(QString()); }
    QString socket(const QUuid &task) const override { return PTYSessions::socket(task, Paths::root()); }
    bool answers(const QString &socket) const override
    {
        // A connection that opens proves a server is listening; nothing is sent, and the
        // descriptor is closed straight away so repeated probes do not use them up.
        const std::optional<int> fd = PTYSessions::connect(socket);
        if (!fd)
            return false;
        ::close(*fd);
        return true;
    }
    void end(const QString &socket) override { PTYSessions::endSession(socket); }
    QList<QUuid> liveIds() const override { return PTYSessions::liveIDs(Paths::root()); }
    std::optional<qint64> foreground(const QString &socket) const override
    {
        return PTYSessions::foreground(socket);
    }
};

} // namespace

AppTerminals::AppTerminals(AppStore &store, TerminalManager &manager, const SecretsStore &secrets)
    : m_store(&store)
    , m_manager(&manager)
    , m_secrets(secrets)
{
    manager.setDataRoot(Paths::root());
    manager.setToolFolder(Paths::bin());
    manager.setSessions(std::make_shared<PtySessionServer>());
    // Comes last, so by the time the manager can call back, the members are set and the folders
    // and session server are in place.
    manager.setOwner(this);
}

AppTerminals::~AppTerminals()
{
    // The manager may outlive these terminals: it must not call back into them.
    if (m_manager && m_manager->owner() == this)
        m_manager->setOwner(nullptr);
}

TerminalLaunch AppTerminals::launchFor(const TerminalTask &t, const std::optional<QString> &prompt)
{
    TerminalLaunch launch;
    if (!m_store)
        return launch;
    // The manager knows a task only by id and worktree, so the full record is fetched here. If the
    // task has been removed, the launch goes back as constructed.
    const std::optional<TaskItem> task = m_store->task(t.id);
    if (!task)
        return launch;
    const LaunchSpec spec = LaunchSpec::forTask(*m_store, *task, prompt, m_secrets);
    launch.commandLine = spec.command;
    launch.environment = spec.env;
    return launch;
}

void AppTerminals::launched(const QUuid &task)
{
    if (m_store)
        m_store->terminalLaunched(task);
}

void AppTerminals::terminated(const QUuid &task)
{
    if (m_store)
        m_store->terminalTerminated(task);
}

bool AppTerminals::asksFirst(const QString &screen) const
{
    // A message waits while an agent asks whether to trust its folder.
    return ScreenReading::isTrustPrompt(screen);
}

bool AppTerminals::isRunning(const QUuid &task) const
{
    return m_manager && m_manager->isRunning(task);
}

std::optional<QString> AppTerminals::tail(const QUuid &task, int lines) const
{
    // `nullopt` covers a vanished manager as well as whatever the manager itself reports as having
    // no text.
    return m_manager ? m_manager->tail(task, lines) : std::nullopt;
}

std::optional<QDateTime> AppTerminals::lastOutput(const QUuid &task) const
{
    return m_manager ? valueFor(m_manager->lastOutput(), task) : std::nullopt;
}

std::optional<QDateTime> AppTerminals::openedAt(const QUuid &task) const
{
    return m_manager ? valueFor(m_manager->openedAt(), task) : std::nullopt;
}

// Lists the process ids known for a task's terminal, without creating one: with no existing view
// the list is empty, even if a session is live. If the view's process is 500 and the socket's
// server is 700, the result is 500, 700; if both are 500, it appears once.
QList<qint64> AppTerminals::processes(const QUuid &task) const
{
    QList<qint64> out;
    TerminalSession *session = m_manager ? m_manager->existingView(task) : nullptr;
    if (!session)
        return out;
    // Zero and negative values are not process ids and would mean process groups to calls such as
    // `kill`.
    if (session->pid() > 0)
        out.append(session->pid());
    // A persistent session's server was started by an earlier client (or an
    // earlier run of the app): the kernel names the process that listens on
    // the task's socket.
    if (sessionsUsable()) {
        if (const std::optional<int> fd = PTYSessions::connect(PTYSessions::socket(task, Paths::root()))) {
            struct ucred peer {};
            // Passed in as the buffer's size and overwritten by the kernel with the size it
            // filled.
            socklen_t length = sizeof peer;
            // The peer counts only if the kernel answered, the id is positive and the process
            // belongs to the same user. The descriptor is closed below whichever way this goes.
            if (::getsockopt(*fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0
                && peer.uid == ::getuid() && !out.contains(qint64(peer.pid)))
                out.append(qint64(peer.pid));
            ::close(*fd);
        }
    }
    return out;
}

// Three answers: on, off, or `nullopt` when there is no view or engine to ask. Callers must not
// read the last as off.
std::optional<bool> AppTerminals::applicationCursorKeys(const QUuid &task) const
{
    TerminalSession *session = m_manager ? m_manager->existingView(task) : nullptr;
    if (!session || !session->engine())
        return std::nullopt;
    return session->engine()->applicationCursorKeys();
}

bool AppTerminals::type(const QString &text, const QUuid &task)
{
    return m_manager && m_manager->type(text, task);
}

QCoro::Task<TerminalFront::Holder> AppTerminals::front(QUuid task)
{
    // `unknown` keeps a vanished manager apart from a real answer about who holds the front.
    if (!m_manager)
        co_return TerminalFront::Holder::unknown;
    QCoro::Task<TerminalFront::Holder> looking = m_manager->front(task);
    co_return co_await std::move(looking);
}

QCoro::Task<bool> AppTerminals::submit(QString text, QUuid task)
{
    // Every message the app types goes this way (send, the Maestro's
    // updates, pull-request and CI news, the person's requests): here it
    // becomes plain text for the task's agent, whoever asked.
    if (!m_manager || !m_store)
        co_return false;
    // The record is needed for its agent, since the plain form of the text depends on it. No task
    // means no typing and `false`.
    const std::optional<TaskItem> item = m_store->task(task);
    if (!item)
        co_return false;
    const QString plain = PlainMessage::forAgent(text, item->agent);
    // Text can become empty in the conversion, so the result is tested, not the input; nothing is
    // then submitted.
    if (plain.isEmpty())
        co_return false;
    // Both pointers are checked before the wait and not used after it, so this method does not
    // rely on them surviving the suspension.
    QCoro::Task<bool> typing = m_manager->submit(plain, task);
    co_return co_await std::move(typing);
}

void AppTerminals::press(Key key, const QUuid &task)
{
    if (m_manager)
        m_manager->press(key, task);
}

// A demonstration task gets no terminal: not even a shell starts in its
// folder.
void AppTerminals::open(const TaskItem &task, const std::optional<QString> &prompt)
{
    // The worktree and id are all the manager gets; the agent's command line comes back through
    // `launchFor`.
    if (m_manager && !task.isDemo())
        m_manager->view(terminalTask(task), prompt);
}

void AppTerminals::reopen(const TaskItem &task)
{
    if (m_manager && !task.isDemo())
        m_manager->reopen(terminalTask(task));
}

void AppTerminals::close(const QUuid &task)
{
    if (m_manager)
        m_manager->close(task);
}

void AppTerminals::markDead(const QUuid &task)
{
    if (m_manager)
        m_manager->markDead(task);
}

void AppTerminals::stopAll()
{
    if (m_manager)
        m_manager->stopAll();
}

QSet<QUuid> AppTerminals::liveSessionIds() const
{
    // Checked first, so unusable sessions read as none live. The set also removes the order of the
    // list, which callers cannot rely on.
    if (!sessionsUsable())
        return {};
    const QList<QUuid> ids = PTYSessions::liveIDs(Paths::root());
    return QSet<QUuid>(ids.begin(), ids.end());
}

QList<QUuid> AppTerminals::reattach(const QList<TaskItem> &tasks)
{
    QList<QUuid> attached;
    if (!m_manager || !sessionsUsable())
        return attached;
    QList<TaskItem> wanted;
    // Holds every wanted task, including those skipped later for a long path or a silent socket,
    // so the sweep does not count their sessions as unowned.
    QSet<QUuid> keep;
    for (const TaskItem &t : tasks) {
        if (t.archived || t.isDemo())
            continue;
        wanted.append(t);
        keep.insert(t.id);
    }
    const QString root = Paths::root();
    PTYSessions::sweep(keep, root);
    for (const TaskItem &t : wanted) {
        const QString path = PTYSessions::socket(t.id, root);
        // Measured in UTF-8 bytes because socket addresses have a fixed byte size; a folder name
        // with accents takes more bytes than characters.
        if (path.toUtf8().size() > PTYSessions::kMaxSocketPathBytes)
            continue;
        // This connection only tests for life. It is closed before `view`, which is left to make
        // its own.
        const std::optional<int> fd = PTYSessions::connect(path);
        if (!fd)
            continue;
        ::close(*fd);
        m_manager->view(terminalTask(t));
        attached.append(t.id);
    }
    return attached;
}

void AppTerminals::applyAppearance()
{
    if (m_manager)
        m_manager->applyAppearance();
}

void AppTerminals::setFontSize(qreal size)
{
    if (m_manager)
        m_manager->setFontSize(size);
}
