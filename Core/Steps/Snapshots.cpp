#include "Steps/Snapshots.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Git/CommitFacts.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <functional>
#include <future>

namespace Snapshots {

namespace {

const QString agentSettings = QStringLiteral(".claude/settings.local.json");

QString trimmedOutput(const QString &text)
{
    return text.trimmed();
}

// True when `path` (inside the copy) may be deleted: its folder, with links
// resolved, lies inside the copy. A name that leads out of the copy through
// a linked folder is refused.
bool insideCopy(const QString &copyRoot, const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    const QString resolved = QFileInfo(parent).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    return resolved == copyRoot || resolved.startsWith(copyRoot + QLatin1Char('/'));
}

// What a task's private index held when a step was last written from it:
// the index file's size and the checksum git ends it with, and the tree
// written. Another program writing the index changes the checksum.
struct IndexMark
{
    QByteArray trailer;
    QString tree;
};

QMutex marksLock;
QHash<QUuid, IndexMark> marks;

QByteArray indexTrailer(const QString &path)
{
    constexpr qint64 checksumSize = 32; // covers SHA-1 and SHA-256 repositories
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size < 2 * checksumSize || !file.seek(size - checksumSize))
        return {};
    const QByteArray checksum = file.read(checksumSize);
    if (checksum.size() != checksumSize)
        return {};
    return QByteArray::number(size) + ':' + checksum;
}

void rememberIndex(const QUuid &taskID, const QString &index, const QString &tree)
{
    const QByteArray trailer = indexTrailer(index);
    QMutexLocker locker(&marksLock);
    if (trailer.isEmpty())
        marks.remove(taskID);
    else
        marks.insert(taskID, IndexMark{trailer, tree});
}

// The tree the private index holds when it is still exactly as the last
// step of this app left it; none otherwise.
std::optional<QString> heldTree(const QUuid &taskID, const QString &index)
{
    IndexMark mark;
    {
        QMutexLocker locker(&marksLock);
        const auto it = marks.constFind(taskID);
        if (it == marks.cend())
            return std::nullopt;
        mark = *it;
    }
    if (mark.trailer.isEmpty() || indexTrailer(index) != mark.trailer)
        return std::nullopt;
    return mark.tree;
}

// The environment of a command that only reads the private index: it takes
// no optional lock, so the index file stays as it is (and a command writing
// it beside this one never meets our lock).
Environment readingOnly(Environment env)
{
    env.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    return env;
}

// True when the copy's files are exactly what the private index holds:
// nothing changed, deleted or added (ignored files aside, as `add -A`
// leaves them too). One status through the private index answers it; it
// only reads (no optional lock, so the index file stays as it is).
bool copyMatchesIndex(const QString &folder, const Environment &env, const Git::Settings *settings = nullptr)
{
    const QStringList arguments{QStringLiteral("-c"),           QStringLiteral("core.fsmonitor=false"),
                                QStringLiteral("status"),       QStringLiteral("--porcelain=v2"),
                                QStringLiteral("-z"),           QStringLiteral("--no-renames"),
                                QStringLiteral("--untracked-files=all"), QStringLiteral("--ignore-submodules=none")};
    const QString status = settings ? Git::run(arguments, folder, readingOnly(env), Git::Hooks::none, *settings)
                                    : Git::run(arguments, folder, readingOnly(env));
    // Entries "1 XY ...": X compares the index with the copy's own HEAD,
    // which says nothing here; Y compares the files with the index.
    const QStringList records = status.split(QChar(u'\0'), Qt::SkipEmptyParts);
    for (const QString &record : records) {
        if (!record.startsWith(QLatin1String("1 ")) || record.size() < 4 || record.at(3) != QLatin1Char('.'))
            return false; // changed, unmerged, untracked or not understood
    }
    return true;
}

// True when the private index still holds `tree` as this app left it and
// the copy's files are what it holds. A status that fails tells nothing.
bool matchesHeldTree(const QUuid &taskID, const QString &folder, const QString &tree,
                     const Git::Settings *settings = nullptr)
{
    if (heldTree(taskID, indexPath(taskID)) != tree)
        return false;
    try {
        return copyMatchesIndex(folder, indexEnv(taskID), settings);
    } catch (const GitError &) {
        return false; // the full save decides, and reports what fails
    }
}

// The app's own folder in the copy (the agent's request files, the
// browser's screenshots) is never part of a step, even where the copy's
// exclude rules were not written or the project's own ignore rules bring it
// back: an ignore file inside the folder itself ignores all of it, and the
// rules closest to a path win. (Excluding it by a pathspec of `add` fails
// whenever the folder is ignored already, as it usually is.) A folder that
// is a link is left alone, and nothing is written through a link.
void keepAppFolderOut(const QString &copy)
{
    const QString folder = copy + QStringLiteral("/.varnel");
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return;
    const QString path = folder + QStringLiteral("/.gitignore");
    const QByteArray rule = "*\n";
    QFile file(path);
    const QFileInfo current(path);
    if (current.isFile() && !current.isSymLink() && current.size() == rule.size() && file.open(QIODevice::ReadOnly)
        && file.readAll() == rule)
        return;
    file.close();
    if (current.exists() || current.isSymLink())
        QFile::remove(path);
    // NewOnly: never through a link an agent put there in the meantime.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.write(rule);
}

} // namespace

