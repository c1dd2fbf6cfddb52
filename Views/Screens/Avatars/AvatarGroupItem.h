#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class AvatarLayerItem;
class MotionPane;

// Avatars that lie over one another (a stack of small ones): the moving
// avatars inside it draw their frames in one small window of their own over
// the main one (MotionPane), each at its place and in the order the scene
// draws them, so their blinks and breaths cost the group's few pixels
// instead of a frame of the whole window each.
//
// The group shows in its window only while every avatar inside it moves and
// could show in a window of its own (shown, not scaled or fading, as while
// one grows in on arrival); otherwise all of them are drawn in the scene,
// where they overlap as they always do. An avatar inside it keeps
// `ownWindow` off: the group is its window.
class AvatarGroupItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AvatarGroup)
    Q_PROPERTY(bool ownWindow READ ownWindow WRITE setOwnWindow NOTIFY ownWindowChanged)

public:
    explicit AvatarGroupItem(QQuickItem *parent = nullptr);
    ~AvatarGroupItem() override;

    bool ownWindow() const { return m_ownWindow; }
    void setOwnWindow(bool own);
    // The window of its own while the group shows there, else none.
    MotionPane *pane() const;
    // The avatars it holds, in the order they are drawn.
    QList<AvatarLayerItem *> members() const;

    // The next picture of the avatars in the window of their own.
    void redraw();
    // Looks again at its avatars and where they lie (soon, once per turn).
    void placeSoon();

Q_SIGNALS:
    void ownWindowChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void place();
    void leaveScene(bool inPane);
    void dropPane();
    QList<AvatarLayerItem *> discover() const;

    bool m_ownWindow = true;
    bool m_placing = false;
    bool m_inPane = false;
    QPointer<MotionPane> m_pane;
    QList<QPointer<AvatarLayerItem>> m_members;
    // Where each avatar's own origin lies in the pane.
    QList<QPointF> m_offsets;
};
