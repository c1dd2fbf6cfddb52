/*
 * Stores a task's step screenshots in a commit on a side branch of the remote and returns the
 * Markdown table that shows them. section() drives the work: it picks the rows with pairs(), reads
 * owner and repository from the remote's address, and calls publishOnce(), a second time if
 * another push came first. publishOnce() builds blobs, trees and a commit directly as git objects,
 * so the working tree and the index are not touched. Failures travel as GitError, while an empty
 * result from section() means there is nothing to show. The web host is shared state behind a
 * mutex.
 */
#include "Delivery/PullRequestShots.h"

#include "Delivery/DeliveryGit.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/ShortId.h"
#include "Foundation/Slug.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Preview/StepShots.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PRShots {

namespace {

// Held for every read and write of `host`; webHost() hands out a copy, so no caller uses the text
// outside the lock.
QMutex hostLock;
QString host = QStringLiteral("github.com");

// Written only when the side branch does not exist yet; later commits carry the file over with the
// rest of the root tree.
const QString readme = QStringLiteral(
    "Fotos das telas que o Varnel põe nos PRs (antes e depois de cada passo).\n"
    "Este branch não tem nada do código: pode apagar quando quiser, mas os PRs antigos perdem as fotos.\n");

// Mode and type as ls-tree prints them and mktree reads them, with the closing blank, so that an
// object id can be appended directly or cut off by length.
const QString fileEntry = QStringLiteral("100644 blob ");
const QString folderEntry = QStringLiteral("040000 tree ");

bool isObjectId(const QString &text)
{
    // 40 digits are a SHA-1 id, 64 a SHA-256 one. Abbreviated ids and ref names do not pass.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-f]{40}|[0-9a-f]{64})$"));
    return hex.match(text).hasMatch();
}

// Git's output is used as an argument or a tree entry in later commands, so anything but a full id
// stops the work here, with at most 80 characters of it quoted in the error.
QString objectId(const QString &output, const QString &command)
{
    const QString id = output.trimmed();
    if (!isObjectId(id))
        throw GitError(QStringLiteral("git %1: resposta inesperada do git (%2)").arg(command, id.left(80)));
    return id;
}

// A temporary file of ours holding `bytes`; removed with the object.
std::unique_ptr<QTemporaryFile> temporaryWith(const QString &prefix, const QByteArray &bytes)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(prefix + QStringLiteral("XXXXXX")));
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
        throw GitError(QStringLiteral("Não consegui escrever um arquivo temporário em %1: %2")
                           .arg(QDir::tempPath(), file->errorString()));
    // Closing keeps the file on disk under its name so that git can open it. The caller must hold
    // the returned pointer until git has finished reading.
    file->close();
    return file;
}

// The bytes of a screenshot file: a regular file, opened without following
// a link, no larger than the cap.
QByteArray readShot(const QString &path)
{
    // O_NOFOLLOW makes the open fail when the path ends in a link, and O_NONBLOCK keeps it from
    // hanging on a named pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw GitError(QStringLiteral("Não consegui ler a foto da tela %1.").arg(path));
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it concerns the same file that
    // is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > StepShots::maxFileBytes) {
        ::close(fd);
        throw GitError(QStringLiteral("A foto da tela %1 não é um arquivo comum de até %2 MB.")
                           .arg(path, QString::number(StepShots::maxFileBytes / (1024 * 1024))));
    }
    QFile file;
    // Once this open succeeds, QFile owns the descriptor and closes it on every path, the throw
    // below included; until then it is closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw GitError(QStringLiteral("Não consegui ler a foto da tela %1.").arg(path));
    }
    // Asking for one byte more than the cap reveals a file that grew after the size check, which
    // is then refused instead of being cut short.
    const QByteArray bytes = file.read(StepShots::maxFileBytes + 1);
    if (bytes.size() > StepShots::maxFileBytes)
        throw GitError(QStringLiteral("A foto da tela %1 passou do tamanho máximo.").arg(path));
    return bytes;
}

