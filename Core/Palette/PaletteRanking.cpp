/*
 * Groups scored rows into capped sections and, when there is a query, orders the sections by their
 * best counted score. The flat list joins the sections in that same display order, so positions in
 * it follow what is shown. A separate comparison orders tasks by status and then by latest
 * activity.
 */
#include "Palette/PaletteRanking.h"

#include "Model/TaskGroups.h"

#include <QHash>

#include <algorithm>

namespace PaletteRanking {
namespace {

// Present when something other than tabs and space separators is left:
// line breaks count as text here.
bool hasQuery(const QString &query)
{
    for (const QChar c : query)
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
            return true;
    return false;
}

// Caps step and code rows at 1 for placing their section: a code row scoring 90 counts as 1, so a
// task section whose best is 2 stays above it. Order inside a section still uses the full score.
int countedScore(const PaletteItem &item)
{
    if (item.group == PaletteGroup::steps || item.group == PaletteGroup::code)
        return std::min(item.score, 1);
    return item.score;
}

int statusRank(TaskStatus status)
{
    // A status missing from the group order gets -1 and so sorts before all listed ones.
    return int(TaskGroups::groupOrder().indexOf(status));
}

} // namespace

QList<PaletteSection> sections(const QList<PaletteItem> &items, const QString &query)
{
    const bool present = hasQuery(query);
    QList<PaletteSection> out;
    QHash<int, int> bestOf;
    for (const PaletteGroup group : PaletteGroups::all()) {
        QList<int> indices;
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).group == group)
                indices.append(i);
        if (indices.isEmpty())
            continue;
        std::sort(indices.begin(), indices.end(), [&](int a, int b) {
            if (items.at(a).score != items.at(b).score)
                return items.at(a).score > items.at(b).score;
            // std::sort is not stable, so the original index settles equal scores.
            return a < b;
        });
        // With a query each section shows at most 8 rows; without one, tasks stop at 6 and other
        // groups are shown whole.
        const qsizetype cap = present ? 8 : (group == PaletteGroup::tasks ? 6 : indices.size());
        PaletteSection section;
        section.group = group;
        for (qsizetype k = 0; k < std::min(cap, indices.size()); ++k)
            section.items.append(items.at(indices.at(k)));
        int best = countedScore(section.items.first());
        for (const PaletteItem &item : std::as_const(section.items))
            best = std::max(best, countedScore(item));
        bestOf.insert(section.id(), best);
        out.append(section);
    }
    // Stability keeps the base group order between sections with equal bests; without a query that
    // base order stands untouched.
    if (present)
        std::stable_sort(out.begin(), out.end(), [&](const PaletteSection &a, const PaletteSection &b) {
            return bestOf.value(a.id()) > bestOf.value(b.id());
        });
    return out;
}

QList<PaletteItem> flat(const QList<PaletteSection> &sections)
{
    QList<PaletteItem> out;
    for (const PaletteSection &s : sections)
        out.append(s.items);
    return out;
}

// Equal status and activity yield false both ways, as a sort comparison requires.
bool recentOrder(const TaskItem &a, const TaskItem &b)
{
    const int ra = statusRank(a.status);
    const int rb = statusRank(b.status);
    if (ra != rb)
        return ra < rb;
    return a.lastActivity() > b.lastActivity();
}

} // namespace PaletteRanking
