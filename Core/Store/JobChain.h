#pragma once

// A serial chain of asynchronous main-thread jobs: each job starts only
// after the job queued before it has completely finished, whatever it
// awaited in between. Queuing returns at once; the first job starts on the
// next turn of the event loop, never inside the caller.

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <deque>
#include <functional>

class JobChain : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<QCoro::Task<void>()>;

    explicit JobChain(QObject *parent = nullptr);

    void enqueue(Job job);

    // True while a job runs or waits to run.
    bool busy() const { return m_running || !m_queue.empty(); }

Q_SIGNALS:
    // A job ended with an exception; the chain goes on with the next job.
    void jobFailed(const QString &what);

private:
    QCoro::Task<void> drain();

    std::deque<Job> m_queue;
    bool m_running = false;
};
