/*
 * Builds the command lines that put a site and its bridge each into a bubblewrap of its own, and
 * finds out whether both start on this machine. Paths pass through reach(), which resolves them
 * and sorts them into shown and hidden; siteOptions() turns the result into mounts,
 * bridgeCommand() builds the relay on the app's side, and launch() joins both behind one fixed
 * shell script. The probe uses the same two builders, so it tries the options a real launch uses.
 * The only state kept is the probe's answer, which lasts as long as the process.
 */
#include "Preview/PreviewSandbox.h"

#include "Foundation/ProcessRunner.h"
#include "Git/GitDirs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The shell that starts the bridge and becomes the site's sandbox. Its
// first argument counts the bridge's words; the words after them are the
// site's. Fixed text: nothing of the task reaches it as code.
const char kOuterScript[] =
    "n=$1; shift\n"
    "(i=0; for a do shift; i=$((i+1)); if [ \"$i\" -le \"$n\" ]; then set -- \"$@\" \"$a\"; fi; done; exec \"$@\") "
    "</dev/null >/dev/null 2>&1 &\n"
    "i=0; for a do shift; i=$((i+1)); if [ \"$i\" -gt \"$n\" ]; then set -- \"$@\" \"$a\"; fi; done\n"
    "exec \"$@\"\n";

// Inside the site's sandbox: the inner end of the bridge in the
// background, then the site's own command.
const char kInnerScript[] = "\"$1\" \"$2\" \"$3\" </dev/null >/dev/null 2>&1 & shift 3; exec \"$@\"";

// Follows links; a path that does not exist comes back empty, and callers leave empty paths out.
// The root counts as empty too, because hiding "/" would cover the whole tree.
QString resolved(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical == QLatin1String("/") ? QString() : canonical;
}

