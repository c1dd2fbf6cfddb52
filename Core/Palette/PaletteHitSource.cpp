/*
 * Keeps one process-wide list of makers, sorted on insertion, and runs through it to build a fresh
 * set of sources for a store.
 */
#include "Palette/PaletteHitSource.h"

#include <algorithm>
#include <utility>

PaletteHitSource::~PaletteHitSource() = default;

namespace PaletteHitSources {
namespace {
struct Entry
{
    int order;
    Maker maker;
};
std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace

void add(int order, Maker maker)
{
    auto &list = entries();
    // Inserts after equal orders, so ties keep registration order: adding 10 to 10, 20 gives 10,
    // new 10, 20.
    const auto at = std::upper_bound(list.begin(), list.end(), order,
                                     [](int o, const Entry &e) { return o < e.order; });
    list.insert(at, Entry{order, std::move(maker)});
}

std::vector<std::unique_ptr<PaletteHitSource>> make(AppStore &store)
{
    std::vector<std::unique_ptr<PaletteHitSource>> out;
    // A maker may return null to contribute no source.
    for (const Entry &e : entries())
        if (std::unique_ptr<PaletteHitSource> source = e.maker(store))
            out.push_back(std::move(source));
    return out;
}
} // namespace PaletteHitSources
