#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

class TerminalItem;
class TerminalManager;

// The one view item of each task terminal. Screens never create terminal
// items: they borrow the task's item from here, so the same item (with its
// scroll position and selection) moves between the screens that show it.
// Items follow the manager's font size and colour scheme, and change with
// the views' appearance (Theme); they go away with the manager's terminal.
class TerminalViews : public QObject
{
    Q_OBJECT

public:
    explicit TerminalViews(TerminalManager *manager, QObject *parent = nullptr);
    ~TerminalViews() override;

    static TerminalViews &shared();

    TerminalManager *manager() const { return m_manager; }
    // The task's item, or nullptr when the manager has no terminal for it.
    TerminalItem *item(const QUuid &id);

private:
    void style(TerminalItem *item) const;
    void drop(const QUuid &id);

    TerminalManager *m_manager;
    QHash<QUuid, QPointer<TerminalItem>> m_items;
};
