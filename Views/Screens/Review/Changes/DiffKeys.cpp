/*
 * Follows the window this item is placed in and listens to its key presses through an event
 * filter. itemChange hands each new scene window to watch, which takes the filter off the old
 * window before putting it on the new one. eventFilter then turns a matching press into moved and
 * returns true, which stops the event there.
 */
#include "DiffKeys.h"

#include <QKeyEvent>
#include <QQuickWindow>

DiffKeys::DiffKeys(QQuickItem *parent)
    : QQuickItem(parent)
{
}

DiffKeys::~DiffKeys() { watch(nullptr); }

int DiffKeys::deltaFor(const QKeyEvent &event)
{
    // The keypad modifier is masked out because macOS sets it on arrow keys, and the exact
    // comparison with Alt would then fail.
    const Qt::KeyboardModifiers held = event.modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::AltModifier)
        return 0;
    if (event.key() == Qt::Key_Down)
        return 1;
    if (event.key() == Qt::Key_Up)
        return -1;
    return 0;
}

bool DiffKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int delta = deltaFor(*key);
    if (delta == 0 || !isVisible() || !isEnabled() || !window() || textHasFocus())
        return false;
    Q_EMIT moved(delta);
    return true;
}

void DiffKeys::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void DiffKeys::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool DiffKeys::textHasFocus() const
{
    const QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
}
