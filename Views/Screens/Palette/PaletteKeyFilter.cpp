/*
 * Installed on the application object, the filter narrows each event down by type, open palette,
 * window and receiver before it asks the palette. One key can come by both as a shortcut check and
 * as a press, so `takeKey` is told which of them this is.
 */
#include "PaletteKeyFilter.h"

#include "PaletteModel.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QWindow>

PaletteKeyFilter::PaletteKeyFilter(PaletteModel &palette, AppStore &store)
    : m_palette(palette)
    , m_store(&store)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaletteKeyFilter::~PaletteKeyFilter()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PaletteKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!m_store || !m_store.navigation->paletteOpen())
        return false;
    QWindow *window = m_palette.keyWindow();
    if (!window)
        return false;
    // The shortcut check goes to the focused item; the press first to its
    // window, which would pass it on to the item.
    QWindow *of = qobject_cast<QWindow *>(watched);
    if (!of)
        if (auto *item = qobject_cast<QQuickItem *>(watched))
            of = item->window();
    if (of != window)
        return false;
    // The window passes the press on to its item, so counting the item's event too would offer the
    // same press twice.
    if (type == QEvent::KeyPress && watched != window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!m_palette.takeKey(key->key(), key->modifiers(), type == QEvent::KeyPress))
        return false;
    // An accepted shortcut check makes Qt deliver the key as an ordinary press instead of
    // triggering a shortcut.
    key->accept();
    return true;
}
