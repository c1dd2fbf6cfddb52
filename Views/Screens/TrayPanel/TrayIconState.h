#pragma once

// The status item's picture and words, kept current from the store: the
// wand, the number of agents at work (99+ beyond 99) and, while something
// needs the person, an amber badge with how many things wait. Linux trays
// show no text beside an icon, so the numbers are drawn into the picture;
// the tooltip says the same in words.
//
// Connected once to the store's tasks, decisions and theme and to the
// desktop's colour scheme; several changes in one turn of the event loop
// make one count, and the picture is drawn again only when the counts or
// the appearance differ from the ones last drawn.

#include "Store/StoreParts.h"
#include "Tray/MenuBarStatus.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <optional>

class TrayIconState : public QObject
{
    Q_OBJECT

public:
    explicit TrayIconState(const StoreParts &store, QObject *parent = nullptr);

    // While inactive (the item hidden) nothing is counted or drawn; turning
    // active draws at once.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // The counts last drawn; none before the first drawing.
    std::optional<MenuBarStatus> last() const { return m_last; }
    // Whether the picture last drawn was for a dark panel.
    bool lastDark() const { return m_lastDark; }
    QIcon icon() const { return m_icon; }
    QString toolTip() const { return m_last ? m_last->description() : QStringLiteral("Varnel"); }
    // How many times the picture was drawn.
    int drawings() const { return m_drawings; }

    // Counts now, without waiting for the event loop.
    void update();

    // The picture at `size` pixels square; `darkPanel` picks light strokes
    // and the dark appearance's amber.
    static QImage draw(const MenuBarStatus &status, int size, bool darkPanel);
    // "99+" beyond 99; empty for none.
    static QString countText(int count);

Q_SIGNALS:
    // A new picture (and tooltip) is ready.
    void changed();

private:
    void schedule();

    StoreParts m_store;
    bool m_active = false;
    bool m_pending = false;
    std::optional<MenuBarStatus> m_last;
    bool m_lastDark = false;
    QIcon m_icon;
    int m_drawings = 0;
};
