/*
 * Merges the project's resolved environment lines into the env file of a task's copy. The write
 * path runs through checks that each end in false without touching the env file: there must be a
 * port, lines, a usable name, an ignored path and a readable target. Only then does text() build
 * the new content from the old bytes, and the result replaces the file through the confined
 * folder.
 */
#include "Team/CopyEnvFile.h"

#include "Foundation/ConfinedFolder.h"
#include "Foundation/ShortId.h"
#include "Projects/ProjectTools.h"
#include "Team/CopyEnvironment.h"
#include "Team/CopyPaths.h"

#include <QSet>

namespace CopyEnvFile {

namespace {

// An env file is a few lines; anything this big is not one to merge into.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// Only the first '=' separates, so "A=b=c" has the name "A". A line without one is its own name,
// so it is replaced only by an identical line.
QByteArray keyOf(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? line : line.left(eq);
}

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

std::optional<QStringList> fileParts(const std::optional<QString> &envFile)
{
    const QString name = envFile.value_or(QString()).trimmed();
    return CopyPaths::relativeParts(name.isEmpty() ? QStringLiteral(".env.local") : name);
}

QByteArray text(const QByteArray &existing, const QStringList &lines, const QString &shortId)
{
    QList<QByteArray> written;
    QSet<QByteArray> keys;
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        written << bytes;
        keys.insert(keyOf(bytes));
    }
    // Worked on as bytes: whatever else the file holds, readable as UTF-8
    // or not, comes back unchanged.
    QList<QByteArray> out;
    // Existing "A=1", "B=2" with a final line break and a new "A=5" give "B=2", an empty line, the
    // header and "A=5". The new value moves to the end instead of taking the old line's place.
    for (const QByteArray &line : existing.split('\n')) {
        if (!keys.contains(keyOf(line)))
            out << line;
    }
    out << (QStringLiteral("# Varnel (cópia ") + shortId + QLatin1Char(')')).toUtf8();
    out += written;
    QByteArray joined = out.join('\n');
    // An empty or absent file splits into one empty piece, which would leave a blank line above
    // the header; trimming the start removes it.
    qsizetype start = 0;
    while (start < joined.size() && isBreak(joined.at(start)))
        ++start;
    qsizetype end = joined.size();
    while (end > start && isBreak(joined.at(end - 1)))
        --end;
    return joined.mid(start, end - start) + '\n';
}

bool write(const Project &project, const TaskItem &task)
{
    if (!task.port)
        return false;
    const QStringList lines = CopyEnvironment::resolve(project.envLines, *task.port, task);
    if (lines.isEmpty())
        return false;
    const std::optional<QStringList> parts = fileParts(project.envFile);
    if (!parts)
        return false;
    const QString relative = parts->join(QLatin1Char('/'));

    // The exclusion must come before the question below, or a file hidden by nothing but this
    // pattern would be refused.
    ProjectTools::exclude({CopyPaths::anchoredPattern(*parts)}, task.worktree);
    if (!CopyPaths::ignored(task.worktree, {relative}).contains(relative))
        return false;

    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(task.worktree);
    if (!copy)
        return false;
    // A name in a subfolder goes only into a folder the copy already has,
    // reached without passing a link.
    std::optional<ConfinedFolder> folder;
    // The default ".env.local" has one part and goes straight into the copy's root; "config/.env"
    // opens "config" first and leaves ".env" as the name to write.
    if (parts->size() > 1) {
        folder = copy->sub(parts->mid(0, parts->size() - 1).join(QLatin1Char('/')));
        if (!folder)
            return false;
    }
    const ConfinedFolder &target = folder ? *folder : *copy;

    const QString name = parts->last();
    QByteArray existing;
    if (const std::optional<ConfinedFolder::Entry> entry = target.entry(name)) {
        if (!entry->regular)
            return false;
        const std::optional<QByteArray> bytes = target.read(name, kMaxBytes);
        // A file that is there but cannot be read stops the write. Going on with empty content
        // would replace it and lose its lines.
        if (!bytes)
            return false;
        existing = *bytes;
    }
    // The values may be private, so the mode gives read and write to the owner alone.
    return target.write(name, text(existing, lines, shortTaskId(task.id)), 0600);
}

} // namespace CopyEnvFile
