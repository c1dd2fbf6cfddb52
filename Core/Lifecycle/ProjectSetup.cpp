/*
 * Turns a folder into a project entry, with a git repository and a first commit behind it.
 * addProject leads: it inspects the folder on the git queue, and one that already has a commit
 * goes straight to the project list. Any other is checked for breadth, counted, confirmed with the
 * person and then prepared. The store can disappear during a wait, so addProject tests its pointer
 * again after each one.
 */
#include "Lifecycle/ProjectSetup.h"

#include "Lifecycle/ProjectQuestions.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Lifecycle/TaskCreation.h"

#include "Foundation/PrivateFiles.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace ProjectSetup {

const QString defaultIgnore = QStringLiteral(
    "# Criado pelo Varnel ao preparar a pasta (pode editar à vontade).\n"
    ".DS_Store\nnode_modules/\n.venv/\nvenv/\n__pycache__/\n*.pyc\ndist/\nbuild/\n.build/\n.next/\n.nuxt/\n"
    ".cache/\ncoverage/\ntarget/\nDerivedData/\n*.log\n.env\n.env.*\n");

const QString chooserButton = QStringLiteral("Adicionar");
const QString chooserMessage = QStringLiteral("Escolha a pasta do projeto (com ou sem git)");

const QString firstCommitMessage = QStringLiteral("Começo do projeto (preparado pelo Varnel)");

// fileCount passes over these by exact name, at any depth, and for files as well as folders. The
// starting folder's own name is not tested, so a project folder called build is still counted.
const QStringList skippedNames = {
    QStringLiteral("node_modules"), QStringLiteral(".git"),  QStringLiteral(".venv"),   QStringLiteral("venv"),
    QStringLiteral("__pycache__"),  QStringLiteral("dist"),  QStringLiteral("build"),   QStringLiteral(".build"),
    QStringLiteral(".next"),        QStringLiteral(".nuxt"), QStringLiteral(".cache"),  QStringLiteral("coverage"),
    QStringLiteral("target"),       QStringLiteral("DerivedData")};

namespace {

// Makes a path absolute and folds out dots and doubled slashes, so that equal folders compare as
// equal text: /srv/a/../b/ becomes /srv/b. Links are left in place; isTooBroad resolves them
// separately.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

QStringList broadFolders()
{
    QStringList list = {QStringLiteral("/"),     QStringLiteral("/home"),  QStringLiteral("/root"),
                        QStringLiteral("/etc"),  QStringLiteral("/var"),   QStringLiteral("/srv"),
                        QStringLiteral("/mnt"),  QStringLiteral("/media"), QStringLiteral("/boot"),
                        QStringLiteral("/usr"),  QStringLiteral("/opt"),   QStringLiteral("/tmp"),
                        QStringLiteral("/run"),  QStringLiteral("/bin"),   QStringLiteral("/sbin"),
                        QStringLiteral("/lib"),  QStringLiteral("/lib64"), QStringLiteral("/dev"),
                        QStringLiteral("/proc"), QStringLiteral("/sys"),   QStringLiteral("/snap")};
    const QString home = standardized(QDir::homePath());
    list.append(home);
    // The user's standard folders, under their own (possibly localised)
    // names, and the usual English names besides.
    const QList<QStandardPaths::StandardLocation> standard = {
        QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
        QStandardPaths::MusicLocation,   QStandardPaths::PicturesLocation,  QStandardPaths::MoviesLocation};
    for (QStandardPaths::StandardLocation location : standard) {
        for (const QString &folder : QStandardPaths::standardLocations(location))
            list.append(standardized(folder));
    }
    for (const char *name : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos", "Public",
                             "Templates", ".config", ".local", ".cache"})
        list.append(home + QLatin1Char('/') + QLatin1String(name));
    // The two sources often overlap: on an English desktop the Documents folder arrives both as a
    // standard location and by name.
    list.removeDuplicates();
    return list;
}

// Compares whole paths, so /opt is refused while /opt/app is not. The path is tested both as given
// and with its links resolved: a link that points to the home folder is refused, and so is
// /usr/bin on a system where /bin is a link to it.
bool isTooBroad(const QString &path)
{
    const QString plain = standardized(path);
    const QString resolved = QFileInfo(plain).canonicalFilePath();
    for (const QString &broad : broadFolders()) {
        const QString broadResolved = QFileInfo(broad).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist. Without the emptiness test, a
        // missing folder would match any listed folder that is also missing, such as /snap on many
        // systems.
        if (plain == broad || (!resolved.isEmpty() && (resolved == broad || resolved == broadResolved)))
            return true;
    }
    return false;
}

