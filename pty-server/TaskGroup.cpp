#include "TaskGroup.h"

#include "Clock.h"
#include "FileText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vpty {

namespace {

bool writeText(const std::string &path, const char *text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::size_t length = std::char_traits<char>::length(text);
    const bool written = ::write(fd, text, length) == ssize_t(length);
    ::close(fd);
    return written;
}

// A task id as the app writes it: a UUID's 36 characters.
bool isTaskId(const std::string &id)
{
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    return true;
}

// Where the unified hierarchy is mounted, and which of its groups that
// mount shows at its top ("/" but inside a group namespace).
struct Mount
{
    std::string point;
    std::string root;
};

std::optional<Mount> unifiedMount()
{
    std::istringstream lines(readWhole("/proc/self/mountinfo"));
    for (std::string line; std::getline(lines, line);) {
        // "id parent major:minor root point options [optional...] - type source ..."
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end() || *(dash + 1) != "cgroup2")
            continue;
        // Names with blanks or other escaped characters are not followed.
        if (fields[3].find('\\') != std::string::npos || fields[4].find('\\') != std::string::npos)
            continue;
        return Mount{fields[4], fields[3]};
    }
    return std::nullopt;
}

} // namespace

std::string taskGroupPrefix(const std::string &taskId)
{
    return "varnel-task-" + taskId + ".";
}

std::string controlGroupOf(pid_t pid)
{
    std::istringstream lines(readWhole("/proc/" + std::to_string(pid) + "/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0::", 0) == 0)
            return line.substr(3);
    }
    return {};
}

std::optional<TaskGroup> TaskGroup::create(const std::string &taskId)
{
    if (!isTaskId(taskId))
        return std::nullopt;
    const std::optional<Mount> mount = unifiedMount();
    std::string own = controlGroupOf(::getpid());
    if (!mount || own.empty() || own[0] != '/' || own.find("/..") != std::string::npos)
        return std::nullopt;
    // The group as this mount shows it.
    if (mount->root != "/") {
        if (own.rfind(mount->root, 0) != 0 || (own.size() > mount->root.size() && own[mount->root.size()] != '/'))
            return std::nullopt;
        own = own.substr(mount->root.size());
    }
    if (own == "/")
        own.clear();
    TaskGroup group;
    group.m_name = taskGroupPrefix(taskId) + std::to_string(::getpid());
    group.m_folder = mount->point + own + "/" + group.m_name;
    group.m_procs = group.m_folder + "/cgroup.procs";
    if (::mkdir(group.m_folder.c_str(), 0755) != 0)
        return std::nullopt; // not this user's to divide, or no such hierarchy
    // A group the program can join: this user may move processes into it.
    if (::access(group.m_procs.c_str(), W_OK) != 0) {
        ::rmdir(group.m_folder.c_str());
        return std::nullopt;
    }
    return group;
}

std::set<pid_t> TaskGroup::members() const
{
    std::set<pid_t> pids;
    std::istringstream lines(readWhole(m_procs));
    for (std::string line; std::getline(lines, line);) {
        const long pid = std::strtol(line.c_str(), nullptr, 10);
        if (pid > 0)
            pids.insert(pid_t(pid));
    }
    return pids;
}

void TaskGroup::killAll() const
{
    // cgroup.kill (Linux 5.14) kills the whole group at once, also what
    // forks meanwhile; without it, each member in turn until none is left.
    const bool atOnce = writeText(m_folder + "/cgroup.kill", "1");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::set<pid_t> left = members();
        if (left.empty())
            return;
        if (!atOnce) {
            for (pid_t pid : left)
                ::kill(pid, SIGKILL);
        }
        sleepMilliseconds(10);
    }
}

void TaskGroup::remove() const
{
    ::rmdir(m_folder.c_str());
}

} // namespace vpty
