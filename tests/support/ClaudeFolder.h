#pragma once

// A Claude Code configuration folder of a test's own (CLAUDE_CONFIG_DIR
// points at it while the object lives), and where Claude Code keeps a task
// copy's transcripts in it: "projects/<the copy's path with every character
// but ASCII letters and digits as '-'>/<session>.jsonl". The app reads a
// transcript that a hook event names only there.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class ClaudeFolder
{
public:
    ClaudeFolder()
        : m_before(qgetenv("CLAUDE_CONFIG_DIR"))
        , m_had(qEnvironmentVariableIsSet("CLAUDE_CONFIG_DIR"))
    {
        qputenv("CLAUDE_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    }
    ~ClaudeFolder()
    {
        if (m_had)
            qputenv("CLAUDE_CONFIG_DIR", m_before);
        else
            qunsetenv("CLAUDE_CONFIG_DIR");
    }
    ClaudeFolder(const ClaudeFolder &) = delete;
    ClaudeFolder &operator=(const ClaudeFolder &) = delete;

    QString path() const { return m_dir.path(); }

    static QString copyFolderName(const QString &worktree)
    {
        QString name = QDir::cleanPath(worktree);
        for (QChar &c : name) {
            const char16_t u = c.unicode();
            if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
                c = QLatin1Char('-');
        }
        return name;
    }

    // Where Claude Code writes the transcript of `session` for `worktree`
    // (its folders made, the file not).
    QString transcriptFor(const QString &worktree, const QString &session = QStringLiteral("sessao")) const
    {
        const QString folder = m_dir.path() + QStringLiteral("/projects/") + copyFolderName(worktree);
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + session + QStringLiteral(".jsonl");
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_had = false;
};
