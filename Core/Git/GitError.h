#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// The error of every git and GitHub helper. Its message is a complete sentence
// shown to the user unchanged, with nothing added.
//
// Derived from QException so that work run on the git queue or a thread pool
// hands it back as a GitError where the future is awaited.
class GitError : public QException
{
public:
    explicit GitError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    GitError *clone() const override { return new GitError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};
