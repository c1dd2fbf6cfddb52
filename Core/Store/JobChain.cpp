#include "Store/JobChain.h"

#include <QTimer>

#include <exception>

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
    while (!m_queue.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        try {
            co_await job();
        } catch (const std::exception &e) {
            Q_EMIT jobFailed(QString::fromUtf8(e.what()));
        } catch (...) {
            Q_EMIT jobFailed(QStringLiteral("erro desconhecido"));
        }
    }
    m_running = false;
}
