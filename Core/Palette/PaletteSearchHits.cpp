/*
 * Turns the finds of the content search and the code search into palette rows. A query goes to the
 * source's job, which reads its input from the store through a callback; when the job reports new
 * results, the source rebuilds its rows and emits changed(). Finds are matched to tasks by id at
 * that moment, so those whose task has gone are dropped. Both sources hold the store through a
 * QPointer and give no rows once it is destroyed.
 */
#include "Palette/PaletteSearchHits.h"

#include "Chat/CodexFollower.h"
#include "Foundation/IdText.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

namespace PaletteSearchHits {

// There is no default case, so a compiler can point out a field added later without a label. A
// value outside the enum gives an empty text.
QString fieldLabel(ContentSearch::Field field)
{
    using ContentSearch::Field;
    switch (field) {
    case Field::title: return QStringLiteral("título");
    case Field::prompt: return QStringLiteral("pedido");
    case Field::summary: return QStringLiteral("resumo");
    case Field::review: return QStringLiteral("segunda opinião");
    case Field::reply: return QStringLiteral("última resposta");
    case Field::tests: return QStringLiteral("testes");
    case Field::flows: return QStringLiteral("fluxos");
    case Field::transcript: return QStringLiteral("conversa");
    }
    return {};
}

std::optional<PaletteItem> contentItem(const ContentSearch::Hit &hit, const AppStore &store)
{
    // The hit comes from a copy of the tasks taken when the search began, so its task may have
    // left the store since.
    const std::optional<TaskItem> task = store.task(hit.taskID);
    if (!task)
        return std::nullopt;
    // Reads like "Corrigir login · passo 3 · pedido"; a hit that belongs to no step leaves the
    // middle part out.
    QStringList where{task->isMaestro() ? QStringLiteral("Maestro") : task->title};
    if (hit.turnIndex)
        where.append(QStringLiteral("passo ") + QString::number(*hit.turnIndex));
    where.append(fieldLabel(hit.field));

    const std::optional<int> turn = hit.turnIndex ? std::optional<int>(int(*hit.turnIndex)) : std::nullopt;
    PaletteItem item;
    item.id = QStringLiteral("s-") + hit.id();
    item.group = PaletteGroup::steps;
    item.title = hit.snippet.text();
    item.subtitle = where.join(QStringLiteral(" · "));
    item.monoSubtitle = false;
    item.symbol = QStringLiteral("circle");
    item.task = paletteTask(*task);
    // The title holds the passage as one plain text; the three parts are kept here so that the
    // match can be told from its surroundings.
    item.snippet = PaletteSnippet{hit.snippet.before, hit.snippet.match, hit.snippet.after};
    item.score = hit.score;
    item.target = PaletteTarget::forHit(*task, turn, item.title);
    item.target.task = item.task;
    const QUuid id = task->id;
    // Opening comes before choosing the step, since opening a task can clear the selected step. A
    // hit without a step just opens the task.
    item.action = [id, turn](const PaletteContext &c) {
        c.store.open(id);
        if (turn)
            c.store.selectTurn(id, *turn);
    };
    return item;
}

// Takes the task itself, so the caller has to have found it already. File and line go into the row
// id, which keeps two lines of one task apart.
PaletteItem codeItem(const CodeSearch::Line &line, const TaskItem &task)
{
    const QString place = line.file + QLatin1Char(':') + line.linePiece;
    PaletteItem item;
    item.id = QStringLiteral("c-") + IdText::of(task.id) + QLatin1Char('-') + line.file + QLatin1Char('-') + line.linePiece;
    item.group = PaletteGroup::code;
    // A blank line would give a row with no title, so its place stands in, such as "src/a.cpp:12".
    item.title = line.text.isEmpty() ? place : TextRules::firstCharacters(line.text, 90);
    item.subtitle = place + QStringLiteral(" · ") + task.title;
    item.monoSubtitle = true;
    item.symbol = QStringLiteral("circle");
    item.task = paletteTask(task);
    // The same for each code row, so within their section they stay in the order the search gave
    // them.
    item.score = 0;
    item.target = PaletteTarget::forCode(task, line.file, line.line);
    item.target.task = item.task;
    const QUuid id = task.id;
    const QString file = line.file;
    const std::optional<int> at = line.line;
    // Taken when the row is made; a task without steps gives none, and the action then sets the
    // selection to none.
    const std::optional<int> lastStep =
        task.turns.isEmpty() ? std::nullopt : std::optional<int>(int(task.turns.last().index));
    // The changes screen shows the file at that line: its diff when the
    // task changed it, else the whole file.
    item.action = [id, file, at, lastStep](const PaletteContext &c) {
        Navigation &nav = c.store.navigation();
        // The line first: the screen takes both when the file is set.
        nav.setFocusLine(at);
        nav.setFocusFile(file);
        c.store.open(id);
        nav.setTab(PanelTab::changes);
        // After the opening, which clears the step of another task.
        nav.setSelectedTurnIndex(lastStep);
    };
    return item;
}

// Gathers copies, so the job has its own data to work on and needs nothing from the store
// afterwards.
ContentSearchJob::Input contentInput(AppStore &store)
{
    ContentSearchJob::Input in;
    for (const TaskItem &t : store.tasks()) {
        if (!t.archived)
            in.tasks.append(t);
    }
    QHash<QUuid, QString> codexLogs;
    const CodexFollower::Logs &logs = CodexFollower::logs(store);
    for (auto it = logs.paths.cbegin(); it != logs.paths.cend(); ++it)
        codexLogs.insert(it.key(), it.value());
    // A task whose profile is unknown gives an empty folder name.
    const auto configDir = [&store](const TaskItem &t) {
        const std::optional<AgentProfile> p = store.profile(t.profileID);
        return p ? p->configDir : QString();
    };
    // Needs `in.tasks` filled first: the sources are worked out for those tasks alone.
    in.transcripts = ContentSearch::transcriptSources(in.tasks, configDir, codexLogs);
    return in;
}

// Registers factories, each making a new source for the store it is given.
void install()
{
    PaletteHitSources::add(10, [](AppStore &s) { return std::make_unique<ContentHits>(s); });
    PaletteHitSources::add(20, [](AppStore &s) { return std::make_unique<CodeHits>(s); });
}

} // namespace PaletteSearchHits

