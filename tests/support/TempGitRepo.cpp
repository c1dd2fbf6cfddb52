/*
 * Creates and drives the repository by running the real /usr/bin/git through ProcessRunner. Every
 * git command passes through git(), which turns a nonzero exit status into an exception, so a
 * constructor or helper that returns normally has succeeded. A throw in the constructor still
 * removes the temporary folder, because m_dir is already built by then.
 */
#include "support/TempGitRepo.h"

#include "Foundation/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

void TempGitRepo::isolateGitConfiguration()
{
    // These are variables of the whole process, so they stay set after the fixture that set them
    // is gone.
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}

TempGitRepo::TempGitRepo(Start start)
{
    isolateGitConfiguration();
    // Must be set before the first git() call, which runs in m_path when no other folder is given.
    m_path = QFileInfo(m_dir.path()).canonicalFilePath();
    git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Teste")});
    git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("teste@example.com")});
    git({QStringLiteral("config"), QStringLiteral("commit.gpgsign"), QStringLiteral("false")});
    if (start == Start::WithCommit) {
        writeFile(QStringLiteral("README.md"), "# Projeto de teste\n");
        commitAll(QStringLiteral("Primeiro commit"));
    }
}

QString TempGitRepo::git(const QStringList &arguments, const QString &in) const
{
    const QString folder = in.isEmpty() ? m_path : in;
    const ProcessRunner::Output output =
        ProcessRunner::run(QStringLiteral("/usr/bin/git"), arguments, folder, std::nullopt, 60.0);
    if (output.status != 0)
        throw std::runtime_error(("git " + arguments.join(QLatin1Char(' ')) + " failed: ").toStdString()
                                 + output.err.toStdString());
    return QString::fromUtf8(output.out);
}

void TempGitRepo::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString target = filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A short write counts as a failure too, so a test never goes on with a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("could not write " + target.toStdString());
}

QString TempGitRepo::commitAll(const QString &message) const
{
    git({QStringLiteral("add"), QStringLiteral("-A")});
    // git exits with an error when nothing is staged, so calling this twice without a change in
    // between throws.
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    return head();
}

QString TempGitRepo::head() const
{
    // git ends the id with a newline, hence the trim. With Start::Empty and no commit yet, HEAD
    // does not resolve and this throws.
    return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}
