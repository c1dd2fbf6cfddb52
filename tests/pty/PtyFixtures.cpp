/*
 * Helpers for testing the pty program from outside, as a process, on a terminal and over its
 * socket. runPty runs it to the end and collects its output; PtyProcess runs a program on a
 * pseudo-terminal that the test controls; ServedSession keeps a serve process running, and
 * FrameClient talks to such a server in vpty frames. Nothing is read in the background: output
 * arrives only while a wait or read method is running, and it accumulates, so a later wait can
 * match earlier text. Waits are cut into short slices against a deadline.
 */
#include "pty/PtyFixtures.h"
#include "support/BuildPaths.h"

#include "Sessions/PTYSessions.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ptytest {

QString ptyBinary()
{
    return BuildPaths::ptyProgram();
}

QByteArray usageText()
{
    return "uso: varnel-pty open|serve|kill|alive <socket> [--home P] [--rows N --cols N] -- programa [args]\n";
}

// On a failed start or a timeout the default RunResult comes back without any output. A program
// ended by a signal gives -1. The timeout applies to starting and to finishing separately.
RunResult runPty(const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(ptyBinary(), args);
    RunResult result;
    if (!process.waitForStarted(timeoutMs))
        return result;
    // Gives the program end of file on its standard input, so one that reads it does not hang
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A successful connection is the proof of life. It is closed at once, so the server sees a client
// that comes and goes without sending anything.
bool isAlive(const QString &path)
{
    const auto fd = PTYSessions::connect(path);
    if (!fd)
        return false;
    ::close(*fd);
    return true;
}

bool waitForSocket(const QString &path, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (isAlive(path))
            return true;
        QThread::msleep(20);
    }
    // One last try after the deadline, so even a timeout of 0 tests the socket once.
    return isAlive(path);
}

// PtyProcess

PtyProcess::~PtyProcess()
{
    // Once waitExit has collected the process, its number may belong to another one, so no signal
    // may be sent then. SIGKILL cannot be ignored, which lets the blocking waitpid below return.
    if (m_pid > 0 && !m_exit) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_master >= 0)
        ::close(m_master);
}

// The first entry of argv must be the path of the program, since execv does not search PATH.
bool PtyProcess::start(const QStringList &argv, int rows, int cols)
{
    // Owns the bytes that args points into, so it must live until execv.
    std::vector<QByteArray> storage;
    for (const QString &arg : argv)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char *> args;
    for (auto &arg : storage)
        args.push_back(arg.data());
    args.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // The child gets the other side as its controlling terminal and as standard input, output and
    // error; the parent gets m_master.
    const pid_t pid = forkpty(&m_master, nullptr, nullptr, &size);
    if (pid < 0)
        return false;
    // An ignored SIGPIPE would survive execv, so the child restores the default first.
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        execv(args[0], args.data());
        // Reached only when execv fails; waitExit then reports 126. _exit skips the exit handlers
        // and buffered output copied from the test process.
        _exit(126);
    }
    // Non-blocking mode is what lets readAvailable read until EAGAIN. Close-on-exec keeps the
    // master out of programs started later, which would otherwise hold the terminal open after
    // hangUp.
    m_pid = pid;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    return true;
}

// Waits up to timeoutMs for the first bytes, then takes everything that is there. When the other
// side is gone, poll returns at once, so the short sleep at the end keeps the callers' loops from
// spinning; a timeout of 0 skips it.
void PtyProcess::readAvailable(int timeoutMs)
{
    if (m_master < 0)
        return;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_output.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // EIO: nobody holds the other side any more.
        if (timeoutMs > 0)
            QThread::msleep(quint64(qMin(timeoutMs, 20)));
        return;
    }
}

// Searches all output since the start, so text split over several reads is found and text that
// came earlier matches immediately.
bool PtyProcess::waitFor(const QByteArray &needle, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains(needle)) {
        if (deadline.hasExpired())
            return false;
        readAvailable(int(qMin<qint64>(deadline.remainingTime(), 100)));
    }
    return true;
}

void PtyProcess::write(const QByteArray &bytes)
{
    vpty::writeAll(m_master, std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Takes rows first, unlike FrameClient::resize. The kernel signals a changed size to the
// foreground programs with SIGWINCH.
void PtyProcess::resize(int rows, int cols)
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void PtyProcess::hangUp()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Marks the master as gone, so readAvailable returns at once and the destructor does not
        // close the descriptor twice.
        m_master = -1;
    }
}

std::optional<int> PtyProcess::waitExit(int timeoutMs)
{
    // waitpid hands out an exit status only once, so later calls answer from the stored one.
    if (m_exit)
        return m_exit;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Follows the shell convention: exit code 3 stays 3, while death by SIGKILL, signal 9,
            // becomes 128 + 9 = 137.
            m_exit = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            // Collects what the program wrote just before it ended.
            readAvailable(0);
            return m_exit;
        }
        if (deadline.hasExpired())
            return std::nullopt;
        readAvailable(20); // keep the terminal drained so the program never blocks on it
    }
}

