#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The data folder and the fixed files and folders under it. The root is
// VARNEL_HOME when set and not empty, else ~/.varnel; it is worked out once, at
// the first use of any value, and kept for the life of the process.
class Paths
{
public:
    Paths() = delete;

    static QString root();
    static QString state();      // state.json
    static QString events();     // events/
    static QString indexes();    // index/
    static QString worktrees();  // worktrees/
    static QString hookScript(); // hook.sh
    static QString rpc();        // rpc/
    static QString bin();        // bin/
    static QString maestros();   // maestro/
    static QString approvals();  // approvals/

    // Creates the root and its seven folders (mode 0700, parents included),
    // and makes those of them that others could open or change private
    // again. Never fails: a folder that cannot be made is skipped, and its
    // writer reports the problem later.
    static void ensure();

    // Why the app must not use the data folder: the root or one of its
    // folders belongs to another user or stays open to others. Nothing when
    // it is private (or not there yet). A Portuguese sentence for the user.
    static std::optional<QString> privacyProblem();

    // How the root follows from a VARNEL_HOME value, the home folder and the
    // current folder. Pure; root() calls it once with the process's values.
    static QString resolveRoot(const QByteArray &varnelHome, const QString &home, const QString &currentFolder);
};
