#pragma once

// The sandbox a team member's preview runs in. A member's copy holds
// scripts the member wrote ("dev" in its package file), and the member's own
// commands run only inside its sandbox: its site must not run outside it
// either. So its preview runs in bubblewrap with the reach the member has:
// its copy writable; its project and its git folder readable, never
// writable; the app's data folder (the state, the phone token, every other
// copy), every other project, /tmp and /run (where the session bus and the
// display's socket live) hidden; no network but a loopback of its own; and
// it dies with the app.
//
// The site listens on that inner loopback. A bridge carries the app's
// requests in: on the app's side, socat listens on 127.0.0.1 on the
// preview's port and hands each connection to a Unix socket in a folder of
// the data folder made for this run; inside, socat listens on that socket
// and connects to the site on the same port of the inner loopback. The
// folder is writable from inside (the inner socat makes its socket there),
// so whatever sits there may have been planted by the site: the outer socat
// therefore runs in a bubblewrap of its own that shows it the system's
// programs and that folder only, so a link planted in place of the socket
// can lead to no other socket of the person's.
//
// Pure argument building, plus a probe that starts bubblewrap once.

#include <QString>
#include <QStringList>

#include <optional>

namespace PreviewSandbox {

// Where the bridge folder shows inside the site's sandbox and the bridge's.
inline constexpr char siteBridge[] = "/run/varnel-preview";
inline constexpr char outerBridge[] = "/bridge";
inline constexpr char socketName[] = "preview.sock";

// What the site's sandbox shows and hides; every path absolute.
struct Reach
{
    QString copy;             // writable
    QStringList readable;     // the project, its git folder
    QStringList hidden;       // the data folder, the other projects
    QString bridge;           // the bridge folder, outside
};

// The reach of a member's preview: `project` and its git folder readable,
// `dataDir` and every folder of `otherProjects` hidden, except those that
// hold the copy or the project (hiding one would hide what must show).
// Reads the file system (links, the project's ".git"): off the GUI thread.
// Paths are taken as they resolve now; none that does not exist is named.
Reach reach(const QString &copy, const QString &project, const QString &dataDir, const QStringList &otherProjects,
            const QString &bridge);

// The programs both sandboxes need, found on the app's PATH; empty when
// missing.
struct Tools
{
    QString bwrap;
    QString socat;
    QString sh = QStringLiteral("/bin/sh");
};
Tools tools();

// The whole launch: a /bin/sh that starts the bridge in the background and
// becomes the site's bubblewrap, which runs the inner end of the bridge and
// then `shell -ilc script` in the copy. Only fixed text reaches a shell as
// code; paths, the port and the script travel as separate arguments.
struct Launch
{
    QString program;
    QStringList arguments;
};
Launch launch(const Tools &tools, const Reach &reach, int port, const QString &shell, const QString &script);

// The site's bubblewrap options (mounts, namespaces), up to "--".
QStringList siteOptions(const Reach &reach);
// The bridge's whole command line: bubblewrap, its options, "--", socat.
QStringList bridgeCommand(const Tools &tools, const QString &bridge, int port);

// Whether both sandboxes start here: bubblewrap and socat present, user
// namespaces allowed. Blocking (starts bubblewrap the first time): off the
// GUI thread. Learnt once.
bool works();

} // namespace PreviewSandbox