// FrameClient

FrameClient::~FrameClient()
{
    close();
}

// Drops an earlier connection first. Output and exit code collected so far are kept.
bool FrameClient::connectTo(const QString &path)
{
    close();
    const auto fd = PTYSessions::connect(path);
    if (!fd)
        return false;
    m_fd = *fd;
    m_closed = false;
    return true;
}

void FrameClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Sends bytes as they are, so a test can also send something that is not a whole frame. send may
// take only part of them, hence the loop.
bool FrameClient::sendRaw(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
        // SIGPIPE could end the test process.
        const ssize_t n = ::send(m_fd, data, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool FrameClient::sendFrame(vpty::Frame type, const QByteArray &payload)
{
    const auto bytes = vpty::frame(type, std::string_view(payload.constData(), size_t(payload.size())));
    return sendRaw(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

bool FrameClient::attach()
{
    return sendFrame(vpty::Frame::Attach);
}

bool FrameClient::resize(int cols, int rows)
{
    const auto payload = vpty::resizePayload(std::uint16_t(cols), std::uint16_t(rows));
    return sendFrame(vpty::Frame::Resize, QByteArray(payload.data(), qsizetype(payload.size())));
}

bool FrameClient::input(const QByteArray &bytes)
{
    return sendFrame(vpty::Frame::Input, bytes);
}

// Does one poll and at most one read. True means the connection can still be used, even if nothing
// arrived; false means it is closed or failed, and waiting loops stop on it.
bool FrameClient::pump(int timeoutMs)
{
    if (m_fd < 0 || m_closed)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready <= 0)
        return ready == 0 || errno == EINTR;
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0) {
        m_closed = true;
        return false;
    }
    // One read may bring several frames or only part of one, so m_reader is a member and lives on
    // between calls.
    for (const auto &f : m_reader.feed(std::string_view(buffer, size_t(n)))) {
        const QByteArray payload(f.payload.data(), qsizetype(f.payload.size()));
        if (f.type == std::uint8_t(vpty::Frame::Output)) {
            // Kept in two forms: frame by frame for firstOutput, and joined for waitForOutput,
            // whose text may span frames.
            m_outputs.append(payload);
            m_output.append(payload);
        } else if (f.type == std::uint8_t(vpty::Frame::Exit)) {
            // An exit frame whose payload is not exactly four bytes counts as exit code 0.
            m_exitCode = payload.size() == 4 ? vpty::readU32(payload.constData()) : 0;
        }
    }
    return true;
}

bool FrameClient::waitForOutput(const QByteArray &needle, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains(needle)) {
        if (deadline.hasExpired() || !pump(int(qMin<qint64>(deadline.remainingTime(), 100))))
            return m_output.contains(needle);
    }
    return true;
}

// Returns the first output frame since this object was created, whole and without removing it, so
// repeated calls give the same frame.
std::optional<QByteArray> FrameClient::firstOutput(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_outputs.isEmpty()) {
        if (deadline.hasExpired() || !pump(int(qMin<qint64>(deadline.remainingTime(), 100))))
            break;
    }
    if (m_outputs.isEmpty())
        return std::nullopt;
    return m_outputs.first();
}

// Ends on an exit frame or on a closed connection. After an exit frame it keeps reading until the
// server closes or time runs out, but the frame alone is enough for true.
bool FrameClient::waitForEnd(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_exitCode && !m_closed) {
        if (deadline.hasExpired() || !pump(int(qMin<qint64>(deadline.remainingTime(), 100))))
            break;
    }
    // Whatever follows the exit frame, the server closes next.
    while (m_exitCode && !m_closed && !deadline.hasExpired() && pump(100)) { }
    return m_exitCode.has_value() || m_closed;
}

// ServedSession

ServedSession::~ServedSession()
{
    if (m_server.state() != QProcess::NotRunning) {
        // Asks the session to end by itself first; the process is killed only if it is still
        // running after eight seconds.
        PTYSessions::endSession(m_socket);
        if (!m_server.waitForFinished(8000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

bool ServedSession::start(const QString &socketPath, const QStringList &program, const QStringList &extraArgs)
{
    m_socket = socketPath;
    QStringList args{QStringLiteral("serve"), socketPath};
    args << extraArgs << QStringLiteral("--") << program;
    // Shows the server's error output among the test's own, where a failing start can be read.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(ptyBinary(), args);
    if (!m_server.waitForStarted(5000))
        return false;
    // A started process is not yet listening, so success is reported only once the socket accepts
    // a connection.
    return waitForSocket(socketPath);
}

bool ServedSession::waitFinished(int timeoutMs)
{
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    return m_server.state() == QProcess::NotRunning || m_server.waitForFinished(timeoutMs);
}

} // namespace ptytest
