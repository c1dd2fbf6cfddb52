#include "Terminal/TerminalSession.h"

#include "Terminal/PtyProcess.h"
#include "Terminal/TerminalEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A flood of output passes through many short-lived buffers (the chunks
// read, the pieces parsed), and malloc keeps the room they took once they
// are freed: after megabytes of output the application held megabytes it
// no longer used. Once this much output has passed and every terminal has
// been quiet for a moment, that room goes back to the system.
constexpr qsizetype releaseAfterBytes = 1024 * 1024;
constexpr int releaseQuietMs = 500;
qsizetype g_outputSinceRelease = 0;

void releaseFreedMemory()
{
    g_outputSinceRelease = 0;
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// Output was taken, or parsed: the quiet starts again.
void outputPassed(qsizetype bytes)
{
    g_outputSinceRelease += bytes;
    if (g_outputSinceRelease < releaseAfterBytes || !QCoreApplication::instance())
        return;
    static QPointer<QTimer> quiet;
    if (!quiet) {
        quiet = new QTimer(QCoreApplication::instance());
        quiet->setSingleShot(true);
        quiet->setInterval(releaseQuietMs);
        QObject::connect(quiet, &QTimer::timeout, quiet, &releaseFreedMemory);
    }
    quiet->start();
}
} // namespace

TerminalSession::TerminalSession(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_engine(new TerminalEngine(rows, columns, this))
    , m_process(new PtyProcess(this))
{
    m_engine->setSink(m_process);
    // The engine's parser thread takes the output straight from the
    // reader's buffer, at the pace it parses: a window busy drawing, or
    // waiting for its render thread, holds none of it back.
    PtyProcess *process = m_process;
    m_engine->setSource([process](qsizetype most) { return process->take(most); });
    TerminalEngine *engine = m_engine;
    m_process->setOnOutput([engine] { engine->kick(); });
    connect(m_process, &PtyProcess::readyRead, this, &TerminalSession::pump);
    connect(m_process, &PtyProcess::finished, this, &TerminalSession::onProcessFinished);
    // While output floods the reader's buffer may never run empty, so it
    // tells of no more; each batch parsed is output that arrived.
    connect(m_engine, &TerminalEngine::outputProcessed, this, [this] {
        outputPassed(0);
        Q_EMIT outputArrived();
    });
}

TerminalSession::~TerminalSession()
{
    m_process->setOnOutput({});
    m_engine->setSource({});
    m_engine->setSink(nullptr);
}

bool TerminalSession::start(const QString &program, const QStringList &arguments, const QStringList &environment,
                            const QString &workingDirectory, QString *error)
{
    return m_process->start(program, arguments, environment, workingDirectory, m_engine->rows(),
                            m_engine->columns(), error);
}

bool TerminalSession::isStarted() const
{
    return m_process->pid() > 0;
}

bool TerminalSession::isRunning() const
{
    return m_process->isRunning();
}

qint64 TerminalSession::pid() const
{
    return m_process->pid();
}

void TerminalSession::terminate()
{
    m_process->terminate();
}

void TerminalSession::pump()
{
    const qsizetype waiting = m_process->available();
    if (waiting == 0)
        return;
    outputPassed(waiting);
    m_engine->kick();
    Q_EMIT outputArrived();
}

void TerminalSession::onProcessFinished(int exitCode)
{
    // The reader has stopped: whatever it still holds is the program's last
    // output and is handed over whole.
    m_engine->drainSource();
    Q_EMIT finished(exitCode);
}
