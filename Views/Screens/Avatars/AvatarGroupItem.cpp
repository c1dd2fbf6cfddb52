/*
 * Shows a set of overlapping avatars either all in one pane or all in the scene. The work happens
 * in place: it collects the visible avatars, listens to their changes, decides whether the pane
 * can take them, and tells each one who paints it. Property and tree changes reach it through the
 * queued placeSoon, while the frame signals of the pane and of the main window call it directly.
 * Members and offsets are parallel lists, which the pane's drawing callback reads by index.
 */
#include "AvatarGroupItem.h"

#include "AvatarLayerItem.h"
#include "Design/MotionPane.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRegion>

#include <functional>

#include <algorithm>

AvatarGroupItem::AvatarGroupItem(QQuickItem *parent) : QQuickItem(parent)
{
}

AvatarGroupItem::~AvatarGroupItem()
{
    // The members are handed back to the scene before the pane that draws them goes.
    leaveScene(false);
    delete m_pane.data();
}

void AvatarGroupItem::setOwnWindow(bool own)
{
    if (own == m_ownWindow)
        return;
    m_ownWindow = own;
    placeSoon();
    Q_EMIT ownWindowChanged();
}

MotionPane *AvatarGroupItem::pane() const
{
    return m_inPane && m_pane && m_pane->showing() ? m_pane.data() : nullptr;
}

QList<AvatarLayerItem *> AvatarGroupItem::members() const
{
    QList<AvatarLayerItem *> out;
    for (const QPointer<AvatarLayerItem> &member : m_members)
        if (member)
            out.append(member.data());
    return out;
}

void AvatarGroupItem::redraw()
{
    if (m_inPane && m_pane)
        m_pane->redraw();
}

void AvatarGroupItem::placeSoon()
{
    if (m_placing)
        return;
    m_placing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before placing, so a change that happens during place can queue another
            // round.
            m_placing = false;
            place();
        },
        Qt::QueuedConnection);
}

void AvatarGroupItem::componentComplete()
{
    QQuickItem::componentComplete();
    placeSoon();
}

void AvatarGroupItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange || change == ItemChildAddedChange
        || change == ItemChildRemovedChange)
        placeSoon();
}

QList<AvatarLayerItem *> AvatarGroupItem::discover() const
{
    // The shown avatars below it, in the order the scene paints them: by z,
    // then in their parents' order (a later one over an earlier one).
    QList<AvatarLayerItem *> found;
    const std::function<void(const QQuickItem *)> walk = [&](const QQuickItem *item) {
        QList<QQuickItem *> children = item->childItems();
        // A stable sort keeps siblings of equal z in their parent's order: z values 0, 1, 0 are
        // walked as first, third, second.
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *child : std::as_const(children)) {
            if (!child->isVisible())
                continue;
            if (auto *avatar = qobject_cast<AvatarLayerItem *>(child))
                found.append(avatar);
            walk(child);
        }
    };
    walk(this);
    return found;
}

void AvatarGroupItem::place()
{
    const QList<AvatarLayerItem *> found = discover();
    // Those gone from it are drawn in the scene again.
    for (const QPointer<AvatarLayerItem> &member : std::as_const(m_members))
        if (member && !found.contains(member.data()))
            member->showInGroup(nullptr);
    QList<QPointer<AvatarLayerItem>> members;
    for (AvatarLayerItem *avatar : found) {
        members.append(avatar);
        // Only newcomers are connected. Avatars that left keep their old connections, so the
        // unique flag stops a returning one from triggering the slot twice.
        if (!m_members.contains(avatar)) {
            connect(avatar, &AvatarLayerItem::movingChanged, this, &AvatarGroupItem::placeSoon, Qt::UniqueConnection);
            connect(avatar, &AvatarLayerItem::canvasChanged, this, &AvatarGroupItem::placeSoon, Qt::UniqueConnection);
        }
    }
    m_members = members;

    QQuickWindow *win = window();
    const bool anyMoving = std::any_of(found.cbegin(), found.cend(), [](const AvatarLayerItem *a) { return a->moving(); });
    const bool wanted = m_ownWindow && win && isVisible() && anyMoving;
    // A pane belongs to the window it was made in; when the group has moved to another one, it is
    // dropped here and made anew below.
    if (wanted && m_pane && m_pane->parent() != win)
        dropPane();
    if (wanted && !m_pane) {
        m_pane = new MotionPane(win, [this](QPainter *p) {
            // Bounded by both lists, because place replaces the members some steps before it
            // replaces the offsets.
            for (qsizetype i = 0; i < m_members.size() && i < m_offsets.size(); ++i) {
                if (!m_members[i])
                    continue;
                p->save();
                p->translate(m_offsets[i]);
                m_members[i]->drawForGroup(p);
                p->restore();
            }
        });
        // Placed again before and after each frame of the main window: its
        // items may move, grow or fade only in a frame.
        connect(m_pane, &MotionPane::mainFrameDone, this, &AvatarGroupItem::place);
        // With the pane as the context object, this connection ends when the pane is deleted, so a
        // new pane does not add a second one.
        connect(win, &QQuickWindow::afterAnimating, m_pane, [this] { place(); });
    }

    // Every one of them moving and able to show as in the scene, or none:
    // the ones left in the scene would be drawn under the pane's.
    QRect all;
    QRegion shape;
    QList<QPoint> corners;
    QList<QPointF> origins;
    bool fits = wanted;
    for (AvatarLayerItem *avatar : found) {
        QRect shown;
        QPointF origin;
        // One avatar that cannot go into the pane stops the loop and sends the whole group back to
        // the scene.
        if (!fits || !avatar->moving() || avatar->ownWindow() || !MotionPane::fits(avatar, shown, origin)) {
            fits = false;
            break;
        }
        // `all` is the bounding rectangle that the pane takes, while `shape` keeps just the parts
        // the avatars cover.
        all |= shown;
        shape += shown;
        origins.append(origin);
    }
    if (!fits || all.isEmpty()) {
        if (m_pane)
            m_pane->place(QRect(), QPointF());
        leaveScene(false);
        return;
    }
    QList<QPointF> offsets;
    for (const QPointF &origin : std::as_const(origins))
        offsets.append(origin - QPointF(all.topLeft()));
    // Offsets are relative to the pane: an origin at (110, 40) in a pane at (100, 30) gives (10,
    // 10). When the whole group moves together they stay equal, so the pane is moved without a new
    // picture.
    const bool shifted = offsets != m_offsets;
    m_offsets = offsets;
    m_pane->place(all, QPointF(all.topLeft()), shape.translated(-all.topLeft()));
    if (shifted)
        m_pane->redraw();
    leaveScene(true);
}

// Sets who paints the members: the pane with true, the scene with false. Calling it around each
// frame is cheap, as showInGroup returns early when nothing changes.
void AvatarGroupItem::leaveScene(bool inPane)
{
    m_inPane = inPane;
    for (const QPointer<AvatarLayerItem> &member : std::as_const(m_members))
        if (member)
            member->showInGroup(inPane ? this : nullptr);
}

void AvatarGroupItem::dropPane()
{
    // The QPointer turns null with the delete, which lets place create a pane for the new window.
    delete m_pane.data();
    leaveScene(false);
}
