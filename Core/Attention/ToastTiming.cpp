/*
 * Toast deadlines are absolute times, and one optional pause time stops expiry for the whole
 * queue. Resuming shifts the deadlines, so the toasts keep the time they had left.
 */
#include "Attention/ToastTiming.h"

namespace ToastTiming {

qint64 lifeMs(const IslandFlash &flash)
{
    if (flash.kind == IslandFlash::Kind::blocked
        && !flash.text.startsWith(QStringLiteral("Comentário")))
        return 7000;
    return 4500;
}

std::optional<QDateTime> nextDeadline(const ToastQueue &queue)
{
    if (queue.pausedAt || queue.items.isEmpty())
        return std::nullopt;
    QDateTime earliest = queue.items.first().deadline;
    for (const Toast &t : queue.items) {
        if (t.deadline < earliest)
            earliest = t.deadline;
    }
    return earliest;
}

void pause(ToastQueue &queue, const QDateTime &now)
{
    if (!queue.pausedAt)
        queue.pausedAt = now;
}

void resume(ToastQueue &queue, const QDateTime &now)
{
    if (!queue.pausedAt)
        return;
    // A toast due at 10 s, paused at 8 s and resumed at 20 s, is now due at 22 s. The floor of
    // zero keeps a clock that was set back from shortening lives.
    const qint64 paused = std::max<qint64>(0, queue.pausedAt->msecsTo(now));
    queue.pausedAt.reset();
    for (Toast &t : queue.items)
        t.deadline = t.deadline.addMSecs(paused);
}

bool expire(ToastQueue &queue, const QDateTime &now)
{
    if (queue.pausedAt)
        return false;
    const qsizetype before = queue.items.size();
    // A deadline equal to now counts, so a view waking exactly at nextDeadline() removes
    // something.
    queue.items.removeIf([&](const Toast &t) { return t.deadline <= now; });
    return queue.items.size() != before;
}

void dismiss(ToastQueue &queue, const QUuid &flashID)
{
    queue.items.removeIf([&](const Toast &t) { return t.flash.id == flashID; });
}

} // namespace ToastTiming