// m_store is declared before m_job, so it is set before the job gets the callback that reads it.
// If the store is gone, the callback gives an empty input.
ContentHits::ContentHits(AppStore &store, QObject *parent)
    : PaletteHitSource(parent)
    , m_store(&store)
    , m_job([this]() -> ContentSearchJob::Input {
        if (!m_store)
            return {};
        return PaletteSearchHits::contentInput(*m_store);
    })
{
    // searching() reads the job's busy state, so a change of it has to reach the palette even when
    // the rows stay the same.
    connect(&m_job, &QueryJob::busyChanged, this, &PaletteHitSource::changed);
    connect(&m_job, &QueryJob::resultsChanged, this, [this] {
        // The rows are rebuilt from nothing each time, and changed() is emitted even when none are
        // left, so old rows don't linger on the screen.
        m_items.clear();
        if (m_store) {
            for (const ContentSearch::Hit &hit : m_job.hits()) {
                if (std::optional<PaletteItem> item = PaletteSearchHits::contentItem(hit, *m_store))
                    m_items.append(std::move(*item));
            }
        }
        Q_EMIT changed();
    });
}

// The rows of the previous query stay in place until the job reports new results.
void ContentHits::setQuery(const QString &query)
{
    m_job.setQuery(query);
}

// Hands the job the store's whole task list, without the filter for archived tasks that
// contentInput applies.
CodeHits::CodeHits(AppStore &store, QObject *parent)
    : PaletteHitSource(parent)
    , m_store(&store)
    , m_job([this]() -> QList<TaskItem> { return m_store ? m_store->tasks() : QList<TaskItem>{}; })
{
    connect(&m_job, &QueryJob::busyChanged, this, &PaletteHitSource::changed);
    connect(&m_job, &QueryJob::resultsChanged, this, [this] {
        m_items.clear();
        if (m_store) {
            for (const CodeSearch::Line &line : m_job.lines()) {
                // codeItem needs a task, so lines whose task has left the store are skipped here.
                if (const std::optional<TaskItem> task = m_store->task(line.taskID))
                    m_items.append(PaletteSearchHits::codeItem(line, *task));
            }
        }
        Q_EMIT changed();
    });
}

void CodeHits::setQuery(const QString &query)
{
    m_job.setQuery(query);
}
