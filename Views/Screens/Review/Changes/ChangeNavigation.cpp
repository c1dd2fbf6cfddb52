/*
 * Steps through a document's changes and over into neighbouring files, without touching a view. A
 * step past the document's end leaves a pending jump, which finishPending resolves when the next
 * file's block count is known.
 */
#include "ChangeNavigation.h"

#include <algorithm>

void ChangeNavigation::jump(int block, const QDateTime &now)
{
    current = block;
    lastJump = now;
    ++jumpTick;
}

ChangeNavigation::Move ChangeNavigation::move(int delta, std::optional<int> blocks, const QString &docPath,
                                              const QStringList &paths, const QDateTime &now)
{
    if (!blocks)
        return {};
    // With 3 blocks and current 7, from becomes 2, so a step of -1 lands on 1. With 0 blocks no
    // target fits and the step goes on to the files.
    const int from = *blocks > 0 ? std::min(current, *blocks - 1) : current;
    const int target = from + delta;
    if (target >= 0 && target < *blocks) {
        jump(target, now);
        return {Move::Kind::jumped, {}};
    }
    const qsizetype here = paths.indexOf(docPath);
    if (here < 0)
        return {Move::Kind::beep, {}};
    const qsizetype other = here + delta;
    if (other < 0 || other >= paths.size())
        return {Move::Kind::beep, {}};
    // Going back must land on the last change, whose number is not known yet, so -1 stands for it.
    pendingJump = delta <= 0 ? -1 : 0;
    return {Move::Kind::openFile, paths.at(other)};
}

bool ChangeNavigation::finishPending(int blocks, const QDateTime &now)
{
    if (!pendingJump)
        return false;
    const int wanted = *pendingJump;
    pendingJump.reset();
    jump(wanted < 0 ? std::max(blocks - 1, 0) : 0, now);
    return true;
}

bool ChangeNavigation::follow(double lower, const QList<Span> &spans, const QDateTime &now)
{
    if (lastJump.isValid() && lastJump.msecsTo(now) <= followPauseMs)
        return false;
    for (const Span &s : spans) {
        // The margin skips a mark that ends practically at the top edge: an end of 0.25 with lower
        // at 0.2498 counts as passed.
        if (s.position + s.length > lower + 0.0005) {
            if (s.block == current)
                return false;
            current = s.block;
            return true;
        }
    }
    return false;
}

void ChangeNavigation::reset() { current = 0; }
