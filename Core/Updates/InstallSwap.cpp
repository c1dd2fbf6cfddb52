#include "Updates/InstallSwap.h"

#include "Updates/BuildInfo.h"
#include "Updates/InstallTree.h"

#include <QDateTime>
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
    // Only a plain file of this user, read without following a link.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_size > 64 * 1024
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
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

// The journal the swap of this install wrote: it names the new tree's fixed
// place beside the install, nothing else.
std::optional<Journal> ownJournal(const QString &installed)
{
    std::optional<Journal> journal = readJournal(journalOf(installed));
    if (!journal || journal->fresh != freshOf(installed))
        return std::nullopt;
    return journal;
}

// Where the old tree is now: the install, the new tree's former place or
// the backup; empty when it is none of them.
QString oldTreeOf(const QString &installed, const Journal &journal)
{
    for (const QString &path : {installed, freshOf(installed), backupOf(installed)}) {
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

// A journal that is not the swap's own: kept for the person to look at,
// under a name no start reads, and never acted on.
QString setAside(const QString &installed)
{
    const QString journal = journalOf(installed);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QDir::cleanPath(installed) + QStringLiteral(".troca-recusada-") + stamp;
    QString aside = base + QStringLiteral(".json");
    for (int n = 2; exists(aside) && n < 100; ++n)
        aside = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    // rename(2) moves the name itself, a link included, never what it names.
    const QString sentence = QStringLiteral("Encontrei um registro de troca de versão (") + journal
        + QStringLiteral(") que não foi escrito por uma atualização do Varnel instalado em ") + installed
        + QStringLiteral(", então não mexi em nenhuma pasta por causa dele. ");
    if (!exists(aside) && systemRename(journal, aside))
        return sentence + QStringLiteral("Ele foi guardado como ") + aside
            + QStringLiteral(". Se você não estava atualizando o Varnel, algum programa escreveu esse arquivo: "
                             "confira o que ele aponta antes de apagá-lo.");
    return sentence + QStringLiteral("Não consegui guardá-lo com outro nome; apague esse arquivo depois de conferir "
                                     "o que ele aponta. Até lá o Varnel não se atualiza.");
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

QString freshOf(const QString &installed)
{
    return QDir::cleanPath(installed) + QStringLiteral(".novo");
}

QString failedOf(const QString &installed)
{
    return QDir::cleanPath(installed) + QStringLiteral(".falhou");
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
    const QString staged = freshOf(a);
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
    // Only an old tree of ours is cleared away; anything else there stops the swap.
    for (const QString &place : {b, staged}) {
        if (place == n || !exists(place))
            continue;
        if (!isAppTree(place, expectedId) || !QDir(place).removeRecursively())
            return {false, QStringLiteral("Não consegui tirar do caminho a pasta ") + place + untouched};
    }
    const QString refused = QStringLiteral("Não consegui trocar o app em ") + a + untouched;
    // The new tree goes to its fixed place first, so the journal never names
    // anything but the install's own neighbours.
    if (n != staged && !systemRename(n, staged))
        return {false, refused};
    // A swap given up before anything changed hands the new tree back to
    // where the caller had it.
    const auto giveBack = [&] {
        if (n != staged)
            systemRename(staged, n);
    };
    const std::optional<FolderId> old = idOf(a);
    if (!old || !writeJournal(journal, {staged, *old})) {
        QFile::remove(journal);
        giveBack();
        return {false, refused};
    }
    step(steps, 1);
    const int error = steps.exchange(staged, a);
    if (error == 0) {
        step(steps, 2);
        // The old tree goes to the backup name; when it cannot, it waits where
        // the new one was, and the journal still finds it there.
        if (steps.rename(staged, b))
            step(steps, 3);
        return {true, {}};
    }
    if (!exchangeUnsupported(error) || !steps.rename(a, b)) {
        QFile::remove(journal);
        giveBack();
        return {false, refused};
    }
    step(steps, 2);
    if (steps.rename(staged, a)) {
        step(steps, 3);
        return {true, {}};
    }
    if (steps.rename(b, a)) {
        QFile::remove(journal);
        giveBack();
        return {false, QStringLiteral("A troca não terminou; o Varnel antigo foi posto de volta. Nada foi instalado.")};
    }
    return {false, QStringLiteral("A troca não terminou e o Varnel antigo ficou em ") + b
                + QStringLiteral(". Renomeie essa pasta para ") + a + QStringLiteral(" para voltar a usá-lo.")};
}

bool resume(const QString &installed, const QString &expectedId, const Steps &steps, QString *notice)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    const QString staged = freshOf(a);
    const QString journalPath = journalOf(a);
    if (!exists(journalPath))
        return false;
    const auto refuse = [&] {
        const QString sentence = setAside(a);
        if (notice)
            *notice = sentence;
        return false;
    };
    const std::optional<Journal> journal = ownJournal(a);
    if (!journal)
        return refuse();
    const QString old = oldTreeOf(a, *journal);
    if (old.isEmpty() || old == a) {
        // Nothing moved yet, or there is no old tree left to go back to.
        QFile::remove(journalPath);
        return false;
    }
    // Whatever sits under our names by the inode the journal gives is moved
    // only when it is a tree of the app.
    if (!carriesMarker(old, expectedId))
        return refuse();
    if (!exists(a)) {
        // Stopped between the two renames: the new tree goes in when it is
        // still whole, else the old one goes back.
        if (old != staged && carriesMarker(staged, expectedId) && steps.rename(staged, a))
            return true;
        if (steps.rename(old, a))
            QFile::remove(journalPath);
        return false;
    }
    if (old == staged && !exists(b))
        steps.rename(old, b);
    return true;
}

void confirm(const QString &installed, const QString &expectedId, QString *notice)
{
    const QString a = QDir::cleanPath(installed);
    const QString journalPath = journalOf(a);
    if (resume(a, expectedId, Steps::system(), notice)) {
        const std::optional<Journal> journal = ownJournal(a);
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
    const std::optional<Journal> journal = ownJournal(a);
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
        if (!exchangeUnsupported(error) || !steps.rename(a, failedOf(a)) || !steps.rename(old, a))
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
    // The old tree, a new one that a swap never got to use, and one that
    // never came up (the relaunch helper puts it aside under that name).
    for (const QString &aside : {backupOf(a), freshOf(a), failedOf(a)}) {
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
