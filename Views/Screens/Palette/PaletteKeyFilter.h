#pragma once

// The palette's keys before anything else's: an application-wide event
// filter that, while the palette is open, asks the palette about every key
// of its window. A key it takes is kept from the window's shortcuts and
// menus (at the shortcut check) and from the focused item, a terminal
// included (at the press). Any other key, and every key while the palette
// is closed, goes on unchanged.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>

class AppStore;
class PaletteModel;

class PaletteKeyFilter : public QObject
{
    Q_OBJECT
public:
    PaletteKeyFilter(PaletteModel &palette, AppStore &store);
    ~PaletteKeyFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaletteModel &m_palette;
    StoreParts m_store;
};