// Reads the state from which git command fails: the first means no repository, the second a
// repository without commits. The top may lie above the given path: for /srv/app/src inside the
// repository /srv/app it is /srv/app.
State inspect(const QString &path)
{
    QString top;
    try {
        top = Git::run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, path).trimmed();
    } catch (const GitError &) {
        return {};
    }
    if (top.isEmpty())
        return {};
    try {
        // Right after git init, HEAD names a branch that has no commit yet, so it cannot be
        // verified and git reports failure.
        Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                  QStringLiteral("HEAD")},
                 top);
        return {Kind::ready, top};
    } catch (const GitError &) {
        return {Kind::noCommits, top};
    }
}

// Walks the tree with a list of pending folders instead of recursion and stops as soon as the
// limit is reached. A result equal to the limit therefore means at least that many: five files
// with a limit of 3 give 3. A missing or unreadable folder gives 0.
int fileCount(const QString &path, int limit)
{
    QDir root(path);
    if (!root.exists() || !root.isReadable())
        return 0;
    int count = 0;
    QStringList pending{root.absolutePath()};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (skippedNames.contains(entry.fileName()))
                continue;
            // Linked folders are counted, never walked: a link loop must
            // not keep the count going.
            if (entry.isDir() && !entry.isSymLink()) {
                pending.append(entry.absoluteFilePath());
                continue;
            }
            if (++count >= limit)
                return count;
        }
    }
    return count;
}

// Creates only what is missing and returns the repository's top. The state is read afresh, because
// time passes between addProject's first look and the person's yes, and a folder that has gained a
// commit meanwhile is returned untouched.
QString prepare(const QString &path)
{
    const State state = inspect(path);
    if (state.kind == Kind::ready)
        return state.top;
    QString target;
    if (state.kind == Kind::noCommits) {
        target = state.top;
    } else {
        Git::run({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, path);
        // Git's own form of the path is preferred, since it can differ from the given one, for
        // instance when that goes through a link. addProject compares this form with the stored
        // project paths. The given path serves only if git gives none.
        try {
            target = Git::run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, path).trimmed();
        } catch (const GitError &) {
            target.clear();
        }
        if (target.isEmpty())
            target = path;
    }

    const QString ignore = target + QStringLiteral("/.gitignore");
    // An existing file is never replaced. A dangling link counts as existing too, though exists
    // alone would report false for it.
    if (!QFileInfo::exists(ignore) && !QFileInfo(ignore).isSymLink()) {
        // QSaveFile puts the file in place only on commit, so a failed write leaves no
        // half-written .gitignore behind.
        QSaveFile file(ignore);
        const QByteArray bytes = defaultIgnore.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw GitError(QStringLiteral("Não consegui escrever o .gitignore em ") + target + QStringLiteral("."));
    }

    // Must come after the .gitignore is written, or untracked files it names, such as .env, would
    // be staged for the first commit.
    Git::run({QStringLiteral("add"), QStringLiteral("-A")}, target);

    // git var fails when git cannot work out a name and address to sign with. Only then is the
    // identity from Git::identity passed along; otherwise the environment stays empty and the
    // person's own settings sign the commit.
    Git::Environment env;
    try {
        Git::run({QStringLiteral("var"), QStringLiteral("GIT_AUTHOR_IDENT")}, target);
        Git::run({QStringLiteral("var"), QStringLiteral("GIT_COMMITTER_IDENT")}, target);
    } catch (const GitError &) {
        env = Git::identity();
    }
    // The empty commit is allowed because nothing may be staged, for instance when an existing
    // .gitignore excludes everything, and the project still needs a commit to start from.
    Git::run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
              firstCommitMessage},
             target, env);
    return target;
}

QString confirmTitle(const QString &folder, bool alreadyRepo)
{
    // Cleaning removes a trailing slash, without which fileName would be empty: /srv/app/ gives
    // app.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QChar dq(QLatin1Char('"'));
    if (alreadyRepo)
        return QStringLiteral("Fazer o primeiro commit em ") + dq + name + dq + QStringLiteral("?");
    return QStringLiteral("Preparar ") + dq + name + dq + QStringLiteral(" pro Varnel?");
}

