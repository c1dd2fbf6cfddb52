#include "ChildProcess.h"

#include "ProgramTree.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vpty {

namespace {

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

int exitCodeOf(int status)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 0;
}

void ChildProcess::start(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv)
{
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;

    std::vector<char *> execArgs;
    execArgs.reserve(argv.size() + 1);
    for (const auto &arg : argv)
        execArgs.push_back(const_cast<char *>(arg.c_str()));
    execArgs.push_back(nullptr);

    const char *task = std::getenv("VARNEL_TASK");
    if (task && *task)
        m_group = TaskGroup::create(task);
    const char *joinGroup = m_group ? m_group->procsFile().c_str() : nullptr;

    const pid_t pid = forkpty(&m_terminal, nullptr, nullptr, &size);
    if (pid < 0)
        std::exit(1);
    if (pid == 0) {
        // Into the group before anything runs, so all the program starts is
        // born in it. Should that fail, the program still runs: then its
        // session, tree and mark are what end it.
        if (joinGroup) {
            const int fd = ::open(joinGroup, O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, "0", 1);
                ::close(fd);
            }
        }
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        execvp(execArgs[0], execArgs.data());
        _exit(127);
    }
    m_pid = pid;
    fcntl(m_terminal, F_SETFD, FD_CLOEXEC);
    setNonBlocking(m_terminal);
}

bool ChildProcess::reap(int *status)
{
    return ::waitpid(m_pid, status, WNOHANG) == m_pid;
}

void ChildProcess::kill()
{
    // The app gives each task's terminal its task's mark; the processes
    // that left the program's session and tree still carry it.
    const char *task = std::getenv("VARNEL_TASK");
    ProgramTree tree(m_pid, task && *task ? std::string("VARNEL_TASK=") + task : std::string(),
                     m_group ? &*m_group : nullptr);
    tree.end(3000, [this] {
        int status = 0;
        reap(&status);
    });
    // Whatever is still in the group once the grace is over (also what
    // forked meanwhile) is killed with it.
    if (m_group) {
        m_group->killAll();
        int status = 0;
        reap(&status);
    }
    leaveGroup();
}

void ChildProcess::leaveGroup()
{
    if (m_group)
        m_group->remove();
}

} // namespace vpty
