/*
 * Answers two questions about commits by running git, behind two tables that all threads share
 * under one lock. A lookup releases the lock before git runs, and store() takes it again. Two
 * threads may thus ask git the same thing at once; both then store the same answer.
 */
#include "Git/CommitFacts.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QHash>
#include <QMutex>

namespace CommitFacts {

namespace {

// Enough for every step of a long day; past it everything is read again.
constexpr qsizetype limit = 8192;

QMutex lock;
QHash<QString, QString> trees;
QHash<QString, bool> paths; // "<commit>:<path>"

bool isObjectName(const QString &name)
{
    // 40 digits is a SHA-1 name, 64 a SHA-256 one; an abbreviated or upper-case name still works
    // but is never remembered.
    if (name.size() != 40 && name.size() != 64)
        return false;
    for (const QChar c : name) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

template<typename T>
void store(QHash<QString, T> &table, const QString &key, const T &value)
{
    QMutexLocker locker(&lock);
    // Each table is emptied on its own, and once full even storing a known key empties it first.
    if (table.size() >= limit)
        table.clear();
    table.insert(key, value);
}

} // namespace

QString tree(const QString &commit, const QString &folder)
{
    const bool remembered = isObjectName(commit);
    if (remembered) {
        QMutexLocker locker(&lock);
        const auto it = trees.constFind(commit);
        if (it != trees.cend())
            return *it;
    }
    const QString out = Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--end-of-options"),
                                  commit + QStringLiteral("^{tree}")},
                                 folder)
                            .trimmed();
    if (remembered && isObjectName(out))
        store(trees, commit, out);
    return out;
}

void rememberTree(const QString &commit, const QString &tree)
{
    if (isObjectName(commit) && isObjectName(tree))
        store(trees, commit, tree);
}

bool holds(const QString &commit, const QString &path, const QString &folder)
{
    // A full object name has no colon, so the first one ends the commit, even when the path holds
    // colons.
    const QString key = commit + QLatin1Char(':') + path;
    const bool remembered = isObjectName(commit);
    if (remembered) {
        QMutexLocker locker(&lock);
        const auto it = paths.constFind(key);
        if (it != paths.cend())
            return *it;
    }
    bool held = false;
    try {
        // Lists the entry when the commit holds it, nothing when it does not;
        // fails only when the commit itself cannot be read.
        held = !Git::run({QStringLiteral("ls-tree"), commit, QStringLiteral("--"), path}, folder).trimmed().isEmpty();
    } catch (const GitError &) {
        // Leaves before the store, so a commit that arrives later is looked up again.
        return false;
    }
    if (remembered)
        store(paths, key, held);
    return held;
}

} // namespace CommitFacts
