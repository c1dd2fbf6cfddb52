#pragma once

// The side actions of a palette row, by what it points at. The first is
// always the row's own main action (shortcut "↩"); the others open the
// task another way, copy a text or path, show the task copy's folder, or
// archive the task, the one destructive entry. Building the list changes
// nothing; the effects happen when an entry's `run` is called.

#include "Palette/PaletteItem.h"

#include <QList>

namespace PaletteActions {

QList<PaletteAction> list(const PaletteItem &item);

// What the copy entries put on the clipboard: a code line's path as
// "file" or "file:line".
QString codePath(const QString &file, std::optional<int> line);

} // namespace PaletteActions
