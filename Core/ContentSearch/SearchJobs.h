#pragma once

// The palette's two background searches, one per query: after a pause in
// typing the content search scans step texts, replies and conversations off
// the window's thread, and the code search runs git's grep in the task
// copies on its own lane. A newer query cancels the running search before
// the next one starts; only a search whose query is still the current one
// hands over its results; and the busy flag belongs to the search of the
// current query: a search that was cancelled never clears it while a newer
// one works (so the palette never says "Nada encontrado." while a search
// still runs).
//
// Main thread only. The jobs keep no results between two palettes.

#include "ContentSearch/CodeSearch.h"
#include "ContentSearch/ContentSearch.h"
#include "ContentSearch/TranscriptText.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// What both jobs share: the query, its pause, its cancellation and the
// busy flag of the search that works for it.
class QueryJob : public QObject
{
    Q_OBJECT

public:
    explicit QueryJob(int pauseMs, QObject *parent = nullptr);
    ~QueryJob() override;

    // A new query: cancels the running search, clears the results and,
    // when the query is long enough, starts the pause before a new search
    // (busy from then on, until that search ends).
    void setQuery(const QString &query);
    // Cancels the running search (the palette closes); no longer busy.
    void cancel();

    QString query() const { return m_query; }
    bool busy() const { return m_busy; }

    // The pause, changeable for tests.
    void setPause(int ms) { m_timer.setInterval(ms); }

Q_SIGNALS:
    void busyChanged();
    void resultsChanged();

protected:
    // Whether the trimmed query is searched at all.
    virtual bool accepts(const QString &trimmed) const = 0;
    // Starts the work for the search `generation` of the trimmed query.
    virtual void begin(quint64 generation, const QString &trimmed, std::shared_ptr<std::atomic<bool>> cancel) = 0;
    // Drops the results; whether there were any.
    virtual bool clearResults() = 0;

    bool current(quint64 generation) const { return generation == m_generation; }
    // The search `generation` began its work: the flag is now its own.
    void markBusy(quint64 generation);
    // The search `generation` ended: it clears the flag only if it still
    // owns it.
    void markDone(quint64 generation);

private:
    void fire();
    // Stops the pause and cancels the running search.
    void stop();

    QTimer m_timer;
    QString m_query;
    QString m_trimmed;
    quint64 m_generation = 0;
    quint64 m_busyOwner = 0;
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

// The content search: queries of two or more characters that do not begin
// with "/", 180 ms after the last change.
class ContentSearchJob : public QueryJob
{
    Q_OBJECT

public:
    // What the search reads, taken on the window's thread when its work
    // begins: the tasks that are not archived, in store order, and where
    // their conversations are.
    struct Input
    {
        QList<TaskItem> tasks;
        QList<ContentSearch::TranscriptSource> transcripts;
    };
    using Gather = std::function<Input()>;

    static constexpr int pauseMs = 180;
    static constexpr int limit = 24;
    static constexpr int perTask = 3;
    static constexpr int transcriptLimit = 60;

    explicit ContentSearchJob(Gather gather, QObject *parent = nullptr);

    // The hits found for the current query so far (the step texts first,
    // then with the conversations).
    const QList<ContentSearch::Hit> &hits() const { return m_hits; }

protected:
    bool accepts(const QString &trimmed) const override;
    void begin(quint64 generation, const QString &trimmed, std::shared_ptr<std::atomic<bool>> cancel) override;
    bool clearResults() override;

private:
    void deliver(quint64 generation, const QList<ContentSearch::Hit> &hits, bool last);

    Gather m_gather;
    QList<ContentSearch::Hit> m_hits;
};

// The code search: queries of three or more characters (a leading "/"
// included), 350 ms after the last change.
class CodeSearchJob : public QueryJob
{
    Q_OBJECT

public:
    using Gather = std::function<QList<TaskItem>()>;

    static constexpr int pauseMs = 350;

    explicit CodeSearchJob(Gather gather, QObject *parent = nullptr);

    const QList<CodeSearch::Line> &lines() const { return m_lines; }

protected:
    bool accepts(const QString &trimmed) const override;
    void begin(quint64 generation, const QString &trimmed, std::shared_ptr<std::atomic<bool>> cancel) override;
    bool clearResults() override;

private:
    Gather m_gather;
    QList<CodeSearch::Line> m_lines;
};