// Compares text only, so both paths must be resolved first. The added slash keeps siblings apart:
// "/a/b/c" is within "/a/b", "/a/bc" is not.
bool within(const QString &path, const QString &folder)
{
    return !path.isEmpty() && !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Counts slashes, so a folder ranks before anything inside it: "/run" gives 1,
// "/run/varnel-preview" gives 2.
int depth(const QString &path)
{
    return int(path.count(QLatin1Char('/')));
}

struct Mount
{
    // The source stays empty for --tmpfs, which takes a target only.
    QString option;
    QString source;
    QString target;
};

std::atomic<int> g_state{0}; // 0 unknown, 1 works, 2 does not
// Held while probing, so callers arriving together wait for one answer instead of each starting
// bubblewrap.
std::mutex g_probe;

// A timeout after 20 seconds, a non-zero status and an exception all count as not starting.
bool starts(const QString &bwrap, const QStringList &arguments)
{
    try {
        const ProcessRunner::Output out = ProcessRunner::run(bwrap, arguments, std::nullopt, std::nullopt, 20.0);
        return !out.timedOut && out.status == 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool probe()
{
    const PreviewSandbox::Tools tools = PreviewSandbox::tools();
    if (tools.bwrap.isEmpty() || tools.socat.isEmpty())
        return false;
    const QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString scratch = folder.path();
    PreviewSandbox::Reach reach;
    // One scratch folder plays both the copy and the bridge folder, so both writable binds are
    // tried as well.
    reach.copy = scratch;
    reach.bridge = scratch;
    QStringList site = PreviewSandbox::siteOptions(reach);
    site << QStringLiteral("--") << tools.sh << QStringLiteral("-c") << QStringLiteral("true");
    QStringList bridge = PreviewSandbox::bridgeCommand(tools, scratch, 0);
    // The bridge's sandbox as it is, running only socat's version.
    const qsizetype socat = bridge.indexOf(QStringLiteral("--"));
    // Drops the program at index 0 and keeps everything up to and including "--": with "--" at
    // index 20, mid(1, 20) takes entries 1 to 20. The listening addresses fall away, so the port 0
    // given above is never used.
    bridge = bridge.mid(1, socat) << tools.socat << QStringLiteral("-V");
    return starts(tools.bwrap, site) && starts(tools.bwrap, bridge);
}

} // namespace

PreviewSandbox::Reach PreviewSandbox::reach(const QString &copy, const QString &project, const QString &dataDir,
                                            const QStringList &otherProjects, const QString &bridge)
{
    Reach r;
    r.copy = resolved(copy);
    r.bridge = resolved(bridge);
    const QString own = resolved(project);
    if (!own.isEmpty()) {
        r.readable << own;
        // The project's own git folder, read from the person's checkout: the
        // copy's ".git" is the member's to write and could name anything.
        if (const std::optional<GitDirs::Dirs> dirs = GitDirs::fromFiles(own)) {
            for (const QString &folder : {dirs->gitDir, dirs->commonDir}) {
                const QString path = resolved(folder);
                if (!path.isEmpty() && !r.readable.contains(path))
                    r.readable << path;
            }
        }
    }
    // Hidden even when the copy lies inside it: the copy's deeper mount comes later and shows
    // again.
    if (const QString data = resolved(dataDir); !data.isEmpty())
        r.hidden << data;
    for (const QString &folder : otherProjects) {
        const QString path = resolved(folder);
        if (path.isEmpty() || r.hidden.contains(path) || r.readable.contains(path) || within(r.copy, path))
            continue;
        // A folder around a shown one stays visible, one inside it is hidden: with the project at
        // "/w/app", "/w" is skipped and "/w/app/sub" is hidden.
        const bool holdsShown =
            std::any_of(r.readable.cbegin(), r.readable.cend(), [&](const QString &p) { return within(p, path); });
        if (!holdsShown)
            r.hidden << path;
    }
    return r;
}

PreviewSandbox::Tools PreviewSandbox::tools()
{
    Tools t;
    t.bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    t.socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    return t;
}

// bubblewrap applies its options in the order given. The read-only view of "/" therefore comes
// first, the mounts that cover parts of it follow, and the read-only remounts come last, since
// mount points inside a hidden folder must be created while it can still be written to.
QStringList PreviewSandbox::siteOptions(const Reach &reach)
{
    QStringList options{QStringLiteral("--unshare-all"), QStringLiteral("--unshare-user"),
                        QStringLiteral("--die-with-parent"), QStringLiteral("--cap-drop"), QStringLiteral("ALL"),
                        QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                        QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"),
                        QStringLiteral("/proc")};
    // Deeper paths are mounted later, over shallower ones: what is shown
    // inside a hidden folder shows again, what is hidden inside a shown
    // one stays hidden.
    QList<Mount> mounts{{QStringLiteral("--tmpfs"), {}, QStringLiteral("/tmp")},
                        {QStringLiteral("--tmpfs"), {}, QStringLiteral("/run")}};
    for (const QString &path : reach.hidden)
        mounts.append({QStringLiteral("--tmpfs"), {}, path});
    for (const QString &path : reach.readable)
        mounts.append({QStringLiteral("--ro-bind"), path, path});
    if (!reach.copy.isEmpty())
        mounts.append({QStringLiteral("--bind"), reach.copy, reach.copy});
    // The target lies under /run, so it needs the empty /run mounted before it; the sort by depth
    // sees to that.
    if (!reach.bridge.isEmpty())
        mounts.append({QStringLiteral("--bind"), reach.bridge, QLatin1String(siteBridge)});
    // Stable, so equal depths keep the order they were appended in: hidden, readable, copy,
    // bridge. A path listed both as readable and as the copy thus ends up writable.
    std::stable_sort(mounts.begin(), mounts.end(),
                     [](const Mount &a, const Mount &b) { return depth(a.target) < depth(b.target); });
    for (const Mount &mount : mounts) {
        options << mount.option;
        if (!mount.source.isEmpty())
            options << mount.source;
        options << mount.target;
    }
    // A hidden folder is an empty one nothing can be written to; what is
    // mounted inside it keeps its own access. /tmp stays a writable one of
    // the site's own.
    for (const QString &path : QStringList{QStringLiteral("/run")} + reach.hidden)
        options << QStringLiteral("--remount-ro") << path;
    options << QStringLiteral("--chdir") << (reach.copy.isEmpty() ? QStringLiteral("/") : reach.copy);
    return options;
}

// Unlike the site's sandbox, this one starts from an empty root and adds only what socat needs. It
// keeps the host's network, because socat has to listen on the loopback the app itself uses.
QStringList PreviewSandbox::bridgeCommand(const Tools &tools, const QString &bridge, int port)
{
    QStringList command{tools.bwrap,
                        QStringLiteral("--unshare-all"),
                        QStringLiteral("--unshare-user"),
                        QStringLiteral("--share-net"),
                        QStringLiteral("--die-with-parent"),
                        QStringLiteral("--cap-drop"),
                        QStringLiteral("ALL"),
                        QStringLiteral("--ro-bind"),
                        QStringLiteral("/usr"),
                        QStringLiteral("/usr")};
    // The system's programs and libraries only, as the system lays them
    // out (merged into /usr, or not).
    QStringList shown{QStringLiteral("/usr")};
    for (const char *name : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        const QString path = QLatin1String(name);
        const QFileInfo info(path);
        // Where /bin is a link into /usr, the link is made again and leads into the /usr bound
        // above. A name that does not exist is skipped, since binding a missing source makes
        // bubblewrap fail.
        if (info.isSymLink())
            command << QStringLiteral("--symlink") << info.symLinkTarget() << path;
        else if (info.isDir())
            command << QStringLiteral("--ro-bind") << path << path;
        else
            continue;
        shown << path;
    }
    // The dynamic loader looks up libraries in this cache, and nothing else of /etc is shown here.
    if (QFileInfo::exists(QStringLiteral("/etc/ld.so.cache")))
        command << QStringLiteral("--ro-bind") << QStringLiteral("/etc/ld.so.cache") << QStringLiteral("/etc/ld.so.cache");
    // A socat at "/usr/bin/socat" is already visible; one at "/opt/x/socat" gets a bind for that
    // single file.
    const QString socat = resolved(tools.socat);
    if (!socat.isEmpty()
        && std::none_of(shown.cbegin(), shown.cend(), [&](const QString &folder) { return within(socat, folder); }))
        command << QStringLiteral("--ro-bind") << socat << socat;
    // The bind address keeps the listener off other network interfaces, and "fork" serves each
    // connection in a child, so several requests can be open at once.
    command << QStringLiteral("--dev") << QStringLiteral("/dev") << QStringLiteral("--bind") << bridge
            << QLatin1String(outerBridge) << QStringLiteral("--") << (socat.isEmpty() ? tools.socat : socat)
            << QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,fork,reuseaddr").arg(port)
            << QStringLiteral("UNIX-CONNECT:%1/%2").arg(QLatin1String(outerBridge), QLatin1String(socketName));
    return command;
}

PreviewSandbox::Launch PreviewSandbox::launch(const Tools &tools, const Reach &reach, int port, const QString &shell,
                                              const QString &script)
{
    const QStringList bridge = bridgeCommand(tools, reach.bridge, port);
    Launch l;
    l.program = tools.sh;
    // The "sh" after each script fills $0. The outer script splits its words by the count: with 30
    // bridge words, the first 30 run in the background and the rest replace the shell, which keeps
    // its pid. The inner script takes socat and its two addresses, then shifts them away and
    // becomes the site's shell. "unlink-early" removes a socket left at that path before
    // listening.
    l.arguments << QStringLiteral("-c") << QLatin1String(kOuterScript) << QStringLiteral("sh")
                << QString::number(bridge.size()) << bridge << tools.bwrap << siteOptions(reach)
                << QStringLiteral("--") << tools.sh << QStringLiteral("-c") << QLatin1String(kInnerScript)
                << QStringLiteral("sh") << tools.socat
                << QStringLiteral("UNIX-LISTEN:%1/%2,fork,unlink-early")
                       .arg(QLatin1String(siteBridge), QLatin1String(socketName))
                << QStringLiteral("TCP:127.0.0.1:%1").arg(port) << shell << QStringLiteral("-ilc") << script;
    return l;
}

bool PreviewSandbox::works()
{
    // Answers without the lock once the result is known. The state is read again under the lock
    // for callers that waited there during the probe. A failure is remembered like a success,
    // until the app ends.
    if (const int state = g_state.load(); state != 0)
        return state == 1;
    const std::lock_guard lock(g_probe);
    if (g_state.load() == 0)
        g_state.store(probe() ? 1 : 2);
    return g_state.load() == 1;
}
