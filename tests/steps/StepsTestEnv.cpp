/*
 * Gives a test process folders of its own and builds task copies in real git worktrees. The
 * folders hang off one temporary directory, created on first use. isolateProcess() points the
 * environment there, and must run before any code that reads those settings. TaskCopy::make() then
 * creates a repository and a worktree, which the other methods read and write by relative path.
 */
#include "steps/StepsTestEnv.h"

#include "Git/Worktrees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

namespace StepsTest {

namespace {

// A function-local static: the folder is made at the first call and removed when the process ends
// normally.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QString home()
{
    // canonicalFilePath() gives an empty string for a path that does not exist, so it is applied
    // to the existing folder before "/home" is added.
    return QFileInfo(scratch().path()).canonicalFilePath() + QStringLiteral("/home");
}

void isolateProcess()
{
    QDir().mkpath(home());
    const QString config = QFileInfo(scratch().path()).canonicalFilePath() + QStringLiteral("/config");
    QDir().mkpath(config);
    qputenv("VARNEL_HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // Test commands run in an interactive login shell; the account's own
    // start-up files (version managers that lock their folders, prompts)
    // must not decide whether a test passes.
    const QString account = QFileInfo(scratch().path()).canonicalFilePath() + QStringLiteral("/account");
    QDir().mkpath(account);
    qputenv("HOME", account.toUtf8());
    qunsetenv("VARNEL_DEMO");
    QStandardPaths::setTestModeEnabled(true);
    TempGitRepo::isolateGitConfiguration();
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("steps"));
}

TaskCopy TaskCopy::make(const QString &title)
{
    TaskCopy copy;
    copy.repo = std::make_unique<TempGitRepo>();
    const Worktrees::Created made = Worktrees::create(copy.repo->path(), QStringLiteral("projeto"), title);
    copy.task.title = title;
    copy.task.agent = AgentKind::claude;
    copy.task.branch = made.branch;
    copy.task.worktree = made.path;
    copy.task.baseCommit = made.base;
    return copy;
}

// Creates the parent folders first, and throws on failure so that a test cannot go on without its
// file.
void TaskCopy::write(const QString &relative, const QByteArray &content) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("could not write " + target.toStdString());
}

// A missing file reads as empty, so the result cannot tell the two apart.
QByteArray TaskCopy::read(const QString &relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace StepsTest
