#include <csignal>
#include <cstdio>

int main(int, char **)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::fputs("uso: varnel-pty open|serve|kill|alive <socket> [--home P] [--rows N --cols N] -- programa [args]\n", stderr);
    return 2;
}
