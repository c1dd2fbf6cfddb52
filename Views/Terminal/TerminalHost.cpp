/*
 * Moves a task's terminal item into this container when the task id changes, the component
 * completes, or the host enters a window or becomes visible in one. All of these go through
 * attach(), which does nothing until the id is valid and the component complete. Another host may
 * take the item later, so layoutTerminal() checks its parent before placing it.
 */
#include "Terminal/TerminalHost.h"

#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QTimer>

namespace {
// Margins around the terminal inside its container: left, top, right, bottom.
constexpr qreal marginLeft = 8;
constexpr qreal marginTop = 6;
constexpr qreal marginRight = 4;
constexpr qreal marginBottom = 4;
} // namespace

TerminalHost::TerminalHost(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void TerminalHost::setTaskId(const QString &id)
{
    // Text that is no UUID gives the null id, for which attach() returns early and leaves the
    // present child in place.
    const QUuid uuid(id.trimmed());
    if (uuid == m_taskId)
        return;
    m_taskId = uuid;
    Q_EMIT taskIdChanged();
    attach();
}

void TerminalHost::setWorktree(const QString &path)
{
    if (path == m_worktree)
        return;
    m_worktree = path;
    Q_EMIT worktreeChanged();
}

void TerminalHost::componentComplete()
{
    QQuickItem::componentComplete();
    attach();
}

void TerminalHost::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // A host taken out of its window (its screen or window going away) turns
    // "visible" on its own as it leaves a hidden parent: it must not take the
    // terminal from the screen that shows it.
    if ((change == ItemVisibleHasChanged && data.boolValue && window()) || (change == ItemSceneChange && data.window))
        attach();
}

void TerminalHost::attach()
{
    if (m_taskId.isNull() || !isComponentComplete())
        return;
    TerminalViews &views = m_views ? *m_views : TerminalViews::shared();
    views.manager()->view(TerminalTask{m_taskId, m_worktree});
    TerminalItem *terminal = views.item(m_taskId);
    if (!terminal)
        return;
    if (terminal->parentItem() == this)
        return;
    terminal->setParentItem(nullptr);
    // A copy of the list, since unparenting changes the host's children during the loop.
    const QList<QQuickItem *> leftovers = childItems();
    for (QQuickItem *child : leftovers)
        child->setParentItem(nullptr);
    // Both the parent and m_terminal must be set before layoutTerminal(), which otherwise returns
    // without placing anything.
    terminal->setParentItem(this);
    m_terminal = terminal;
    layoutTerminal();
    // Runs from the event loop, and not at all if the terminal is destroyed first.
    QTimer::singleShot(0, terminal, [terminal] {
        if (terminal->window())
            terminal->forceActiveFocus(Qt::OtherFocusReason);
    });
}

void TerminalHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    layoutTerminal();
}

void TerminalHost::layoutTerminal()
{
    if (!m_terminal || m_terminal->parentItem() != this)
        return;
    m_terminal->setPosition(QPointF(marginLeft, marginTop));
    // A host of 800 by 600 gives a terminal of 788 by 590; one smaller than the margins gives 0,
    // not a negative size.
    m_terminal->setSize(QSizeF(std::max<qreal>(0, width() - marginLeft - marginRight),
                               std::max<qreal>(0, height() - marginTop - marginBottom)));
}
