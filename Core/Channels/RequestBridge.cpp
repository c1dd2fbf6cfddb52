#include "Channels/RequestBridge.h"

#include "Channels/TrackedFiles.h"

#include "Model/TaskItem.h"
#include "Projects/AgentFolder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>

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

QCoro::Task<> serve(RequestBridge::Handler handler, std::shared_ptr<ConfinedFolder> dir, QString responseName,
                    QString command, QJsonObject args, std::optional<QUuid> caller)
{
    CommandReply reply;
    try {
        reply = co_await handler(command, args, caller);
    } catch (const std::exception &error) {
        qWarning("Bridge command %s failed: %s", qPrintable(command), error.what());
        reply = {false, QStringLiteral("O Varnel não conseguiu concluir o comando. Tente de novo.")};
    }
    RequestBridge::writeResponse(reply.ok, reply.text, *dir, responseName);
}

} // namespace

RequestBridge::RequestBridge(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_trackedFiles(std::make_shared<TrackedFiles>())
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
            if (name.endsWith(QLatin1String(".req")))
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
            claim(dir, folder, name);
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
        claim(dir, folder, name);
}

void RequestBridge::refuse(const std::shared_ptr<ConfinedFolder> &dir, const QString &requestName,
                           const QString &text)
{
    const QString base = requestName.chopped(4);
    const QString work = base + QStringLiteral(".work");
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
    // The rename is the claim: whoever renames first serves the request.
    if (!dir->rename(requestName, work))
        return;
    // Only a plain file of this user: never a link to something else.
    const std::optional<QByteArray> bytes = dir->read(work, kMaxRequestBytes, ConfinedFolder::Owner::Me);
    dir->remove(work);
    const QString response = base + QStringLiteral(".res");

    QJsonParseError error{};
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !doc.isObject()) {
        writeResponse(false, kInvalid, *dir, response);
        return;
    }
    const QJsonObject request = doc.object();
    const QJsonValue command = request.value(QLatin1String("cmd"));
    const QJsonValue args = request.value(QLatin1String("args"));

    // A task's own folder speaks for that task. Anything on the machine can
    // write into the shared folder, so what a request there claims proves
    // nothing: it acts as the user's own terminal, never as a task.
    const std::optional<QUuid> caller = folder.owner;
    serve(m_handler, dir, response, command.isString() ? command.toString() : QString(),
          args.isObject() ? args.toObject() : QJsonObject(), caller);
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
        if (!name.endsWith(QLatin1String(".res")) && !name.endsWith(QLatin1String(".work"))
            && !name.endsWith(QLatin1String(".tmp"))) {
            continue;
        }
        const std::optional<ConfinedFolder::Entry> entry = folder.entry(name);
        if (entry && entry->modified.isValid() && entry->modified < cutOff)
            folder.remove(name);
    }
}