QString indexPath(const QUuid &taskID)
{
    return Paths::indexes() + QLatin1Char('/') + IdText::of(taskID);
}

Environment indexEnv(const QUuid &taskID)
{
    Environment env = Git::identity();
    env.insert(QStringLiteral("GIT_INDEX_FILE"), indexPath(taskID));
    return env;
}

namespace {

bool unchangedSince(const TaskItem &task, const Git::Settings *settings)
{
    if (task.turns.isEmpty())
        return false;
    try {
        return matchesHeldTree(task.id, task.worktree, CommitFacts::tree(task.turns.last().commit, task.worktree),
                               settings);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool unchangedSinceLastStep(const TaskItem &task)
{
    return unchangedSince(task, nullptr);
}

bool unchangedSinceLastStep(const TaskItem &task, const Git::Settings &settings)
{
    return unchangedSince(task, &settings);
}

QString refName(const QUuid &taskID, qint64 n)
{
    return QStringLiteral("refs/varnel/") + taskID.toString(QUuid::WithoutBraces).toLower()
        + QLatin1Char('/') + QString::number(n);
}

QString message(qint64 n, const std::optional<QString> &prompt)
{
    QString text = QStringLiteral("Varnel · turno ") + QString::number(n);
    if (prompt && !prompt->isEmpty())
        text += QStringLiteral("\n\n") + *prompt;
    return text;
}

std::optional<Turn> take(const TaskItem &task, TurnKind kind, const std::optional<QString> &prompt,
                         const std::optional<QString> &summary, bool force,
                         std::optional<qint64> restoredFrom)
{
    const QString folder = task.worktree;
    const QString parent = task.turns.isEmpty() ? task.baseCommit : task.turns.last().commit;
    const qint64 n = task.turns.isEmpty() ? 1 : task.turns.last().index + 1;
    const Environment env = indexEnv(task.id);
    // The copy's settings are read once for the whole save rather than
    // before each of its git programs: a save is several programs moments
    // apart, and each read is a program of its own.
    const Git::Settings settings = Git::readSettings(folder);
    const auto git = [&folder, &settings](const QStringList &arguments, const Environment &environment) {
        return Git::run(arguments, folder, environment, Git::Hooks::none, settings);
    };

    // A missing private index starts from the parent's tree, so that the
    // first save only records what changed.
    const QString index = env.value(QStringLiteral("GIT_INDEX_FILE"));
    if (!index.isEmpty() && !QFileInfo::exists(index)) {
        QDir().mkpath(QFileInfo(index).absolutePath());
        git({QStringLiteral("read-tree"), parent}, env);
    }

    // A save asked for by hand (before a delivery or a rewind) usually
    // finds the copy as its last step left it: while the index still holds
    // that step, one read-only status tells, and nothing is written. An
    // agent's turn nearly always changed files, so its save goes straight
    // to `add -A`, which walks the copy once either way.
    const QString parentTree = CommitFacts::tree(parent, folder);
    if (!force && kind == TurnKind::manual && matchesHeldTree(task.id, folder, parentTree, &settings))
        return std::nullopt;

    keepAppFolderOut(folder);
    git({QStringLiteral("add"), QStringLiteral("-A")}, env);

    // The agent settings the app writes into a copy stay out of steps
    // unless the project itself tracks them. (Naming the file in a pathspec
    // of `add` instead fails outright once the file is ignored, as the
    // app's own exclude rules make it.) With no such file in the copy,
    // `add -A` has already taken it out of the index.
    const QFileInfo settingsFile(folder + QLatin1Char('/') + agentSettings);
    if ((settingsFile.exists() || settingsFile.isSymLink())
        && !CommitFacts::holds(task.baseCommit, agentSettings, folder)) {
        try {
            git({QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-q"),
                 QStringLiteral("--ignore-unmatch"), QStringLiteral("--"), agentSettings},
                env);
        } catch (const GitError &) {
        }
    }

    // An index still as the last step left it (`add -A` found nothing to
    // record, and no other program wrote it) holds that step's tree.
    const std::optional<QString> held = heldTree(task.id, index);
    if (held && *held == parentTree && !force)
        return std::nullopt;

    // The line counts compare the parent's tree with the index, which holds
    // exactly the tree the step is made of; they are read while that tree
    // is written and the commit and its ref are made.
    std::future<LineCounts> counting = std::async(std::launch::async, [git, env, parentTree] {
        return parseNumstat(git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat"),
                                 QStringLiteral("-M"), parentTree},
                                readingOnly(env)));
    });
    QString tree;
    if (held) {
        tree = *held;
    } else {
        tree = trimmedOutput(git({QStringLiteral("write-tree")}, env));
        rememberIndex(task.id, index, tree);
    }
    if (tree == parentTree && !force)
        return std::nullopt; // the counts are not needed: nothing is made

    const QString commit = trimmedOutput(
        git({QStringLiteral("commit-tree"), tree, QStringLiteral("-p"), parent, QStringLiteral("-m"), message(n, prompt)},
            env));
    CommitFacts::rememberTree(commit, tree);
    git({QStringLiteral("update-ref"), refName(task.id, n), commit}, {});
    const LineCounts counts = counting.get();

    Turn turn;
    turn.id = QUuid::createUuid();
    turn.index = n;
    turn.commit = commit;
    turn.parent = parent;
    turn.date = QDateTime::currentDateTimeUtc();
    turn.kind = kind;
    turn.prompt = prompt;
    turn.summary = summary;
    turn.restoredFrom = restoredFrom;
    turn.added = counts.added;
    turn.deleted = counts.deleted;
    turn.files = counts.files;
    return turn;
}

LineCounts parseNumstat(const QString &output)
{
    LineCounts counts;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // At most two splits: a path may hold tabs of its own.
        QStringList parts;
        qsizetype start = 0;
        for (int split = 0; split < 2; ++split) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
            if (tab < 0)
                break;
            parts.append(line.mid(start, tab - start));
            start = tab + 1;
        }
        parts.append(line.mid(start));
        parts.removeIf([](const QString &p) { return p.isEmpty(); });
        if (parts.size() != 3)
            continue;
        counts.files += 1;
        bool ok = false;
        const qint64 added = parts.at(0).toLongLong(&ok);
        if (ok)
            counts.added += added;
        const qint64 deleted = parts.at(1).toLongLong(&ok);
        if (ok)
            counts.deleted += deleted;
    }
    return counts;
}

