// Real pseudo-terminals and real session sockets for the session tests.
#pragma once

#include "../../pty-server/Frame.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace ptytest {

QString ptyBinary();

// The usage line varnel-pty prints, with its newline.
QByteArray usageText();

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs varnel-pty with the arguments (no terminal) and waits for it.
RunResult runPty(const QStringList &args, int timeoutMs = 20000);

// True once a connection to the socket succeeds within the time.
bool waitForSocket(const QString &path, int timeoutMs = 10000);
bool isAlive(const QString &path);

// A program running in a pseudo-terminal that the test holds the master
// side of, as a terminal view would.
class PtyProcess
{
public:
    PtyProcess() = default;
    PtyProcess(const PtyProcess &) = delete;
    PtyProcess &operator=(const PtyProcess &) = delete;
    ~PtyProcess();

    bool start(const QStringList &argv, int rows = 24, int cols = 80);
    // Reads until the collected output contains the needle; true if it did.
    bool waitFor(const QByteArray &needle, int timeoutMs = 10000);
    QByteArray output() const { return m_output; }
    void write(const QByteArray &bytes);
    void resize(int rows, int cols);
    // Closes the master side: the program's terminal hangs up.
    void hangUp();
    // Exit code (128 + signal when killed), or none when still running.
    std::optional<int> waitExit(int timeoutMs = 10000);
    pid_t pid() const { return m_pid; }

private:
    void readAvailable(int timeoutMs);

    int m_master = -1;
    pid_t m_pid = -1;
    std::optional<int> m_exit;
    QByteArray m_output;
};

// A raw connection to a session socket that speaks frames.
class FrameClient
{
public:
    FrameClient() = default;
    FrameClient(const FrameClient &) = delete;
    FrameClient &operator=(const FrameClient &) = delete;
    ~FrameClient();

    bool connectTo(const QString &path);
    bool sendRaw(const QByteArray &bytes);
    bool sendFrame(vpty::Frame type, const QByteArray &payload = {});
    bool attach(); // the attach frame alone (the size is left as it is)
    bool resize(int cols, int rows);
    bool input(const QByteArray &bytes);
    void close();

    // Reads until the output received so far contains the needle.
    bool waitForOutput(const QByteArray &needle, int timeoutMs = 10000);
    // Reads until the first output frame arrived; its payload.
    std::optional<QByteArray> firstOutput(int timeoutMs = 10000);
    // Reads until the exit frame arrived or the server closed.
    bool waitForEnd(int timeoutMs = 10000);

    QByteArray output() const { return m_output; }
    std::optional<quint32> exitCode() const { return m_exitCode; }
    bool closedByServer() const { return m_closed; }
    int fd() const { return m_fd; }

private:
    // One wait and read; false when nothing more can come.
    bool pump(int timeoutMs);

    int m_fd = -1;
    vpty::FrameReader m_reader;
    QList<QByteArray> m_outputs;
    QByteArray m_output;
    std::optional<quint32> m_exitCode;
    bool m_closed = false;
};

// `varnel-pty serve` started by the test for a program.
class ServedSession
{
public:
    ServedSession() = default;
    ~ServedSession();
    bool start(const QString &socketPath, const QStringList &program, const QStringList &extraArgs = {});
    bool waitFinished(int timeoutMs = 15000);
    QProcess &process() { return m_server; }
    QString socketPath() const { return m_socket; }

private:
    QString m_socket;
    QProcess m_server;
};

} // namespace ptytest
