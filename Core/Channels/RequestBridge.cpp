#include "Channels/RequestBridge.h"

#include "Channels/TrackedFiles.h"

#include "Model/TaskItem.h"
#include "Projects/AgentFolder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSweepEvery = 240;
// Every fourth poll a held presence lock is checked to be still the file
// at its name.
constexpr int kPresenceCheckEvery = 4;
constexpr qint64 kStaleSeconds = 600;
constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;

const QString kInvalid = QStringLiteral("Pedido inválido.");
const QString kUnchecked = QStringLiteral(
    "O Varnel não conseguiu conferir com o git os pedidos desta tarefa, então não rodou este. Confira se a "
    "cópia da tarefa ainda é um repositório git e tente de novo.");

// One open request file, locked while this app serves it: the lock tells a
// later app whether the claim's server still runs.
class HeldClaim
{
public:
    explicit HeldClaim(int fd) : m_fd(fd) {}
    ~HeldClaim()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldClaim(const HeldClaim &) = delete;
    HeldClaim &operator=(const HeldClaim &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Whether the descriptor is a plain file of this user's of a size a request
// may have.
bool plainRequest(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= kMaxRequestBytes;
}

bool sameFile(int fd, int other)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name in the folder still is the file the descriptor holds.
bool stillNamed(const ConfinedFolder &dir, const QString &name, int fd)
{
    const int now = dir.openForReading(name);
    if (now < 0)
        return false;
    const bool same = sameFile(fd, now);
    ::close(now);
    return same;
}

std::optional<QByteArray> readHeld(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
        if (bytes.size() > kMaxRequestBytes)
            return std::nullopt;
    }
}

// Runs the command and publishes its reply; the claim goes only once the
// reply is in place, so an app that ends before that leaves the claim for
// the next one to answer.
QCoro::Task<> serve(RequestBridge::Handler handler, std::shared_ptr<ConfinedFolder> dir,
                    std::shared_ptr<QSet<QString>> serving, std::shared_ptr<HeldClaim> held, QString base,
                    QString command, QJsonObject args, std::optional<QUuid> caller, BridgeCall call)
{
    CommandReply reply;
    try {
        reply = co_await handler(command, args, caller, call);
    } catch (const std::exception &error) {
        qWarning("Bridge command %s failed: %s", qPrintable(command), error.what());
        reply = {false, QStringLiteral("O Varnel não conseguiu concluir o comando. Tente de novo.")};
    }
    const QString work = base + QStringLiteral(".work");
    RequestBridge::writeResponse(reply.ok, reply.text, *dir, base + QStringLiteral(".res"));
    dir->remove(work);
    serving->remove(dir->filePath(work));
    held.reset(); // the lock goes with the claim's name, never before
}

} // namespace

