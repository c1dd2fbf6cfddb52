#include "Store/JobChain.h"

#include <QPointer>
#include <QTimer>

#include <exception>
#include <optional>

JobChain::JobChain(QObject *parent)
    : QObject(parent)
{
}

void JobChain::enqueue(Job job)
{
    m_queue.push_back(std::move(job));
    if (m_running)
        return;
    m_running = true;
    QTimer::singleShot(0, this, [this] { drain(); });
}

QCoro::Task<void> JobChain::drain()
{
    // The chain may be destroyed (with its store, at quit) while a job
    // waits; the job can still finish then, and nothing of the chain may be
    // touched after it.
    const QPointer<JobChain> alive(this);
    while (!m_queue.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        std::optional<QString> failure;
        try {
            co_await job();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("erro desconhecido");
        }
        if (!alive)
            co_return;
        if (failure)
            Q_EMIT jobFailed(*failure);
    }
    m_running = false;
}
