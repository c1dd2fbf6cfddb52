/*
 * Puts one file of a task's copy back to its state in a given commit, which can mean writing it,
 * linking it or deleting it. restoreFile() only builds the request; CopyChange later runs
 * writeFile() as its work and turns a thrown GitError into the alert. writeFile() checks its
 * arguments, asks git what the commit holds at the path, and then acts through a ConfinedFolder
 * opened on the copy. Everything that can be refused is checked before the file itself is touched.
 */
#include "DiffActions/FileRestore.h"

#include "DiffActions/CopyChange.h"
#include "Foundation/ConfinedFolder.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QFile>
#include <QStringList>
#include <QUuid>

namespace FileRestore {

namespace {

constexpr double showTimeoutSeconds = 30;

struct TreeEntry
{
    QString mode;
    QString type;
    QString object;
};

// The path split into its folders and name; none when it could leave the
// copy (absolute, "..", ".", empty parts).
std::optional<QStringList> pathParts(const QString &path)
{
    // split() keeps empty parts, so "/a" gives "" and "a" and the leading slash is caught. It also
    // yields at least one part, which writeFile() relies on when it takes last().
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &p : parts) {
        if (!ConfinedFolder::isPlainName(p))
            return std::nullopt;
    }
    return parts;
}

// What the commit holds at the path: nothing, or its tree entry. Throws
// when git cannot tell.
std::optional<TreeEntry> entryAt(const QString &commit, const QString &path, const QString &worktree)
{
    // Names are taken literally: a "*" or ":(glob)" in a file name is no
    // pattern.
    const QString out = Git::run({QStringLiteral("ls-tree"), QStringLiteral("-z"), QStringLiteral("--full-tree"),
                                  commit, QStringLiteral("--"), path},
                                 worktree, {{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}});
    // With -z, records end in a NUL and names come unquoted, so a path with accents or quotes can
    // be compared as it stands.
    for (const QString &record : out.split(QChar(0), Qt::SkipEmptyParts)) {
        // "<mode> <type> <object>\t<path>"
        const qsizetype tab = record.indexOf(QLatin1Char('\t'));
        // Only the exact path counts. In "100644 blob <object>\tsrc/a.cpp" the part after the tab
        // must equal the path, and the part before it splits into the three fields.
        if (tab < 0 || record.mid(tab + 1) != path)
            continue;
        const QStringList head = record.left(tab).split(QLatin1Char(' '));
        if (head.size() != 3)
            continue;
        return TreeEntry{head[0], head[1], head[2]};
    }
    return std::nullopt;
}

QByteArray blobBytes(const QString &object, const QString &worktree)
{
    // The process is run directly because Git::run() gives its output as a QString, and a file's
    // bytes need not be valid text.
    const Git::Invocation invocation =
        Git::prepare({QStringLiteral("cat-file"), QStringLiteral("blob"), object}, worktree);
    ProcessRunner::Output out;
    try {
        out = ProcessRunner::run(Git::program(), invocation.arguments, worktree, invocation.environment,
                                 showTimeoutSeconds);
    } catch (const std::exception &) {
        throw GitError(QStringLiteral("git cat-file: não consegui executar o git em %1.").arg(worktree));
    }
    // Tested before the status, so that a stopped process is reported as slow and not by its exit
    // code.
    if (out.timedOut)
        throw GitError(QStringLiteral("git cat-file: demorou demais e foi parado."));
    if (out.status != 0) {
        const QString err = QString::fromUtf8(out.err).trimmed();
        throw GitError(err.isEmpty() ? QStringLiteral("git cat-file: falhou (código %1)").arg(out.status) : err);
    }
    return out.out;
}

} // namespace

QString beforeTaskLabel()
{
    return QStringLiteral("como estava antes da tarefa");
}

QString beforeStepLabel(qint64 index)
{
    return QStringLiteral("antes do passo ") + QString::number(index);
}

QString summary(const QString &path, const QString &label)
{
    return QStringLiteral("Voltou ") + path + QStringLiteral(" pra ") + label;
}

