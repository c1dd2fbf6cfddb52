/*
 * The viewer's side of a terminal session: it starts a detached server process, connects the
 * user's terminal to its socket, or asks it to end. attach() puts the terminal in raw mode and
 * then relays in a poll loop: typed bytes and size changes go out as frames, and output frames
 * come back to the screen. Signal handlers share the saved terminal settings and the pipe with
 * that loop. spawnSession() returns its result, while attach() and killSession() end the process
 * themselves.
 */
#include "Client.h"

#include "Clock.h"
#include "Frame.h"
#include "SocketAddress.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace vpty {

// Carries window-size signals from the handler into the poll loop. It must be open before attach()
// runs: with -1 the handler's write fails and poll ignores the entry, so later resizes would go
// unnoticed.
int g_winchPipe[2] = {-1, -1};

namespace {

constexpr std::size_t kReadSize = 65536;
// A viewer quiet this long after output gives back the room it no longer
// uses (the replay and a flood's buffers).
constexpr int kIdleReleaseMs = 500;
// 100 attempts with 30 ms between them give a new session about 3 seconds to open its socket.
constexpr int kSpawnAttempts = 100;
constexpr long kSpawnPauseMs = 30;

termios g_savedTermios{};
// Set only after g_savedTermios is filled and raw mode requested, so the settings are never
// restored from an empty struct. Its type lets a signal handler read and write it.
volatile sig_atomic_t g_rawMode = 0;

// May run more than once, from a handler, from the exit frame and at exit; clearing the flag makes
// the later calls do nothing.
void restoreTerminal()
{
    if (g_rawMode) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
        g_rawMode = 0;
    }
}

void onWinch(int)
{
    // The interrupted code may be about to read errno, so the write must not change it. Measuring
    // the terminal and building the frame allocate memory, which a handler must not do, and are
    // left to the loop.
    const int saved = errno;
    const char one = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_winchPipe[1], &one, 1);
    errno = saved;
}

void onHangup(int)
{
    restoreTerminal();
    // exit() would run the atexit handlers, which is not allowed inside a signal handler, so the
    // terminal is restored by hand first.
    _exit(0);
}

void terminalSize(std::uint16_t &rows, std::uint16_t &cols)
{
    winsize size{};
    if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        rows = 24;
        cols = 80;
        return;
    }
    rows = size.ws_row;
    cols = size.ws_col;
}

std::optional<std::string> ownExecutable()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return std::nullopt;
    // readlink() adds no terminating zero; its result is the length to keep.
    path.resize(std::size_t(n));
    return path;
}

// Output goes to the screen whole; only a hard error abandons the rest.
void writeOutput(std::string_view bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

} // namespace

std::string resizeFrame()
{
    std::uint16_t rows = 24, cols = 80;
    terminalSize(rows, cols);
    // The payload takes columns first, the reverse of terminalSize(); both are 16-bit numbers, so
    // a swap would compile.
    return frame(Frame::Resize, resizePayload(cols, rows));
}

bool spawnSession(const std::string &sock, const std::optional<std::string> &home,
                  const std::vector<std::string> &argv)
{
    const auto self = ownExecutable();
    if (!self)
        return false;
    std::uint16_t rows = 24, cols = 80;
    terminalSize(rows, cols);

    std::vector<std::string> args = {*self, "serve", sock, "--rows", std::to_string(rows),
                                     "--cols", std::to_string(cols)};
    if (home) {
        args.push_back("--home");
        args.push_back(*home);
    }
    args.push_back("--");
    args.insert(args.end(), argv.begin(), argv.end());
    // The pointers are taken only once `args` is complete, since a later push_back could move the
    // strings and leave them dangling.
    std::vector<char *> spawnArgs;
    for (auto &arg : args)
        spawnArgs.push_back(arg.data());
    spawnArgs.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    // In a session of its own the server has no controlling terminal, so closing this one does not
    // hang it up.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn() returns the error number instead of setting errno. The whole environment is
    // passed on, with VARNEL_TASK when set, which ChildProcess::start() reads.
    const int rc = posix_spawn(&pid, spawnArgs[0], &actions, &attributes, spawnArgs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        return false;

    for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
        // This connection only proves that the server is listening; attach() opens its own.
        if (const auto fd = connectSocket(sock)) {
            ::close(*fd);
            return true;
        }
        int status = 0;
        // A server that has already ended will never listen, so the wait stops early. The call
        // also reaps it.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return false;
        sleepMilliseconds(kSpawnPauseMs);
    }
    return false;
}

