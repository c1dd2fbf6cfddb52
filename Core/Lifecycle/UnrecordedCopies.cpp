#include "Lifecycle/UnrecordedCopies.h"

#include "Lifecycle/Cleanup.h"
#include "Lifecycle/TaskCopies.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <libintl.h>

namespace UnrecordedCopies {

namespace {

const QString kHeads = QStringLiteral("refs/heads/");

struct Listed
{
    QString path;
    QString head;
    QString branch; // short name; empty when detached
    bool locked = false;
    QString lockReason;
};

// The worktrees of `git worktree list --porcelain`, the main checkout
// included.
QList<Listed> worktreesOf(const QString &repo)
{
    QList<Listed> out;
    const QString text = Git::run({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")}, repo);
    Listed current;
    auto flush = [&] {
        if (!current.path.isEmpty())
            out.append(current);
        current = Listed();
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QStringLiteral("worktree "))) {
            flush();
            current.path = line.mid(9);
        } else if (line.startsWith(QStringLiteral("HEAD "))) {
            current.head = line.mid(5).trimmed();
        } else if (line.startsWith(QStringLiteral("branch "))) {
            const QString ref = line.mid(7).trimmed();
            if (ref.startsWith(kHeads))
                current.branch = ref.mid(kHeads.size());
        } else if (line == QLatin1String("locked") || line.startsWith(QStringLiteral("locked "))) {
            current.locked = true;
            current.lockReason = line.mid(7).trimmed();
        }
    }
    flush();
    return out;
}

// The lock `git worktree add` holds while it makes a worktree, in git's
// words (English, or git's translation in the language git runs in).
bool lockedWhileMade(const Listed &w)
{
    if (!w.locked)
        return false;
    static const QString translated = [] {
        ::bindtextdomain("git", "/usr/share/locale");
        return QString::fromLocal8Bit(::dgettext("git", "initializing"));
    }();
    return w.lockReason == QLatin1String("initializing") || w.lockReason == translated;
}

// A copy this app made: in its task-copies folder, on one of its task
// branches, not locked by anyone (a copy whose making was cut off still
// holds git's lock of that moment).
bool madeByApp(const Listed &w)
{
    return (!w.locked || lockedWhileMade(w)) && !w.head.isEmpty() && w.branch.startsWith(QStringLiteral("varnel/"))
        && w.branch != Worktrees::reservedBranch && QFileInfo(w.path).isDir() && !QFileInfo(w.path).isSymLink()
        && TaskCopies::insideCopiesFolder(w.path);
}

// No commit on the branch that no other branch or tag holds, and the branch
// never moved since it was made (its log holds its creation alone).
bool branchUnmoved(const QString &repo, const QString &branch, const QString &head)
{
    try {
        const QString own = Git::run({QStringLiteral("rev-list"), QStringLiteral("--count"), head, QStringLiteral("--not"),
                                      QStringLiteral("--exclude=") + branch, QStringLiteral("--branches"),
                                      QStringLiteral("--tags"), QStringLiteral("--remotes")},
                                     repo);
        if (own.trimmed() != QLatin1String("0"))
            return false;
        const QString log = Git::run({QStringLiteral("reflog"), QStringLiteral("show"), QStringLiteral("--format=%H"),
                                      kHeads + branch, QStringLiteral("--")},
                                     repo);
        return log.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() == 1;
    } catch (const GitError &) {
        return false;
    }
}

// Nothing in the copy that is not in its start: no changed, deleted or new
// file (files git is told to ignore do not count, as for `git worktree
// remove`), and a branch that never moved. A copy whose making was cut off
// was never handed to an agent: its files are what git had checked out.
// Anything git cannot answer counts as work.
bool pristine(const QString &repo, const Listed &w)
{
    if (!branchUnmoved(repo, w.branch, w.head))
        return false;
    if (lockedWhileMade(w))
        return true;
    try {
        const QString changes = Git::run({QStringLiteral("status"), QStringLiteral("--porcelain"),
                                          QStringLiteral("--untracked-files=all"), QStringLiteral("--ignore-submodules=none")},
                                         w.path);
        return changes.trimmed().isEmpty();
    } catch (const GitError &) {
        return false;
    }
}

// Takes a pristine copy back: the worktree (git itself refuses one that has
// changes), then its branch only while it still points where it did.
bool takeBack(const QString &repo, const Listed &w)
{
    try {
        if (lockedWhileMade(w)) {
            Git::run({QStringLiteral("worktree"), QStringLiteral("unlock"), w.path}, repo);
            Git::run({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), w.path}, repo);
        } else {
            Git::run({QStringLiteral("worktree"), QStringLiteral("remove"), w.path}, repo);
        }
    } catch (const GitError &) {
        return false;
    }
    try {
        Git::run({QStringLiteral("worktree"), QStringLiteral("prune")}, repo);
    } catch (const GitError &) {
    }
    try {
        Git::run({QStringLiteral("update-ref"), QStringLiteral("-d"), kHeads + w.branch, w.head}, repo);
    } catch (const GitError &) {
        // The copy is gone; a branch left behind holds no work of its own.
    }
    return true;
}

// The app's task branches of the repository that no worktree has checked
// out, with the commit each points at.
QList<std::pair<QString, QString>> looseBranches(const QString &repo, const QList<Listed> &listed)
{
    QSet<QString> checkedOut;
    for (const Listed &w : listed)
        checkedOut.insert(w.branch);
    QList<std::pair<QString, QString>> out;
    const QString text = Git::run({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(objectname) %(refname)"),
                                   QStringLiteral("refs/heads/varnel/")},
                                  repo);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString commit = line.section(QLatin1Char(' '), 0, 0);
        const QString ref = line.section(QLatin1Char(' '), 1);
        const QString branch = ref.mid(kHeads.size());
        if (ref.startsWith(kHeads) && branch != Worktrees::reservedBranch && !checkedOut.contains(branch))
            out.append({branch, commit});
    }
    return out;
}

} // namespace

