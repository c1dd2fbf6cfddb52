#include "Terminal/PtyProcess.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The reader pauses when this much output waits to be collected.
constexpr qsizetype highWater = 1024 * 1024;
constexpr size_t readSize = 64 * 1024;

// Keeps the bytes of a list of texts alive as a NULL-terminated char* array,
// built before fork so the child only calls async-signal-safe functions.
struct CStringList {
    std::vector<QByteArray> storage;
    std::vector<char *> pointers;
    explicit CStringList(const QStringList &list)
    {
        storage.reserve(size_t(list.size()));
        for (const QString &s : list)
            storage.push_back(s.toLocal8Bit());
        for (QByteArray &b : storage)
            pointers.push_back(b.data());
        pointers.push_back(nullptr);
    }
    char **data() { return pointers.data(); }
};

int statusToExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

// The one thread that reads every terminal's output. It sleeps in a poll of
// all the terminals that have room for more, and of their children's ends;
// a terminal whose output waits uncollected is left out of the poll until
// take() makes room, so its program waits. The registry's lock is held
// while a terminal is served, so once remove() returns the thread no longer
// touches that terminal. It lives as long as the application.
class PtyReader
{
public:
    // None when the thread or its wake-up pipe cannot be had.
    static PtyReader *instance()
    {
        static PtyReader *const reader = [] {
            auto *made = new PtyReader;
            if (made->m_wake[0] >= 0)
                return made;
            delete made;
            return static_cast<PtyReader *>(nullptr);
        }();
        return reader;
    }

    void add(PtyProcess *process)
    {
        // Readable once the child has ended, so the reader sleeps until there
        // is output or an end instead of waking every tenth of a second to
        // ask; a kernel without it is asked on that clock.
        process->m_endedFd = int(::syscall(SYS_pidfd_open, pid_t(process->m_pid), 0));
        {
            std::lock_guard lock(m_mutex);
            process->m_serial = ++m_serials;
            process->m_reading = true;
            process->m_eof = false;
            m_members.push_back(process);
        }
        wake();
    }

    void remove(PtyProcess *process)
    {
        std::lock_guard lock(m_mutex);
        drop(process);
    }

