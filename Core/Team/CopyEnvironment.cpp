/*
 * Turns a project's environment text into usable lines and into the variables of one task. lines()
 * cleans the text, resolve() fills in the task's placeholders, and forTask() splits the results
 * into names and values on top of the built-in variables. The resolved lines keep their quotes and
 * may lack a '='; only forTask() strips and filters them.
 */
#include "Team/CopyEnvironment.h"

#include "Foundation/ShortId.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace CopyEnvironment {

QStringList lines(const std::optional<QString> &text)
{
    QStringList out;
    if (!text)
        return out;
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    for (const QString &piece : text->split(breaks)) {
        const QString line = piece.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        out << line;
    }
    return out;
}

QStringList resolve(const std::optional<QString> &text, qint64 port, const TaskItem &task)
{
    // The folder is the last part of the worktree path: for "/work/fix-login" and port 4100,
    // "URL={tarefa}:{porta}" becomes "URL=fix-login:4100".
    const QString folder = QFileInfo(task.worktree).fileName();
    const QString shortId = shortTaskId(task.id);
    QStringList out;
    for (QString line : lines(text)) {
        line.replace(QStringLiteral("{porta}"), QString::number(port));
        line.replace(QStringLiteral("{tarefa}"), folder);
        line.replace(QStringLiteral("{id}"), shortId);
        out << line;
    }
    return out;
}

namespace {

// Removes every quote of either kind from both ends, without matching pairs; quotes inside the
// value stay. A value made only of quotes becomes empty.
QString stripQuotes(QString value)
{
    auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isQuote(value.at(start)))
        ++start;
    while (end > start && isQuote(value.at(end - 1)))
        --end;
    return value.mid(start, end - start);
}

} // namespace

QMap<QString, QString> forTask(const TaskItem &task, const std::optional<Project> &project)
{
    QMap<QString, QString> env{{QStringLiteral("COMPOSE_PROJECT_NAME"), QStringLiteral("varnel-") + shortTaskId(task.id)}};
    // The project's lines may depend on the port, so a task without one gets just the Compose
    // project name.
    if (!task.port)
        return env;
    env.insert(QStringLiteral("VARNEL_PORT"), QString::number(*task.port));
    if (!project)
        return env;
    for (const QString &line : resolve(project->envLines, *task.port, task)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips a line with no '=' (position -1), with no name before it, or with nothing after
        // it. "A=" therefore sets no variable, while A="" passes and sets A to an empty value once
        // its quotes are stripped.
        if (eq <= 0 || eq == line.size() - 1)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = stripQuotes(line.mid(eq + 1).trimmed());
        if (name.isEmpty())
            continue;
        // Inserting replaces an earlier value, so the last of two lines with the same name wins,
        // and a project line can override the built-in variables set above.
        env.insert(name, value);
    }
    return env;
}

std::optional<QString> memoryHint(const std::optional<QString> &memory)
{
    const QString text = memory.value_or(QString()).trimmed();
    // Blank memory gives none, so the heading is never produced without text under it.
    if (text.isEmpty())
        return std::nullopt;
    return QStringLiteral("Convenções e decisões deste projeto (memória do Varnel; siga sempre):\n") + text;
}

} // namespace CopyEnvironment