RequestBridge::RequestBridge(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_serving(std::make_shared<QSet<QString>>()),
      m_trackedFiles(std::make_shared<TrackedFiles>())
{
}

QList<RequestFolder> RequestBridge::foldersFor(const QString &sharedFolder, const QList<TaskItem> &tasks)
{
    QList<RequestFolder> folders{{sharedFolder, std::nullopt, QString(), false}};
    for (const TaskItem &task : tasks) {
        if (task.archived || task.isDemo())
            continue;
        if (task.isMaestro()) {
            // The app makes the Maestro's folder itself; no checkout brings
            // files into it.
            folders.append({task.worktree + QStringLiteral("/.rpc"), task.id, task.worktree, false});
        } else if (const auto own = AgentFolder::rpcDir(task.worktree)) {
            folders.append({*own, task.id, task.worktree, true});
        }
    }
    return folders;
}

std::optional<ConfinedFolder> RequestBridge::openFolder(const RequestFolder &folder)
{
    if (folder.taskCopy.isEmpty())
        return ConfinedFolder::open(folder.path);
    const QString prefix = folder.taskCopy + QLatin1Char('/');
    if (!folder.path.startsWith(prefix))
        return std::nullopt;
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(folder.taskCopy);
    if (!copy)
        return std::nullopt;
    return copy->sub(folder.path.mid(prefix.size()));
}

void RequestBridge::poll(const QList<RequestFolder> &folders)
{
    ++m_polls;
    const bool sweepNow = m_polls % kSweepEvery == 0;
    QList<PresenceLocks::Folder> copies;
    for (const RequestFolder &folder : folders) {
        const QString prefix = folder.taskCopy + QLatin1Char('/');
        if (folder.checkTracked && !folder.taskCopy.isEmpty() && folder.path.startsWith(prefix))
            copies.append({folder.taskCopy, folder.path.mid(prefix.size())});
    }
    m_presence.keep(copies, m_polls % kPresenceCheckEvery == 1);
    for (const RequestFolder &folder : folders) {
        const std::optional<ConfinedFolder> dir = openFolder(folder);
        if (!dir)
            continue;
        const std::optional<QStringList> names = dir->names();
        if (!names)
            continue;
        if (sweepNow)
            sweep(*dir, *names, QDateTime::currentDateTimeUtc());

        QStringList requests;
        for (const QString &name : *names) {
            if (name.endsWith(QLatin1String(".req"))
                || (name.endsWith(QLatin1String(".work")) && !m_serving->contains(dir->filePath(name))))
                requests.append(name);
        }
        if (requests.isEmpty())
            continue;
        if (folder.taskCopy.isEmpty() || !folder.checkTracked) {
            claimAll(folder, requests);
            continue;
        }
        QStringList unknown;
        for (const QString &name : std::as_const(requests)) {
            if (!m_tracked.contains(dir->filePath(name)))
                unknown.append(name);
        }
        if (!unknown.isEmpty() && !m_vetting.contains(folder.path)) {
            m_vetting.insert(folder.path);
            vetThenClaim(folder, unknown);
        }
    }
}

void RequestBridge::vetThenClaim(const RequestFolder &folder, const QStringList &requestNames)
{
    // The git check runs on a worker; the claim comes back to the main
    // thread, where the bridge may be gone by then.
    QPointer<RequestBridge> self(this);
    QThreadPool::globalInstance()->start([self, folder, requestNames, trackedFiles = m_trackedFiles] {
        QString refusal;
        std::optional<QSet<QString>> tracked = trackedFiles->in(folder.path, refusal);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, folder, requestNames, tracked = std::move(tracked), refusal] {
                if (self)
                    self->claimVetted(folder, requestNames, tracked, refusal);
            },
            Qt::QueuedConnection);
    });
}

void RequestBridge::claimVetted(const RequestFolder &folder, const QStringList &requestNames,
                                const std::optional<QSet<QString>> &tracked, const QString &refusal)
{
    m_vetting.remove(folder.path);
    std::optional<ConfinedFolder> opened = openFolder(folder);
    if (!opened)
        return;
    const auto dir = std::make_shared<ConfinedFolder>(std::move(*opened));
    int newlyTracked = 0;
    for (const QString &name : requestNames) {
        if (!tracked) {
            refuse(dir, name, refusal.isEmpty() ? kUnchecked : refusal);
        } else if (tracked->contains(name)) {
            m_tracked.insert(dir->filePath(name));
            ++newlyTracked;
        } else {
            take(dir, folder, name);
        }
    }
    if (newlyTracked > 0)
        qWarning("%d request file(s) in %s are tracked by the repository; not run", newlyTracked,
                 qPrintable(folder.path));
}

void RequestBridge::claimAll(const RequestFolder &folder, const QStringList &requestNames)
{
    std::optional<ConfinedFolder> opened = openFolder(folder);
    if (!opened)
        return;
    const auto dir = std::make_shared<ConfinedFolder>(std::move(*opened));
    for (const QString &name : requestNames)
        take(dir, folder, name);
}

void RequestBridge::take(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder, const QString &name)
{
    if (name.endsWith(QLatin1String(".work")))
        resume(dir, folder, name);
    else
        claim(dir, folder, name);
}

void RequestBridge::refuse(const std::shared_ptr<ConfinedFolder> &dir, const QString &requestName,
                           const QString &text)
{
    const bool claimed = requestName.endsWith(QLatin1String(".work"));
    const QString base = requestName.chopped(claimed ? 5 : 4);
    const QString work = base + QStringLiteral(".work");
    if (claimed) {
        if (m_serving->contains(dir->filePath(work)))
            return;
        // Served by another app still running: that one answers it.
        const int fd = dir->openForReading(work);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        HeldClaim held(fd);
        if (!dir->entry(base + QStringLiteral(".res")))
            writeResponse(false, text, *dir, base + QStringLiteral(".res"));
        dir->remove(work);
        return;
    }
    if (!dir->rename(requestName, work))
        return;
    dir->remove(work);
    writeResponse(false, text, *dir, base + QStringLiteral(".res"));
}

