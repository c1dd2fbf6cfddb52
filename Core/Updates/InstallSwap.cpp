#include "Updates/InstallSwap.h"

#include "Updates/BuildInfo.h"
#include "Updates/InstallTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InstallSwap {

namespace {

const QString preparationPrefix = QStringLiteral(".varnel-atualizacao-");

QString parentOf(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).absolutePath();
}

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Which folder is which after a rename: the old tree is known by its inode.
struct FolderId
{
    qint64 device = -1;
    qint64 inode = -1;
    bool operator==(const FolderId &) const = default;
};

std::optional<FolderId> idOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{qint64(st.st_dev), qint64(st.st_ino)};
}

struct Journal
{
    QString fresh;
    FolderId old;
};

bool writeJournal(const QString &path, const Journal &journal)
{
    QJsonObject o;
    o.insert(QLatin1String("novo"), journal.fresh);
    o.insert(QLatin1String("dispositivo"), QString::number(journal.old.device));
    o.insert(QLatin1String("inode"), QString::number(journal.old.inode));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

std::optional<Journal> readJournal(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > 64 * 1024)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    bool deviceOk = false;
    bool inodeOk = false;
    Journal journal;
    journal.fresh = o.value(QLatin1String("novo")).toString();
    journal.old.device = o.value(QLatin1String("dispositivo")).toString().toLongLong(&deviceOk);
    journal.old.inode = o.value(QLatin1String("inode")).toString().toLongLong(&inodeOk);
    if (journal.fresh.isEmpty() || !deviceOk || !inodeOk)
        return std::nullopt;
    return journal;
}

// Where the old tree is now: the install, the new tree's former place or
// the backup; empty when it is none of them.
QString oldTreeOf(const QString &installed, const Journal &journal)
{
    for (const QString &path : {installed, journal.fresh, backupOf(installed)}) {
        if (idOf(path) == journal.old)
            return path;
    }
    return {};
}

void step(const Steps &steps, int number)
{
    if (steps.after)
        steps.after(number);
}

bool exchangeUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

Steps Steps::system()
{
    return {systemRename, systemExchange, {}};
}

bool systemRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int systemExchange(const QString &one, const QString &other)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(one).constData(), AT_FDCWD, QFile::encodeName(other).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return 0;
    return errno;
}

QString backupOf(const QString &installed)
{
    return QDir::cleanPath(installed) + QStringLiteral(".antigo");
}

QString journalOf(const QString &installed)
{
    return QDir::cleanPath(installed) + QStringLiteral(".troca.json");
}

bool carriesMarker(const QString &folder, const QString &expectedId)
{
    if (!isRealFolder(folder))
        return false;
    const std::optional<BuildInfo> info = BuildInfo::readTree(folder);
    return info && info->id == expectedId;
}

bool isAppTree(const QString &folder, const QString &expectedId)
{
    return carriesMarker(folder, expectedId) && !InstallTree::foreignEntry(folder);
}

QString makePreparationFolder(const QString &installed)
{
    const QString path = parentOf(installed) + QLatin1Char('/') + preparationPrefix
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mkdir with 0700 at once: the folder is never open to others, not even
    // for a moment.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return {};
    return path;
}

