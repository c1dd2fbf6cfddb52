/*
 * Drives the comparison of two followed tasks from head change to screen. A task change runs
 * refresh(), which updates the cards and calls load() if the pair of heads is new; the load
 * reports back through showListed() with the files alone and then finishLoad() with the outcome.
 * Both check m_generation, so results of a superseded load are dropped. showFiles() is the one
 * place that copies m_data, the mode and the selection into the file list and the three columns,
 * and must run after any of them changes.
 */
#include "CompareModel.h"

#include "CompareTexts.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QCoroTask>

namespace {

// The tasks and the store are taken by value because the coroutine outlives the call in load().
// The model may be destroyed while it waits, so it is held by QPointer and tested before each use.
QCoro::Task<> runLoad(QPointer<CompareModel> model, StoreParts store, TaskItem a, TaskItem b,
                      int generation)
{
    if (!store)
        co_return;
    StepDiffs::ListedFiles listed = [model, generation](CompareData files) {
        if (model)
            model->showListed(generation, std::move(files));
    };
    QCoro::Task<StepDiffs::CompareOutcome> pending = StepDiffs::compareOutcome(store.store(), a, b, listed);
    StepDiffs::CompareOutcome outcome = co_await std::move(pending);
    if (model)
        model->finishLoad(generation, std::move(outcome));
}

} // namespace

CompareModel::CompareModel()
    : CompareModel(StoreParts::shared())
{
}

CompareModel::CompareModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_a(new FollowedTask(store, this))
    , m_b(new FollowedTask(store, this))
    , m_firstCard(new CompareCard(true, this))
    , m_secondCard(new CompareCard(false, this))
    , m_files(new CompareFilesModel(this))
    , m_left(new CompareColumn(this))
    , m_right(new CompareColumn(this))
    , m_betweenColumn(new CompareColumn(this))
{
    connect(m_a, &FollowedTask::changed, this, &CompareModel::refresh);
    connect(m_b, &FollowedTask::changed, this, &CompareModel::refresh);
    // Gives the columns their captions and empty texts before any data has arrived.
    showFiles();
}

StoreParts CompareModel::store() const
{
    return m_store;
}

void CompareModel::setTaskA(const QString &id)
{
    if (!m_a->setIdText(id))
        return;
    Q_EMIT tasksChanged();
    refresh();
}

void CompareModel::setTaskB(const QString &id)
{
    if (!m_b->setIdText(id))
        return;
    Q_EMIT tasksChanged();
    refresh();
}

// The cards follow every change of the two tasks; the comparison is loaded
// again only when a head moved.
void CompareModel::refresh()
{
    const std::optional<TaskItem> a = m_a->task();
    const std::optional<TaskItem> b = m_b->task();
    // The cards are updated before the check for missing tasks, so a task that is gone blanks its
    // card while the comparison already loaded stays.
    m_firstCard->show(store(), a, totals(true));
    m_secondCard->show(store(), b, totals(false));
    if (!a || !b)
        return;
    // Heads h1 and h2 give "h1-h2". A new title changes the cards but not this key, so it starts
    // no load.
    const QString key = StepDiffs::compareHead(*a) + QLatin1Char('-') + StepDiffs::compareHead(*b);
    if (key == m_key)
        return;
    // Stored before the load ends, so a failed load is not started again by the next unrelated
    // task change; retry() skips this check.
    m_key = key;
    load();
}

void CompareModel::load()
{
    const std::optional<TaskItem> a = m_a->task();
    const std::optional<TaskItem> b = m_b->task();
    if (!a || !b || !store())
        return;
    // Makes any load still running stale: if 3 is under way when 4 starts, whatever 3 delivers no
    // longer matches and is ignored.
    const int generation = ++m_generation;
    // A load that replaces a running one finds the flag already set, and the stale one returns
    // before clearing it, so loading stays true until the newest ends.
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    runLoad(QPointer<CompareModel>(this), StoreParts(store()), *a, *b, generation);
}

