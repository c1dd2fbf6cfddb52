#pragma once

// The board layout of a Maestro's team: the Maestro's round hub in the
// middle, the subagent cards in centred rows above and below it, and for
// each card the two ends of the line that joins it to the hub. Points,
// origin at the top-left corner, y growing downwards.

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace Mission {

struct Board
{
    // The given width; the height of every row, link and the hub, plus the
    // pad above and below.
    QSizeF size;
    // Centre of the hub.
    QPointF hub;
    // Card centres, rows from top to bottom, each row left to right.
    QList<QPointF> cards;
    // Per card, the middle of the edge that faces the hub.
    QList<QPointF> anchors;
    // Per card, where its line leaves the hub (hub radius + 3 from the
    // centre, towards the anchor).
    QList<QPointF> starts;

    friend bool operator==(const Board &, const Board &) = default;
};

// The upper half takes the odd card; in each half the shorter row is the
// one farthest from the hub. A width narrower than two cards gives one card
// per row (rows may then overflow the width, centred on the middle).
Board board(int count, double width, QSizeF card, double gap, double hub, double link, double pad);

} // namespace Mission
