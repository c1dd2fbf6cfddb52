/*
 * Keeps one process-wide list of the sheets that are up and tells the menus after each change
 * whether that list is empty.
 */
#include "Sheets.h"

#include "AppMenus.h"

#include "Store/AppStore.h"

#include <QQmlEngine>

Sheets *Sheets::instance()
{
    static Sheets *sheets = new Sheets;
    return sheets;
}

Sheets *Sheets::create(QQmlEngine *, QJSEngine *)
{
    Sheets *sheets = instance();
    // C++ callers share this static object, so the QML engine must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(sheets, QQmlEngine::CppOwnership);
    return sheets;
}

void Sheets::shown(QObject *sheet, bool shown)
{
    if (!sheet || m_shown.contains(sheet) == shown)
        return;
    const bool wasUp = up();
    if (shown) {
        m_shown.append(sheet);
        connect(sheet, &QObject::destroyed, this, [this, sheet] { this->shown(sheet, false); });
    } else {
        m_shown.removeAll(sheet);
        disconnect(sheet, &QObject::destroyed, this, nullptr);
    }
    tellMenus();
    if (up() != wasUp)
        Q_EMIT upChanged();
}

void Sheets::tellMenus() const
{
    if (MenuCommands *menus = AppMenus::of(AppStore::shared()))
        menus->setSheetUp(up());
}