QList<Found> settle(const QList<Repository> &repos)
{
    QList<Found> found;
    for (const Repository &repo : repos) {
        if (!QFileInfo(repo.path).isDir())
            continue;
        QList<Listed> listed;
        try {
            listed = worktreesOf(repo.path);
        } catch (const GitError &) {
            continue;
        }
        for (const Listed &w : listed) {
            if (!madeByApp(w) || repo.knownPaths.contains(Cleanup::normalised(w.path)))
                continue;
            Found f{repo.path, w.path, w.branch, false};
            if (pristine(repo.path, w))
                f.removed = takeBack(repo.path, w);
            found.append(f);
        }
        // A branch whose copy was never made (the making was cut off before
        // its folder): nothing but the name is there.
        QList<std::pair<QString, QString>> loose;
        try {
            loose = looseBranches(repo.path, worktreesOf(repo.path));
        } catch (const GitError &) {
        }
        for (const auto &[branch, commit] : loose) {
            if (repo.knownBranches.contains(branch) || !branchUnmoved(repo.path, branch, commit))
                continue;
            try {
                Git::run({QStringLiteral("update-ref"), QStringLiteral("-d"), kHeads + branch, commit}, repo.path);
                found.append(Found{repo.path, QString(), branch, true});
            } catch (const GitError &) {
            }
        }
    }
    return found;
}

QString keptNotice(const QList<Found> &found)
{
    QStringList kept;
    for (const Found &f : found) {
        if (!f.removed)
            kept.append(QDir::toNativeSeparators(f.path) + QStringLiteral(" (") + f.branch + QLatin1Char(')'));
    }
    if (kept.isEmpty())
        return QString();
    return QStringLiteral("Achei %1 cópia(s) de tarefa sem tarefa no Varnel, com mudanças ou commits que não estão em "
                          "outro lugar: %2. Deixei tudo como estava; abra \"Limpar cópias de tarefas…\" pra ver e "
                          "decidir o que fazer com elas.")
        .arg(kept.size())
        .arg(kept.join(QStringLiteral(", ")));
}

namespace {

QCoro::Task<void> settleJob(QPointer<AppStore> store, QList<Repository> repos)
{
    auto work = [repos]() { return settle(repos); };
    QList<Found> found;
    try {
        found = co_await store->runGit(std::move(work));
    } catch (...) {
        co_return;
    }
    for (const Found &f : found) {
        const QString what = f.path.isEmpty() ? f.branch : f.path;
        if (f.removed)
            qInfo("Cópia de tarefa sem tarefa removida (intacta): %s", qPrintable(what));
        else
            qWarning("Cópia de tarefa sem tarefa mantida (tem trabalho): %s", qPrintable(what));
    }
    const QString notice = keptNotice(found);
    if (store && !notice.isEmpty())
        store->navigation().reportError(notice);
}

} // namespace

void settleAtStart(AppStore &store)
{
    QList<Repository> repos;
    for (const Project &p : store.catalog().projects()) {
        if (p.isDemo())
            continue;
        Repository *repo = nullptr;
        for (Repository &r : repos) {
            if (r.path == p.path)
                repo = &r;
        }
        if (!repo) {
            repos.append(Repository{p.path, {}, {}});
            repo = &repos.last();
        }
        for (const TaskItem &t : store.tasks()) {
            if (t.projectID != p.id)
                continue;
            if (!t.worktree.isEmpty())
                repo->knownPaths.insert(Cleanup::normalised(t.worktree));
            if (!t.branch.isEmpty())
                repo->knownBranches.insert(t.branch);
        }
    }
    // Every task's copy counts as known in every repository: a copy is never
    // taken for another project's leftover.
    QSet<QString> allPaths;
    for (const TaskItem &t : store.tasks()) {
        if (!t.worktree.isEmpty())
            allPaths.insert(Cleanup::normalised(t.worktree));
    }
    for (Repository &r : repos)
        r.knownPaths.unite(allPaths);
    if (repos.isEmpty())
        return;
    // Runs up to its first wait now: the work is on the git queue ahead of
    // any task the app makes from here on.
    settleJob(QPointer<AppStore>(&store), repos);
}

} // namespace UnrecordedCopies
