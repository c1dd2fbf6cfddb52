#include "Channels/RequestBridge.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Model/TaskItem.h"
#include "Projects/ProjectTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QCoreApplication>
#include <QThreadPool>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSweepEvery = 240;
constexpr qint64 kStaleSeconds = 600;
constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;

const QString kInvalid = QStringLiteral("Pedido inválido.");

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Reads a claimed request: a plain file of ours, not a link to something else.
std::optional<QByteArray> readClaimed(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || st.st_size > kMaxRequestBytes) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QUuid> taskIdFrom(const QJsonValue &value)
{
    if (!value.isString() || value.toString().size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull())
        return std::nullopt;
    return id;
}

// The request names, among those given, that git tracks in the folder. Runs
// on a worker thread. A folder outside any repository tracks nothing.
QSet<QString> trackedNames(const QString &folder, const QStringList &names)
{
    QString listed;
    try {
        listed = Git::run(QStringList{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--")} + names,
                          folder);
    } catch (const GitError &) {
        return {};
    }
    QSet<QString> tracked;
    for (const QString &name : listed.split(QLatin1Char('\0'), Qt::SkipEmptyParts))
        tracked.insert(name);
    return tracked;
}

QCoro::Task<> serve(RequestBridge::Handler handler, QString responsePath, QString command, QJsonObject args,
                    std::optional<QUuid> caller)
{
    CommandReply reply;
    try {
        reply = co_await handler(command, args, caller);
    } catch (const std::exception &error) {
        qWarning("Bridge command %s failed: %s", qPrintable(command), error.what());
        reply = {false, QStringLiteral("O Varnel não conseguiu concluir o comando. Tente de novo.")};
    }
    RequestBridge::writeResponse(reply.ok, reply.text, responsePath);
}

} // namespace

