#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// Thrown when a child program cannot be started at all: the program is missing
// or not executable, or the working folder does not exist. A child that starts
// and then fails is no error; its status says how it ended.
//
// Derived from QException so that it crosses QtConcurrent and QFuture intact and
// is rethrown with its own type where the future is awaited.
class ProcessLaunchError : public QException
{
public:
    enum class Reason { ProgramMissing, FolderMissing, Other };

    ProcessLaunchError(Reason reason, int error, QString program, QString folder);

    Reason reason() const { return m_reason; }
    int error() const { return m_error; } // the errno of the failed start
    QString program() const { return m_program; }
    QString folder() const { return m_folder; }

    // A complete Portuguese sentence saying what failed and what to do next.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    ProcessLaunchError *clone() const override { return new ProcessLaunchError(*this); }

private:
    Reason m_reason;
    int m_error;
    QString m_program;
    QString m_folder;
    QString m_message;
    QByteArray m_utf8;
};
