#include "Git/TaskCopyCheck.h"

#include "Foundation/Paths.h"
#include "Git/GitDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TaskCopyCheck {

namespace {

QString firstLine(const QString &path)
{
    return QString::fromUtf8(GitDirs::firstLine(path));
}

bool inside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The admin folder the copy's ".git" names when it is still the app's
// pointer; empty otherwise.
QString verifiedGitDir(const QString &top, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString copy = QFileInfo(top).canonicalFilePath();
    if (copy.isEmpty() || QFileInfo(top).isSymLink())
        return {};
    const QString dotGit = copy + QStringLiteral("/.git");

    const QString line = firstLine(dotGit);
    const QString prefix = QStringLiteral("gitdir: ");
    if (!line.startsWith(prefix))
        return {};
    const QString named = line.mid(prefix.size());
    if (!QDir::isAbsolutePath(named))
        return {};
    const QFileInfo adminInfo(named);
    const QString admin = adminInfo.canonicalFilePath();
    if (admin.isEmpty() || !adminInfo.isDir())
        return {};
    // Never a folder of this or any other copy: what lies there an agent
    // may have written.
    if (inside(admin, copy) || (!canonicalRoot.isEmpty() && inside(admin, canonicalRoot)))
        return {};

    // <common>/worktrees/<name>, and the admin folder's own files agree.
    const QFileInfo worktreesFolder(QFileInfo(admin).absolutePath());
    if (worktreesFolder.fileName() != QLatin1String("worktrees"))
        return {};
    const QString common = QFileInfo(worktreesFolder.absolutePath()).canonicalFilePath();
    if (common.isEmpty() || QFileInfo(common).fileName() != QLatin1String(".git"))
        return {};
    const QString commondir = firstLine(admin + QStringLiteral("/commondir"));
    if (commondir.isEmpty() || QFileInfo(QDir(admin).absoluteFilePath(commondir)).canonicalFilePath() != common)
        return {};
    const QString back = firstLine(admin + QStringLiteral("/gitdir"));
    if (back.isEmpty() || QFileInfo(back).canonicalFilePath() != QFileInfo(dotGit).canonicalFilePath())
        return {};

    // The shared folder is the .git folder of an ordinary checkout outside
    // the copies.
    const QString checkout = QFileInfo(common).absolutePath();
    const QFileInfo checkoutGit(checkout + QStringLiteral("/.git"));
    if (!checkoutGit.isDir() || checkoutGit.canonicalFilePath() != common)
        return {};
    if (!canonicalRoot.isEmpty() && inside(checkout, canonicalRoot))
        return {};
    if (!QFileInfo(common + QStringLiteral("/HEAD")).isFile())
        return {};
    return admin;
}

} // namespace

QString alteredMessage(const QString &top)
{
    return QStringLiteral("A cópia da tarefa em %1 foi alterada: o .git dela não é mais o que o Varnel criou, então "
                          "o Varnel não roda o git nela. Descarte a tarefa e crie outra, ou restaure a cópia: apague "
                          "o .git que está nela e rode \"git worktree repair %1\" na pasta do projeto.")
        .arg(top);
}

namespace {

// The folder a ".git" file's "gitdir:" line names, as git reads it
// (relative to the copy); empty when the ".git" is no such file.
QString namedBy(const QString &dotGit)
{
    const QString line = firstLine(dotGit);
    const QString prefix = QStringLiteral("gitdir: ");
    if (!line.startsWith(prefix) || line.size() == prefix.size())
        return {};
    return QDir::cleanPath(QDir(QFileInfo(dotGit).absolutePath()).absoluteFilePath(line.mid(prefix.size())));
}

bool namesNothing(const QString &named)
{
    const QFileInfo info(named);
    return !named.isEmpty() && !info.exists() && !info.isSymLink();
}

QString nowhereMessage(const QString &dotGit, const QString &named, const QString &top)
{
    return QStringLiteral("O arquivo %1 da cópia da tarefa aponta para %2, uma pasta que não existe, então o Varnel "
                          "não roda o git nessa cópia. Os arquivos dela continuam lá: rode \"git worktree repair %3\" "
                          "na pasta do projeto pra ligar a cópia de novo ao repositório.")
        .arg(dotGit, named, top);
}

} // namespace

