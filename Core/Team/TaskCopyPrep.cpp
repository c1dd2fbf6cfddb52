#include "Team/TaskCopyPrep.h"

#include "Projects/AgentFolder.h"
#include "Projects/ProjectTools.h"
#include "Store/SerialQueue.h"
#include "Team/CopyEnvFile.h"
#include "Team/CopyEnvironment.h"
#include "Team/TaskCopyFiles.h"

namespace TaskCopyPrep {

void prepareCopy(const Project &project, const QString &worktree)
{
    if (project.sharesDependencies()) {
        try {
            ProjectTools::shareDependencies(project.path, worktree);
        } catch (...) {
        }
    }
    try {
        AgentFolder::prepare(worktree);
    } catch (...) {
    }
    const QStringList files = CopyEnvironment::lines(project.copyFiles);
    if (!files.isEmpty()) {
        try {
            TaskCopyFiles::copyProjectFiles(files, project.path, worktree);
        } catch (...) {
        }
    }
}

void queueCopyEnvironment(SerialQueue &queue, const Project &project, const TaskItem &task)
{
    if (!task.port)
        return;
    // Nobody waits for this block, so nothing may escape it: an exception
    // leaving the worker thread would end the app.
    queue.pool()->start([project, task] {
        try {
            CopyEnvFile::write(project, task);
        } catch (...) {
        }
    });
}

} // namespace TaskCopyPrep
