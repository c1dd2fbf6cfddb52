/*
 * Runs the searches behind a query box: setQuery() cancels the old search and starts a pause,
 * fire() then calls the subclass's begin(), and the results come back with the generation they
 * were started for. Each stop() raises the generation, so a late result no longer passes
 * current(). Each search also has a cancel flag of its own, shared with its worker, which lets the
 * work end early. The content search works on a thread pool and posts its hits back through the
 * application object, while the code search awaits a coroutine.
 */
#include "ContentSearch/SearchJobs.h"

#include "Model/TextRules.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <QCoroTask>

namespace {

// The content searches' own workers: a cancelled search may still finish
// the step it is in beside the next one.
QThreadPool &contentPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("varnel.contentsearch"));
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// The parameters are taken by value because the coroutine outlives the call that starts it:
// references would dangle after the first co_await. The job may be deleted during the wait, hence
// the QPointer check before `done`.
QCoro::Task<> runCode(QPointer<CodeSearchJob> job, std::function<void(QList<CodeSearch::Line>)> done,
                      QList<CodeSearch::Target> targets, QString query, std::shared_ptr<std::atomic<bool>> cancel)
{
    QCoro::Task<QList<CodeSearch::Line>> searching = CodeSearch::search(std::move(targets), std::move(query), cancel);
    QList<CodeSearch::Line> lines = co_await searching;
    if (job)
        done(std::move(lines));
}

} // namespace

QueryJob::QueryJob(int pauseMs, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(pauseMs);
    connect(&m_timer, &QTimer::timeout, this, &QueryJob::fire);
}

// The worker holds its own reference to the flag, so it can still read it after the job is gone.
QueryJob::~QueryJob()
{
    if (m_cancel)
        m_cancel->store(true);
}

void QueryJob::setQuery(const QString &query)
{
    const bool wasBusy = m_busy;
    // Must come before m_busyOwner is set below: stop() makes the new generation. If search 4 was
    // running, the owner becomes 5, and the markDone(4) still to come changes nothing.
    stop();
    m_query = query;
    const bool dropped = clearResults();
    m_trimmed = TextRules::trimmed(query);
    // The flag is the new query's from its pause on: between a keystroke
    // and its search the palette would otherwise say "Nada encontrado." of
    // hits that are on their way.
    m_busy = accepts(m_trimmed);
    m_busyOwner = m_generation;
    if (m_busy)
        m_timer.start();
    // Told only when there was something to drop: the palette redraws for
    // the new query anyway.
    if (dropped)
        Q_EMIT resultsChanged();
    // Signals follow the net change: from one accepted query to the next the job stays busy and
    // nothing is emitted.
    if (m_busy != wasBusy)
        Q_EMIT busyChanged();
}

void QueryJob::cancel()
{
    // The results already shown stay; only what is still to come is refused.
    stop();
    // Nothing searches for the current query any more.
    if (m_busy) {
        m_busy = false;
        Q_EMIT busyChanged();
    }
}

