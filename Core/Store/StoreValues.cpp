/*
 * Keeps the toast queue short and free of repeats, and converts store values for QML.
 */
#include "Store/StoreValues.h"

void ToastQueue::push(const IslandFlash &flash, const QDateTime &now)
{
    items.removeIf([&](const Toast &t) {
        return t.flash.taskID == flash.taskID && t.flash.text == flash.text;
    });
    const bool longLived = flash.kind == IslandFlash::Kind::blocked
        && !flash.text.startsWith(QStringLiteral("Comentário"));
    // While paused, time counts from the pause: paused at 10:00:00, a 4.5-second toast pushed at
    // 10:00:20 gets deadline 10:00:04.5.
    const QDateTime from = pausedAt.value_or(now);
    items.append(Toast{flash, from.addMSecs(longLived ? 7000 : 4500)});
    while (items.size() > 5)
        items.removeFirst();
}

QVariantList ToastQueue::itemsValue() const
{
    QVariantList out;
    for (const Toast &t : items)
        out.append(QVariant::fromValue(t));
    return out;
}

QVariant toQmlImpl(const WallpaperPicture &picture)
{
    // A null image becomes an invalid QVariant.
    return picture.image.isNull() ? QVariant() : QVariant(picture.image);
}