    void wake() { (void)!::write(m_wake[1], "x", 1); }

private:
    PtyReader()
    {
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_wake[0] = m_wake[1] = -1;
            return;
        }
        try {
            std::thread([this] { loop(); }).detach();
        } catch (const std::system_error &) {
            ::close(m_wake[0]);
            ::close(m_wake[1]);
            m_wake[0] = m_wake[1] = -1;
        }
    }

    struct Watched {
        PtyProcess *process;
        std::uint64_t serial;
        bool output; // the terminal itself, or the child's end
    };

    // With m_mutex held.
    void drop(PtyProcess *process)
    {
        if (!process->m_reading)
            return;
        process->m_reading = false;
        m_members.erase(std::remove(m_members.begin(), m_members.end(), process), m_members.end());
        if (process->m_endedFd >= 0)
            ::close(process->m_endedFd);
        process->m_endedFd = -1;
    }

    bool isMember(PtyProcess *process, std::uint64_t serial) const
    {
        return std::find(m_members.begin(), m_members.end(), process) != m_members.end()
            && process->m_serial == serial;
    }

    // With m_mutex held: output read, announced once until take() empties it.
    void read(PtyProcess *process)
    {
        const ssize_t n = ::read(process->m_master, m_chunk.data(), m_chunk.size());
        if (n > 0) {
            std::lock_guard lock(process->m_mutex);
            process->append(m_chunk.data(), qsizetype(n));
            if (!process->m_notified) {
                process->m_notified = true;
                QMetaObject::invokeMethod(process, &PtyProcess::readyRead, Qt::QueuedConnection);
                if (process->m_onOutput)
                    process->m_onOutput();
            }
            return;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            process->m_eof = true; // Linux answers EIO once every slave side is closed
    }

    // With m_mutex held: whether the child has ended; if so what it wrote
    // last is collected and the terminal is done.
    void checkEnd(PtyProcess *process)
    {
        int status = 0;
        const pid_t done = ::waitpid(pid_t(process->m_pid), &status, WNOHANG);
        int exitCode = -1;
        if (done == pid_t(process->m_pid)) {
            process->m_reaped = true;
            exitCode = statusToExitCode(status);
            // Collect what the program wrote just before it ended.
            for (;;) {
                const ssize_t n = ::read(process->m_master, m_chunk.data(), m_chunk.size());
                if (n <= 0)
                    break;
                std::lock_guard lock(process->m_mutex);
                process->append(m_chunk.data(), qsizetype(n));
            }
        } else if (done < 0 && errno == ECHILD) {
            process->m_reaped = true; // someone else collected it
        } else {
            return;
        }
        {
            std::lock_guard lock(process->m_mutex);
            if (process->m_buffered > 0 && !process->m_notified) {
                process->m_notified = true;
                QMetaObject::invokeMethod(process, &PtyProcess::readyRead, Qt::QueuedConnection);
                if (process->m_onOutput)
                    process->m_onOutput();
            }
        }
        QMetaObject::invokeMethod(process, [process, exitCode] { process->onReaderDone(exitCode); },
                                  Qt::QueuedConnection);
        drop(process);
    }

    void loop()
    {
        std::vector<pollfd> fds;
        std::vector<Watched> watched;
        std::vector<Watched> ended;
        for (;;) {
            fds.clear();
            watched.clear();
            bool clock = false;
            fds.push_back({m_wake[0], POLLIN, 0});
            {
                std::lock_guard lock(m_mutex);
                for (PtyProcess *process : m_members) {
                    {
                        std::lock_guard bufferLock(process->m_mutex);
                        if (process->m_buffered >= highWater)
                            continue; // nothing is read, nor its end looked at, until it is collected
                    }
                    if (!process->m_eof) {
                        fds.push_back({process->m_master, POLLIN, 0});
                        watched.push_back({process, process->m_serial, true});
                    }
                    // Without a way to be told of the end (-1 is left out of
                    // the poll) the end is looked at on the clock.
                    fds.push_back({process->m_endedFd, POLLIN, 0});
                    watched.push_back({process, process->m_serial, false});
                    clock = clock || process->m_endedFd < 0;
                }
            }
            const int ready = ::poll(fds.data(), nfds_t(fds.size()), clock ? 100 : -1);
            if (ready < 0 && errno != EINTR) {
                ::usleep(10 * 1000); // out of memory for the poll: try again shortly
                continue;
            }
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (::read(m_wake[0], drain, sizeof drain) > 0) {
                }
            }
            std::lock_guard lock(m_mutex);
            ended.clear();
            // Output first; a terminal whose output flows is not asked about
            // its end until it pauses.
            for (size_t i = 0; i < watched.size(); ++i) {
                const Watched &w = watched[i];
                const bool readable = fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR);
                if (!isMember(w.process, w.serial))
                    continue;
                if (w.output) {
                    if (readable) {
                        read(w.process);
                        if (!w.process->m_eof)
                            w.process->m_flowed = w.serial;
                    }
                } else if (readable || w.process->m_endedFd < 0) {
                    ended.push_back(w);
                }
            }
            for (const Watched &w : ended) {
                if (isMember(w.process, w.serial) && w.process->m_flowed != w.serial)
                    checkEnd(w.process);
            }
            for (PtyProcess *process : m_members)
                process->m_flowed = 0;
        }
    }

    std::mutex m_mutex;
    std::vector<PtyProcess *> m_members;
    std::uint64_t m_serials = 0;
    int m_wake[2] = {-1, -1};
    std::vector<char> m_chunk = std::vector<char>(readSize);
};

PtyProcess::PtyProcess(QObject *parent)
    : QObject(parent)
{
}

