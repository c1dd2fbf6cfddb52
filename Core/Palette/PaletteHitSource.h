#pragma once

// Where the palette's slower results plug in: the passages found in the
// agents' conversations and step texts, and the lines found in the task
// copies' code. Each is a PaletteHitSource; the palette makes a fresh set of
// sources every time it opens (so nothing survives a closing) and destroys
// them when it closes, which must cancel whatever they still run.
//
// The contract, all on the main thread:
//   - setQuery(q) is called with the field's text, untrimmed, when the
//     palette opens and on every change. The source drops its hits at once
//     (hits() is empty before setQuery returns), cancels its running search
//     and starts a new one when the query suits it (its own pause and
//     length rules). Work off the main thread is the source's business.
//   - hits() are the rows of the last search that finished for the current
//     query, with `group`, `score`, `target` and `action` set; the palette
//     appends them after its own rows (sources in the order of their
//     `order`) and ranks everything together. Ids start with the source's
//     own prefix ("s-", "c-").
//   - searching() is true while a search for the current query runs. It
//     belongs to that query: a search cancelled by a newer query never
//     clears or sets it, so the palette never says "Nada encontrado." while
//     a search is still running.
//   - changed() is emitted after hits() or searching() changed.
//
// The palette's row actions (PaletteActions::list) already know the `hit`
// and `code` targets; a source builds items, nothing else.
//
// A source registers a maker once, at start-up (where the application's
// services are installed; not from a static initialiser, which the static
// libraries would drop):
//     PaletteHitSources::add(10, [](AppStore &s) { return std::make_unique<ContentHits>(s); });
// Order 10 is the content search, 20 the code search.

#include "Palette/PaletteItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AppStore;

class PaletteHitSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PaletteHitSource() override;

    virtual void setQuery(const QString &query) = 0;
    virtual QList<PaletteItem> hits() const = 0;
    virtual bool searching() const = 0;

Q_SIGNALS:
    void changed();
};

namespace PaletteHitSources {
using Maker = std::function<std::unique_ptr<PaletteHitSource>(AppStore &store)>;
// Registers a kind of source; `order` places its hits (smaller first).
void add(int order, Maker maker);
// One new source of every registered kind, in order.
std::vector<std::unique_ptr<PaletteHitSource>> make(AppStore &store);
} // namespace PaletteHitSources