RequestBridge::RequestBridge(Handler handler, SharedCallerCheck sharedCallerCheck, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_sharedCallerCheck(std::move(sharedCallerCheck))
{
}

QList<RequestFolder> RequestBridge::foldersFor(const QString &sharedFolder, const QList<TaskItem> &tasks)
{
    QList<RequestFolder> folders{{sharedFolder, std::nullopt, QString()}};
    for (const TaskItem &task : tasks) {
        if (task.archived || task.isDemo())
            continue;
        if (task.isMaestro()) {
            folders.append({QDir(task.worktree).filePath(QStringLiteral(".rpc")), task.id, task.worktree});
        } else if (const auto own = agentRPCDir(task.worktree)) {
            folders.append({*own, task.id, task.worktree});
        }
    }
    return folders;
}

bool RequestBridge::usesSharedFolder(const TaskItem &task)
{
    return !task.isMaestro() && !agentRPCDir(task.worktree);
}

bool RequestBridge::liesInItsCopy(const RequestFolder &folder) const
{
    if (folder.taskCopy.isEmpty())
        return true;
    const QString copy = QFileInfo(folder.taskCopy).canonicalFilePath();
    const QString real = QFileInfo(folder.path).canonicalFilePath();
    if (copy.isEmpty() || real.isEmpty())
        return false;
    const QString expected = QDir::cleanPath(copy + QLatin1Char('/') + QDir(folder.taskCopy).relativeFilePath(folder.path));
    return real == expected && real.startsWith(copy + QLatin1Char('/'));
}

void RequestBridge::poll(const QList<RequestFolder> &folders)
{
    ++m_polls;
    const bool sweepNow = m_polls % kSweepEvery == 0;
    for (const RequestFolder &folder : folders) {
        const QDir dir(folder.path);
        if (!dir.exists())
            continue;
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        if (sweepNow)
            sweep(folder.path, names, QDateTime::currentDateTimeUtc());

        QStringList requests;
        for (const QString &name : names) {
            if (name.endsWith(QLatin1String(".req")))
                requests.append(name);
        }
        if (requests.isEmpty())
            continue;
        if (!liesInItsCopy(folder)) {
            qWarning("Request folder %s leads out of its task copy; not served", qPrintable(folder.path));
            continue;
        }
        if (folder.taskCopy.isEmpty()) {
            claimAll(folder, requests);
            continue;
        }
        QStringList unknown;
        for (const QString &name : std::as_const(requests)) {
            if (!m_tracked.contains(dir.filePath(name)))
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
    QThreadPool::globalInstance()->start([self, folder, requestNames] {
        QSet<QString> tracked = trackedNames(folder.path, requestNames);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, folder, requestNames, tracked = std::move(tracked)] {
                if (self)
                    self->claimVetted(folder, requestNames, tracked);
            },
            Qt::QueuedConnection);
    });
}

void RequestBridge::claimVetted(const RequestFolder &folder, const QStringList &requestNames,
                                const QSet<QString> &tracked)
{
    m_vetting.remove(folder.path);
    QStringList served;
    for (const QString &name : requestNames) {
        if (tracked.contains(name)) {
            const QString file = QDir(folder.path).filePath(name);
            if (!m_tracked.contains(file))
                qWarning("Request file %s is tracked by the repository; not run", qPrintable(file));
            m_tracked.insert(file);
        } else {
            served.append(name);
        }
    }
    claimAll(folder, served);
}

void RequestBridge::claimAll(const RequestFolder &folder, const QStringList &requestNames)
{
    for (const QString &name : requestNames)
        claim(folder, name);
}

void RequestBridge::claim(const RequestFolder &folder, const QString &requestName)
{
    const QDir dir(folder.path);
    const QString base = dir.filePath(requestName.chopped(4));
    const QString work = base + QStringLiteral(".work");
    // The rename is the claim: whoever renames first serves the request.
    if (!renameOver(dir.filePath(requestName), work))
        return;
    const std::optional<QByteArray> bytes = readClaimed(work);
    QFile::remove(work);
    const QString response = base + QStringLiteral(".res");

    QJsonParseError error{};
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !doc.isObject()) {
        writeResponse(false, kInvalid, response);
        return;
    }
    const QJsonObject request = doc.object();
    const QJsonValue command = request.value(QLatin1String("cmd"));
    const QJsonValue args = request.value(QLatin1String("args"));

    // A task's own folder speaks for that task; the shared folder only for a
    // task that has no folder of its own.
    std::optional<QUuid> caller = folder.owner;
    if (!folder.owner) {
        caller = taskIdFrom(request.value(QLatin1String("caller")));
        if (caller && m_sharedCallerCheck && !m_sharedCallerCheck(*caller))
            caller.reset();
    }
    serve(m_handler, response, command.isString() ? command.toString() : QString(),
          args.isObject() ? args.toObject() : QJsonObject(), caller);
}

void RequestBridge::writeResponse(bool ok, const QString &text, const QString &responsePath)
{
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact);
    const QString temporary = responsePath + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written || !renameOver(temporary, responsePath))
        QFile::remove(temporary);
}

void RequestBridge::sweep(const QString &folder, const QStringList &names, const QDateTime &now)
{
    const QDateTime cutOff = now.addSecs(-kStaleSeconds);
    const QDir dir(folder);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".res")) && !name.endsWith(QLatin1String(".work"))
            && !name.endsWith(QLatin1String(".tmp"))) {
            continue;
        }
        const QFileInfo info(dir.filePath(name));
        const QDateTime modified = info.lastModified();
        if (modified.isValid() && modified < cutOff)
            QFile::remove(info.filePath());
    }
}

void RequestBridge::prepareAgentFolder(const QString &taskCopy)
{
    QDir().mkpath(QDir(taskCopy).filePath(QStringLiteral(".varnel/rpc")));
    ProjectTools::exclude({QStringLiteral("/.varnel")}, taskCopy);
}

std::optional<QString> RequestBridge::agentRPCDir(const QString &taskCopy)
{
    const QString path = QDir(taskCopy).filePath(QStringLiteral(".varnel/rpc"));
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}
