#include "support/VirtualDisplay.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first line the server writes to `fd` (its display number), or empty
// when it writes none within `timeoutMs`.
QByteArray readLine(int fd, int timeoutMs)
{
    QByteArray line;
    pollfd watch{fd, POLLIN, 0};
    while (!line.contains('\n')) {
        const int ready = ::poll(&watch, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        char chunk[64];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return {};
        line.append(chunk, got);
    }
    return line.left(line.indexOf('\n')).trimmed();
}

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    if (m_server <= 0)
        return;
    ::kill(m_server, SIGTERM);
    int status = 0;
    ::waitpid(m_server, &status, 0);
}

bool VirtualDisplay::start(int width, int height)
{
    // Checked before the fork: the child could only say that exec failed.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        m_error = QStringLiteral("Falta o programa Xvfb (pacote xvfb): rode scripts/install-deps.sh.");
        return false;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for the display number");
        return false;
    }
    // Everything the child runs is built before the fork.
    const QByteArray fd = QByteArray::number(pipeEnds[1]);
    const QByteArray screen = QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24";
    const char *argv[] = {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen.constData(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        m_error = QStringLiteral("fork failed");
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        // The server dies with the test, even when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        ::fcntl(pipeEnds[1], F_SETFD, 0);
        // Its chatter stays out of the test's output.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::execvp("Xvfb", const_cast<char *const *>(argv));
        ::_exit(127);
    }
    m_server = child;
    ::close(pipeEnds[1]);
    const QByteArray number = readLine(pipeEnds[0], 30000);
    ::close(pipeEnds[0]);
    bool isNumber = false;
    number.toInt(&isNumber);
    if (!isNumber) {
        int status = 0;
        const bool ended = ::waitpid(m_server, &status, WNOHANG) == m_server;
        m_error = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127
            ? QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)")
            : QStringLiteral("Xvfb did not open a display");
        if (!ended) {
            ::kill(m_server, SIGKILL);
            ::waitpid(m_server, &status, 0);
        }
        m_server = -1;
        return false;
    }
    m_name = ':' + number;
    qputenv("DISPLAY", m_name);
    // The desktop's own path: no offscreen platform, no Wayland.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    return true;
}
