/*
 * Finds out once per process whether bubblewrap can start a command in new namespaces, and keeps
 * the answer in an atomic that both public functions read. works() runs the probe under a mutex
 * while there is no answer; known() only loads the atomic, so it does not wait for a probe under
 * way.
 */
#include "Channels/CommandSandbox.h"

#include "Foundation/ProcessRunner.h"

#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

// 0: not asked yet, 1: works, 2: does not.
std::atomic<int> g_state{0};
std::mutex g_probe;

bool probe()
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        return false;
    // A new user, mount, pid and network namespace over a read-only view of
    // the system: what a sandboxed command gets.
    const QStringList arguments{QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                                QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"),
                                QStringLiteral("/proc"), QStringLiteral("--unshare-all"),
                                QStringLiteral("--die-with-parent"), QStringLiteral("--"), QStringLiteral("true")};
    try {
        // A timeout, a non-zero exit and an exception all count as no sandbox, and that answer
        // stays until the process ends.
        const ProcessRunner::Output out = ProcessRunner::run(bwrap, arguments, std::nullopt, std::nullopt, 20.0);
        return !out.timedOut && out.status == 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool CommandSandbox::works()
{
    if (const int state = g_state.load(); state != 0)
        return state == 1;
    const std::lock_guard lock(g_probe);
    // Asked again under the lock: a thread that waited while another probed finds the state set
    // and starts no second process.
    if (g_state.load() == 0)
        g_state.store(probe() ? 1 : 2);
    return g_state.load() == 1;
}

std::optional<bool> CommandSandbox::known()
{
    const int state = g_state.load();
    if (state == 0)
        return std::nullopt;
    return state == 1;
}
