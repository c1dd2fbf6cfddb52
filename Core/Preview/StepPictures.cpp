/*
 * Photographs a task's site after a turn that counts at least one file. Jobs go into a queue that
 * a single drain() coroutine empties one at a time: wait, ask the page for an answer, capture it,
 * write a PNG. A job holds the preview's launch, pid and port as they were when queued, and
 * stillServes() compares them again after the awaits, because the preview may stop or restart
 * meanwhile. This object may be destroyed during an await too, so a QPointer to it is checked
 * after each one.
 */
#include "Preview/StepPictures.h"

#include "Preview/PreviewManager.h"
#include "Preview/PreviewShooter.h"
#include "Preview/StepShots.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <chrono>

StepPictures::StepPictures(PreviewManager &previews, std::function<void()> taken, QObject *parent)
    : QObject(parent)
    , m_previews(previews)
    , m_taken(std::move(taken))
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setProxy(QNetworkProxy::NoProxy);
}

void StepPictures::after(const QUuid &task, const Turn &turn)
{
    if (turn.files < 1)
        return;
    const std::optional<PreviewManager::Running> running = m_previews.running(task);
    if (!running || !running->ready)
        return;
    m_queue.push_back(Job{task, turn.index, running->pid, running->port, running->launch});
    // A drain under way picks the new job up itself. m_busy is set before the first co_await, so a
    // second drain cannot start beside it.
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
        // No await lies between the check and the dereference, so running() still holds a value
        // here. An invalid url skips both the request and the capture.
        const QUrl url = stillServes(job) ? m_previews.running(job.task)->url() : QUrl();
        bool answers = false;
        if (url.isValid()) {
            // Named before the co_await: GCC 12 may destroy a by-value
            // argument made inside a co_await expression twice.
            QCoro::Task<bool> asking = pageAnswers(url);
            answers = co_await asking;
            if (!self)
                co_return;
        }
        if (answers && stillServes(job)) {
            QCoro::Task<std::optional<QImage>> capturing = PreviewShooter::current().capture(url);
            const std::optional<QImage> picture = co_await capturing;
            if (!self)
                co_return;
            // Another site may have taken the port while the page loaded.
            if (picture && !picture->isNull() && stillServes(job))
                written = write(*picture, StepShots::shot(job.task, job.index));
        }
        if (written && m_taken)
            m_taken();
        // Emitted for a job without a picture as well.
        Q_EMIT settled();
    }
    m_busy = false;
}

namespace {

// How long the page may take to answer. A site busy with the step's changes
// (a development server rebuilding, a loaded machine) answers late, and the
// picture would be lost; one that never answers is let go after this.
constexpr int answerTimeoutMs = 15000;

} // namespace

// Redirects are not followed, and one counts as an answer: 302 gives true, 404 and 500 give false.
// Without any response the status reads 0, which is false too.
QCoro::Task<bool> StepPictures::pageAnswers(QUrl url)
{
    QPointer<StepPictures> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(answerTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = m_network->get(request);
    co_await qCoro(reply.data()).waitForFinished();
    if (!self || !reply)
        co_return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    co_return status >= 200 && status < 400;
}

bool StepPictures::write(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Encodes into QSaveFile's temporary file, so a failure leaves an earlier picture at this path
    // untouched.
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