void CompareModel::retry()
{
    load();
}

void CompareModel::showListed(int generation, CompareData files)
{
    // The first look, only while there is nothing on screen yet: a
    // comparison shown before stays whole until the new one is.
    if (generation != m_generation || m_data)
        return;
    m_data = std::move(files);
    // While this is set, totals() gives none and the columns are told that their lines are
    // pending.
    m_partial = true;
    m_failure.clear();
    const QList<CompareRow> rows = m_data->rows();
    m_selected = rows.isEmpty() ? QString() : rows.first().path;
    Q_EMIT selectedChanged();
    Q_EMIT areaKeyChanged();
    markShown();
    showFiles();
    Q_EMIT dataChanged();
}

void CompareModel::finishLoad(int generation, StepDiffs::CompareOutcome outcome)
{
    // The git queue runs loads in order: only the newest one's result is
    // worth showing.
    if (generation != m_generation)
        return;
    m_loading = false;
    Q_EMIT loadingChanged();
    if (outcome.data) {
        m_data = std::move(outcome.data);
        m_partial = false;
        m_failure.clear();
        const QList<CompareRow> rows = m_data->rows();
        bool kept = false;
        // A file picked during the first look, or in the previous comparison, stays picked if the
        // full result still lists it; otherwise the first row is taken, or nothing when there are
        // no rows.
        for (const CompareRow &r : rows)
            kept = kept || (!m_selected.isEmpty() && r.path == m_selected);
        if (!kept) {
            m_selected = rows.isEmpty() ? QString() : rows.first().path;
            Q_EMIT selectedChanged();
            Q_EMIT areaKeyChanged();
        }
        // The cards were last filled without these totals, and a finished load does not pass
        // through refresh().
        m_firstCard->show(store(), m_a->task(), totals(true));
        m_secondCard->show(store(), m_b->task(), totals(false));
    } else {
        // The last comparison that worked stays; the failure is said over it.
        // A first look alone is no comparison.
        if (m_partial) {
            // Dropping the first look makes area() answer "failed" instead of "files", and the
            // selection goes with the rows it came from.
            m_data.reset();
            m_partial = false;
            m_selected.clear();
            Q_EMIT selectedChanged();
            Q_EMIT areaKeyChanged();
        }
        // An empty m_failure means no failure to area(), noticeShown() and the failure texts, so a
        // failure without a message needs words of its own.
        m_failure = outcome.error.isEmpty() ? QStringLiteral("O git falhou sem dizer por quê.") : outcome.error;
    }
    // The moment first: the rows made for the new lines cascade from it.
    markShown();
    showFiles();
    Q_EMIT dataChanged();
}

std::optional<CompareCard::Totals> CompareModel::totals(bool first) const
{
    // A first look has paths but no lines, so its sums would be shown as real zeros.
    if (!m_data || m_partial)
        return std::nullopt;
    CompareCard::Totals t;
    // Files of +3 −1 and +10 −0 sum to 13 added and 1 deleted.
    for (const FileDiff &f : first ? m_data->left : m_data->right) {
        t.added += f.added;
        t.deleted += f.deleted;
    }
    return t;
}

QString CompareModel::baseLine() const
{
    return CompareTexts::baseLine(m_data ? std::optional<QString>(m_data->baseLabel) : std::nullopt);
}

QString CompareModel::area() const
{
    // Any data wins over a failure here: a failed reload keeps "files" or "empty", and
    // noticeShown() reports the error over it.
    if (!m_data)
        return m_failure.isEmpty() ? QStringLiteral("loading") : QStringLiteral("failed");
    return m_data->left.isEmpty() && m_data->right.isEmpty() ? QStringLiteral("empty") : QStringLiteral("files");
}

QString CompareModel::failureTitle() const
{
    return m_failure.isEmpty() ? QString() : CompareTexts::failureTitle(m_data.has_value());
}