QString confirmText(bool alreadyRepo, int files)
{
    const QString end = QStringLiteral(
        "adicionar um .gitignore básico (se não tiver) e fazer um primeiro commit com os arquivos de agora. Seus "
        "arquivos não mudam e nada é enviado pra lugar nenhum.");
    QString text = alreadyRepo
        ? QStringLiteral("Essa pasta já usa git, mas ainda não tem nenhum commit. O Varnel precisa de um ponto de "
                         "partida pra criar as cópias das tarefas.\n\nVou ")
              + end
        : QStringLiteral("O Varnel usa o git por baixo: cada tarefa roda numa cópia isolada da pasta e cada passo "
                         "fica salvo, pra dar pra voltar.\n\nVou criar um repositório git local nesta pasta, ")
              + end;
    // The count stops at countLimit, so reaching it is the sign of a large folder: 19999 files add
    // no note, 20000 do.
    if (files >= countLimit)
        text += QStringLiteral("\n\nA pasta tem muitos arquivos (mais de 20 mil); pode levar um tempinho.");
    return text;
}

QString confirmButton(bool alreadyRepo)
{
    return alreadyRepo ? QStringLiteral("Fazer o commit") : QStringLiteral("Preparar pasta");
}

QCoro::Task<void> addProject(AppStore *storePtr, QString path)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return;
    // Work handed to the git queue is named before it is awaited: GCC 12
    // destroys a temporary lambda built inside a co_await expression twice.
    auto inspectWork = [path]() { return inspect(path); };
    State state = co_await store->runGit(std::move(inspectWork));
    if (!store)
        co_return;
    QString top = state.top;
    if (state.kind != Kind::ready) {
        // Tested before the count and the question, so a refused folder is neither walked nor
        // offered for preparing.
        if (isTooBroad(path)) {
            store->navigation().reportError(QStringLiteral("Essa pasta é ampla demais pra virar um projeto (") + path
                                   + QStringLiteral("). Escolha a pasta de um projeto específico."));
            co_return;
        }
        auto countWork = [path]() { return fileCount(path, countLimit); };
        const int files = co_await store->runGit(std::move(countWork));
        if (!store)
            co_return;
        QCoro::Task<bool> asking =
            ProjectQuestions::current().confirmPrepare(path, state.kind == Kind::noCommits, files);
        const bool yes = co_await std::move(asking);
        if (!store || !yes)
            co_return;
        store->live().setCreating(true);
        // The exception is kept until after the catch, so that the creating mark is cleared in one
        // place for success and failure alike before the problem is reported.
        std::exception_ptr failure;
        try {
            auto prepareWork = [path]() { return prepare(path); };
            top = co_await store->runGit(std::move(prepareWork));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!store)
            co_return;
        store->live().setCreating(false);
        if (failure) {
            store->navigation().reportError(QStringLiteral("Não consegui preparar a pasta.\n\n")
                                   + TaskCreation::describe(failure));
            co_return;
        }
    }

    // Looks for the repository's top, not the folder that was picked, so choosing a subfolder of a
    // known project leads back to that project instead of adding it twice.
    for (const Project &p : store->catalog().projects()) {
        if (p.path == top) {
            if (p.isClosed())
                ProjectLifecycle::reopenProject(*store, p.id);
            else
                store->catalog().setSelectedProjectID(p.id);
            co_return;
        }
    }
    // The name also comes from the top: picking /srv/app/src in the repository /srv/app adds a
    // project called app.
    Project project;
    project.id = QUuid::createUuid();
    project.name = QFileInfo(top).fileName();
    project.path = top;
    store->catalog().setProjects(store->catalog().projects() + QList<Project>{project});
    store->catalog().setSelectedProjectID(project.id);
    store->save();
}

QCoro::Task<void> addProjectViaPanel(AppStore *storePtr)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return;
    QCoro::Task<std::optional<QString>> choosing = ProjectQuestions::current().chooseFolder();
    const std::optional<QString> folder = co_await std::move(choosing);
    // A closed chooser and an empty path both end here.
    if (!store || !folder || folder->isEmpty())
        co_return;
    co_await addProject(store.data(), *folder);
}

} // namespace ProjectSetup
