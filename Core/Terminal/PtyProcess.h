#pragma once

#include "Terminal/TerminalSink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

// A child process in a pseudo-terminal of our own. The output is read off
// the GUI thread, by one reader thread that serves every terminal (a thread
// each cost every terminal a stack and a malloc arena of its own), and kept
// until take() collects it; when the collector falls behind the reader stops
// reading that terminal, so the program waits instead of the application's
// memory growing. The process has ended
// when the child itself exits (finished()), even if something it started
// still holds the terminal open.
class PtyProcess : public QObject, public TerminalSink
{
    Q_OBJECT

public:
    explicit PtyProcess(QObject *parent = nullptr);
    ~PtyProcess() override;

    // Starts `program` (looked up in PATH when it has no slash) with its
    // arguments, an environment of "NAME=value" entries and a working folder
    // (empty: the current one). Answers false with a Portuguese sentence in
    // `error` when the terminal or the process cannot be created.
    bool start(const QString &program, const QStringList &arguments, const QStringList &environment,
               const QString &workingDirectory, int rows, int columns, QString *error = nullptr);

    qint64 pid() const { return m_pid; }
    bool isRunning() const { return m_pid > 0 && !m_finished; }
    int exitCode() const { return m_exitCode; }
    // The process group the terminal's keyboard goes to; 0 when there is
    // no terminal or it cannot be told.
    qint64 foregroundGroup() const;

    // Output read so far, at most `maxBytes` of it; from any thread.
    QByteArray take(qsizetype maxBytes);
    qsizetype available() const;
    // Called on the reader thread, beside readyRead(), when output starts
    // to wait: whoever takes it on another thread learns of it without a
    // turn of this object's event loop. It must not call back into this
    // object.
    void setOnOutput(std::function<void()> wake);

    // TerminalSink
    void writeInput(const QByteArray &bytes) override;
    void resizeTerminal(int rows, int columns) override;

    // Hangs up the terminal's process group (SIGHUP, as closing a terminal
    // window does). The end is reported by finished().
    void terminate();

Q_SIGNALS:
    // Output is waiting in take(); sent once until take() empties the buffer.
    void readyRead();
    // The child exited: its status, or 128 plus the signal that ended it.
    void finished(int exitCode);

private:
    friend class PtyReader;

    void append(const char *data, qsizetype size); // with m_mutex held
    void flushWrites();
    void onReaderDone(int exitCode);
    bool stopReader(); // true when the child was collected

    int m_master = -1;
    qint64 m_pid = 0;
    bool m_finished = false;
    int m_exitCode = -1;

    // What the reader keeps of this terminal; its own while it serves it.
    bool m_reading = false;
    bool m_eof = false;
    int m_endedFd = -1;         // readable once the child has ended
    std::uint64_t m_serial = 0; // tells this terminal from one made later at the same address
    std::uint64_t m_flowed = 0; // output was read in the reader's current round
    mutable std::mutex m_mutex;
    // Output in chunks of at most 64 KiB, so growing it never copies much.
    std::deque<QByteArray> m_chunks;
    qsizetype m_buffered = 0;
    bool m_notified = false;
    std::function<void()> m_onOutput;
    std::atomic_bool m_reaped = false;

    QByteArray m_writeBuffer;
    QSocketNotifier *m_writeNotifier = nullptr;
};