QString CompareModel::failureMessage() const
{
    return m_failure.isEmpty() ? QString() : CompareTexts::failureMessage(m_failure, m_data.has_value());
}

void CompareModel::setMode(const QString &mode)
{
    const bool between = mode == u"between";
    // A mode other than the two known values is ignored and the current one stays.
    if (!between && mode != u"sides")
        return;
    if (between == m_between)
        return;
    m_between = between;
    markShown();
    Q_EMIT modeChanged();
    Q_EMIT areaKeyChanged();
    showFiles();
}

QVariantList CompareModel::modes() const
{
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("sides")},
                        {QStringLiteral("title"), QStringLiteral("O que cada uma mudou")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("between")},
                        {QStringLiteral("title"), QStringLiteral("Diferença entre as duas")}}};
}

void CompareModel::choose(const QString &path)
{
    if (path == m_selected)
        return;
    m_selected = path;
    // Stamped before the new rows are made, as in finishLoad().
    markShown();
    Q_EMIT selectedChanged();
    Q_EMIT areaKeyChanged();
    showFiles();
}

QString CompareModel::countText() const
{
    return CompareTexts::files(m_files->rowCount());
}

void CompareModel::showFiles()
{
    const int before = m_files->rowCount();
    m_files->show(m_data ? CompareFilesModel::rowsFor(*m_data, m_between) : QList<CompareRow>{}, m_selected);
    // filesChanged() serves only the count text, so a list of other files with the same length
    // needs no signal.
    if (m_files->rowCount() != before)
        Q_EMIT filesChanged();

    // Stands in for the missing lists, so the references below can bind without copying m_data's
    // lists; it has to live as long as they do.
    const QList<FileDiff> none;
    const QList<FileDiff> &left = m_data ? m_data->left : none;
    const QList<FileDiff> &right = m_data ? m_data->right : none;
    const QList<FileDiff> &between = m_data ? m_data->between : none;
    // Only the columns of the mode shown hold lines.
    m_left->show(CompareTexts::sideCaption(true, m_selected),
                 m_between ? nullptr : CompareData::find(left, m_selected), CompareTexts::sideEmpty(true), m_partial);
    m_right->show(CompareTexts::sideCaption(false, m_selected),
                  m_between ? nullptr : CompareData::find(right, m_selected), CompareTexts::sideEmpty(false),
                  m_partial);
    m_betweenColumn->show(CompareTexts::betweenCaption(),
                          m_between ? CompareData::find(between, m_selected, true) : nullptr,
                          CompareTexts::betweenEmpty(), m_partial);
}

void CompareModel::markShown()
{
    m_shownAt = QDateTime::currentDateTimeUtc();
    Q_EMIT shownAtChanged();
}

void CompareModel::close()
{
    // Binding the returned copy to a const reference keeps it alive through the if, and the
    // condition itself tests for a null store.
    if (const StoreParts &s = store())
        s.navigation->setComparing(std::nullopt);
}

void CompareModel::open(int which)
{
    // 0 means the first task and any other value the second, as in keep().
    const QUuid id = which == 0 ? m_a->id() : m_b->id();
    if (const StoreParts &s = store(); s && !id.isNull())
        s.navigation->openTask(id);
}

void CompareModel::keep(int which)
{
    CompareCard *card = which == 0 ? m_firstCard : m_secondCard;
    // Guards the call itself, whatever the button shows: a task with no steps of its own, or an
    // empty card, opens no sheet.
    if (!card->canKeep() || card->taskId().isEmpty())
        return;
    if (m_delivering == card->taskId())
        return;
    // Records only which task's sheet is open; keeping the other task replaces the id without
    // endDelivering() in between.
    m_delivering = card->taskId();
    Q_EMIT deliveringChanged();
}

void CompareModel::endDelivering()
{
    if (m_delivering.isEmpty())
        return;
    m_delivering.clear();
    Q_EMIT deliveringChanged();
}
