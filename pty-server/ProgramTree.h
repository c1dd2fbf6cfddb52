// Every process that belongs to a session's program, and ending them all.
#pragma once

#include <sys/types.h>

#include "TaskGroup.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vpty {

// One process of this user, as the kernel's table shows it.
struct ProcessEntry
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t session = 0;
    char state = '?';
    // Clock ticks since boot at its start: with the pid, what tells it from
    // a later process that got the same pid.
    unsigned long long start = 0;
};

// The processes of this user; those of others, and those that ended while
// the table was read, are left out.
std::vector<ProcessEntry> processTable();

// Now, in the units of ProcessEntry::start.
unsigned long long ticksSinceBoot();

// Whether the process's environment holds this "NAME=value" entry.
bool environmentHolds(pid_t pid, const std::string &entry);

// The processes that belong to a program, found four ways: its terminal
// session (which keeps the jobs a shell put in groups of their own), its
// descendants, its control group where it has one of its own (which nothing
// leaves by starting a session or dropping a variable), and, for those that
// left the session and the tree by starting a session of their own and
// losing their parent, an entry of their environment ("VARNEL_TASK=<id>")
// inherited from it. Only processes of this user, never this process nor
// the ones that started it; found by session or mark, only processes that
// already ran when the ending began (a new session for the same task may
// be starting meanwhile), and none that is in another session's group.
class ProgramTree
{
public:
    // An empty mark finds nothing by environment; without a group (an
    // empty folder) nothing is found by group.
    ProgramTree(pid_t program, std::string mark, const TaskGroup *group = nullptr);

    // Adds the members the table shows now (the ones found earlier stay
    // members while they live) and answers them, the first found first.
    const std::vector<ProcessEntry> &find(const std::vector<ProcessEntry> &table);

    // Ends them all: the hang-up first, a second later the terminate to
    // those still running, each with a continue (a stopped process acts on
    // no other signal until it is continued); whatever still runs after
    // `graceMs` is killed. `collect` is called between the
    // checks, to reap the program where it is the caller's child. Blocks for
    // at most the grace and a moment.
    void end(int graceMs, const std::function<void()> &collect);

private:
    bool memberIs(const ProcessEntry &entry) const;
    bool marked(const ProcessEntry &entry);
    static bool alive(const ProcessEntry &member, const std::vector<ProcessEntry> &table);

    pid_t m_program;
    std::string m_mark;
    const TaskGroup *m_group;
    unsigned long long m_began;
    unsigned long long m_programStart = 0;
    std::vector<ProcessEntry> m_members;
    // Environment marks already read, by pid and start.
    std::map<std::pair<pid_t, unsigned long long>, bool> m_marks;
};

} // namespace vpty