// Gives the commit at the tip of the remote's side branch, or none when the remote has no such
// branch. The commit's objects are needed locally, since publishOnce() reads its tree, so they are
// fetched when missing.
std::optional<QString> remoteTip(const QString &repo, const QString &remote)
{
    const QString listing = Delivery::runRemote(
        {QStringLiteral("ls-remote"), remote, QStringLiteral("refs/heads/") + sideBranch}, repo, 60);
    static const QRegularExpression separators(QStringLiteral("[\\t ]+"));
    // ls-remote answers "<id>, tab, <ref name>", so the first piece is the id. An empty answer
    // means that the branch does not exist.
    const QStringList pieces = listing.trimmed().split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first().isEmpty())
        return std::nullopt;
    const QString id = pieces.first();
    // What the remote answered is used as an argument: only an object id.
    if (!isObjectId(id))
        throw GitError(QStringLiteral("git ls-remote: o remoto %1 respondeu algo que não é um commit.").arg(remote));
    // cat-file -e succeeds when the commit is already in the repository, which spares the fetch.
    // Its failure is the normal sign that a fetch is needed, not an error to report.
    try {
        Git::run({QStringLiteral("cat-file"), QStringLiteral("-e"), id + QStringLiteral("^{commit}")}, repo);
        return id;
    } catch (const GitError &) {
    }
    // The "+" lets the local ref follow even if the remote branch was rewritten. That ref lies
    // outside refs/heads, so it does not appear among the user's branches.
    Delivery::runRemote({QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-tags"),
                         QStringLiteral("--no-write-fetch-head"), QStringLiteral("--no-auto-maintenance"), remote,
                         QStringLiteral("+refs/heads/") + sideBranch + QStringLiteral(":refs/") + sideBranch},
                        repo, 120);
    return id;
}

QMap<QString, QString> entries(const QString &repo, const QString &tree)
{
    QMap<QString, QString> map;
    const QString out = Git::run({QStringLiteral("ls-tree"), QStringLiteral("-z"), tree}, repo);
    // With -z the entries end in NUL and the names are not quoted. "100644 blob <id>", a tab and
    // "README.md" become the key "README.md" with the value "100644 blob <id>", the form mktree()
    // below takes back unchanged.
    for (const QString &piece : out.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        const qsizetype tab = piece.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        map.insert(piece.mid(tab + 1), piece.left(tab));
    }
    return map;
}

QString hashFile(const QString &repo, const QString &path)
{
    // -w stores the blob in the repository besides printing its id; without it the tree would name
    // an object that is not there.
    return objectId(Git::run({QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--"), path}, repo),
                    QStringLiteral("hash-object"));
}

QString hashObject(const QString &repo, const QString &text)
{
    // Kept in a named variable so that the file still exists while hashFile() runs on its path.
    const auto file = temporaryWith(QStringLiteral("varnel-blob-"), text.toUtf8());
    return hashFile(repo, file->fileName());
}

QString mktree(const QString &repo, const QMap<QString, QString> &map)
{
    // QMap keeps its names in order; git wants the entries sorted.
    QByteArray input;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Each entry is written as "<mode> <type> <id>", a tab and the name, closed by a NUL to
        // match -z below.
        input += it.value().toUtf8() + '\t' + it.key().toUtf8();
        input += '\0';
    }
    const auto file = temporaryWith(QStringLiteral("varnel-mktree-"), input);
    // The runner gives a child no input, so a fixed shell line feeds the
    // file to git; the file's name is an argument, never part of the line.
    ProcessRunner::Output output;
    try {
        // exec puts git in the shell's place, so the exit status is git's own. Inside the line, $1
        // is the input file and $2 the git program.
        output = ProcessRunner::run(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("exec \"$2\" mktree -z < \"$1\""),
                                     QStringLiteral("sh"), file->fileName(), Git::program()},
                                    repo, std::nullopt, 60);
    } catch (const std::exception &) {
        throw GitError(QStringLiteral("git mktree: falhou"));
    }
    const QString out = QString::fromUtf8(output.out).trimmed();
    // All three must hold; otherwise git's own error text goes into the exception, or a plain
    // "falhou" when it printed none.
    if (output.status == 0 && !output.timedOut && isObjectId(out))
        return out;
    const QString err = QString::fromUtf8(output.err).trimmed();
    throw GitError(QStringLiteral("git mktree: ") + (err.isEmpty() ? QStringLiteral("falhou") : err));
}

