#include "Terminal/TerminalSession.h"

#include "Terminal/PtyProcess.h"
#include "Terminal/TerminalEngine.h"

namespace {
// The engine is given more only while less than this waits to be parsed.
constexpr qsizetype engineBacklog = 512 * 1024;
constexpr qsizetype takeSize = 64 * 1024;
} // namespace

TerminalSession::TerminalSession(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_engine(new TerminalEngine(rows, columns, this))
    , m_process(new PtyProcess(this))
{
    m_engine->setSink(m_process);
    connect(m_process, &PtyProcess::readyRead, this, &TerminalSession::pump);
    connect(m_engine, &TerminalEngine::inputDrained, this, &TerminalSession::pump);
    connect(m_process, &PtyProcess::finished, this, &TerminalSession::onProcessFinished);
}

TerminalSession::~TerminalSession()
{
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
    bool moved = false;
    while (m_engine->pendingBytes() < engineBacklog) {
        const QByteArray chunk = m_process->take(takeSize);
        if (chunk.isEmpty())
            break;
        m_engine->enqueue(chunk);
        moved = true;
    }
    if (moved)
        Q_EMIT outputArrived();
}

void TerminalSession::onProcessFinished(int exitCode)
{
    // The reader has stopped: whatever it still holds is the program's last
    // output and is handed over whole.
    for (;;) {
        const QByteArray chunk = m_process->take(takeSize);
        if (chunk.isEmpty())
            break;
        m_engine->enqueue(chunk);
    }
    Q_EMIT finished(exitCode);
}
