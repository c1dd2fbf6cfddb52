#pragma once

// How the palette orders its rows: the sections in their order, each
// capped, and the order of the recent tasks. Pure functions.

#include "Palette/PaletteItem.h"

#include <QList>
#include <QString>

namespace PaletteRanking {

// Rows grouped into sections. Within a section by score (larger first),
// then input order. Without a query (only blanks and tabs) 6 tasks at most
// and the sections in base order; with one, 8 rows per section and the
// sections by their best score, a content or code row counting at most 1.
QList<PaletteSection> sections(const QList<PaletteItem> &items, const QString &query);

// The rows of the sections, in order.
QList<PaletteItem> flat(const QList<PaletteSection> &sections);

// Whether task a is listed before task b among the recent ones: waiting,
// running, review, idle, then the more recently active first.
bool recentOrder(const TaskItem &a, const TaskItem &b);

} // namespace PaletteRanking
