#include "support/FocusRings.h"

#include "support/ItemTree.h"
#include "support/UnnamedControls.h"

#include <QQuickItem>

namespace FocusRings {

namespace {

bool drawn(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem())
        if (up->opacity() <= 0.01)
            return false;
    return item->isVisible() && item->width() > 0 && item->height() > 0;
}

} // namespace

QQuickItem *controlOf(QQuickItem *focused)
{
    QQuickItem *parent = focused ? focused->parentItem() : nullptr;
    if (parent && parent->property("contentItem").value<QQuickItem *>() == focused)
        return parent;
    return focused;
}

QString fault(QQuickItem *focused)
{
    if (!focused)
        return QStringLiteral("no item has the keyboard's focus");
    QQuickItem *control = controlOf(focused);
    // The one ring drawn in the window must be the control's: inside it,
    // or around a box the control sits in (its parent holds the control).
    QQuickItem *top = control;
    while (top->parentItem())
        top = top->parentItem();
    QList<const QQuickItem *> rings;
    const QList<QQuickItem *> all = ItemTree::descendants(top);
    for (const QQuickItem *item : all)
        if (ItemTree::typeName(item) == QLatin1String("FocusRing") && drawn(item))
            rings << item;
    const auto around = [control](const QQuickItem *ring) {
        return control->isAncestorOf(ring) || ring->parentItem() == control
               || (ring->parentItem() && ring->parentItem()->isAncestorOf(control));
    };
    QStringList faults;
    if (rings.isEmpty())
        faults << QStringLiteral("shows no focus ring");
    else if (rings.size() > 1)
        faults << QStringLiteral("%1 focus rings show at once").arg(rings.size());
    else if (!around(rings.first()))
        faults << QStringLiteral("the ring shows on %1").arg(ItemTree::describe(rings.first()));
    if (accessibleNameOf(control).isEmpty())
        faults << QStringLiteral("has no accessible name");
    if (faults.isEmpty())
        return {};
    return ItemTree::describe(control) + QStringLiteral(" has the focus but ") + faults.join(QStringLiteral(" and "));
}

} // namespace FocusRings
