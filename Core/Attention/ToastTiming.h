#pragma once

// The clock rules of the toast stack: how long a toast lives, when the view
// must next look, pausing while the pointer rests on the stack, expiring and
// dismissing. The queue itself is a plain value the store keeps; these work
// on it with the time handed in, so nothing here owns a timer.

#include "Store/LiveRecords.h"
#include "Store/StoreValues.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace ToastTiming {

// Milliseconds a toast of this flash stays up: 7 s for a blocking flash that
// is not about a review comment, 4.5 s for every other.
qint64 lifeMs(const IslandFlash &flash);

// When the view must next call expire(); none while paused or empty.
std::optional<QDateTime> nextDeadline(const ToastQueue &queue);

// Freezes every life; a second pause keeps the first pause time.
void pause(ToastQueue &queue, const QDateTime &now);

// Moves every deadline on by the length of the pause.
void resume(ToastQueue &queue, const QDateTime &now);

// Removes the toasts whose deadline is at or before now; true when one went.
// Nothing happens while paused.
bool expire(ToastQueue &queue, const QDateTime &now);

// Removes the toast of this flash at once.
void dismiss(ToastQueue &queue, const QUuid &flashID);

} // namespace ToastTiming
