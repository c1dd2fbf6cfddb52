// varnel-pty: keeps a program's terminal alive in a session of its own and
// lets viewers attach to it over a Unix socket.
#include "Client.h"
#include "CommandLine.h"
#include "Server.h"
#include "SocketAddress.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void usage()
{
    std::fputs(vpty::kUsage, stderr);
    std::fputc('\n', stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    // A write to a closed socket must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    if (::pipe2(vpty::g_winchPipe, O_CLOEXEC) == 0)
        ::fcntl(vpty::g_winchPipe[1], F_SETFL, ::fcntl(vpty::g_winchPipe[1], F_GETFL) | O_NONBLOCK);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto line = vpty::parseCommandLine(args);
    if (!line)
        usage();

    if (line->command == "serve") {
        if (line->program.empty())
            usage();
        vpty::serve(line->sockPath, line->home, line->rows, line->cols, line->program);
    }
    if (line->command == "open") {
        if (const auto probe = vpty::connectSocket(line->sockPath)) {
            ::close(*probe);
            vpty::attach(line->sockPath);
        }
        if (line->program.empty())
            usage();
        if (vpty::spawnSession(line->sockPath, line->home, line->program))
            vpty::attach(line->sockPath);
        std::fputs("varnel-pty: não consegui abrir a sessão.\n", stderr);
        return 1;
    }
    if (line->command == "kill")
        vpty::killSession(line->sockPath);
    if (line->command == "alive") {
        const auto connection = vpty::connectSocket(line->sockPath);
        if (!connection)
            return 1;
        ::close(*connection);
        return 0;
    }
    usage();
}
