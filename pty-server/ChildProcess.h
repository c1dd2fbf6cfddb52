// The program a session runs, in a pseudo-terminal of its own.
#pragma once

#include "TaskGroup.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vpty {

// The exit code a shell would report for a wait status: 128 plus the
// signal for a program a signal ended.
int exitCodeOf(int status);

class ChildProcess
{
public:
    // Runs argv in a new pseudo-terminal of rows x cols; ends this process
    // with 1 when no terminal can be had. The program of a task's terminal
    // (VARNEL_TASK in the environment) runs in a control group of its own
    // where the system lets this user make one.
    void start(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv);

    pid_t pid() const { return m_pid; }
    // This side of the terminal: non-blocking, closed on exec.
    int terminal() const { return m_terminal; }

    // True, with its wait status, once the program has ended; never waits.
    bool reap(int *status);
    // Ends the program with every process that belongs to it (its
    // session, its descendants, and those carrying its task's mark), and
    // kills those that have not ended within three seconds.
    void kill();
    // Removes the program's group when nothing is left in it (at the
    // session's end); what the program left running keeps it.
    void leaveGroup();

private:
    std::optional<TaskGroup> m_group;
    pid_t m_pid = -1;
    int m_terminal = -1;
};

} // namespace vpty
