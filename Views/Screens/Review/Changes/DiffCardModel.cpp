#include "DiffCardModel.h"

#include "DiffActions/FullDiff.h"

#include "Foundation/Background.h"
#include "Store/StoreParts.h"

#include <QPointer>
#include <QThreadPool>
#include <QVariantMap>

#include <algorithm>

namespace {

DiffCardModel::FullLoader &fullLoader()
{
    static DiffCardModel::FullLoader loader = FullDiff::loadFileDoc;
    return loader;
}

// The step's own version of a file, built on a worker thread (the word
// comparison of a long diff takes a while).
QCoro::Task<> buildQuick(QPointer<DiffCardModel> card, quint64 generation, QString path, QList<DiffLine> lines,
                         std::function<void(DiffCardModel *, quint64, std::shared_ptr<const DiffDoc>)> done)
{
    auto work = [&path, &lines]() { return std::make_shared<const DiffDoc>(path, lines, false, false); };
    std::shared_ptr<const DiffDoc> doc = co_await runInPool(QThreadPool::globalInstance(), work);
    if (card)
        done(card.data(), generation, std::move(doc));
}

QCoro::Task<> runFull(QPointer<DiffCardModel> card, QString key, TaskItem task, Turn turn, bool cumulative,
                      FileDiff file, std::function<void(DiffCardModel *, QString, std::optional<FileDoc>)> done)
{
    std::optional<FileDoc> result;
    try {
        DiffCardModel::FullLoader loader = fullLoader();
        QCoro::Task<std::optional<FileDoc>> pending = loader(StoreParts::shared().store(), task, turn, cumulative, file);
        result = co_await std::move(pending);
    } catch (...) {
        result.reset();
    }
    if (card)
        done(card.data(), key, std::move(result));
}

} // namespace

DiffCardModel::DiffCardModel(QObject *parent)
    : QObject(parent)
    , m_segments(new DiffSegmentsModel(this))
    , m_shown(new ShownDiff(this))
    , m_drawWait(new QTimer(this))
{
    // A window that draws nothing (hidden, or gone) holds nothing for long.
    m_drawWait->setSingleShot(true);
    m_drawWait->setInterval(150);
    connect(m_drawWait, &QTimer::timeout, this, &DiffCardModel::rowsDrawn);
}

void DiffCardModel::drawnIn(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        disconnect(m_window, &QQuickWindow::frameSwapped, this, nullptr);
    m_window = window;
    // Swapped on the render thread; the rows are taken up on this one.
    if (m_window)
        connect(m_window, &QQuickWindow::frameSwapped, this, &DiffCardModel::rowsDrawn, Qt::QueuedConnection);
}

void DiffCardModel::rowsDrawn()
{
    if (!m_awaitingDraw)
        return;
    m_awaitingDraw = false;
    m_drawWait->stop();
    releaseHeld();
}

void DiffCardModel::releaseHeld()
{
    if (!m_held)
        return;
    Held held = std::move(*m_held);
    m_held.reset();
    fullArrived(held.key, std::move(held.result));
}

DiffCardModel::~DiffCardModel() = default;

void DiffCardModel::setFullLoader(FullLoader loader) { fullLoader() = std::move(loader); }
void DiffCardModel::resetFullLoader() { fullLoader() = FullDiff::loadFileDoc; }

void DiffCardModel::load(const Request &request)
{
    m_task = request.task;
    m_turn = request.turn;
    m_cumulative = request.cumulative;
    m_file = request.file;
    m_listLoading = request.listLoading;
    m_unchanged = request.unchanged;
    if (!m_turn || !m_file || !m_task) {
        m_pendingLine.reset();
        clearDocument();
        return;
    }
    const QString key = FullDiff::docKey(*m_turn, m_cumulative, m_file->path)
        + (m_unchanged ? QStringLiteral("-whole") : QString());
    if (key != m_key)
        m_pendingLine = request.revealLine;
    else if (request.revealLine)
        revealLine(*request.revealLine);
    if (key != m_key && m_unchanged) {
        m_key = key;
        const bool hadViewport = forgetShown();
        if (hadViewport)
            Q_EMIT viewportChanged();
        ++m_quickGeneration;
        Q_EMIT documentChanged();
        loadUnchanged();
        return;
    }
    if (m_unchanged)
        return;
    if (key != m_key) {
        // An answer held for the old key is dropped as any late one is.
        m_key = key;
        // The step's own version first; until it is built the card spins.
        const bool hadViewport = forgetShown();
        if (hadViewport)
            Q_EMIT viewportChanged();
        Q_EMIT documentChanged();
        const quint64 generation = ++m_quickGeneration;
        auto built = [key](DiffCardModel *card, quint64 gen, std::shared_ptr<const DiffDoc> doc) {
            // A newer quick build, or a whole-file document, came first.
            if (gen != card->m_quickGeneration || card->m_key != key || card->m_doc)
                return;
            card->install(std::move(doc), false, false, true);
            card->m_awaitingDraw = true;
            card->m_drawWait->start();
            // The whole-file load already ended without a document.
            if (!card->m_fullRunning)
                Q_EMIT card->loadFinished();
        };
        // A small diff is built here and now: the hop to a worker and back
        // would wait behind the window's next frame, several times what
        // the build takes.
        if (DiffDoc::quickToBuild(m_file->lines)) {
            requestFull();
            built(this, generation, std::make_shared<const DiffDoc>(m_file->path, m_file->lines, false, false));
            return;
        }
        buildQuick(QPointer<DiffCardModel>(this), generation, m_file->path, m_file->lines, built);
    }
    requestFull();
}

