/*
 * Turns one file of a step into a document by running git in the task copy and parsing its output,
 * and applies a patch in reverse to the working files. The blocking functions throw on failure;
 * the coroutines run them through the store's runGit and turn any exception into an empty result.
 * FileDocLoader sits on top and uses a key made of commit, scope and path to drop answers that are
 * no longer wanted.
 */
#include "DiffActions/FullDiff.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Steps/StepDiffs.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>

namespace FullDiff {

namespace {

// Must match the start of the parser's rename note, trailing space included, since oldPath() takes
// all the text after it as the path.
const QString renamedPrefix = QStringLiteral("Renomeado de ");

// A revision that git could read as an option is never passed on.
void checkRevision(const QString &revision)
{
    if (revision.isEmpty() || revision.startsWith(QLatin1Char('-')))
        throw GitError(QStringLiteral("git diff: commit inválido \"%1\"").arg(revision));
}

} // namespace

QStringList diffArguments(const QString &from, const QString &to, int context, const QStringList &paths)
{
    // No external diff program, no text conversion and the usual a/ b/
    // prefixes, whatever the user's git settings say: the parser and the
    // patches rely on git's own unified form.
    QStringList args{QStringLiteral("diff"),
                     QStringLiteral("--no-color"),
                     QStringLiteral("--no-ext-diff"),
                     QStringLiteral("--no-textconv"),
                     QStringLiteral("--src-prefix=a/"),
                     QStringLiteral("--dst-prefix=b/"),
                     QStringLiteral("-M"),
                     QStringLiteral("-U") + QString::number(context),
                     from,
                     to,
                     QStringLiteral("--")};
    // Stays last: after "--" git reads each argument as a path, even a name that starts with a
    // dash.
    args += paths;
    return args;
}

std::optional<FileDoc> load(const QString &folder, const QString &from, const QString &to, const QString &path,
                            const std::optional<QString> &oldPath)
{
    checkRevision(from);
    checkRevision(to);
    // A rename needs both names: limited to the new path alone, -M would have no deleted file to
    // pair it with and the diff would show a wholly added file.
    QStringList paths;
    if (oldPath)
        paths.append(*oldPath);
    paths.append(path);
    // File names are names, not patterns ("*" or ":(glob)" in a name).
    const Git::Environment literal{{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}};

    QString output;
    bool full = false;
    for (const int context : {wholeFileContext, shortContext}) {
        // The second pass runs only when the first gave more than 30000 newlines, and its output
        // is kept whatever its size. So full is true for context 100000 and false for 3.
        output = Git::run(diffArguments(from, to, context, paths), folder, literal);
        full = context > shortContext + 1;
        if (output.count(QLatin1Char('\n')) <= outputLineLimit)
            break;
    }
    const QList<FileDiff> files = DiffParser::parse(output, parseLineLimit);
    for (const FileDiff &f : files) {
        if (f.path != path)
            continue;
        const auto [noNewlineOld, noNewlineNew] = DiffDoc::noNewlineFlags(output);
        return FileDoc{DiffDoc(path, f.lines, noNewlineOld, noNewlineNew), full};
    }
    return std::nullopt;
}

std::optional<FileDoc> unchanged(const QString &folder, const QString &commit, const QString &path)
{
    // An empty commit would turn the name below into ":path", which git looks up in the index
    // instead of a commit.
    checkRevision(commit);
    if (path.isEmpty())
        return std::nullopt;
    // "commit:path" names the file from the top of the commit's tree.
    const QString text = Git::run({QStringLiteral("cat-file"), QStringLiteral("blob"), commit + QLatin1Char(':') + path},
                                  folder);
    // A NUL character marks the content as binary.
    if (text.contains(QChar(0)))
        return std::nullopt;
    QStringList pieces = text.split(QLatin1Char('\n'));
    const bool endsWithNewline = text.endsWith(QLatin1Char('\n'));
    // The split leaves an empty piece after a final newline: "a\nb\n" gives "a", "b" and "", so
    // two lines remain. An empty file also gives one empty piece and ends with none.
    if (endsWithNewline || text.isEmpty())
        pieces.removeLast();
    if (pieces.size() > parseLineLimit)
        return std::nullopt;
    const QString count = QString::number(pieces.size());
    QList<DiffLine> lines;
    lines.reserve(pieces.size() + 1);
    // The header takes index 0 and restarts both counters at 1, so the line at index n is numbered
    // n on both sides.
    lines.append(DiffLine{0, DiffLine::Kind::hunk,
                          QStringLiteral("@@ -1,") + count + QStringLiteral(" +1,") + count + QStringLiteral(" @@")});
    for (const QString &piece : std::as_const(pieces))
        lines.append(DiffLine{int(lines.size()), DiffLine::Kind::ctx, piece});
    // Both sides are the same file, so they share the flag; an empty file has no last line to lack
    // a newline.
    const bool noNewline = !text.isEmpty() && !endsWithNewline;
    return FileDoc{DiffDoc(path, lines, noNewline, noNewline), true};
}

QCoro::Task<std::optional<FileDoc>> loadUnchangedDoc(AppStore *storePtr, TaskItem task, Turn turn, QString path)
{
    QPointer<AppStore> store(storePtr);
    if (!store || task.isDemo())
        co_return std::nullopt;
    try {
        const QString folder = task.worktree;
        const QString commit = turn.commit;
        // The closure holds its own copies of the strings and touches neither the store nor the
        // task while git works.
        auto work = [folder, commit, path]() { return unchanged(folder, commit, path); };
        std::optional<FileDoc> doc = co_await store->runGit(std::move(work));
        co_return doc;
    } catch (...) {
        co_return std::nullopt;
    }
}

std::optional<QString> oldPath(const FileDiff &file)
{
    for (const DiffLine &line : file.lines) {
        if (line.kind == DiffLine::Kind::info && line.text.startsWith(renamedPrefix))
            return line.text.mid(renamedPrefix.size());
    }
    return std::nullopt;
}

// The patch must be fully on disk before git starts, and the temporary file must outlive the git
// call; it is removed when the function returns or throws.
void applyReverse(const QString &patch, const QString &folder)
{
    // Created new (never an existing file or a planted link), readable by
    // this user only, under a name nobody can guess.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/varnel-trecho-XXXXXXXX.patch"));
    file.setAutoRemove(true);
    if (!file.open())
        throw GitError(QStringLiteral("Não deu pra criar o arquivo temporário do trecho: %1").arg(file.errorString()));
    const QByteArray bytes = patch.toUtf8();
    // Writes are buffered, so a full disk may show only at the flush; both results are checked
    // before git reads the file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw GitError(QStringLiteral("Não deu pra gravar o arquivo temporário do trecho: %1").arg(file.errorString()));
    file.close();
    Git::run({QStringLiteral("apply"), QStringLiteral("-R"), QStringLiteral("--whitespace=nowarn"), file.fileName()},
             folder);
}

QString docKey(const Turn &turn, bool cumulative, const QString &path)
{
    return turn.commit + QLatin1Char('-') + (cumulative ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char('-') + path;
}

QCoro::Task<std::optional<FileDoc>> loadFileDoc(AppStore *storePtr, TaskItem task, Turn turn, bool cumulative,
                                                FileDiff file)
{
    QPointer<AppStore> store(storePtr);
    if (!store || task.isDemo())
        co_return std::nullopt;
    // Worked out before the first suspension because it reads the store; the queued work then
    // carries plain strings only.
    const QString base = StepDiffs::diffBase(*store, task, turn, cumulative);
    const std::optional<QString> previous = oldPath(file);
    try {
        const QString folder = task.worktree;
        const QString to = turn.commit;
        const QString path = file.path;
        auto work = [folder, base, to, path, previous]() { return load(folder, base, to, path, previous); };
        std::optional<FileDoc> doc = co_await store->runGit(std::move(work));
        co_return doc;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace FullDiff

FileDocLoader::FileDocLoader(AppStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
}

void FileDocLoader::load(const TaskItem &task, const Turn &turn, bool cumulative, const FileDiff &file)
{
    // The key is set before the load starts, and run() gets its own copy to compare with m_key
    // when git is done.
    m_key = FullDiff::docKey(turn, cumulative, file.path);
    run(m_key, task, turn, cumulative, file);
}

void FileDocLoader::cancel()
{
    // A key from docKey() holds two dashes at least and is never empty, so no pending load can
    // match the cleared one.
    m_key.clear();
}

QCoro::Task<void> FileDocLoader::run(QString key, TaskItem task, Turn turn, bool cumulative, FileDiff file)
{
    // The loader may be destroyed while git works, so self is tested before any member is read
    // after the wait. A failed load emits nothing and leaves the key current.
    QPointer<FileDocLoader> self(this);
    const std::optional<FileDoc> doc =
        co_await FullDiff::loadFileDoc(m_store, std::move(task), std::move(turn), cumulative, std::move(file));
    if (!self || !doc || self->m_key != key)
        co_return;
    Q_EMIT self->loaded(key, *doc);
}