Outcome swap(const QString &installed, const QString &fresh, const QString &expectedId, const Steps &steps)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    const QString n = QDir::cleanPath(fresh);
    const QString journal = journalOf(a);
    const QString untouched = QStringLiteral(". Nada foi trocado.");
    if (!carriesMarker(a, expectedId))
        return {false, QStringLiteral("A pasta ") + a + QStringLiteral(" não tem a marca de instalação do Varnel") + untouched};
    if (const std::optional<QString> entry = InstallTree::foreignEntry(a))
        return {false, InstallTree::foreignSentence(a, *entry)};
    if (!carriesMarker(n, expectedId) || n == a || n.startsWith(a + QLatin1Char('/')))
        return {false, QStringLiteral("O app novo não está pronto para a troca. Nada foi instalado.")};
    // A pending swap keeps the tree the app was started from as the way
    // back: it is never cleared away for another one.
    if (exists(journal))
        return {false, QStringLiteral("A troca anterior ainda não terminou. Feche o Varnel e abra de novo; "
                                      "depois tente atualizar outra vez.")};
    if (exists(b)) {
        // Only an old tree of ours is cleared away; anything else there stops the swap.
        if (!isAppTree(b, expectedId) || !QDir(b).removeRecursively())
            return {false, QStringLiteral("Não consegui tirar do caminho a pasta ") + b + untouched};
    }
    const std::optional<FolderId> old = idOf(a);
    const QString refused = QStringLiteral("Não consegui trocar o app em ") + a + untouched;
    if (!old || !writeJournal(journal, {n, *old}))
        return {false, refused};
    step(steps, 1);
    const int error = steps.exchange(n, a);
    if (error == 0) {
        step(steps, 2);
        // The old tree goes to the backup name; when it cannot, it waits where
        // the new one was, and the journal still finds it there.
        if (steps.rename(n, b))
            step(steps, 3);
        return {true, {}};
    }
    if (!exchangeUnsupported(error) || !steps.rename(a, b)) {
        QFile::remove(journal);
        return {false, refused};
    }
    step(steps, 2);
    if (steps.rename(n, a)) {
        step(steps, 3);
        return {true, {}};
    }
    if (steps.rename(b, a)) {
        QFile::remove(journal);
        return {false, QStringLiteral("A troca não terminou; o Varnel antigo foi posto de volta. Nada foi instalado.")};
    }
    return {false, QStringLiteral("A troca não terminou e o Varnel antigo ficou em ") + b
                + QStringLiteral(". Renomeie essa pasta para ") + a + QStringLiteral(" para voltar a usá-lo.")};
}

bool resume(const QString &installed, const QString &expectedId, const Steps &steps)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    const QString journalPath = journalOf(a);
    if (!exists(journalPath))
        return false;
    const std::optional<Journal> journal = readJournal(journalPath);
    const QString old = journal ? oldTreeOf(a, *journal) : QString();
    if (old.isEmpty() || old == a) {
        // Nothing moved yet, or there is no old tree left to go back to.
        QFile::remove(journalPath);
        return false;
    }
    if (!exists(a)) {
        // Stopped between the two renames: the new tree goes in when it is
        // still whole, else the old one goes back.
        if (old != journal->fresh && carriesMarker(journal->fresh, expectedId) && steps.rename(journal->fresh, a))
            return true;
        if (steps.rename(old, a))
            QFile::remove(journalPath);
        return false;
    }
    if (old == journal->fresh && !exists(b))
        steps.rename(old, b);
    return true;
}

void confirm(const QString &installed, const QString &expectedId)
{
    const QString a = QDir::cleanPath(installed);
    const QString journalPath = journalOf(a);
    if (resume(a, expectedId)) {
        const std::optional<Journal> journal = readJournal(journalPath);
        const QString old = journal ? oldTreeOf(a, *journal) : QString();
        // The journal goes first: from then on the new tree is the install,
        // whatever happens to the old one.
        if (QFile::remove(journalPath) && !old.isEmpty() && old != a && isAppTree(old, expectedId))
            QDir(old).removeRecursively();
    }
    removeLeftovers(a, expectedId);
}

bool undo(const QString &installed, const QString &expectedId, const Steps &steps)
{
    const QString a = QDir::cleanPath(installed);
    const QString journalPath = journalOf(a);
    const std::optional<Journal> journal = readJournal(journalPath);
    if (!journal)
        return false;
    const QString old = oldTreeOf(a, *journal);
    if (old == a) {
        QFile::remove(journalPath);
        return true;
    }
    if (old.isEmpty() || !carriesMarker(old, expectedId))
        return false;
    const int error = steps.exchange(a, old);
    if (error != 0) {
        // The new tree goes where no start would take it for a whole one.
        if (!exchangeUnsupported(error) || !steps.rename(a, journal->fresh + QStringLiteral(".falhou"))
            || !steps.rename(old, a))
            return false;
    }
    QFile::remove(journalPath);
    return true;
}

void removeLeftovers(const QString &installed, const QString &expectedId)
{
    const QString a = QDir::cleanPath(installed);
    if (exists(journalOf(a)))
        return;
    // The old tree, and a new one that never came up (the relaunch helper
    // puts it aside under this name).
    for (const QString &aside : {backupOf(a), a + QStringLiteral(".falhou")}) {
        if (isAppTree(aside, expectedId))
            QDir(aside).removeRecursively();
    }
    const QDir parent(parentOf(a));
    const uid_t me = ::getuid();
    for (const QString &name : parent.entryList({preparationPrefix + QLatin1Char('*')},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = parent.filePath(name);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me)
            QDir(path).removeRecursively();
    }
}

} // namespace InstallSwap
