#include "Export/TaskExporter.h"

#include "Foundation/IdText.h"
#include "Foundation/PrivateFiles.h"
#include "Secrets/SecretsStore.h"
#include "Steps/TaskChanges.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <QCoroFuture>

namespace TaskExporter {

std::optional<QMap<QString, QString>> keychainSecrets(QString projectID)
{
    return SecretsStore().readEnvironment(projectID);
}

void reveal(const QString &path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file.toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

QString withSuffix(const QString &path)
{
    if (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".html");
}

QString savedText(const QString &path)
{
    // The home folder as the person writes it, so the name fits the toast.
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString shown = path.startsWith(home) && home.size() > 1 ? QStringLiteral("~/") + path.mid(home.size()) : path;
    return QStringLiteral("Página salva em ") + shown;
}

QCoro::Task<void> exportTask(QPointer<AppStore> store, QUuid taskID, Dialogs dialogs)
{
    if (!store)
        co_return;
    const std::optional<TaskItem> found = store->task(taskID);
    // A demonstration task's steps are in no repository: there is nothing
    // to collect, and nothing is asked.
    if (!found || found->isDemo())
        co_return;
    QCoro::Task<std::optional<QString>> choosing = dialogs.chooseFile(TaskExport::fileName(found->title));
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!store || !chosen || chosen->isEmpty())
        co_return;
    const QString path = withSuffix(*chosen);

    // The task as it is now: later changes do not reach this export.
    const std::optional<TaskItem> copy = store->task(taskID);
    if (!copy)
        co_return;
    const TaskItem task = *copy;
    const std::optional<Project> project = store->project(task.projectID);
    const QString projectName = project ? project->name : QString();
    const QString agent = store->agentName(task);

    // Only the diffs take the git queue; the pictures are encoded on the
    // export's own workers, so agents' steps and diffs need not wait for them.
    // The header's line count is the one the other views show: git's net
    // change of the task, counted on the same queue.
    struct Collected
    {
        QList<TaskExport::TurnData> turns;
        LineChange total;
    };
    auto collect = [task] { return Collected{TaskExport::collectChanges(task), TaskChanges::countNow(task)}; };
    Collected collected = co_await store->runGit(std::move(collect));
    if (!store)
        co_return;
    QList<TaskExport::TurnData> turns = std::move(collected.turns);
    QFuture<void> encoding = TaskExport::addShots(task.id, turns);
    co_await encoding;
    if (!store)
        co_return;

    // Named locals: GCC 12 destroys a temporary with a destructor that is
    // passed inside a co_await expression twice.
    auto read = [reader = dialogs.readSecrets, projectID = IdText::of(task.projectID)] { return reader(projectID); };
    QFuture<std::optional<QMap<QString, QString>>> reading = QtConcurrent::run(std::move(read));
    std::optional<QMap<QString, QString>> secrets = co_await reading;
    if (!store)
        co_return;
    if (!secrets) {
        QCoro::Task<bool> asking = dialogs.confirmUnmasked(task.title);
        const bool unmasked = co_await std::move(asking);
        if (!store || !unmasked)
            co_return;
        secrets = QMap<QString, QString>();
    }

    const QByteArray page = TaskExport::html(task, projectName, agent, turns, collected.total, *secrets, store->now()).toUtf8();
    auto write = [path, page] { return PrivateFiles::replace(path, page, QFileDevice::ReadOwner | QFileDevice::WriteOwner); };
    QFuture<QString> writing = QtConcurrent::run(std::move(write));
    const QString failure = co_await writing;
    if (!store)
        co_return;
    if (!failure.isEmpty()) {
        store->navigation().reportError(QStringLiteral("Não deu pra salvar.\n\n") + failure);
        co_return;
    }
    store->showFlash(task.id, savedText(path), IslandFlash::Kind::done);
    if (dialogs.reveal)
        dialogs.reveal(path);
}

} // namespace TaskExporter
