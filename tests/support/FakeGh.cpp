/*
 * Talks to the scripted gh through small files in one temporary folder: answer() and delay() write
 * what the script reads, and the query methods read what it wrote. PATH and the search folders are
 * process-wide, so two live instances would disturb each other.
 */
#include "FakeGh.h"

#include "Delivery/IssueImport.h"

#include <QDir>
#include <QFile>

namespace {

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FakeGh::FakeGh()
    : m_oldPath(qgetenv("PATH"))
{
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QDir().mkpath(m_dir.filePath(QStringLiteral("empty")));
    const QString script = bin + QStringLiteral("/gh");
    // The script finds the shared folder from its own path, one level above bin. It records its
    // arguments before any delay, so wasRun() can be true while it still waits. `pwd -P` resolves
    // symbolic links, so compare folder() with a canonical path.
    write(script,
          "#!/bin/sh\n"
          "here=\"$(dirname \"$0\")/..\"\n"
          "printf '%s\\n' \"$@\" > \"$here/args\"\n"
          "pwd -P > \"$here/cwd\"\n"
          "{ echo \"GH_PROMPT_DISABLED=$GH_PROMPT_DISABLED\"; echo \"GIT_TERMINAL_PROMPT=$GIT_TERMINAL_PROMPT\"; }"
          " > \"$here/env\"\n"
          "if [ -s \"$here/delay\" ]; then sleep \"$(cat \"$here/delay\")\"; fi\n"
          "cat \"$here/out\" 2>/dev/null\n"
          "cat \"$here/err\" >&2 2>/dev/null\n"
          "exit \"$(cat \"$here/status\" 2>/dev/null || echo 0)\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    answer("[]");
    // Put in front of the old PATH rather than replacing it, because the script itself needs cat,
    // sleep and dirname.
    qputenv("PATH", (bin + QLatin1Char(':')).toUtf8() + m_oldPath);
    GitHub::setGhFolders(QStringList());
}

FakeGh::~FakeGh()
{
    qputenv("PATH", m_oldPath);
    GitHub::setGhFolders(std::nullopt);
}

void FakeGh::answer(const QByteArray &out, const QByteArray &err, int status)
{
    write(m_dir.filePath(QStringLiteral("out")), out);
    write(m_dir.filePath(QStringLiteral("err")), err);
    write(m_dir.filePath(QStringLiteral("status")), QByteArray::number(status));
}

void FakeGh::delay(int seconds)
{
    // Stays in force for later runs until set again; delay(0) ends the wait.
    write(m_dir.filePath(QStringLiteral("delay")), QByteArray::number(seconds));
}

void FakeGh::remove()
{
    qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toUtf8());
}

bool FakeGh::wasRun() const
{
    // The record is never deleted, so this stays true after the first run.
    return QFile::exists(m_dir.filePath(QStringLiteral("args")));
}

QStringList FakeGh::arguments() const
{
    QString text = QString::fromUtf8(read(m_dir.filePath(QStringLiteral("args"))));
    // Only one newline goes, which keeps a trailing empty argument: "a\n\n" becomes "a" and "". A
    // lone empty argument reads the same as none.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString FakeGh::folder() const
{
    return QString::fromUtf8(read(m_dir.filePath(QStringLiteral("cwd")))).trimmed();
}

QString FakeGh::environment(const QString &name) const
{
    const QStringList lines = QString::fromUtf8(read(m_dir.filePath(QStringLiteral("env")))).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Matching the "=" too stops a shorter name from matching a longer one. A variable that
        // was unset and a name not recorded both give an empty string.
        if (line.startsWith(name + QLatin1Char('=')))
            return line.mid(name.size() + 1);
    }
    return QString();
}