void RequestBridge::claim(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder,
                          const QString &requestName)
{
    const QString base = requestName.chopped(4);
    const QString work = base + QStringLiteral(".work");
    const QString response = base + QStringLiteral(".res");
    // Only a plain file of this user: never a link to something else.
    const int fd = dir->openForReading(requestName);
    if (fd < 0 || !plainRequest(fd)) {
        if (fd >= 0)
            ::close(fd);
        // The rename is the claim: whoever renames first answers it.
        if (!dir->rename(requestName, work))
            return;
        dir->remove(work);
        writeResponse(false, kInvalid, *dir, response);
        return;
    }
    // Locked before it is renamed, so that no other app ever sees this
    // claim unlocked while it is served.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    // The rename is the claim: whoever renames first serves the request. It
    // fails too when the tool took its request back.
    if (!dir->rename(requestName, work)) {
        ::close(fd);
        return;
    }
    if (!stillNamed(*dir, work, fd)) {
        // Swapped between the look and the claim: what is there now is
        // another claim, taken on its own.
        ::close(fd);
        return;
    }
    serveClaim(dir, folder, base, fd, false);
}

void RequestBridge::resume(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder,
                           const QString &workName)
{
    const QString base = workName.chopped(5);
    if (m_serving->contains(dir->filePath(workName)))
        return;
    const int fd = dir->openForReading(workName);
    if (fd < 0) {
        // No claim of an app: an app's claim is a plain file.
        dir->remove(workName);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd); // another app serves it now
        return;
    }
    if (!stillNamed(*dir, workName, fd)) {
        ::close(fd);
        return;
    }
    // Answered already; the app ended before it took the claim away.
    if (dir->entry(base + QStringLiteral(".res"))) {
        dir->remove(workName);
        ::close(fd);
        return;
    }
    if (!plainRequest(fd)) {
        ::close(fd);
        dir->remove(workName);
        writeResponse(false, kInvalid, *dir, base + QStringLiteral(".res"));
        return;
    }
    serveClaim(dir, folder, base, fd, true);
}

void RequestBridge::serveClaim(const std::shared_ptr<ConfinedFolder> &dir, const RequestFolder &folder,
                               const QString &base, int lockedFd, bool resumed)
{
    const auto held = std::make_shared<HeldClaim>(lockedFd);
    const QString work = base + QStringLiteral(".work");
    const QString response = base + QStringLiteral(".res");
    const std::optional<QByteArray> bytes = readHeld(held->fd());

    QJsonParseError error{};
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !doc.isObject()) {
        writeResponse(false, kInvalid, *dir, response);
        dir->remove(work);
        return;
    }
    const QJsonObject request = doc.object();
    const QJsonValue command = request.value(QLatin1String("cmd"));
    const QJsonValue args = request.value(QLatin1String("args"));

    // A task's own folder speaks for that task. Anything on the machine can
    // write into the shared folder, so what a request there claims proves
    // nothing: it acts as the user's own terminal, never as a task.
    const std::optional<QUuid> caller = folder.owner;
    m_serving->insert(dir->filePath(work));
    serve(m_handler, dir, m_serving, held, base, command.isString() ? command.toString() : QString(),
          args.isObject() ? args.toObject() : QJsonObject(), caller, BridgeCall{requestKey(folder, base), resumed});
}

QString RequestBridge::requestKey(const RequestFolder &folder, const QString &requestId)
{
    const QString where = folder.owner ? folder.owner->toString(QUuid::WithoutBraces) : QStringLiteral("rpc");
    return where + QLatin1Char('/') + requestId;
}

void RequestBridge::writeResponse(bool ok, const QString &text, const ConfinedFolder &folder, const QString &name)
{
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact);
    folder.write(name, bytes, 0600);
}

void RequestBridge::sweep(const ConfinedFolder &folder, const QStringList &names, const QDateTime &now)
{
    const QDateTime cutOff = now.addSecs(-kStaleSeconds);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".res")) && !name.endsWith(QLatin1String(".tmp"))) {
            continue;
        }
        const std::optional<ConfinedFolder::Entry> entry = folder.entry(name);
        if (entry && entry->modified.isValid() && entry->modified < cutOff)
            folder.remove(name);
    }
}