LineCounts numstat(const QString &folder, const QString &from, const QString &to)
{
    return parseNumstat(
        Git::run({QStringLiteral("diff"), QStringLiteral("--numstat"), QStringLiteral("-M"), from, to}, folder));
}

void restoreFiles(const TaskItem &task, const Turn &target)
{
    if (task.turns.isEmpty())
        return;
    const QString folder = task.worktree;
    // NUL-separated, so that any file name comes back exactly.
    const QString added =
        Git::run({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--no-renames"),
                  QStringLiteral("--diff-filter=A"), QStringLiteral("-z"), target.commit, task.turns.last().commit},
                 folder);
    const QString copyRoot = QFileInfo(folder).canonicalFilePath();
    for (const QString &path : added.split(QChar(0), Qt::SkipEmptyParts)) {
        if (path.isEmpty() || copyRoot.isEmpty())
            continue;
        const QString full = folder + QLatin1Char('/') + path;
        if (!insideCopy(copyRoot, full))
            continue;
        QFile::remove(full); // a link is removed itself, never followed
    }
    Git::run({QStringLiteral("checkout"), target.commit, QStringLiteral("--"), QStringLiteral(".")}, folder,
             indexEnv(task.id));
}

QString diffText(const QString &folder, const QString &from, const QString &to, const QStringList &extra)
{
    QStringList args{QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
                     QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/")};
    args += extra;
    args += {QStringLiteral("-M"), from, to};
    return Git::run(args, folder);
}

bool isCommitID(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{7,64}$"));
    return hex.match(text).hasMatch();
}

Comparison compare(const QString &folder, const QString &a, const QString &b, const Listed &listed)
{
    // The heads come from the state file: anything else than an object name
    // could reach git as an option.
    for (const QString &head : {a, b}) {
        if (!isCommitID(head))
            throw GitError(QStringLiteral("A tarefa guarda um commit que não é válido (\"") + head.left(80)
                           + QStringLiteral("\"). Salve um passo novo nela e compare de novo."));
    }
    const Git::Settings settings = Git::readSettings(folder);

    // The diffs read the same commits and write nothing: they run side by
    // side (the one between the two heads already while the common point is
    // looked up), and the first that fails (left, right, between) is the
    // error. The lists of files alone (no patch: a fraction of the work)
    // run beside them for the one who waits on the files first.
    auto diff = [folder, settings](const QString &from, const QString &to, bool withLines) {
        QStringList args{QStringLiteral("diff"),          QStringLiteral("--no-color"),
                         QStringLiteral("--no-ext-diff"),  QStringLiteral("--no-textconv"),
                         QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/"),
                         QStringLiteral("--raw"),          QStringLiteral("-z"),
                         QStringLiteral("-M")};
        if (withLines)
            args << QStringLiteral("-p");
        args << from << to << QStringLiteral("--");
        const QString out = Git::run(args, folder, {}, Git::Hooks::none, settings);
        return withLines ? DiffParser::parseRawPatch(out, compareLineLimit) : DiffParser::parseRaw(out);
    };
    using Files = std::future<QList<FileDiff>>;
    Files between = std::async(std::launch::async, diff, a, b, true);
    Files betweenListed;
    if (listed)
        betweenListed = std::async(std::launch::async, diff, a, b, false);
    Comparison c;
    c.base = Git::run({QStringLiteral("merge-base"), a, b}, folder, {}, Git::Hooks::none, settings).trimmed();
    if (!isCommitID(c.base))
        throw GitError(QStringLiteral("O git não achou um ponto em comum entre as duas tarefas."));
    Files left = std::async(std::launch::async, diff, c.base, a, true);
    Files right = std::async(std::launch::async, diff, c.base, b, true);
    if (listed) {
        // A failure here is the whole comparison's too: it is told there.
        try {
            Files leftListed = std::async(std::launch::async, diff, c.base, a, false);
            Comparison files;
            files.base = c.base;
            files.right = diff(c.base, b, false);
            files.left = leftListed.get();
            files.between = betweenListed.get();
            listed(files);
        } catch (...) {
        }
    }
    std::exception_ptr errors[3];
    QList<FileDiff> *into[3] = {&c.left, &c.right, &c.between};
    Files *from[3] = {&left, &right, &between};
    for (int i = 0; i < 3; ++i) {
        try {
            *into[i] = from[i]->get();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
    return c;
}

} // namespace Snapshots
