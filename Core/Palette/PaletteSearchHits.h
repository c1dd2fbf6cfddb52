#pragma once

// The palette's two slower sources of rows: the passages found in step
// texts, last replies and the agents' conversations (the content search),
// and the lines found in the committed code of the task copies (the code
// search). Each wraps its search job (SearchJobs.h) and turns what it finds
// into rows on the window's thread, where the store lives.

#include "ContentSearch/SearchJobs.h"
#include "Palette/PaletteHitSource.h"

#include <QPointer>

class AppStore;

namespace PaletteSearchHits {

// The words under which a passage's field is shown: "título", "pedido",
// "resumo", "segunda opinião", "última resposta", "testes", "fluxos",
// "conversa".
QString fieldLabel(ContentSearch::Field field);

// The row of a passage: none when its task left the store.
std::optional<PaletteItem> contentItem(const ContentSearch::Hit &hit, const AppStore &store);
// The row of a line of code, for its task.
PaletteItem codeItem(const CodeSearch::Line &line, const TaskItem &task);

// What the content search reads of the store, on the window's thread: the
// tasks not archived, and where their agents keep their conversations.
ContentSearchJob::Input contentInput(AppStore &store);

// Registers both sources with the palette (at start-up).
void install();

} // namespace PaletteSearchHits

class ContentHits : public PaletteHitSource
{
    Q_OBJECT
public:
    explicit ContentHits(AppStore &store, QObject *parent = nullptr);

    void setQuery(const QString &query) override;
    QList<PaletteItem> hits() const override { return m_items; }
    bool searching() const override { return m_job.busy(); }

    ContentSearchJob &job() { return m_job; }

private:
    QPointer<AppStore> m_store;
    ContentSearchJob m_job;
    QList<PaletteItem> m_items;
};

class CodeHits : public PaletteHitSource
{
    Q_OBJECT
public:
    explicit CodeHits(AppStore &store, QObject *parent = nullptr);

    void setQuery(const QString &query) override;
    QList<PaletteItem> hits() const override { return m_items; }
    bool searching() const override { return m_job.busy(); }

    CodeSearchJob &job() { return m_job; }

private:
    QPointer<AppStore> m_store;
    CodeSearchJob m_job;
    QList<PaletteItem> m_items;
};
