#include "Preview/StepPictures.h"

#include "Preview/PreviewManager.h"
#include "Preview/PreviewShooter.h"
#include "Preview/StepShots.h"

#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <chrono>

StepPictures::StepPictures(PreviewManager &previews, std::function<void()> taken, QObject *parent)
    : QObject(parent)
    , m_previews(previews)
    , m_taken(std::move(taken))
{
}

void StepPictures::after(const QUuid &task, const Turn &turn)
{
    if (turn.files < 1)
        return;
    const std::optional<PreviewManager::Running> running = m_previews.running(task);
    if (!running || !running->ready)
        return;
    m_queue.push_back(Job{task, turn.index, running->pid, running->port, running->launch});
    if (!m_busy)
        drain();
}

bool StepPictures::stillServes(const Job &job) const
{
    const std::optional<PreviewManager::Running> now = m_previews.running(job.task);
    return now && now->ready && now->launch == job.launch && now->pid == job.pid && now->port == job.port;
}

QCoro::Task<void> StepPictures::drain()
{
    QPointer<StepPictures> self(this);
    m_busy = true;
    while (!m_queue.empty()) {
        const Job job = m_queue.front();
        m_queue.pop_front();
        co_await QCoro::sleepFor(std::chrono::milliseconds(waitMs));
        if (!self)
            co_return;
        bool written = false;
        if (stillServes(job)) {
            const QUrl url = m_previews.running(job.task)->url();
            const std::optional<QImage> picture = co_await PreviewShooter::current().capture(url);
            if (!self)
                co_return;
            // Another site may have taken the port while the page loaded.
            if (picture && !picture->isNull() && stillServes(job))
                written = write(*picture, StepShots::shot(job.task, job.index));
        }
        if (written && m_taken)
            m_taken();
        Q_EMIT settled();
    }
    m_busy = false;
}

bool StepPictures::write(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
