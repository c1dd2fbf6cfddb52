#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real git repository in a temporary folder for tests: user.name and
// user.email set locally, branch "main", and (unless asked otherwise) a first
// commit holding README.md. Removed with the object.
//
// The first fixture made in a process also points git's global and system
// configuration at nothing, so the developer's own settings (hooks, signing,
// default branch) never leak into a test.
class TempGitRepo
{
public:
    enum class Start { WithCommit, Empty };

    explicit TempGitRepo(Start start = Start::WithCommit);

    bool isValid() const { return m_dir.isValid(); }
    // The repository's folder, with symbolic links resolved.
    QString path() const { return m_path; }
    QString filePath(const QString &relative) const { return m_path + QLatin1Char('/') + relative; }

    // Runs git in the repository (or in `in` when given) and returns its
    // standard output; throws std::runtime_error with git's error text when git
    // fails, which Qt Test reports as a failure.
    QString git(const QStringList &arguments, const QString &in = {}) const;

    void writeFile(const QString &relative, const QByteArray &content) const;
    // Stages everything and commits; returns the new commit id.
    QString commitAll(const QString &message) const;
    QString head() const;

    static void isolateGitConfiguration();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
