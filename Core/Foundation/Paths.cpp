/*
 * Builds the data folder's paths by joining fixed names to one cached root, and keeps the folders
 * private. One list of folders drives both halves of that: ensure() creates them and then narrows
 * their modes, and privacyProblem() reports what is still owned by someone else or open. Its
 * second message says closing the access failed, so it fits only after ensure() has run.
 */
#include "Foundation/Paths.h"

#include "Foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString under(const QString &name)
{
    return Paths::root() + QLatin1Char('/') + name;
}

// A folder missing from this list is neither created, narrowed nor checked, so a new one under the
// root belongs here as well as in its own accessor.
QStringList privateFolders()
{
    return {Paths::root(),     Paths::events(), Paths::indexes(),  Paths::worktrees(),
            Paths::rpc(),      Paths::bin(),    Paths::maestros(), Paths::approvals()};
}

// The root may be a link the user made to a folder elsewhere; the folders
// under it are taken only as themselves.
int openFolder(const QString &path, bool isRoot)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
}

// Takes group and other access away from a folder of this user.
void makePrivate(const QString &path, bool isRoot)
{
    const int fd = openFolder(path, isRoot);
    if (fd < 0)
        return;
    // Owner and mode are read from the open handle and changed through it, so a rename of the path
    // in between cannot redirect the change. A mode of 0755 becomes 0700; one without group or
    // other bits is left alone.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

} // namespace

QString Paths::resolveRoot(const QByteArray &varnelHome, const QString &home, const QString &currentFolder)
{
    QString value = QString::fromLocal8Bit(varnelHome);
    if (value.isEmpty())
        return QDir::cleanPath(home + QStringLiteral("/.varnel"));
    // Only a bare "~" or a leading "~/" means the home folder: with home /home/u, "~/data" becomes
    // /home/u/data. Something like "~data" counts as a relative name.
    if (value == QLatin1String("~"))
        value = home;
    else if (value.startsWith(QLatin1String("~/")))
        value = home + value.mid(1);
    if (!QDir::isAbsolutePath(value))
        value = currentFolder + QLatin1Char('/') + value;
    return QDir::cleanPath(value);
}

QString Paths::root()
{
    // Fixed at the first call, so a later change of the current folder or the environment cannot
    // move a relative root.
    static const QString value =
        resolveRoot(qgetenv("VARNEL_HOME"), QDir::homePath(), QDir::currentPath());
    return value;
}

QString Paths::state() { return under(QStringLiteral("state.json")); }
QString Paths::events() { return under(QStringLiteral("events")); }
QString Paths::indexes() { return under(QStringLiteral("index")); }
QString Paths::worktrees() { return under(QStringLiteral("worktrees")); }
QString Paths::hookScript() { return under(QStringLiteral("hook.sh")); }
QString Paths::rpc() { return under(QStringLiteral("rpc")); }
QString Paths::bin() { return under(QStringLiteral("bin")); }
QString Paths::maestros() { return under(QStringLiteral("maestro")); }
QString Paths::approvals() { return under(QStringLiteral("approvals")); }

void Paths::ensure()
{
    const QStringList folders = privateFolders();
    for (const QString &folder : folders)
        PrivateFiles::makeFolder(folder);
    for (const QString &folder : folders)
        makePrivate(folder, folder == root());
}

std::optional<QString> Paths::privacyProblem()
{
    for (const QString &folder : privateFolders()) {
        struct stat st {};
        // The root may be a link, so its target is judged; the others are judged as themselves,
        // matching openFolder().
        const int result = folder == root() ? ::stat(QFile::encodeName(folder).constData(), &st)
                                            : ::lstat(QFile::encodeName(folder).constData(), &st);
        if (result != 0)
            continue;
        if (st.st_uid != ::geteuid()) {
            return QStringLiteral("A pasta de dados do Varnel (%1) pertence a outro usuário, que poderia trocar os "
                                  "scripts que os agentes rodam. Use uma pasta sua (defina VARNEL_HOME) e abra o "
                                  "Varnel de novo.")
                .arg(folder);
        }
        if (S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0) {
            return QStringLiteral("A pasta de dados do Varnel (%1) pode ser alterada por outros usuários e não "
                                  "consegui fechar o acesso. Rode chmod 700 \"%1\" e abra o Varnel de novo.")
                .arg(folder);
        }
    }
    return std::nullopt;
}
