/*
 * Finds the face in a picture once and shares the result among callers. The first request for a
 * key starts a pool job, later ones join its waiters, and the result is posted back to the main
 * thread, which alone touches the table and the counter.
 */
#include "Avatars/AvatarFaces.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace {

struct Waiter
{
    QPointer<QObject> context;
    AvatarFaces::Answer answer;
};

// No box means never asked, a box that is not ready means detection is running, and a ready box
// without a face means none was found, which is remembered too.
struct Box
{
    bool ready = false;
    std::optional<AvatarFace> face;
    QList<Waiter> waiters;
};

QHash<qint64, Box> &boxes()
{
    static QHash<qint64, Box> all;
    return all;
}

int started = 0;

// Detection runs behind other pool work: the eyes can wait.
constexpr int lowPriority = -1;

} // namespace

namespace AvatarFaces {

void face(const QImage &picture, QObject *context, Answer answer)
{
    QHash<qint64, Box> &all = boxes();
    const qint64 key = picture.cacheKey();
    const auto found = all.find(key);
    if (found != all.end()) {
        if (found->ready)
            answer(found->face);
        else
            found->waiters.append({context, std::move(answer)});
        return;
    }
    Box &box = all[key];
    // A null picture is settled at once, without a job or a count.
    if (picture.isNull()) {
        box.ready = true;
        answer(std::nullopt);
        return;
    }
    box.waiters.append({context, std::move(answer)});
    ++started;
    QThreadPool::globalInstance()->start(
        [picture, key] {
            const std::optional<FaceBitmap> bitmap = FaceBitmap::of(picture, 256);
            const std::optional<AvatarFace> found = bitmap ? FaceDetector::detect(*bitmap) : std::nullopt;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [key, found] {
                    Box &done = boxes()[key];
                    done.ready = true;
                    done.face = found;
                    // The waiters are moved out before any is called: an answer may call face()
                    // again and insert into the table, which can invalidate `done`.
                    const QList<Waiter> waiters = std::exchange(done.waiters, {});
                    for (const Waiter &waiter : waiters)
                        if (waiter.context)
                            waiter.answer(found);
                },
                Qt::QueuedConnection);
        },
        lowPriority);
}

int detectionsStarted()
{
    return started;
}

} // namespace AvatarFaces
