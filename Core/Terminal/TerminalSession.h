#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class PtyProcess;
class TerminalEngine;

// A terminal and the process running in it: the output of a local
// pseudo-terminal goes to the engine at the pace the engine parses it (its
// parser thread takes it from the reader's buffer), the engine's input and
// size changes go back to the pseudo-terminal.
class TerminalSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TerminalEngine *engine READ engine CONSTANT)

public:
    explicit TerminalSession(int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~TerminalSession() override;

    TerminalEngine *engine() const { return m_engine; }
    PtyProcess *process() const { return m_process; }

    bool start(const QString &program, const QStringList &arguments, const QStringList &environment,
               const QString &workingDirectory, QString *error = nullptr);
    bool isStarted() const;
    bool isRunning() const;
    qint64 pid() const;
    void terminate();

Q_SIGNALS:
    // The program wrote something (sent at most once per batch of output).
    void outputArrived();
    // The program ended; all its output has been handed to the engine.
    void finished(int exitCode);

private:
    void pump();
    void onProcessFinished(int exitCode);

    TerminalEngine *m_engine;
    PtyProcess *m_process;
};
