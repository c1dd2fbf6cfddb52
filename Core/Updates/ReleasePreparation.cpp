/*
 * Takes a downloaded archive to an unpacked tree that is ready to be swapped in, refusing at the
 * first doubt. prepare drives the order: verify compares the file with the record, tar lists the
 * names for namesStayInside, tar unpacks, treeStaysInside inspects what landed on disk, and the
 * build information and libraries are checked last. Each refusal is thrown as a FalhaAtualizacao
 * carrying its sentence; removing the folder is left to the caller.
 */
#include "Updates/ReleasePreparation.h"

#include "Foundation/ProcessRunner.h"
#include "Updates/Atualizacao.h"
#include "Updates/BuildInfo.h"
#include "Updates/InstallTree.h"
#include "Updates/ReleaseKey.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace ReleasePreparation {

namespace {

QString tarProgram()
{
    // Fixed paths, so the search path has no say in which tar runs. When neither is executable the
    // result is empty and prepare refuses the archive.
    for (const char *candidate : {"/usr/bin/tar", "/bin/tar"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    return {};
}

// tar finds its decompressor on the search path: only the system's folders.
ProcessRunner::Environment tarEnvironment()
{
    return {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
            {QStringLiteral("LC_ALL"), QStringLiteral("C")}};
}

bool insideTree(const QString &root, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // The slash matters: with root /a/novo, /a/novo/x is inside but /a/novo2 is not.
    return clean == root || clean.startsWith(root + QLatin1Char('/'));
}

// Every entry of the unpacked tree is a folder, a plain file or a link whose
// target stays inside it.
bool treeStaysInside(const QString &root)
{
    // The iterator lists links but does not descend into them, so the walk itself cannot leave the
    // tree.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // lstat describes the link itself; stat would describe its target and the link branch
        // would never be taken.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode)) {
            const QString target = QFile::symLinkTarget(path);
            if (target.isEmpty() || !insideTree(root, target))
                return false;
        } else if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool verify(const QString &archive, const Lancamento &release, const QByteArray &rawPublicKey)
{
    QFile file(archive);
    // The size is compared first, so a truncated file is refused without being hashed.
    if (!file.open(QIODevice::ReadOnly) || file.size() != release.tamanho || release.tamanho <= 0)
        return false;
    const uchar *bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    const char *data = reinterpret_cast<const char *>(bytes);
    const qsizetype size = qsizetype(file.size());
    // Ed25519 hashes the message itself; the SHA-256 runs beside it, so the
    // whole check takes about as long as the slower pass alone.
    QFuture<QString> hash = QtConcurrent::run([data, size] { return Atualizacao::sha256Hex(data, size); });
    const bool signed_ = ReleaseKey::verify(rawPublicKey, data, size, release.assinatura.toLatin1());
    // The worker reads the mapped bytes, so its result must be collected before the unmap below,
    // even when the signature has already failed.
    const QString digest = hash.result();
    file.unmap(const_cast<uchar *>(bytes));
    return signed_ && !digest.isEmpty() && digest == release.sha256.toLower();
}

bool namesStayInside(const QByteArray &listing)
{
    const QList<QByteArray> names = listing.split('\n');
    // Stays false when the listing has no names, so an empty archive is refused.
    bool any = false;
    for (const QByteArray &raw : names) {
        if (raw.isEmpty())
            continue;
        any = true;
        const QString name = QString::fromUtf8(raw);
        if (name.startsWith(QLatin1Char('/')))
            return false;
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Varnel/bin/Varnel passes, whereas ./Varnel/bin fails because its first part is a dot.
        if (parts.isEmpty() || parts.first() != treeName)
            return false;
        for (const QString &part : parts) {
            if (part == QLatin1String(".."))
                return false;
        }
    }
    return any;
}

QString prepare(const QString &archive, const Lancamento &release, const QString &folder, const QString &expectedId)
{
    // Comes before tar is given the archive, so unproven bytes are never parsed or unpacked.
    if (!verify(archive, release, ReleaseKey::current()))
        throw FalhaAtualizacao{badSignature};
    const QString tar = tarProgram();
    if (tar.isEmpty())
        throw FalhaAtualizacao{badArchive};
    try {
        const ProcessRunner::Output listing =
            ProcessRunner::run(tar, {QStringLiteral("-tzf"), archive}, folder, tarEnvironment(), 300);
        // Names are judged before extraction, while nothing has been written yet.
        if (listing.status != 0 || !namesStayInside(listing.out))
            throw FalhaAtualizacao{badArchive};
        const QString into = folder + QStringLiteral("/novo");
        if (!QDir().mkpath(into))
            throw FalhaAtualizacao{badArchive};
        const ProcessRunner::Output unpacked = ProcessRunner::run(
            tar, {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), into, QStringLiteral("--no-same-owner"),
                  QStringLiteral("--no-overwrite-dir")},
            folder, tarEnvironment(), 600);
        if (unpacked.status != 0)
            throw FalhaAtualizacao{badArchive};
        const QString tree = into + QLatin1Char('/') + treeName;
        // The listing gives names but neither file types nor link targets, so these are checked
        // after unpacking. The walk starts at the folder above the tree, to cover whatever lies
        // beside it too.
        if (!treeStaysInside(into))
            throw FalhaAtualizacao{badArchive};
        const std::optional<BuildInfo> info = BuildInfo::readTree(tree);
        // A valid signature does not prove the contents match the record: if the record says build
        // 120 and the tree says 119, the archive is refused.
        if (!info || info->id != expectedId || info->build != release.build
            || !QFileInfo(tree + QStringLiteral("/bin/Varnel")).isExecutable())
            throw FalhaAtualizacao{wrongRelease};
        // The app in the tree starts only with the libraries beside it.
        for (const QString &library : InstallTree::libraries()) {
            const QFileInfo file(tree + QStringLiteral("/lib/") + library);
            if (!file.isFile() || file.isSymLink())
                throw FalhaAtualizacao{wrongRelease};
        }
        return tree;
    } catch (const ProcessLaunchError &) {
        throw FalhaAtualizacao{badArchive};
    }
}

} // namespace ReleasePreparation