PtyProcess::~PtyProcess()
{
    if (isRunning()) {
        ::kill(pid_t(-m_pid), SIGHUP);
        ::kill(pid_t(m_pid), SIGHUP);
    }
    const bool reaped = stopReader();
    delete m_writeNotifier; // before its descriptor closes
    m_writeNotifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_pid > 0 && !reaped) {
        // Reap the child once it has gone, so no zombie stays behind; one that
        // ignores the hang-up for long is killed.
        std::thread([pid = pid_t(m_pid)] {
            for (int i = 0; i < 50; ++i) {
                if (::waitpid(pid, nullptr, WNOHANG) != 0)
                    return;
                ::usleep(100 * 1000);
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }).detach();
    }
}

bool PtyProcess::start(const QString &program, const QStringList &arguments, const QStringList &environment,
                       const QString &workingDirectory, int rows, int columns, QString *error)
{
    if (m_pid > 0) {
        if (error)
            *error = QStringLiteral("Este terminal já tem um processo em execução.");
        return false;
    }
    QStringList argv{program};
    argv += arguments;
    CStringList cargv(argv);
    CStringList cenv(environment);
    // A bare name is looked up in the PATH the program will get.
    QString resolved = program;
    if (!program.contains(QLatin1Char('/'))) {
        QStringList paths;
        for (const QString &entry : environment) {
            if (entry.startsWith(QLatin1String("PATH=")))
                paths = entry.mid(5).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        }
        resolved = QStandardPaths::findExecutable(program, paths);
        if (resolved.isEmpty()) {
            if (error)
                *error = QStringLiteral("Não encontrei o programa %1.").arg(program);
            return false;
        }
    }
    const QByteArray executable = QFile::encodeName(resolved);
    const QByteArray cdir = workingDirectory.isEmpty() ? QByteArray() : QFile::encodeName(workingDirectory);
    if (!cdir.isEmpty() && !QDir(workingDirectory).exists()) {
        if (error)
            *error = QStringLiteral("A pasta %1 não existe mais; abra o terminal de novo depois de recriá-la.")
                         .arg(workingDirectory);
        return false;
    }

    struct winsize size {};
    size.ws_row = (unsigned short)std::max(1, rows);
    size.ws_col = (unsigned short)std::max(1, columns);
    struct termios attrs {};
    attrs.c_iflag = ICRNL | IXON | IXANY | IMAXBEL | BRKINT | IUTF8;
    attrs.c_oflag = OPOST | ONLCR;
    attrs.c_cflag = CREAD | CS8 | HUPCL;
    attrs.c_lflag = ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK | ECHOKE | ECHOCTL;
    attrs.c_cc[VINTR] = 0x03;
    attrs.c_cc[VQUIT] = 0x1c;
    attrs.c_cc[VERASE] = 0x7f;
    attrs.c_cc[VKILL] = 0x15;
    attrs.c_cc[VEOF] = 0x04;
    attrs.c_cc[VSTART] = 0x11;
    attrs.c_cc[VSTOP] = 0x13;
    attrs.c_cc[VSUSP] = 0x1a;
    attrs.c_cc[VWERASE] = 0x17;
    attrs.c_cc[VREPRINT] = 0x12;
    attrs.c_cc[VLNEXT] = 0x16;
    attrs.c_cc[VMIN] = 1;
    attrs.c_cc[VTIME] = 0;
    cfsetispeed(&attrs, B38400);
    cfsetospeed(&attrs, B38400);

    // posix_spawn starts the child without copying the application's
    // memory map (a fork of a large GUI process costs tens of milliseconds
    // on the GUI thread). The child becomes a session leader and opens the
    // terminal's slave side, which makes it its controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char slaveName[128] = {};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0
        || ::ptsname_r(master, slaveName, sizeof slaveName) != 0) {
        const int err = errno;
        if (master >= 0)
            ::close(master);
        if (error)
            *error = QStringLiteral("Não consegui criar o terminal: %1.").arg(QString::fromLocal8Bit(strerror(err)));
        return false;
    }
    ::ioctl(master, TIOCSWINSZ, &size);
    if (const int slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC); slave >= 0) {
        ::tcsetattr(slave, TCSANOW, &attrs);
        ::close(slave);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slaveName, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!cdir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, cdir.constData());
    posix_spawnattr_t spawnAttrs;
    posix_spawnattr_init(&spawnAttrs);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&spawnAttrs, &all);
    posix_spawnattr_setsigmask(&spawnAttrs, &none);
    posix_spawnattr_setflags(&spawnAttrs, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, executable.constData(), &actions, &spawnAttrs, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&spawnAttrs);
    if (spawned != 0) {
        ::close(master);
        if (error)
            *error = QStringLiteral("Não consegui iniciar %1: %2.").arg(program, QString::fromLocal8Bit(strerror(spawned)));
        return false;
    }

    PtyReader *reader = PtyReader::instance();
    if (!reader) {
        // Without its reader the terminal cannot work; the child goes again.
        const int err = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(master);
        if (error)
            *error = QStringLiteral("Não consegui criar o terminal: %1.").arg(QString::fromLocal8Bit(strerror(err)));
        return false;
    }
    m_master = master;
    m_pid = pid;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    reader->add(this);
    return true;
}

