#include "Foundation/ProcessRunner.h"

#include "Foundation/Background.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The groups of the throw-away runs now going, for the end at quit.
QMutex throwawayLock;
QSet<pid_t> &throwawayGroups()
{
    static QSet<pid_t> groups;
    return groups;
}

struct ThrowawayMark
{
    pid_t group = 0;
    explicit ThrowawayMark(pid_t g) : group(g)
    {
        const QMutexLocker lock(&throwawayLock);
        throwawayGroups().insert(group);
    }
    ~ThrowawayMark()
    {
        const QMutexLocker lock(&throwawayLock);
        throwawayGroups().remove(group);
    }
    ThrowawayMark(const ThrowawayMark &) = delete;
    ThrowawayMark &operator=(const ThrowawayMark &) = delete;
};

thread_local ProcessRunner::StartWatch::Started startWatch;

using Clock = std::chrono::steady_clock;

constexpr int pollMilliseconds = 50;
constexpr size_t readSize = 65536;
constexpr double drainSeconds = 0.2;

double secondsSince(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { close(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd) { close(); m_fd = fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd); // a failure to close changes nothing for the caller
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Owns the spawn attributes so every exit path releases them.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

// Keeps the encoded strings alive for the argv/envp pointer arrays.
struct CStringList
{
    std::vector<std::string> storage;
    std::vector<char *> pointers;

    void add(const QString &text) { storage.push_back(QFile::encodeName(text).toStdString()); }
    char **finish()
    {
        pointers.clear();
        for (std::string &item : storage)
            pointers.push_back(item.data());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

ssize_t readRetrying(int fd, char *buffer, size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count < 0 && errno == EINTR)
            continue; // a signal must never cut the output short
        return count;
    }
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return WTERMSIG(waitStatus);
    return -1;
}

// A descriptor that becomes readable when the child ends, so the wait for
// its exit wakes at once instead of polling; -1 where the kernel has none
// (the loop then looks again on a short timer).
int exitDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

ProcessLaunchError launchError(int error, const QString &executable, const std::optional<QString> &cwd)
{
    using Reason = ProcessLaunchError::Reason;
    if (cwd && !QFileInfo(*cwd).isDir())
        return ProcessLaunchError(Reason::FolderMissing, error, executable, *cwd);
    switch (error) {
    case ENOENT:
    case EACCES:
    case ENOEXEC:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return ProcessLaunchError(Reason::ProgramMissing, error, executable, cwd.value_or(QString()));
    default:
        return ProcessLaunchError(Reason::Other, error, executable, cwd.value_or(QString()));
    }
}

// The two ends of one output stream: what the child writes to, and what
// the call reads.
struct StreamEnds
{
    Descriptor read;
    Descriptor write;
    // A file in memory: read from its start once the child has ended.
    bool file = false;
};

bool openStream(StreamEnds &ends, ProcessRunner::Streams streams, const char *name)
{
    if (streams == ProcessRunner::Streams::files) {
        const int fd = ::memfd_create(name, MFD_CLOEXEC);
        if (fd < 0)
            return false;
        ends.write.reset(fd);
        ends.file = true;
        return true;
    }
    int ends2[2];
    if (::pipe2(ends2, O_CLOEXEC) != 0)
        return false;
    ends.read.reset(ends2[0]);
    ends.write.reset(ends2[1]);
    return true;
}

// All a stream file holds, read by position: the offset the child shares
// with it is left alone. Its size is known once the child has ended, so
// the text is read straight into its place; whatever a process left
// running appended meanwhile is read after it.
void readFile(int fd, QByteArray &sink)
{
    struct stat facts = {};
    const qsizetype known = ::fstat(fd, &facts) == 0 && facts.st_size > 0 ? qsizetype(facts.st_size) : 0;
    const qsizetype base = sink.size();
    sink.resize(base + known);
    qsizetype got = 0;
    while (got < known) {
        const ssize_t count = ::pread(fd, sink.data() + base + got, size_t(known - got), off_t(got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += count;
    }
    sink.truncate(base + got);
    if (got < known)
        return;
    char more[4096];
    for (;;) {
        const ssize_t count = ::pread(fd, more, sizeof more, off_t(got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        sink.append(more, count);
        got += count;
    }
}

// A file in memory holding the whole input, read from its start.
bool openInput(Descriptor &file, const QByteArray &input)
{
    const int fd = ::memfd_create("varnel-in", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    file.reset(fd);
    qsizetype done = 0;
    while (done < input.size()) {
        const ssize_t count = ::write(fd, input.constData() + done, size_t(input.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        done += count;
    }
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

} // namespace

ProcessRunner::StartWatch::StartWatch(Started started) : m_previous(std::move(startWatch))
{
    startWatch = std::move(started);
}

ProcessRunner::StartWatch::~StartWatch()
{
    startWatch = std::move(m_previous);
}

ProcessRunner::Output ProcessRunner::run(const QString &executable, const QStringList &arguments,
                                         const std::optional<QString> &cwd,
                                         const std::optional<Environment> &env,
                                         std::optional<double> timeout, GroupEnd groupEnd, Streams streams,
                                         const std::optional<QByteArray> &input)
{
    StreamEnds outEnds;
    StreamEnds errEnds;
    if (!openStream(outEnds, streams, "varnel-out") || !openStream(errEnds, streams, "varnel-err"))
        throw launchError(errno, executable, cwd);
    Descriptor &outRead = outEnds.read;
    Descriptor &outWrite = outEnds.write;
    Descriptor &errRead = errEnds.read;
    Descriptor &errWrite = errEnds.write;

    Descriptor inFile;
    if (input && !openInput(inFile, *input))
        throw launchError(errno, executable, cwd);

    SpawnSetup setup;
    if (inFile.isOpen())
        posix_spawn_file_actions_adddup2(&setup.actions, inFile.get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errWrite.get(), STDERR_FILENO);
    // The app's other descriptors (sockets, pipes of other children) must not
    // leak into the child: a leaked pipe would keep another runner waiting.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    const QByteArray folder = cwd ? QFile::encodeName(*cwd) : QByteArray();
    if (cwd)
        posix_spawn_file_actions_addchdir_np(&setup.actions, folder.constData());

    // A session of its own makes the child the leader of a process group that
    // the time-out can end as a whole, and detaches it from any terminal so that
    // nothing can stop to ask for a password there. Signals the app ignores or
    // blocks (SIGPIPE above all) go back to their defaults.
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setsigmask(&setup.attributes, &emptyMask);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    CStringList argv;
    argv.add(executable);
    for (const QString &argument : arguments)
        argv.add(argument);
    CStringList envp;
    if (env) {
        for (auto it = env->cbegin(); it != env->cend(); ++it)
            envp.add(it.key() + QLatin1Char('=') + it.value());
    }

    const QByteArray program = QFile::encodeName(executable);
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, program.constData(), &setup.actions, &setup.attributes,
                                       argv.finish(), env ? envp.finish() : environ);
    if (spawnError != 0)
        throw launchError(spawnError, executable, cwd);
    if (startWatch)
        startWatch(qint64(pid));

    // A stream file stays open here to be read at the end; a pipe's
    // writing end belongs to the child alone.
    if (!outEnds.file)
        outWrite.close();
    if (!errEnds.file)
        errWrite.close();
    Descriptor exitWatch(exitDescriptor(pid));
    std::optional<ThrowawayMark> throwaway;
    if (groupEnd == GroupEnd::always)
        throwaway.emplace(pid);

    Output output;
    const auto start = Clock::now();
    std::optional<Clock::time_point> exitSeen;
    std::optional<Clock::time_point> terminateSent;
    bool killSent = false;
    bool exited = false;
    int waitStatus = 0;
    int idleWait = 1;
    // Only pipes are read as the child goes.
    std::vector<char> buffer(outEnds.file && errEnds.file ? 0 : readSize);
    Descriptor *readEnds[2] = {&outRead, &errRead};
    QByteArray *sinks[2] = {&output.out, &output.err};

    for (;;) {
        const bool anyOpen = outRead.isOpen() || errRead.isOpen();
        if (!anyOpen && exited)
            break;

        // `ready` counts the output streams that had something: the drain
        // after the exit ends once they fall quiet.
        int ready = 0;
        const bool watchExit = !exited && exitWatch.isOpen();
        if (anyOpen || watchExit) {
            // A closed entry (-1) is skipped; the exit watch stays out once
            // the exit is seen, as it then stays readable.
            pollfd entries[3] = {{outRead.get(), POLLIN, 0},
                                 {errRead.get(), POLLIN, 0},
                                 {watchExit ? exitWatch.get() : -1, POLLIN, 0}};
            if (::poll(entries, 3, pollMilliseconds) > 0) {
                for (int i = 0; i < 2; ++i) {
                    if (!readEnds[i]->isOpen() || entries[i].revents == 0)
                        continue;
                    ++ready;
                    const ssize_t count = readRetrying(readEnds[i]->get(), buffer.data(), buffer.size());
                    if (count <= 0)
                        readEnds[i]->close();
                    else
                        sinks[i]->append(buffer.data(), count);
                }
            }
        } else {
            // Both streams closed: usually the child is exiting right now, so
            // look again soon, then less and less often.
            ::poll(nullptr, 0, idleWait);
            idleWait = std::min(idleWait * 2, pollMilliseconds);
        }

        if (!exited) {
            const pid_t waited = ::waitpid(pid, &waitStatus, WNOHANG);
            if (waited == pid) {
                exited = true;
            } else if (waited < 0 && errno == ECHILD) {
                exited = true; // reaped elsewhere; the status is lost
                waitStatus = -1;
            }
        }

        if (timeout && secondsSince(start) > *timeout) {
            if (!terminateSent)
                terminateSent = Clock::now();
            if (!killSent && secondsSince(*terminateSent) > killGraceSeconds) {
                ::kill(-pid, SIGKILL);
                killSent = true;
            } else if (!killSent) {
                ::kill(-pid, SIGTERM);
            }
        }

        if (exited) {
            if (!exitSeen)
                exitSeen = Clock::now();
            // Something the child started may still hold a pipe open without
            // writing; once the pipes fall quiet after the exit, stop reading.
            if (ready == 0 && secondsSince(*exitSeen) > drainSeconds)
                break;
            // After SIGKILL only a process that left the group can still be
            // writing; the time-out does not wait for it.
            if (killSent && secondsSince(*exitSeen) > drainSeconds)
                break;
        }
    }

    // The time-out ends the whole group: what ignored SIGTERM gets SIGKILL
    // once the grace has passed.
    if (terminateSent && !killSent) {
        while (::kill(-pid, 0) == 0 && secondsSince(*terminateSent) <= killGraceSeconds)
            ::poll(nullptr, 0, pollMilliseconds);
        ::kill(-pid, SIGKILL);
        killSent = true;
    }

    // What the child left running in its group is ended too when asked. A
    // killed process may stay a zombie until its new parent reaps it; it does
    // nothing more, so the wait for that is bounded.
    if (groupEnd == GroupEnd::always && ::kill(-pid, 0) == 0) {
        if (!killSent) {
            ::kill(-pid, SIGTERM);
            const auto sent = Clock::now();
            while (::kill(-pid, 0) == 0 && secondsSince(sent) <= killGraceSeconds)
                ::poll(nullptr, 0, 10);
        }
        ::kill(-pid, SIGKILL);
        const auto killed = Clock::now();
        while (::kill(-pid, 0) == 0 && secondsSince(killed) <= killGraceSeconds)
            ::poll(nullptr, 0, 10);
    }

    if (outEnds.file)
        readFile(outWrite.get(), output.out);
    if (errEnds.file)
        readFile(errWrite.get(), output.err);

    output.status = waitStatus == -1 ? -1 : statusOf(waitStatus);
    output.timedOut = terminateSent.has_value();
    return output;
}

void ProcessRunner::endThrowawayGroups()
{
    const QMutexLocker lock(&throwawayLock);
    // The group's leader is the run's own child, not yet reaped while its
    // run() waits on it, so the number still names that group.
    for (const pid_t group : std::as_const(throwawayGroups())) {
        ::kill(-group, SIGCONT);
        ::kill(-group, SIGKILL);
    }
}

Q_GLOBAL_STATIC(QThreadPool, runnerPool)

QThreadPool *ProcessRunner::pool()
{
    QThreadPool *pool = runnerPool();
    static const bool configured = [pool] {
        pool->setMaxThreadCount(qMax(16, QThread::idealThreadCount() * 2));
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

QCoro::Task<ProcessRunner::Output> ProcessRunner::runAsync(QString executable, QStringList arguments,
                                                           std::optional<QString> cwd,
                                                           std::optional<Environment> env,
                                                           std::optional<double> timeout)
{
    // Named, and holding references to this coroutine's own parameters
    // only: the copy handed to runInPool is a temporary inside the co_await
    // expression, which GCC 12 destroys twice.
    auto work = [&] { return run(executable, arguments, cwd, env, timeout); };
    co_return co_await runInPool(pool(), work);
}