// Tells a push refused because the branch moved from other failures by the words in git's message.
// A message without one of these words is passed on by section() without a second try.
bool wasOvertaken(const QString &message)
{
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("rejected")) || lower.contains(QLatin1String("fetch first"))
        || lower.contains(QLatin1String("non-fast-forward"));
}

QString escapeTitle(QString title)
{
    // In a table cell a bare "|" would start a new column, a line break would end the row and "<"
    // could open a tag. "a|b <i>" becomes "a\|b &lt;i>".
    title.replace(QLatin1String("|"), QLatin1String("\\|"));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    title.replace(QLatin1String("<"), QLatin1String("&lt;"));
    return title;
}

QString image(const QString &src, const QString &alt)
{
    return QStringLiteral("<img src=\"%1\" alt=\"%2\" width=\"420\">").arg(src, alt);
}

bool gitHubName(const QString &name)
{
    // These characters need no escaping in a URL. "." and ".." fit the pattern but would act as
    // path steps, so they are refused by name.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString webHost()
{
    QMutexLocker locker(&hostLock);
    return host;
}

void setWebHost(const QString &value)
{
    QMutexLocker locker(&hostLock);
    // An empty value brings the default back. Lower case is needed because ownerRepo() compares it
    // with a lowered host name.
    host = value.isEmpty() ? QStringLiteral("github.com") : value.toLower();
}

// Makes one row for each step after the fork that has a picture, paired with the nearest earlier
// picture. With pictures for steps 1, 3 and 4 and a fork at 1, the rows are step 3 (before 1,
// after 3) and step 4 (before 3, after 4).
QList<Pair> pairs(QList<Turn> turns, qint64 forkIndex, const std::function<bool(qint64)> &hasShot)
{
    std::stable_sort(turns.begin(), turns.end(), [](const Turn &a, const Turn &b) { return a.index < b.index; });
    QList<Pair> out;
    std::optional<qint64> lastShot;
    for (const Turn &turn : std::as_const(turns)) {
        // A step without a picture gives no row and leaves lastShot alone, so the next row
        // compares with the last picture there is.
        if (!hasShot(turn.index))
            continue;
        if (turn.index > forkIndex)
            out.append(Pair{turn.index, turn.title(), lastShot, turn.index});
        // Steps up to the fork are recorded too, which gives the first step after it a "before"
        // picture.
        lastShot = turn.index;
    }
    // The newest rows are kept. The first of them may still name a "before" picture whose own row
    // was cut, and section() publishes that picture as well.
    if (out.size() > maxPairs)
        out = out.mid(out.size() - maxPairs);
    return out;
}

QList<Pair> pairs(const TaskItem &task)
{
    // For a task that was not forked the limit is 0, so only steps with an index above 0 get a
    // row.
    const qint64 fork = task.forkedFrom ? task.forkedFrom->turnIndex : 0;
    const QUuid id = task.id;
    return pairs(task.turns, fork, [id](qint64 index) { return StepShots::readable(id, index); });
}

QString rawURL(const QString &owner, const QString &repo, const QString &path)
{
    return QStringLiteral("https://") + webHost() + QLatin1Char('/') + owner + QLatin1Char('/') + repo
        + QStringLiteral("/blob/") + sideBranch + QLatin1Char('/') + path + QStringLiteral("?raw=true");
}

QString markdown(const QList<Pair> &list, const std::function<std::optional<QString>(qint64)> &url)
{
    if (list.isEmpty())
        return QString();
    const QString dash = QStringLiteral("\u2014");
    QStringList lines{QStringLiteral("## Telas"), QString(), QStringLiteral("| Passo | Antes | Depois |"),
                      QStringLiteral("| --- | --- | --- |")};
    for (const Pair &pair : list) {
        QString before = dash;
        // A dash stays in the cell when the step has no earlier picture or when `url` gives no
        // link for it.
        if (pair.before) {
            if (const std::optional<QString> link = url(*pair.before))
                before = image(*link, QStringLiteral("Antes do passo ") + QString::number(*pair.before));
        }
        QString after = dash;
        if (const std::optional<QString> link = url(pair.after))
            after = image(*link, QStringLiteral("Depois do passo ") + QString::number(pair.after));
        lines.append(QStringLiteral("| ") + QString::number(pair.step) + QStringLiteral(" \u00B7 ")
                     + escapeTitle(pair.title) + QStringLiteral(" | ") + before + QStringLiteral(" | ") + after
                     + QStringLiteral(" |"));
    }
    lines.append(QString());
    lines.append(QStringLiteral("<sub>Fotos tiradas pela prévia do Varnel, guardadas no branch `") + sideBranch
                 + QStringLiteral("`.</sub>"));
    return lines.join(QLatin1Char('\n'));
}

std::optional<std::pair<QString, QString>> ownerRepo(const QString &remote)
{
    const QString text = remote.trimmed();
    QString hostPart;
    QString path;
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    if (separator >= 0) {
        static const QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"),   QStringLiteral("ssh"),
                                            QStringLiteral("git"),   QStringLiteral("git+ssh"), QStringLiteral("ssh+git")};
        if (!schemes.contains(text.left(separator).toLower()))
            return std::nullopt;
        const QString rest = text.mid(separator + 3);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return std::nullopt;
        QString authority = rest.left(slash);
        path = rest.mid(slash + 1);
        // The last "@" ends the user part, so an "@" within that part does not end up in the host.
        // The port is cut off after it.
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            authority = authority.mid(at + 1);
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        hostPart = colon >= 0 ? authority.left(colon) : authority;
    } else {
        // scp-like: [user@]host:owner/repo
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // Without a colon, or with nothing before it, there is no host. A slash before the colon
        // marks a local path such as "./a:b".
        if (colon <= 0 || text.left(colon).contains(QLatin1Char('/')))
            return std::nullopt;
        hostPart = text.left(colon);
        const qsizetype at = hostPart.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            hostPart = hostPart.mid(at + 1);
        path = text.mid(colon + 1);
    }
    if (hostPart.toLower() != webHost())
        return std::nullopt;
    // Empty pieces are skipped, so leading or doubled slashes do no harm; pieces after the second
    // are ignored.
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    QString owner = pieces.at(0);
    QString name = pieces.at(1);
    if (name.endsWith(QLatin1String(".git"), Qt::CaseInsensitive))
        name.chop(4);
    // Checked after ".git" was cut off, so a name that consisted of nothing else is now empty and
    // is refused.
    if (!gitHubName(owner) || !gitHubName(name))
        return std::nullopt;
    return std::make_pair(owner, name);
}