void PtyProcess::onReaderDone(int exitCode)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = exitCode;
    Q_EMIT finished(exitCode);
}

bool PtyProcess::stopReader()
{
    if (m_serial == 0)
        return true; // never read
    if (PtyReader *reader = PtyReader::instance())
        reader->remove(this);
    return m_reaped;
}

void PtyProcess::append(const char *data, qsizetype size)
{
    if (m_chunks.empty() || m_chunks.back().size() + size > qsizetype(readSize)) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(qsizetype(readSize));
    }
    m_chunks.back().append(data, size);
    m_buffered += size;
}

QByteArray PtyProcess::take(qsizetype maxBytes)
{
    QByteArray out;
    bool roomAgain = false;
    {
        std::lock_guard lock(m_mutex);
        const bool full = m_buffered >= highWater;
        while (!m_chunks.empty() && out.size() < maxBytes) {
            if (out.isEmpty() && m_chunks.front().size() <= maxBytes) {
                out.swap(m_chunks.front());
            } else {
                const qsizetype room = maxBytes - out.size();
                QByteArray &front = m_chunks.front();
                if (front.size() > room) {
                    out.append(front.constData(), room);
                    front.remove(0, room);
                    break;
                }
                out.append(front);
            }
            m_chunks.pop_front();
        }
        m_buffered -= out.size();
        if (m_buffered == 0)
            m_notified = false;
        roomAgain = full && m_buffered < highWater;
    }
    if (roomAgain) {
        if (PtyReader *reader = PtyReader::instance())
            reader->wake();
    }
    return out;
}

void PtyProcess::setOnOutput(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_onOutput = std::move(wake);
}

qsizetype PtyProcess::available() const
{
    std::lock_guard lock(m_mutex);
    return m_buffered;
}

void PtyProcess::writeInput(const QByteArray &bytes)
{
    if (m_master < 0 || m_finished || bytes.isEmpty())
        return;
    m_writeBuffer += bytes;
    flushWrites();
}

void PtyProcess::flushWrites()
{
    while (!m_writeBuffer.isEmpty()) {
        const ssize_t n = ::write(m_master, m_writeBuffer.constData(), size_t(m_writeBuffer.size()));
        if (n > 0) {
            m_writeBuffer.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The program is not reading; send the rest when it does.
            if (!m_writeNotifier) {
                m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
                connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyProcess::flushWrites);
            }
            m_writeNotifier->setEnabled(true);
            return;
        }
        m_writeBuffer.clear(); // the terminal is gone
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void PtyProcess::resizeTerminal(int rows, int columns)
{
    if (m_master < 0)
        return;
    struct winsize size {};
    size.ws_row = (unsigned short)std::max(1, rows);
    size.ws_col = (unsigned short)std::max(1, columns);
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void PtyProcess::terminate()
{
    if (!isRunning())
        return;
    ::kill(pid_t(-m_pid), SIGHUP);
    ::kill(pid_t(m_pid), SIGHUP);
}

qint64 PtyProcess::foregroundGroup() const
{
    if (m_master < 0 || !isRunning())
        return 0;
    const pid_t group = ::tcgetpgrp(m_master);
    return group > 0 ? qint64(group) : 0;
}
