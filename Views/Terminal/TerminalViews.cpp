#include "Terminal/TerminalViews.h"

#include "Design/Theme.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"

#include <QQmlEngine>

TerminalViews::TerminalViews(TerminalManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
    connect(manager, &TerminalManager::viewRemoved, this, &TerminalViews::drop);
    auto restyle = [this] {
        for (const QPointer<TerminalItem> &item : std::as_const(m_items)) {
            if (item)
                style(item);
        }
    };
    connect(manager, &TerminalManager::fontSizeChanged, this, restyle);
    connect(manager, &TerminalManager::appearanceChanged, this, restyle);
    // Terminals under the "system" theme follow the desktop's colour scheme
    // as the views do: the same reading of the desktop, live. And they change
    // with the views whoever changed the appearance (the store's choice, a
    // view shown without a store, the desktop under "system"), not only when
    // the app's terminals are told.
    Theme *theme = Theme::instance();
    m_theme = theme;
    if (!manager->desktopScheme())
        manager->setDesktopScheme(this);
    connect(theme, &Theme::systemDarkChanged, this, restyle);
    connect(theme, &Theme::darkChanged, this, restyle);
}

TerminalViews::~TerminalViews()
{
    if (m_manager && m_manager->desktopScheme() == this)
        m_manager->setDesktopScheme(nullptr);
    for (const QPointer<TerminalItem> &item : std::as_const(m_items))
        delete item.data();
}

TerminalViews &TerminalViews::shared()
{
    static auto *instance = new TerminalViews(&TerminalManager::shared());
    return *instance;
}

TerminalManager *TerminalViews::manager() const
{
    return m_manager;
}

TerminalItem *TerminalViews::item(const QUuid &id)
{
    TerminalSession *session = m_manager->existingView(id);
    if (!session)
        return nullptr;
    QPointer<TerminalItem> &slot = m_items[id];
    if (slot && slot->engine() == session->engine())
        return slot;
    delete slot.data();
    auto *item = new TerminalItem;
    // Owned here, never by a QML scene that shows it for a while.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setSize(QSizeF(900, 520));
    style(item);
    item->setEngine(session->engine());
    slot = item;
    return item;
}

bool TerminalViews::isDark() const
{
    return !m_theme || m_theme->systemDark();
}

void TerminalViews::style(TerminalItem *item) const
{
    item->setFontPointSize(m_manager->fontSize());
    item->setDarkPalette(m_manager->darkScheme());
}

void TerminalViews::drop(const QUuid &id)
{
    if (QPointer<TerminalItem> item = m_items.take(id)) {
        item->setParentItem(nullptr);
        item->setEngine(nullptr);
        item->deleteLater();
    }
}