QString folderName(const TaskItem &task)
{
    // The id keeps tasks with equal titles apart. The title is part of the name, so a renamed task
    // gets a new folder while the old one stays in the branch.
    return slugify(task.title) + QLatin1Char('-') + shortTaskId(task.id);
}

// Makes one attempt to add `files` (name in the folder to path on disk) to the side branch and
// returns the commit that holds them. It reads the remote's tip afresh each time, which is what
// makes a second call after a refused push useful.
QString publishOnce(const QString &repo, const QString &remote, const QString &folder,
                    const QMap<QString, QString> &files)
{
    const std::optional<QString> tip = remoteTip(repo, remote);

    QMap<QString, QString> root;
    // Starting from the present root tree keeps the folders of other tasks; a tree built from
    // nothing would drop them from the new commit.
    if (tip)
        root = entries(repo, *tip + QStringLiteral("^{tree}"));
    else
        root.insert(QStringLiteral("README.md"), fileEntry + hashObject(repo, readme));

    QMap<QString, QString> inside;
    const QString existing = root.value(folder);
    // An entry of this name that is not a folder is not read, and the new tree takes its place
    // below.
    if (existing.startsWith(folderEntry)) {
        const QString id = existing.mid(folderEntry.size());
        if (isObjectId(id))
            inside = entries(repo, id);
    }

    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Hashed from our own copy of what was checked: a file swapped for a
        // link meanwhile is never followed.
        const auto copy = temporaryWith(QStringLiteral("varnel-shot-"), readShot(it.value()));
        // A picture of the same name is replaced; those from earlier runs that are not in `files`
        // stay, so older links keep working.
        inside.insert(it.key(), fileEntry + hashFile(repo, copy->fileName()));
    }

    // Trees are built from the inside out, because the root entry needs the id of the finished
    // folder.
    root.insert(folder, folderEntry + mktree(repo, inside));
    const QString rootTree = mktree(repo, root);

    if (tip) {
        try {
            // Equal content gives an equal tree id, so when nothing changed the present tip is
            // returned without a new commit or a push. If the comparison fails, the commit is
            // simply made.
            const QString current
                = Git::run({QStringLiteral("rev-parse"), *tip + QStringLiteral("^{tree}")}, repo).trimmed();
            if (current == rootTree)
                return *tip;
        } catch (const GitError &) {
        }
    }

    Git::Environment identity;
    try {
        // git var fails when git cannot work out an author or a committer. Only then is the app's
        // identity used, so the user's own settings come first.
        Git::run({QStringLiteral("var"), QStringLiteral("GIT_AUTHOR_IDENT")}, repo);
        Git::run({QStringLiteral("var"), QStringLiteral("GIT_COMMITTER_IDENT")}, repo);
    } catch (const GitError &) {
        identity = Git::identity();
    }
    QStringList commitArguments{QStringLiteral("commit-tree"), rootTree, QStringLiteral("-m"),
                                QStringLiteral("Varnel: telas de ") + folder};
    // The tip becomes the parent, which lets the push go through as a fast-forward. Without a tip
    // the commit has no parent and starts the branch.
    if (tip)
        commitArguments << QStringLiteral("-p") << *tip;
    const QString commit = objectId(Git::run(commitArguments, repo, identity), QStringLiteral("commit-tree"));

    // Not forced: a branch that moved since it was read is refused.
    Delivery::runRemote({QStringLiteral("push"), QStringLiteral("--quiet"), remote,
                         commit + QStringLiteral(":refs/heads/") + sideBranch},
                        repo, 180);
    // The push has already succeeded here, so trouble with the local ref must not turn the result
    // into a failure.
    try {
        Git::run({QStringLiteral("update-ref"), QStringLiteral("refs/") + sideBranch, commit}, repo);
    } catch (const GitError &) {
        // The next fetch brings the local copy up to date.
    }
    return commit;
}