// A file the changes do not touch has no diff to show first: it comes
// whole from the git queue, every line open.
void DiffCardModel::loadUnchanged()
{
    const QString key = m_key;
    QPointer<DiffCardModel> self(this);
    auto run = [](QPointer<DiffCardModel> card, QString key, TaskItem task, Turn turn, QString path) -> QCoro::Task<> {
        QCoro::Task<std::optional<FileDoc>> pending =
            FullDiff::loadUnchangedDoc(StoreParts::shared().store(), task, turn, path);
        std::optional<FileDoc> result = co_await std::move(pending);
        if (!card || card->m_key != key)
            co_return;
        if (result) {
            const auto doc = std::make_shared<const DiffDoc>(std::move(result->doc));
            // Nothing folded: the file is shown whole.
            for (const DiffSegment &seg : DiffDoc::segments(doc->lines(), doc->blocks(), DiffSegmentsModel::context,
                                                            DiffSegmentsModel::minFold, {}))
                if (seg.kind == DiffSegment::Kind::fold)
                    card->m_expanded.insert(seg.start());
            card->install(doc, true, true, true);
        }
        Q_EMIT card->loadFinished();
        if (!result)
            Q_EMIT card->unchangedMissing();
    };
    run(self, key, *m_task, *m_turn, m_file->path);
}

void DiffCardModel::revealLine(int line)
{
    m_pendingLine = line;
    tryReveal(false);
}

void DiffCardModel::tryReveal(bool anyDocument)
{
    if (!m_pendingLine || !m_doc || !(m_ready || anyDocument))
        return;
    const int wanted = *m_pendingLine;
    m_pendingLine.reset();
    const DiffDoc::LineNumbers &numbers = m_doc->newNumbers();
    const auto at = std::find(numbers.cbegin(), numbers.cend(), std::optional<int>(wanted));
    if (at == numbers.cend())
        return;
    const int index = int(at - numbers.cbegin());
    if (const std::optional<int> fold = m_segments->foldHolding(index))
        unfold(*fold);
    const int row = m_segments->rowOfLine(index);
    if (row >= 0)
        Q_EMIT lineRevealed(row);
}

void DiffCardModel::setListLoading(bool loading)
{
    if (loading == m_listLoading)
        return;
    m_listLoading = loading;
    Q_EMIT documentChanged();
}

bool DiffCardModel::forgetShown()
{
    m_awaitingDraw = false;
    m_drawWait->stop();
    releaseHeld();
    m_doc.reset();
    m_full = false;
    m_ready = false;
    m_expanded.clear();
    m_segments->clear();
    m_shown->setDocument(nullptr);
    dropTicks();
    const bool hadViewport = m_viewport.has_value();
    m_viewport.reset();
    return hadViewport;
}

void DiffCardModel::clearDocument()
{
    ++m_quickGeneration;
    const bool had = m_doc || !m_key.isEmpty();
    m_key.clear();
    forgetShown();
    if (had)
        Q_EMIT ticksChanged();
    Q_EMIT documentChanged();
}

void DiffCardModel::install(std::shared_ptr<const DiffDoc> doc, bool full, bool ready, bool newKey)
{
    Q_EMIT aboutToInstall(newKey);
    m_doc = std::move(doc);
    m_full = full;
    m_ready = ready;
    // The blocks on screen take up the new document before the rows move
    // to it; the whole file after the step's own diff keeps the rows on
    // screen.
    m_shown->setDocument(m_doc);
    if (newKey)
        m_segments->setDocument(m_doc, m_full, m_expanded);
    else
        m_segments->replaceDocument(m_doc, m_full, m_expanded);
    dropTicks();
    Q_EMIT documentChanged();
    Q_EMIT ticksChanged();
    Q_EMIT documentInstalled(newKey);
    tryReveal(false);
}

