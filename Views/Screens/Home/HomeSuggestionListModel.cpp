/*
 * Lists the requests the home screen suggests, picked from the store's tasks and the saved
 * prompts, as rows with an icon, a title and an age or shortcut. sync rebuilds the wanted rows and
 * merges them into the current ones by key. Because tasks change often, m_offers remembers what
 * each task contributes, and taskChanged asks for an update only when that differs. m_offersKnown
 * says whether this memory can be compared against; a changed task list clears it and the next
 * sync refills it.
 */
#include "HomeSuggestionListModel.h"

#include "Design/Theme.h"
#include "Foundation/IdText.h"
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"
#include "Store/Catalog.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace {

// Rows are matched by their suggestion's identity: one stable id per text.
const QUuid keySpace = QUuid::fromString(QStringLiteral("{6F1D2C8A-3B7E-4E55-9A41-5C0D7E2B9F10}"));

} // namespace

HomeSuggestionListModel::HomeSuggestionListModel()
    : HomeSuggestionListModel(StoreParts::shared())
{
}

HomeSuggestionListModel::HomeSuggestionListModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    connect(store.tasks, &TaskRepository::taskChanged, this, &HomeSuggestionListModel::taskChanged);
    // Tasks may have come or gone, so the remembered offers are discarded as a whole instead of
    // being corrected one by one.
    connect(store.tasks, &TaskRepository::taskListChanged, this, [this] {
        m_offersKnown = false;
        m_batched.request();
    });
    connect(store.catalog, &Catalog::projectsChanged, this, &HomeSuggestionListModel::sync);
    connect(&SavedPromptLibrary::shared(), &SavedPromptLibrary::globalChanged, this,
            &HomeSuggestionListModel::sync);
    // Ages grow without any store signal, so a timer runs sync every 30 seconds to renew the
    // trailing texts.
    m_ages.setInterval(30 * 1000);
    connect(&m_ages, &QTimer::timeout, this, &HomeSuggestionListModel::sync);
    m_ages.start();
    sync();
}

void HomeSuggestionListModel::setProjectId(const QString &id)
{
    if (id == m_projectId)
        return;
    m_projectId = id;
    Q_EMIT projectIdChanged();
    sync();
}

int HomeSuggestionListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HomeSuggestionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (Role(role)) {
    case KindRole:
        return HomeSuggestion::rawText(row.suggestion.kind);
    case TextRole:
        return row.suggestion.text;
    case TitleRole:
        return row.suggestion.title;
    case SymbolRole:
        return symbolFor(row.suggestion);
    case TrailingRole:
        return row.trailing;
    case HelpRole:
        return helpFor(row.suggestion);
    }
    return {};
}

// These names are what QML delegates bind to; the request's text goes by "request", not "text".
QHash<int, QByteArray> HomeSuggestionListModel::roleNames() const
{
    return {{KindRole, "kind"},         {TextRole, "request"},      {TitleRole, "title"},
            {SymbolRole, "symbol"},     {TrailingRole, "trailing"}, {HelpRole, "help"}};
}

// A row outside the list, such as -1, gives an empty string.
QString HomeSuggestionListModel::textAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].suggestion.text : QString();
}

QString HomeSuggestionListModel::symbolFor(const HomeSuggestion &suggestion)
{
    return suggestion.kind == HomeSuggestion::Kind::saved ? QStringLiteral("text.quote")
                                                          : QStringLiteral("clock.arrow.circlepath");
}

QString HomeSuggestionListModel::trailingFor(const HomeSuggestion &suggestion, const QDateTime &now)
{
    // A dated suggestion shows its age in whole seconds passed to the theme, so 90,500 ms counts
    // as 90; one without a date shows its shortcut, or nothing.
    if (suggestion.date)
        return Theme::ageText(suggestion.date->msecsTo(now) / 1000);
    return suggestion.shortcut.value_or(QString());
}

QString HomeSuggestionListModel::helpFor(const HomeSuggestion &suggestion)
{
    if (suggestion.kind == HomeSuggestion::Kind::saved)
        return QStringLiteral("Usar o pedido salvo ") + suggestion.shortcut.value_or(QString());
    return QStringLiteral("Usar este pedido de novo");
}

// Clearing the project makes every empty offer equal to a default Offer, which is the test sync
// and taskChanged use for "offers nothing".
HomeSuggestionListModel::Offer HomeSuggestionListModel::offerOf(const TaskItem &task)
{
    Offer offer{task.projectID, HomeSuggestions::offered(task)};
    // A task that offers nothing offers it to no project.
    if (offer.entries.isEmpty())
        offer.projectID = QUuid();
    return offer;
}

void HomeSuggestionListModel::taskChanged(const QUuid &taskID)
{
    // With no valid memory there is nothing to compare with, so the update is requested
    // regardless.
    if (!m_offersKnown) {
        m_batched.request();
        return;
    }
    const int index = m_store.tasks->indexOf(taskID);
    // A task no longer in the store counts as offering nothing.
    const Offer now = index >= 0 ? offerOf(m_store.tasks->tasks().at(index)) : Offer();
    const auto known = m_offers.constFind(taskID);
    // A task not in the memory is one that offered nothing. If it still offers nothing, or a
    // remembered one offers the same as before, the change ends here without an update.
    if (known == m_offers.constEnd() ? now == Offer() : *known == now)
        return;
    if (now == Offer())
        m_offers.remove(taskID);
    else
        m_offers.insert(taskID, now);
    m_batched.request();
}

void HomeSuggestionListModel::sync()
{
    if (!m_store)
        return;
    const QList<TaskItem> &tasks = m_store.tasks->tasks();
    // The memory serves change detection alone; the rows below are picked from the tasks
    // themselves.
    if (!m_offersKnown) {
        m_offers.clear();
        for (const TaskItem &task : tasks) {
            if (Offer offer = offerOf(task); offer != Offer())
                m_offers.insert(task.id, std::move(offer));
        }
        m_offersKnown = true;
    }
    const QUuid id = IdText::from(m_projectId);
    std::optional<QUuid> projectID;
    std::optional<QList<SavedPrompt>> own;
    // With no id, or one the catalog doesn't know, both values stay unset and the pick runs
    // without a project or its own saved prompts.
    if (!id.isNull()) {
        if (const std::optional<Project> project = m_store.catalog->project(id)) {
            projectID = project->id;
            own = project->savedPrompts;
        }
    }
    const QList<SavedPrompt> saved = SavedPrompts::all(own, SavedPromptLibrary::shared().global());
    const QDateTime now = m_store.clock->now();
    QList<Row> next;
    // The key is a name-based UUID, so the same identity gives the same key at each sync and a row
    // can be recognised although its age text changed. A different keySpace would change every
    // key.
    for (const HomeSuggestion &s : HomeSuggestions::pick(tasks, projectID, saved, limit))
        next.append({QUuid::createUuidV5(keySpace, s.identity()), s, trailingFor(s, now)});
    const int before = count();
    syncRows(m_rows, next, [](const Row &row) { return row.key; });
    // Replacing one suggestion with another keeps the count, so no signal is sent for it.
    if (count() != before)
        Q_EMIT countChanged();
}