std::optional<QString> section(const TaskItem &task, const QString &repo, const QString &remote)
{
    // A task without pictures ends here, before any git command is run.
    const QList<Pair> rows = pairs(task);
    if (rows.isEmpty())
        return std::nullopt;

    // When git does not know the remote, the address stays empty, ownerRepo() finds no names in it
    // and the error below is thrown.
    QString address;
    try {
        address = Git::run({QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--"), remote}, repo)
                      .trimmed();
    } catch (const GitError &) {
    }
    const std::optional<std::pair<QString, QString>> names = ownerRepo(address);
    if (!names)
        throw GitError(QStringLiteral("o remoto %1 não é do GitHub").arg(remote));

    QMap<QString, QString> files;
    for (const Pair &pair : rows) {
        // The picture after one step is often the one before the next. The map is keyed by file
        // name, so "passo-3.png" is listed once even if two rows use it.
        for (const std::optional<qint64> &index : {std::optional<qint64>(pair.after), pair.before}) {
            if (index)
                files.insert(QStringLiteral("passo-%1.png").arg(QString::number(*index)), StepShots::shot(task.id, *index));
        }
    }
    const QString folder = folderName(task);
    try {
        publishOnce(repo, remote, folder, files);
    } catch (const GitError &error) {
        // Only a push that lost to another one is tried again, and only once: the second call
        // builds on the commit that came in between. If it fails too, its error goes to the
        // caller.
        if (!wasOvertaken(error.message()))
            throw;
        publishOnce(repo, remote, folder, files);
    }
    // The links are put together from the folder and step number alone, so these names must match
    // the ones given to `files` above.
    return markdown(rows, [&](qint64 index) -> std::optional<QString> {
        return rawURL(names->first, names->second, folder + QStringLiteral("/passo-") + QString::number(index)
                                                       + QStringLiteral(".png"));
    });
}

} // namespace PRShots
