#include "Delivery/ConflictResolution.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace Conflicts {

namespace {

// A path from outside (the resolver, the conflicted list) must stay inside
// the checkout: relative, no "..", and no symbolic link on the way, so a
// link planted by the merged branch can never redirect a write.
QString safeTarget(const QString &repo, const QString &path)
{
    const QString refused = QStringLiteral("Não dá pra gravar \"%1\": o caminho sai da pasta do projeto. Desfaça "
                                           "a junção e resolva esse arquivo à mão.")
                                .arg(path);
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        throw GitError(refused);
    const QStringList parts = path.split(QLatin1Char('/'));
    QString current = repo;
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            throw GitError(refused);
        current += QLatin1Char('/') + part;
        if (QFileInfo(current).isSymLink())
            throw GitError(refused);
    }
    return current;
}

void writeKeepingMode(const QString &target, const QString &path, const QString &text)
{
    const QFileInfo before(target);
    const bool existed = before.exists();
    const QFileDevice::Permissions mode = existed ? QFile::permissions(target) : QFileDevice::Permissions();

    QDir().mkpath(before.absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        throw GitError(QStringLiteral("Não consegui gravar %1 (%2). Confira se o arquivo pode ser escrito e tente de novo.")
                           .arg(path, file.errorString()));
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw GitError(QStringLiteral("Não consegui gravar %1 (%2). Confira o espaço em disco e tente de novo.")
                           .arg(path, file.errorString()));
    }
    // The temporary file that replaced it was made with default
    // permissions: an executable script must stay executable.
    if (existed)
        QFile::setPermissions(target, mode);
}

// Whether the merge lacks a version of `path` on that side (stage 2 is the
// checkout's, stage 3 the merged branch's) while the file is unmerged. A file
// that is not unmerged at all is never taken as deleted.
bool sideDeleted(const QString &repo, const QString &path, Choice side)
{
    const QString out = Git::run({QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("-z"),
                                  QStringLiteral("--"), path},
                                 repo);
    const QString stage = side == Choice::theirs ? QStringLiteral("3") : QStringLiteral("2");
    const QStringList entries = out.split(QChar(u'\0'), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return false;
    for (const QString &entry : entries) {
        // "<mode> <object> <stage>\t<path>"
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        const QStringList fields = entry.left(tab).split(QLatin1Char(' '));
        if (fields.size() == 3 && fields.at(2) == stage)
            return false;
    }
    return true;
}

} // namespace

void finish(const QString &repo, const QMap<QString, QString> &resolved, const QMap<QString, Choice> &wholeFile)
{
    for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
        const QString target = safeTarget(repo, it.key());
        writeKeepingMode(target, it.key(), it.value());
        Git::run({QStringLiteral("add"), QStringLiteral("--"), it.key()}, repo);
    }

    for (auto it = wholeFile.cbegin(); it != wholeFile.cend(); ++it) {
        const QString &path = it.key();
        safeTarget(repo, path);
        const Choice side = it.value() == Choice::theirs ? Choice::theirs : Choice::ours;
        const QString option = side == Choice::theirs ? QStringLiteral("--theirs") : QStringLiteral("--ours");
        if (sideDeleted(repo, path, side)) {
            // That side deleted the file: the merge records the deletion.
            Git::run({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("--"), path}, repo);
            continue;
        }
        // Any other failure of the checkout is a real failure, never read as
        // a deletion of the user's file.
        Git::run({QStringLiteral("checkout"), option, QStringLiteral("--"), path}, repo);
        Git::run({QStringLiteral("add"), QStringLiteral("--"), path}, repo);
    }

    Git::Environment identity;
    try {
        Git::run({QStringLiteral("var"), QStringLiteral("GIT_COMMITTER_IDENT")}, repo);
    } catch (const std::exception &) {
        identity = Git::identity();
    }
    // This commit finishes the delivery's merge in the person's checkout:
    // their hooks run, as for the merge itself.
    Git::run({QStringLiteral("commit"), QStringLiteral("--no-edit"), QStringLiteral("-q")}, repo, identity,
             Git::Hooks::person);
}

} // namespace Conflicts
