/*
 * Computes the geometry of a team board from plain numbers. board() splits the cards into two
 * halves, lets rows() cut each into row lengths and blockHeight() measure them, and only then can
 * it place the hub, since the upper block's height pushes it down. Cards, anchors and starts are
 * filled in the same order, so one index serves all three.
 */
#include "Mission/MissionBoard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Mission {

namespace {

// Row lengths of one half: full rows, and the remainder as a shorter row
// at the end farthest from the hub.
QList<int> rows(int cards, int perRow, bool shortFirst)
{
    QList<int> out;
    if (cards <= 0)
        return out;
    // With 7 cards and 3 per row there are 2 full rows and 1 card over: 1, 3, 3 above the hub or
    // 3, 3, 1 below it.
    const int full = cards / perRow;
    const int rest = cards % perRow;
    for (int i = 0; i < full; ++i)
        out.append(perRow);
    if (rest != 0) {
        if (shortFirst)
            out.prepend(rest);
        else
            out.append(rest);
    }
    return out;
}

double blockHeight(qsizetype rowCount, const QSizeF &card, double gap, double link)
{
    // An empty half takes no room at all, not even for the link.
    if (rowCount == 0)
        return 0;
    return double(rowCount) * card.height() + double(rowCount - 1) * gap + link;
}

int cardsPerRow(double width, double cardWidth, double gap)
{
    // The gap is added to the width because n cards have only n - 1 gaps: width 640, cards of 200
    // and a gap of 20 give 660 / 220 = 3.
    const double quotient = std::trunc((width + gap) / (cardWidth + gap));
    // A width or card size that makes no sense still lays out one per row.
    if (!std::isfinite(quotient) || quotient < 2 || quotient > double(std::numeric_limits<int>::max()))
        return 1;
    // In range for an int and at least 2 by now; rows() divides by the result, so it must never be
    // 0.
    return int(quotient);
}

} // namespace

Board board(int count, double width, QSizeF card, double gap, double hub, double link, double pad)
{
    const int perRow = cardsPerRow(width, card.width(), gap);
    const int n = std::max(0, count);
    const QList<int> upper = rows((n + 1) / 2, perRow, true);
    const QList<int> lower = rows(n - (n + 1) / 2, perRow, false);
    const double upperHeight = blockHeight(upper.size(), card, gap, link);
    const double lowerHeight = blockHeight(lower.size(), card, gap, link);

    const double radius = hub / 2;
    Board out;
    out.hub = QPointF(width / 2, pad + upperHeight + radius);
    out.size = QSizeF(width, pad + upperHeight + hub + lowerHeight + pad);

    auto placeRow = [&](int m, double rowY, double anchorY) {
        const double rowWidth = m * card.width() + (m - 1) * gap;
        // Two cards of 200 with a gap of 20 take 420, so in a width of 640 their centres fall at
        // 210 and 430.
        double x = (width - rowWidth) / 2 + card.width() / 2;
        for (int j = 0; j < m; ++j) {
            out.cards.append(QPointF(x, rowY));
            out.anchors.append(QPointF(x, anchorY));
            x += card.width() + gap;
        }
    };

    const qsizetype k = upper.size();
    for (qsizetype i = 0; i < k; ++i) {
        // Row 0 is the topmost and lies k - 1 steps from the hub's nearest row.
        const double y = out.hub.y() - radius - link - card.height() / 2 - double(k - 1 - i) * (card.height() + gap);
        placeRow(upper.at(i), y, y + card.height() / 2);
    }
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const double y = out.hub.y() + radius + link + card.height() / 2 + double(i) * (card.height() + gap);
        placeRow(lower.at(i), y, y - card.height() / 2);
    }

    for (const QPointF &anchor : out.anchors) {
        const double dx = anchor.x() - out.hub.x();
        const double dy = anchor.y() - out.hub.y();
        // The floor of 1 keeps the division below defined when an anchor falls on the hub's
        // centre.
        const double d = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
        out.starts.append(out.hub + QPointF(dx / d, dy / d) * (radius + 3));
    }
    return out;
}

} // namespace Mission
