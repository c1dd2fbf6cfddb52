/*
 * Decides whether a folder holds nothing but the app's own install tree. foreignEntry reads the
 * top level in name order, looks one level into bin, lib and share, and stops at the first entry
 * it does not recognise. The names allowed in lib come from libraries, and foreignSentence puts
 * the offending entry into the sentence that explains the refusal.
 */
#include "Updates/InstallTree.h"

#include "Updates/BuildInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace InstallTree {

namespace {

// Hidden and System bring in dot files, sockets and broken links; without them a folder holding
// such entries would look like the app's alone.
const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isRealFolder(const QFileInfo &info)
{
    // isDir follows links, so a link to a folder passes the first test and needs the second to be
    // turned away.
    return info.isDir() && !info.isSymLink();
}

} // namespace

const QStringList &libraries()
{
    static const QStringList names = {QStringLiteral("libvarnel.so"), QStringLiteral("libvarnel-browser.so")};
    return names;
}

std::optional<QString> foreignEntry(const QString &root)
{
    static const QSet<QString> programs = {QStringLiteral("Varnel"), QStringLiteral("varnel-pty"),
                                           QStringLiteral("varnel"), QStringLiteral("varnel-picture")};
    const QDir tree(root);
    for (const QFileInfo &entry : tree.entryInfoList(everything, QDir::Name)) {
        const QString name = entry.fileName();
        if (name == QLatin1String(BuildInfo::fileName) && entry.isFile() && !entry.isSymLink())
            continue;
        if (name == QLatin1String("bin") && isRealFolder(entry)) {
            for (const QFileInfo &program : QDir(entry.filePath()).entryInfoList(everything, QDir::Name)) {
                // A known name is not enough: a link called Varnel is reported as bin/Varnel.
                if (!programs.contains(program.fileName()) || !program.isFile() || program.isSymLink())
                    return QStringLiteral("bin/") + program.fileName();
            }
            continue;
        }
        if (name == QLatin1String("lib") && isRealFolder(entry)) {
            for (const QFileInfo &library : QDir(entry.filePath()).entryInfoList(everything, QDir::Name)) {
                if (!libraries().contains(library.fileName()) || !library.isFile() || library.isSymLink())
                    return QStringLiteral("lib/") + library.fileName();
            }
            continue;
        }
        if (name == QLatin1String("share") && isRealFolder(entry)) {
            // share/varnel is the app's own; whatever lies inside it is too.
            for (const QFileInfo &data : QDir(entry.filePath()).entryInfoList(everything, QDir::Name)) {
                if (data.fileName() != QLatin1String("varnel") || !isRealFolder(data))
                    return QStringLiteral("share/") + data.fileName();
            }
            continue;
        }
        // Unknown names end here, and so do bin, lib or share when they are plain files or links.
        return name;
    }
    // An empty or missing folder also ends here, so none does not prove that the app is present.
    return std::nullopt;
}

QString foreignSentence(const QString &root, const QString &entry)
{
    return QStringLiteral("A pasta ") + root + QStringLiteral(" tem outras coisas além do Varnel (") + entry
        + QStringLiteral("), então o app não se troca sozinho ali. Instale o Varnel de novo com cmake --install: "
                         "ele vai para uma pasta só dele (")
        + inPrefix + QStringLiteral(" dentro do prefixo) e de lá recebe atualizações.");
}

} // namespace InstallTree
