/*
 * Connects the preview operations to whichever TaskPreviews service is current. toggle() answers a
 * user's click and reports failures in the store's alert, while ensure() waits for a site to
 * answer and returns its address or none. Both get the command line from command() before calling
 * start(). The coroutines outlive the call that began them, so they hold the store through a
 * QPointer and test it after waiting, before using it again.
 */
#include "Store/Previews.h"

#include "Projects/ProjectTools.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPointer>
#include <QtConcurrent>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Stands in while no service is installed. It has no state, and start() completes with no failure
// text, so callers learn that nothing runs only from entry() staying empty.
class NoPreviews final : public TaskPreviews
{
public:
    std::optional<Entry> entry(const QUuid &) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> start(TaskItem, QString) override { co_return std::nullopt; }
    void stop(const QUuid &) override {}
};

// Takes the task and project by value because the caller's copies are gone once this first
// suspends.
QCoro::Task<void> startFromUser(QPointer<AppStore> store, TaskItem task, Project project)
{
    // Calls made before their co_await: GCC 12 may destroy a by-value
    // argument made inside a co_await expression twice.
    QCoro::Task<std::optional<QString>> finding = Previews::command(std::move(project));
    const std::optional<QString> command = co_await finding;
    if (!store)
        co_return;
    if (!command) {
        store->navigation().reportError(QStringLiteral(
            "Não achei como subir o site desse projeto. Diga o comando em Ajustes do projeto → Prévia ao vivo."));
        co_return;
    }
    QCoro::Task<std::optional<QString>> starting = TaskPreviews::current().start(std::move(task), *command);
    const std::optional<QString> failure = co_await starting;
    if (store && failure)
        store->navigation().reportError(QStringLiteral("Não deu pra subir a prévia.\n\n") + *failure);
}

} // namespace

QUrl TaskPreviews::Entry::url() const
{
    return QUrl(QStringLiteral("http://localhost:") + QString::number(port));
}

TaskPreviews::~TaskPreviews()
{
    uninstall(this);
}

TaskPreviews &TaskPreviews::fallback()
{
    static NoPreviews previews;
    return previews;
}

namespace Previews {

QCoro::Task<std::optional<QString>> command(Project project)
{
    // Text of only spaces trims to nothing and so counts as no command of its own, which leads to
    // the guess.
    const QString own = project.previewCommand.value_or(QString()).trimmed();
    if (!own.isEmpty())
        co_return own;
    // The guess reads the project's files: never on the window's thread.
    const QString folder = project.path;
    // The lambda holds its own copy of the folder, so the worker thread shares nothing with the
    // coroutine.
    QFuture<std::optional<QString>> detection =
        QtConcurrent::run([folder] { return ProjectTools::detectPreview(folder); });
    co_return co_await detection;
}

void toggle(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;
    if (TaskPreviews::current().entry(taskID)) {
        TaskPreviews::current().stop(taskID);
        return;
    }
    // The returned task is not kept: the coroutine starts at once and runs on by itself, reporting
    // its own errors.
    startFromUser(QPointer<AppStore>(&store), *task, *project);
}

QCoro::Task<std::optional<QUrl>> ensure(AppStore &store, TaskItem task)
{
    // The reference may dangle after the first wait, so from there on the store is reached through
    // this pointer alone.
    QPointer<AppStore> alive(&store);
    if (const auto entry = TaskPreviews::current().entry(task.id); entry && entry->ready)
        co_return entry->url();
    const std::optional<Project> project = store.project(task.projectID);
    if (!project)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> finding = Previews::command(*project);
    const std::optional<QString> command = co_await finding;
    if (!alive || !command)
        co_return std::nullopt;
    // A start under way (the preview button's, another command's) is
    // awaited below, not started twice.
    if (!TaskPreviews::current().entry(task.id) && !TaskPreviews::current().launching(task.id)) {
        alive->live().editActivity([&](IdTextMap &activity) { activity.insert(task.id, startingLine); });
        // A failed launch leaves no entry, which the wait below reads as none.
        QCoro::Task<std::optional<QString>> starting = TaskPreviews::current().start(task, *command);
        co_await starting;
        if (!alive)
            co_return std::nullopt;
    }
    // A launch that is still under way has no entry yet: it is not "no site".
    for (int wait = 0; wait < 600 && TaskPreviews::current().launching(task.id); ++wait) {
        co_await QCoro::sleepFor(100ms);
        if (!alive)
            co_return std::nullopt;
    }
    for (int attempt = 0; attempt < 120; ++attempt) {
        // Asked for again on each pass, since the site may become ready or end between two checks.
        // An entry that is gone ends the wait early.
        const std::optional<TaskPreviews::Entry> entry = TaskPreviews::current().entry(task.id);
        if (!entry)
            co_return std::nullopt;
        if (entry->ready)
            co_return entry->url();
        co_await QCoro::sleepFor(500ms);
        if (!alive)
            co_return std::nullopt;
    }
    co_return std::nullopt;
}

} // namespace Previews
