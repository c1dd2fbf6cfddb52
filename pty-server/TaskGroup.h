// A control group of its own for a session's program, where the system
// lets this user make one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>

namespace vpty {

// "varnel-task-<id>.": how the name of every group made for a session of
// that task begins (the rest is the server's pid, so each session has its
// own). The app ends what is left in them by this name.
std::string taskGroupPrefix(const std::string &taskId);

// The process's control group in the unified (version 2) hierarchy, as
// /proc/<pid>/cgroup names it ("/user.slice/..."); empty when it has none.
std::string controlGroupOf(pid_t pid);

// A group made for one session's program, under the group this process
// runs in, in the unified hierarchy. Everything the program starts stays in
// it, whatever session it starts or environment it drops; only a process
// that moves itself out (which takes write access to the groups above)
// leaves it.
class TaskGroup
{
public:
    // Makes the group for the session of the task (a task id as the app
    // writes it); none when the id is not one, the unified hierarchy is not
    // mounted, or this user may not make a group there.
    static std::optional<TaskGroup> create(const std::string &taskId);

    // Its folder, and the file a process writes "0" to to join it (the
    // program, between fork and exec).
    const std::string &folder() const { return m_folder; }
    const std::string &procsFile() const { return m_procs; }
    // Its name, the last part of its path.
    const std::string &name() const { return m_name; }

    // The processes in it now.
    std::set<pid_t> members() const;
    // Kills everything in it (through cgroup.kill where the kernel has it)
    // and waits a moment for it to empty.
    void killAll() const;
    // Removes the group once it is empty; nothing otherwise.
    void remove() const;

private:
    std::string m_folder;
    std::string m_procs;
    std::string m_name;
};

} // namespace vpty