void attach(const std::string &sock)
{
    const auto connection = connectSocket(sock);
    if (!connection) {
        std::fputs("varnel-pty: não consegui conectar na sessão.\n", stderr);
        std::exit(1);
    }
    const int fd = *connection;

    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_savedTermios) == 0) {
        termios raw = g_savedTermios;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        g_rawMode = 1;
    }
    // Covers the paths that leave through std::exit(); the signal handler, which uses _exit(),
    // restores the terminal itself.
    std::atexit(restoreTerminal);
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onWinch;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = onHangup;
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Large buffers (the replay, a frame cut across reads) come from
    // mappings of their own that go back to the system when freed.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    writeAll(fd, frame(Frame::Attach, {}) + resizeFrame());

    // Not filled in advance: a page of them takes memory only once a read
    // reaches it. The output buffer goes while the session is quiet.
    const std::unique_ptr<char[]> input(new char[kReadSize]);
    std::unique_ptr<char[]> output;
    FrameReader reader;
    const auto handleFrame = [](std::uint8_t type, std::string_view payload) {
        if (type == std::uint8_t(Frame::Output)) {
            writeOutput(payload);
        } else if (type == std::uint8_t(Frame::Exit)) {
            restoreTerminal();
            std::exit(payload.size() == 4 ? int(readU32(payload.data())) : 0);
        }
    };
    bool spare = false;
    for (;;) {
        pollfd fds[3] = {{fd, POLLIN, 0}, {g_winchPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Only while there is room to give back does poll wake after 500 ms of quiet. After the
        // release it waits without limit, so an idle viewer uses no processor time.
        const int ready = ::poll(fds, 3, spare ? kIdleReleaseMs : -1);
        if (ready < 0) {
            // poll() is not restarted after a signal even with SA_RESTART. The next round finds
            // the byte onWinch() left in the pipe.
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0) {
            spare = false;
            output.reset();
            reader.releaseSpare();
            ::malloc_trim(0);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            char drained[64];
            // One read takes up to 64 pending signals, so a burst of resizes is answered by one
            // frame with the current size.
            [[maybe_unused]] const ssize_t n = ::read(g_winchPipe[0], drained, sizeof drained);
            writeAll(fd, resizeFrame());
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            // A hangup is read as well, because only a read of 0 tells the end from input still
            // buffered. Leaving this way sends no Kill frame.
            const ssize_t n = ::read(STDIN_FILENO, input.get(), kReadSize);
            if (n > 0)
                writeAll(fd, frame(Frame::Input, std::string_view(input.get(), std::size_t(n))));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                std::exit(0); // a non-blocking standard input that had nothing after all is no end
        }
        // On a hangup, reading goes on until read() returns 0 or fails, so output sent before the
        // socket closed still reaches the screen.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!output)
                output.reset(new char[kReadSize]);
            const ssize_t n = ::read(fd, output.get(), kReadSize);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            reader.feedEach(std::string_view(output.get(), std::size_t(n)), handleFrame);
            spare = true;
        }
    }
    restoreTerminal();
    std::exit(0);
}

void killSession(const std::string &sock)
{
    const auto connection = connectSocket(sock);
    if (!connection)
        std::exit(1);
    const int fd = *connection;
    writeAll(fd, frame(Frame::Kill, {}));
    // Applies to each read, not to the whole wait. It is longer than the 3 seconds of grace in
    // ChildProcess::kill(), so a server that closes the socket after that is still waited for.
    timeval timeout{4, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The bytes read are dropped; what counts is the closed connection. A timeout ends the
        // loop too, and the status is 0 in both cases.
        if (n <= 0)
            break;
    }
    std::exit(0);
}

} // namespace vpty
