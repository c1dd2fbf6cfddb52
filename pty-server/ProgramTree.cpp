#include "ProgramTree.h"

#include "Clock.h"
#include "FileText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vpty {

namespace {

// "pid (name) state ppid pgrp session ...": the name may hold blanks and
// parentheses, so the fields are read after its last closing parenthesis.
bool parseStat(const std::string &line, ProcessEntry &entry)
{
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < line.size() && fields.size() < 20) {
        const std::size_t blank = line.find(' ', at);
        fields.push_back(line.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        if (blank == std::string::npos)
            break;
        at = blank + 1;
    }
    // state, ppid, pgrp, session ... start time is the 20th of them.
    if (fields.size() < 20 || fields[0].empty())
        return false;
    entry.state = fields[0][0];
    entry.parent = pid_t(std::strtol(fields[1].c_str(), nullptr, 10));
    entry.session = pid_t(std::strtol(fields[3].c_str(), nullptr, 10));
    entry.start = std::strtoull(fields[19].c_str(), nullptr, 10);
    return true;
}

} // namespace

std::vector<ProcessEntry> processTable()
{
    std::vector<ProcessEntry> table;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return table;
    const uid_t me = ::getuid();
    while (const dirent *item = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        if (pid <= 0 || !end || *end != '\0')
            continue;
        const std::string folder = std::string("/proc/") + item->d_name;
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0 || info.st_uid != me)
            continue; // another user's, or gone
        ProcessEntry entry;
        entry.pid = pid_t(pid);
        if (parseStat(readWhole(folder + "/stat"), entry))
            table.push_back(entry);
    }
    ::closedir(proc);
    return table;
}

unsigned long long ticksSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long hz = ::sysconf(_SC_CLK_TCK);
    const unsigned long long perTick = 1000000000ull / (unsigned long long)(hz > 0 ? hz : 100);
    return (unsigned long long)now.tv_sec * (unsigned long long)(hz > 0 ? hz : 100)
        + (unsigned long long)now.tv_nsec / perTick;
}

bool environmentHolds(pid_t pid, const std::string &entry)
{
    const std::string environ = readWhole("/proc/" + std::to_string(pid) + "/environ");
    std::size_t at = 0;
    while (at < environ.size()) {
        std::size_t end = environ.find('\0', at);
        if (end == std::string::npos)
            end = environ.size();
        if (environ.compare(at, end - at, entry) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

ProgramTree::ProgramTree(pid_t program, std::string mark, const TaskGroup *group)
    : m_program(program)
    , m_mark(std::move(mark))
    , m_group(group)
    , m_began(ticksSinceBoot())
{
    for (const ProcessEntry &entry : processTable()) {
        if (entry.pid == program)
            m_programStart = entry.start;
    }
}

bool ProgramTree::memberIs(const ProcessEntry &entry) const
{
    return std::any_of(m_members.begin(), m_members.end(), [&](const ProcessEntry &member) {
        return member.pid == entry.pid && member.start == entry.start;
    });
}

bool ProgramTree::marked(const ProcessEntry &entry)
{
    if (m_mark.empty())
        return false;
    const auto key = std::make_pair(entry.pid, entry.start);
    const auto known = m_marks.find(key);
    if (known != m_marks.end())
        return known->second;
    bool holds = environmentHolds(entry.pid, m_mark);
    if (holds && m_group) {
        // The same task's next session, started while this one ends, runs
        // in a group of its own: its processes are not this program's.
        const std::string path = controlGroupOf(entry.pid);
        const std::string name = path.substr(path.rfind('/') + 1);
        const std::string prefix = m_group->name().substr(0, m_group->name().rfind('.') + 1);
        holds = name.rfind(prefix, 0) != 0 || name == m_group->name();
    }
    m_marks.emplace(key, holds);
    return holds;
}

const std::vector<ProcessEntry> &ProgramTree::find(const std::vector<ProcessEntry> &table)
{
    // This process and the ones that started it are never ended here.
    std::set<pid_t> spared;
    for (pid_t pid = ::getpid(); pid > 1 && spared.insert(pid).second;) {
        const auto it = std::find_if(table.begin(), table.end(), [pid](const ProcessEntry &e) { return e.pid == pid; });
        if (it == table.end())
            break;
        pid = it->parent;
    }
    auto entryOf = [&table](pid_t pid) -> const ProcessEntry * {
        const auto it = std::find_if(table.begin(), table.end(), [pid](const ProcessEntry &e) { return e.pid == pid; });
        return it == table.end() ? nullptr : &*it;
    };
    // Everything in the program's own group is the program's.
    const std::set<pid_t> grouped = m_group ? m_group->members() : std::set<pid_t>();
    // Until no more are found: a child is found once its parent is.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessEntry &entry : table) {
            if (spared.count(entry.pid) || entry.pid <= 1 || memberIs(entry))
                continue;
            const ProcessEntry *parent = entryOf(entry.parent);
            // Start times count whole clock ticks: a process started in the
            // tick the ending began shares its tick, so it counts as earlier.
            const bool startedBefore = entry.start <= m_began;
            const bool belongs = (entry.pid == m_program && entry.start == m_programStart)
                || (entry.session == m_program && startedBefore)
                || (parent && memberIs(*parent))
                || grouped.count(entry.pid) > 0
                || (startedBefore && marked(entry));
            if (belongs) {
                m_members.push_back(entry);
                grew = true;
            }
        }
    }
    return m_members;
}

bool ProgramTree::alive(const ProcessEntry &member, const std::vector<ProcessEntry> &table)
{
    return std::any_of(table.begin(), table.end(), [&](const ProcessEntry &e) {
        return e.pid == member.pid && e.start == member.start && e.state != 'Z' && e.state != 'X';
    });
}

void ProgramTree::end(int graceMs, const std::function<void()> &collect)
{
    // First the hang-up alone, so a program that cleans up on it can; then
    // the terminate; at the end of the grace the kill. Each with a continue:
    // a stopped process acts on nothing else until it runs again.
    const int terminateAfterMs = std::min(1000, graceMs);
    std::size_t hungUp = 0;
    bool terminated = false;
    const double began = monotonicSeconds();
    std::vector<ProcessEntry> table;
    for (;;) {
        table = processTable();
        find(table);
        // The ones found last first: children before the shells that would
        // pass a hang-up on to them.
        for (std::size_t i = m_members.size(); i > hungUp; --i) {
            ::kill(m_members[i - 1].pid, SIGHUP);
            ::kill(m_members[i - 1].pid, SIGCONT);
        }
        hungUp = m_members.size();
        if (collect)
            collect();
        table = processTable();
        std::vector<pid_t> running;
        for (const ProcessEntry &member : m_members) {
            if (alive(member, table))
                running.insert(running.begin(), member.pid);
        }
        if (running.empty())
            return;
        const double elapsedMs = (monotonicSeconds() - began) * 1000.0;
        if (elapsedMs >= graceMs)
            break;
        if (elapsedMs >= terminateAfterMs && !terminated) {
            terminated = true;
            for (pid_t pid : running) {
                ::kill(pid, SIGTERM);
                ::kill(pid, SIGCONT);
            }
        }
        sleepMilliseconds(50);
    }
    for (const ProcessEntry &member : m_members) {
        if (alive(member, table))
            ::kill(member.pid, SIGKILL);
    }
    if (collect)
        collect();
}

} // namespace vpty
