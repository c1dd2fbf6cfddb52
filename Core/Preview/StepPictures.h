#pragma once

// The picture of a task copy's running site after each saved step that
// changed files, kept as the step's screenshot (StepShots::shot). Pictures
// are taken one at a time, in the order the steps came: each waits 2.5
// seconds for the site to take the step's changes, then is taken only when
// the task's preview is still the same process on the same port and ready
// and its page answers without an error status, and is kept only when the
// same process still serves it once it is taken. A page that failed to
// load, a failed capture or a failed write leave no picture (never a wrong
// one, and never half a file).

#include "Model/Turn.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <deque>
#include <functional>

class PreviewManager;
class QNetworkAccessManager;

class StepPictures : public QObject
{
    Q_OBJECT

public:
    // `taken` runs after each picture written (the store's previewVersion).
    StepPictures(PreviewManager &previews, std::function<void()> taken, QObject *parent = nullptr);

    // Queues the step's picture when it changed files and the task's
    // preview is ready; nothing otherwise.
    void after(const QUuid &task, const Turn &turn);

    // The wait before each picture (tests shorten it).
    int waitMs = 2500;

    // Writes the picture as a PNG at `path` through a temporary file,
    // making the folders above it; false when anything failed (the file is
    // then left as it was).
    static bool write(const QImage &image, const QString &path);

    // Pictures queued or being taken.
    int pending() const { return int(m_queue.size()) + (m_busy ? 1 : 0); }

Q_SIGNALS:
    // One queued picture was dealt with (written or skipped).
    void settled();

private:
    struct Job
    {
        QUuid task;
        qint64 index = 0;
        qint64 pid = 0;
        int port = 0;
        quint64 launch = 0;
    };

    QCoro::Task<void> drain();
    bool stillServes(const Job &job) const;
    // Whether the page answers with a status below 400 (a redirect counts).
    QCoro::Task<bool> pageAnswers(QUrl url);

    PreviewManager &m_previews;
    std::function<void()> m_taken;
    QNetworkAccessManager *m_network = nullptr;
    std::deque<Job> m_queue;
    bool m_busy = false;
};