void DiffCardModel::requestFull()
{
    if (m_fullRunning) {
        // Replaces whatever waited: only the file shown last is worth loading.
        m_fullWaiting = true;
        return;
    }
    m_fullWaiting = false;
    if (!m_task || !m_turn || !m_file)
        return;
    m_fullRunning = true;
    ++m_fullStarted;
    runFull(QPointer<DiffCardModel>(this), m_key, *m_task, *m_turn, m_cumulative, *m_file,
            [](DiffCardModel *card, QString key, std::optional<FileDoc> result) {
                card->fullArrived(key, std::move(result));
            });
}

void DiffCardModel::fullArrived(const QString &key, std::optional<FileDoc> result)
{
    if (m_awaitingDraw && result && key == m_key) {
        // Taken up once the step's own rows are on screen; until then the
        // load counts as running.
        m_held = Held{key, std::move(result)};
        return;
    }
    m_fullRunning = false;
    const bool current = key == m_key && !m_key.isEmpty();
    if (current && result) {
        const bool newKey = !m_doc; // the quick version had not been shown yet
        install(std::make_shared<const DiffDoc>(std::move(result->doc)), result->full, true, newKey);
    }
    // No whole file to come: the step's own diff is all there is.
    if (current && !result)
        tryReveal(true);
    if (m_fullWaiting) {
        // A newer request came while this one ran: it is the one to finish.
        requestFull();
        return;
    }
    if (current)
        Q_EMIT loadFinished();
}

QString DiffCardModel::content() const
{
    if (m_file && m_doc && m_doc->path() == m_file->path)
        return QStringLiteral("diff");
    if (m_listLoading || (m_file && !m_doc))
        return QStringLiteral("spinner");
    return QStringLiteral("empty");
}

QString DiffCardModel::path() const { return m_file ? m_file->path : QString(); }

bool DiffCardModel::canRevert() const
{
    if (!m_ready || !m_doc || !m_task || m_task->isDemo() || m_task->isMaestro())
        return false;
    for (const DiffLine &line : m_doc->lines()) {
        if (line.kind == DiffLine::Kind::info)
            return false;
    }
    return !m_doc->blocks().isEmpty();
}

void DiffCardModel::setSideBySide(bool on)
{
    if (on == m_sideBySide)
        return;
    m_sideBySide = on;
    dropTicks();
    Q_EMIT sideBySideChanged();
    Q_EMIT ticksChanged();
}

bool DiffCardModel::setViewport(double lower, double upper)
{
    const std::pair<double, double> next{lower, upper};
    if (m_viewport && *m_viewport == next)
        return false;
    m_viewport = next;
    Q_EMIT viewportChanged();
    return true;
}

// The marks are read on every scrolled frame (the navigation follows the
// view) and by each binding on them: they are worked out once per document,
// layout and set of open folds.
QList<MinimapTick> DiffCardModel::ticks() const
{
    if (!m_tickCache)
        m_tickCache = m_doc ? m_doc->minimap(m_segments->allSegments(), m_sideBySide) : QList<MinimapTick>();
    return *m_tickCache;
}

QList<ChangeNavigation::Span> DiffCardModel::spans() const
{
    if (!m_spanCache) {
        QList<ChangeNavigation::Span> out;
        for (const MinimapTick &t : ticks())
            out.append({t.block, t.position, t.length});
        m_spanCache = out;
    }
    return *m_spanCache;
}

QVariantList DiffCardModel::tickList() const
{
    if (!m_tickListCache) {
        QVariantList out;
        for (const MinimapTick &t : ticks()) {
            out.append(QVariantMap{{QStringLiteral("block"), t.block},
                                   {QStringLiteral("position"), t.position},
                                   {QStringLiteral("length"), t.length},
                                   {QStringLiteral("added"), t.added},
                                   {QStringLiteral("deleted"), t.deleted}});
        }
        m_tickListCache = out;
    }
    return *m_tickListCache;
}

void DiffCardModel::dropTicks()
{
    m_tickCache.reset();
    m_spanCache.reset();
    m_tickListCache.reset();
}

void DiffCardModel::unfold(int start)
{
    if (!m_doc || m_expanded.contains(start))
        return;
    m_expanded.insert(start);
    m_segments->setExpanded(m_expanded);
    dropTicks();
    Q_EMIT ticksChanged();
}



QVariant DiffCardModel::viewportValue() const
{
    return m_viewport ? QVariant(QVariantList{m_viewport->first, m_viewport->second}) : QVariant();
}
