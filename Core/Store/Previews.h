#pragma once

// The task copies' previews as the store's operations reach them: the
// service that runs the sites (installed by the app; until then no task has
// a preview and nothing starts), and the operations on a task's preview
// that the screens and the browser commands call.

#include "Foundation/InstalledService.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

// Runs each task copy's development site on a port of its own.
class TaskPreviews : public InstalledService<TaskPreviews>
{
public:
    // A task's running preview: the port it was started with, and whether
    // the site has answered yet.
    struct Entry
    {
        int port = 0;
        bool ready = false;
        // "http://localhost:<port>".
        QUrl url() const;
        bool operator==(const Entry &) const = default;
    };

    ~TaskPreviews() override;
    // No previews: none runs, none starts.
    static TaskPreviews &fallback();

    // The task's preview, none when it has none.
    virtual std::optional<Entry> entry(const QUuid &task) const = 0;
    // A start of the task's preview is under way and has no entry yet.
    virtual bool launching(const QUuid &task) const
    {
        Q_UNUSED(task);
        return false;
    }
    // Launches the task's preview with the command unless it has one; the
    // platform's description of a failed launch, none otherwise.
    virtual QCoro::Task<std::optional<QString>> start(TaskItem task, QString command) = 0;
    // Ends the task's preview and every process it started; nothing when it
    // has none.
    virtual void stop(const QUuid &task) = 0;
};

namespace Previews {

// The activity line of a task while its site is started for a browser.
inline const QString startingLine = QStringLiteral("Navegador: subindo o site da cópia");

// Stops the task's preview when it has one, else starts it with the
// project's preview command (or the one guessed from the project folder);
// what goes wrong is told in the store's error alert. Nothing for an
// unknown task or project.
void toggle(AppStore &store, const QUuid &taskID);

// The address of the task copy's site once it answers: started when it is
// not running (the activity line says so meanwhile), then awaited up to 120
// checks half a second apart. None when there is no project or command, the
// site ended or it did not answer in time.
QCoro::Task<std::optional<QUrl>> ensure(AppStore &store, TaskItem task);

// The preview command of a project: its own when it has any text, else the
// one guessed from its folder (read off the main thread); none when neither.
QCoro::Task<std::optional<QString>> command(Project project);

} // namespace Previews