void QueryJob::stop()
{
    m_timer.stop();
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void QueryJob::fire()
{
    // A fresh flag for each search: reusing the old one would either leave the new search
    // cancelled or revive the old one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    begin(m_generation, m_trimmed, m_cancel);
}

void QueryJob::markBusy(quint64 generation)
{
    m_busyOwner = generation;
    if (!m_busy) {
        m_busy = true;
        Q_EMIT busyChanged();
    }
}

void QueryJob::markDone(quint64 generation)
{
    // Also covers a search that ends after cancel(), when the flag is already down.
    if (generation != m_busyOwner || !m_busy)
        return;
    m_busy = false;
    Q_EMIT busyChanged();
}

ContentSearchJob::ContentSearchJob(Gather gather, QObject *parent)
    : QueryJob(pauseMs, parent)
    , m_gather(std::move(gather))
{
}

bool ContentSearchJob::accepts(const QString &trimmed) const
{
    return TextRules::graphemeCount(trimmed) >= 2 && !trimmed.startsWith(QLatin1Char('/'));
}

bool ContentSearchJob::clearResults()
{
    const bool had = !m_hits.isEmpty();
    m_hits.clear();
    return had;
}

void ContentSearchJob::begin(quint64 generation, const QString &trimmed, std::shared_ptr<std::atomic<bool>> cancel)
{
    markBusy(generation);
    // Gathered here, before the work moves to the pool, so the worker reads only its own copy of
    // the input.
    Input input = m_gather ? m_gather() : Input{};
    QPointer<ContentSearchJob> self(this);
    const auto post = [self, generation](QList<ContentSearch::Hit> hits, bool last) {
        // Posted to the application object, since the job may be deleted while the worker runs;
        // `self` is tested only once back on the application's thread. Queued calls arrive in the
        // order posted, so the early hits come before the final ones.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, hits = std::move(hits), last] {
                if (self)
                    self->deliver(generation, hits, last);
            },
            Qt::QueuedConnection);
    };
    contentPool().start([input = std::move(input), query = trimmed, cancel, post]() mutable {
        QList<ContentSearch::Doc> docs = ContentSearch::docs(input.tasks);
        // Folded once, for both passes below.
        for (ContentSearch::Doc &d : docs)
            d.folded = std::make_shared<const FoldedText>(d.text);
        // Each way out of the worker posts exactly once with `last` set, cancelled or not, as that
        // is what ends the busy state.
        if (cancel->load())
            return post({}, true);
        // The step texts and replies need no file: their hits show at once.
        QList<ContentSearch::Hit> first =
            ContentSearch::search(query, docs, ContentSearchJob::limit, ContentSearchJob::perTask, cancel.get());
        if (!first.isEmpty() && !cancel->load())
            post(first, false);
        const QList<ContentSearch::Doc> said =
            ContentSearch::transcriptDocs(input.transcripts, ContentSearchJob::transcriptLimit, cancel.get());
        if (cancel->load())
            return post({}, true);
        if (said.isEmpty())
            return post(std::move(first), true);
        docs += said;
        // Everything is ranked again together, because the limits of 24 hits in all and 3 per task
        // apply to the mixed list, which replaces the early one.
        post(ContentSearch::search(query, docs, ContentSearchJob::limit, ContentSearchJob::perTask, cancel.get()), true);
    });
}

void ContentSearchJob::deliver(quint64 generation, const QList<ContentSearch::Hit> &hits, bool last)
{
    // An unchanged second list causes no redraw. A cancelled search's empty list cannot wipe newer
    // hits, since stop() raised the generation along with setting the flag.
    if (current(generation) && (!hits.isEmpty() || last) && hits != m_hits) {
        m_hits = hits;
        Q_EMIT resultsChanged();
    }
    if (last)
        markDone(generation);
}

CodeSearchJob::CodeSearchJob(Gather gather, QObject *parent)
    : QueryJob(pauseMs, parent)
    , m_gather(std::move(gather))
{
}

bool CodeSearchJob::accepts(const QString &trimmed) const
{
    return TextRules::graphemeCount(trimmed) >= CodeSearch::minQueryLength;
}

bool CodeSearchJob::clearResults()
{
    const bool had = !m_lines.isEmpty();
    m_lines.clear();
    return had;
}

void CodeSearchJob::begin(quint64 generation, const QString &trimmed, std::shared_ptr<std::atomic<bool>> cancel)
{
    markBusy(generation);
    QList<CodeSearch::Target> targets = CodeSearch::targets(m_gather ? m_gather() : QList<TaskItem>{});
    QPointer<CodeSearchJob> self(this);
    const auto done = [self, generation, cancel](QList<CodeSearch::Line> lines) {
        if (!self)
            return;
        if (self->current(generation) && !cancel->load()) {
            self->m_lines = std::move(lines);
            Q_EMIT self->resultsChanged();
        }
        // After the results, so that whoever hears the search end already finds the lines in
        // place.
        self->markDone(generation);
    };
    runCode(self, done, std::move(targets), trimmed, cancel);
}