void writeFile(const QString &path, const QString &commit, const QString &worktree)
{
    const std::optional<QStringList> parts = pathParts(path);
    if (!parts)
        throw GitError(QStringLiteral("O caminho %1 sai da cópia da tarefa.").arg(path));
    // The commit stands before the "--" in the git call, so a leading dash would be read as an
    // option.
    if (commit.isEmpty() || commit.startsWith(QLatin1Char('-')))
        throw GitError(QStringLiteral("Não há um commit pra voltar esse arquivo."));

    // A git failure throws here and must not pass for "no entry": that answer leads to the branch
    // which deletes the file.
    const std::optional<TreeEntry> entry = entryAt(commit, path, worktree);
    const std::optional<ConfinedFolder> root = ConfinedFolder::open(worktree);
    if (!root)
        throw GitError(QStringLiteral("Não achei a cópia da tarefa em %1.").arg(worktree));
    const QString name = parts->last();
    // "src/ui/a.cpp" gives the folder "src/ui" and the name "a.cpp"; a bare "a.cpp" gives an empty
    // folder path, which stands for the copy's root.
    const QString folderPath = QStringList(parts->begin(), parts->end() - 1).join(QLatin1Char('/'));

    if (!entry) {
        // The commit has no such file: the copy should not have it either.
        std::optional<ConfinedFolder> folder =
            folderPath.isEmpty() ? ConfinedFolder::open(worktree) : root->sub(folderPath);
        // No folders are made just to delete something from them: without the parent folder, or
        // without the entry below, the call ends as a success.
        if (!folder)
            return;
        const std::optional<ConfinedFolder::Entry> here = folder->entry(name);
        if (!here)
            return;
        if (here->folder)
            throw GitError(QStringLiteral("%1 é uma pasta na cópia da tarefa; nada foi apagado.").arg(path));
        if (!folder->remove(name))
            throw GitError(QStringLiteral("Não deu pra apagar %1 da cópia da tarefa.").arg(path));
        return;
    }

    // Git's file modes: 120000 is a symbolic link, 100755 an executable file and 100644 a plain
    // one.
    const bool link = entry->mode == QLatin1String("120000");
    const bool executable = entry->mode == QLatin1String("100755");
    // Folders (type tree) and submodules (type commit) are refused here, before anything is
    // written.
    if (entry->type != QLatin1String("blob") || !(link || executable || entry->mode == QLatin1String("100644")))
        throw GitError(QStringLiteral("%1 não é um arquivo nesse commit.").arg(path));

    // The content is read before any folder is created, so a failed read leaves the copy
    // untouched.
    const QByteArray bytes = blobBytes(entry->object, worktree);
    std::optional<ConfinedFolder> folder =
        folderPath.isEmpty() ? ConfinedFolder::open(worktree) : root->sub(folderPath, true, 0755);
    if (!folder)
        throw GitError(QStringLiteral("Não deu pra criar a pasta de %1 na cópia da tarefa.").arg(path));
    // A folder that now bears the file's name is never replaced, as that would take its contents
    // with it.
    const std::optional<ConfinedFolder::Entry> here = folder->entry(name);
    if (here && here->folder)
        throw GitError(QStringLiteral("%1 é uma pasta na cópia da tarefa; nada foi mudado.").arg(path));

    if (link) {
        // A link is made again as a link, pointing where the commit says;
        // nothing is ever written through it.
        // Made beside it and renamed over it, so a failure leaves the
        // file as it was.
        const QString fresh = QStringLiteral(".%1.%2.link").arg(name, QUuid::createUuid().toString(QUuid::Id128));
        // A link's blob holds its target as raw bytes, hence decodeName(). The fresh UUID keeps
        // the temporary name from meeting an existing one, over which QFile::link() would fail.
        if (!QFile::link(QFile::decodeName(bytes), folder->filePath(fresh)))
            throw GitError(QStringLiteral("Não deu pra criar o link %1 na cópia da tarefa.").arg(path));
        if (!folder->rename(fresh, name)) {
            // Takes the temporary link away again, so a failed rename leaves no stray entry beside
            // the file.
            folder->remove(fresh);
            throw GitError(QStringLiteral("Não deu pra substituir %1 na cópia da tarefa.").arg(path));
        }
        return;
    }
    // Git records only whether a file is executable, so one of two permission sets is enough.
    if (!folder->write(name, bytes, executable ? 0755 : 0644))
        throw GitError(QStringLiteral("Não deu pra gravar %1 na cópia da tarefa.").arg(path));
}

void restoreFile(AppStore &store, const QUuid &taskID, const QString &path, const QString &commit,
                 const QString &label)
{
    CopyChange::Request r;
    r.taskID = taskID;
    r.beforeSummary = QStringLiteral("Antes de voltar ") + path;
    r.afterSummary = summary(path, label);
    r.busyText = QStringLiteral("Não dá pra voltar %1 enquanto o agente trabalha nesta tarefa. "
                                "Espere ele terminar e tente de novo.")
                     .arg(path);
    r.failureText = [path](const QString &reason) {
        return QStringLiteral("Não deu pra voltar ") + path + QStringLiteral(".\n\n") + reason;
    };
    // Path and commit are captured by value, because the job runs after the caller's references
    // may have ended.
    r.work = [path, commit](const QString &worktree) { writeFile(path, commit, worktree); };
    CopyChange::run(store, std::move(r));
}

} // namespace FileRestore
