#include "Foundation/ChangeBatch.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace {

struct Pending
{
    int depth = 0;
    QList<QPair<const void *, std::function<void()>>> runs;
};

Pending &pending()
{
    static Pending p;
    return p;
}

} // namespace

ChangeBatch::ChangeBatch()
{
    ++pending().depth;
}

ChangeBatch::~ChangeBatch()
{
    Pending &p = pending();
    if (p.depth > 1) {
        --p.depth;
        return;
    }
    // Still open while the runs are made: a run that changes the store
    // again has its own followers' runs queued behind, not nested.
    while (!p.runs.isEmpty()) {
        auto [key, run] = p.runs.takeFirst();
        Q_UNUSED(key);
        run();
    }
    --p.depth;
}

bool ChangeBatch::isOpen()
{
    return pending().depth > 0;
}

void ChangeBatch::runOrDefer(const void *key, std::function<void()> run)
{
    Pending &p = pending();
    if (p.depth == 0) {
        run();
        return;
    }
    const bool asked = std::any_of(p.runs.cbegin(), p.runs.cend(), [key](const auto &r) { return r.first == key; });
    if (!asked)
        p.runs.append({key, std::move(run)});
}

void ChangeBatch::forget(const void *key)
{
    pending().runs.removeIf([key](const auto &r) { return r.first == key; });
}
