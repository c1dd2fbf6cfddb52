#pragma once

#include "Terminal/DesktopScheme.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

class Theme;
class TerminalItem;
class TerminalManager;

// The one view item of each task terminal. Screens never create terminal
// items: they borrow the task's item from here, so the same item (with its
// scroll position and selection) moves between the screens that show it.
// Items follow the manager's font size and colour scheme, and change with
// the views' appearance (Theme); they go away with the manager's terminal.
// Unless the manager already has one, the views tell it whether the desktop
// is dark, as the views read it, while they live.
class TerminalViews : public QObject, public DesktopScheme
{
    Q_OBJECT

public:
    explicit TerminalViews(TerminalManager *manager, QObject *parent = nullptr);
    ~TerminalViews() override;

    static TerminalViews &shared();

    TerminalManager *manager() const;
    // The task's item, or nullptr when the manager has no terminal for it.
    TerminalItem *item(const QUuid &id);

    bool isDark() const override;

private:
    void style(TerminalItem *item) const;
    void drop(const QUuid &id);

    QPointer<TerminalManager> m_manager;
    QPointer<Theme> m_theme;
    QHash<QUuid, QPointer<TerminalItem>> m_items;
};
