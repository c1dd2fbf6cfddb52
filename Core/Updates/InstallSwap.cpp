#include "Updates/InstallSwap.h"

#include "Updates/BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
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

} // namespace

bool systemRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString backupOf(const QString &installed)
{
    return QDir::cleanPath(installed) + QStringLiteral(".antigo");
}

bool carriesMarker(const QString &folder, const QString &expectedId)
{
    if (!isRealFolder(folder))
        return false;
    const std::optional<BuildInfo> info = BuildInfo::readTree(folder);
    return info && info->id == expectedId;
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

Outcome swap(const QString &installed, const QString &fresh, const QString &expectedId, const Rename &rename)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    if (!carriesMarker(a, expectedId))
        return {false, QStringLiteral("A pasta ") + a + QStringLiteral(" não tem a marca de instalação do Varnel. Nada foi trocado.")};
    if (!carriesMarker(fresh, expectedId) || parentOf(fresh) == a || fresh.startsWith(a + QLatin1Char('/')))
        return {false, QStringLiteral("O app novo não está pronto para a troca. Nada foi instalado.")};
    const QFileInfo backup(b);
    if (backup.exists() || backup.isSymLink()) {
        // Only an old tree of ours is cleared away; anything else there stops the swap.
        if (!carriesMarker(b, expectedId) || !QDir(b).removeRecursively())
            return {false, QStringLiteral("Não consegui tirar do caminho a pasta ") + b + QStringLiteral(". Nada foi trocado.")};
    }
    if (!rename(a, b))
        return {false, QStringLiteral("Não consegui trocar o app em ") + a + QStringLiteral(". Nada foi trocado.")};
    if (rename(fresh, a))
        return {true, {}};
    if (rename(b, a))
        return {false, QStringLiteral("A troca não terminou; o Varnel antigo foi posto de volta. Nada foi instalado.")};
    return {false, QStringLiteral("A troca não terminou e o Varnel antigo ficou em ") + b
                + QStringLiteral(". Renomeie essa pasta para ") + a + QStringLiteral(" para voltar a usá-lo.")};
}

bool undo(const QString &installed, const QString &fresh, const Rename &rename)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    if (!isRealFolder(b) || !rename(a, fresh))
        return false;
    return rename(b, a);
}

void removeLeftovers(const QString &installed, const QString &expectedId)
{
    const QString a = QDir::cleanPath(installed);
    const QString b = backupOf(a);
    if (carriesMarker(b, expectedId))
        QDir(b).removeRecursively();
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