std::optional<Broken> broken(const QString &top, const QString &project)
{
    const QFileInfo topInfo(top);
    if (!topInfo.exists() && !topInfo.isSymLink())
        return std::nullopt;
    const QString common = QFileInfo(project + QStringLiteral("/.git")).canonicalFilePath();
    bool sound = false;
    try {
        const std::optional<Copy> copy = of(top);
        // Sound only as a copy of this very project (when the project's own
        // repository can be found at all).
        sound = copy
            && (common.isEmpty() || QFileInfo(QFileInfo(copy->gitDir).absolutePath()).absolutePath() == common);
        if (!copy)
            return std::nullopt; // not in the task-copies folder: not a copy
    } catch (const GitError &) {
    }
    if (sound)
        return std::nullopt;

    Broken out;
    out.top = QDir::cleanPath(topInfo.absoluteFilePath());
    out.dotGit = out.top + QStringLiteral("/.git");
    if (!QFileInfo(out.dotGit).isSymLink())
        out.named = namedBy(out.dotGit);
    out.namesNothing = namesNothing(out.named);
    // The project's admin folder that names this copy back, whatever the
    // copy's own file says now.
    if (!common.isEmpty()) {
        const QDir admins(common + QStringLiteral("/worktrees"));
        const QString dotGit = QFileInfo(out.dotGit).absoluteFilePath();
        const QString canonicalTop = topInfo.canonicalFilePath();
        for (const QString &name : admins.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QString back = QDir::cleanPath(firstLine(admins.filePath(name) + QStringLiteral("/gitdir")));
            if (back == dotGit || (!canonicalTop.isEmpty() && back == canonicalTop + QStringLiteral("/.git"))) {
                out.projectAdmin = admins.filePath(name);
                break;
            }
        }
    }
    return out;
}

QString brokenText(const Broken &broken, const QString &project, const QString &branch, bool branchKept)
{
    QString text;
    if (broken.namesNothing)
        text = QStringLiteral("O arquivo %1 da cópia da tarefa aponta para %2, uma pasta que não existe")
                   .arg(broken.dotGit, broken.named);
    else if (!broken.named.isEmpty())
        text = QStringLiteral("O arquivo %1 da cópia da tarefa aponta para %2, que não é uma pasta do repositório do "
                              "projeto (%3)")
                   .arg(broken.dotGit, broken.named, project);
    else
        text = QStringLiteral("O %1 da cópia da tarefa não é mais o arquivo que o Varnel criou, que aponta para o "
                              "repositório do projeto (%2)")
                   .arg(broken.dotGit, project);
    text += QStringLiteral(", então o Varnel não roda o git nessa cópia: nenhum passo novo é salvo e as mudanças "
                           "feitas nela não aparecem.");
    if (branchKept)
        text += QStringLiteral(" O branch %1 e os passos já salvos continuam no repositório do projeto, e os arquivos "
                               "da cópia continuam em %2.")
                    .arg(branch, broken.top);
    else
        text += QStringLiteral(" Os arquivos da cópia continuam em %1, mas o branch %2 não está mais no repositório "
                               "do projeto.")
                    .arg(broken.top, branch);
    if (!broken.projectAdmin.isEmpty()) {
        const QString repair = QStringLiteral("\"git worktree repair %1\" na pasta do projeto").arg(broken.top);
        text += broken.namesNothing
            ? QStringLiteral(" Pra consertar, rode %1.").arg(repair)
            : QStringLiteral(" Pra consertar, tire o %1 da cópia (mova-o para outro lugar) e rode %2.")
                  .arg(broken.dotGit, repair);
    } else if (branchKept) {
        text += QStringLiteral(" O repositório do projeto não tem mais o registro dessa cópia: pra voltar a trabalhar "
                               "nela, mova a pasta %1 para outro lugar, rode \"git worktree add %1 %2\" na pasta do "
                               "projeto e traga de volta os arquivos que mudaram; ou descarte a tarefa.")
                    .arg(broken.top, branch);
    } else {
        text += QStringLiteral(" Guarde os arquivos da cópia que quiser manter e descarte a tarefa.");
    }
    return text;
}

std::optional<Copy> of(const QString &folder)
{
    // The data folder may be reached through a link: the folder is compared
    // as given and with links resolved.
    QString root = QDir::cleanPath(Paths::worktrees());
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.startsWith(root + QLatin1Char('/'))) {
        root = QFileInfo(root).canonicalFilePath();
        path = QFileInfo(path).canonicalFilePath();
        if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
            return std::nullopt;
    }
    const QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // worktrees/<project> holds copies; only below it is a copy.
    if (parts.size() < 2)
        return std::nullopt;
    const QString top = root + QLatin1Char('/') + parts.at(0) + QLatin1Char('/') + parts.at(1);
    const QFileInfo topInfo(top);
    // A copy already gone is git's to report (the folder is missing).
    if (!topInfo.exists() && !topInfo.isSymLink())
        return std::nullopt;
    const QString gitDir = verifiedGitDir(top, root);
    if (gitDir.isEmpty()) {
        // A pointer to nothing is no alteration to undo, only a link to mend.
        const QString dotGit = top + QStringLiteral("/.git");
        const QString named = QFileInfo(dotGit).isSymLink() ? QString() : namedBy(dotGit);
        if (namesNothing(named))
            throw Altered(nowhereMessage(dotGit, named, top));
        throw Altered(alteredMessage(top));
    }
    return Copy{top, gitDir};
}

} // namespace TaskCopyCheck
