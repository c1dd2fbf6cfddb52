/*
 * Builds the palette's result rows and holds its query, selection, action panel and pending
 * confirmation. Store signals, hit sources, a new query and a new selection all lead to `rebuild`,
 * which joins the search results with the sources' hits, ranks them into sections, syncs the rows
 * and then works out the current row and its actions. `m_selectedID` is the item asked for, while
 * `m_current` is the row it resolves to. The actions model is a copy for the panel, so each change
 * of actions, highlight or confirmation has to be passed to it through `show`.
 */
#include "PaletteModel.h"

#include "PaletteActionsModel.h"
#include "PaletteKeyFilter.h"

#include "AppMenus.h"
#include "Design/Facts.h"
#include "Palette/PaletteActions.h"
#include "Palette/PaletteRanking.h"
#include "Palette/PaletteSearch.h"

#include "Model/SavedPromptLibrary.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QHash>
#include <QWindow>

namespace {

QString snippetMarkup(const PaletteSnippet &s)
{
    // Each part is escaped by itself and the bold tags are added afterwards, so a "<" in the found
    // text shows as a character instead of starting a tag.
    return s.before.toHtmlEscaped() + QStringLiteral("<b>") + s.match.toHtmlEscaped() + QStringLiteral("</b>")
        + s.after.toHtmlEscaped();
}

} // namespace

// Compares what the row's roles show, so a rebuild that brings an equal-looking item sends no
// `dataChanged`. A field newly shown by a delegate has to be compared here too, or its changes go
// unseen.
bool PaletteModel::Row::sameLook(const Row &o) const
{
    // Packs the agent and the Maestro flag into one number: an agent of value 3 gives 6, or 7 for
    // a Maestro, and -1 stands for no task.
    const auto agentOf = [](const PaletteItem &i) { return i.task ? int(i.task->agent) * 2 + i.task->isMaestro() : -1; };
    return item.title == o.item.title && item.subtitle == o.item.subtitle && item.monoSubtitle == o.item.monoSubtitle
        && item.symbol == o.item.symbol && agentOf(item) == agentOf(o.item) && snippet == o.snippet
        && trailingKeys == o.trailingKeys && trailingLabel == o.trailingLabel && header == o.header
        && firstSection == o.firstSection && flatIndex == o.flatIndex
        && paletteSpokenName(item) == paletteSpokenName(o.item);
}

PaletteModel::PaletteModel(QObject *parent)
    : PaletteModel(*AppStore::shared(), AppMenus::of(AppStore::shared()), parent)
{
}

PaletteModel::PaletteModel(AppStore &store, MenuCommands *menus, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(&store)
    , m_menus(menus)
    , m_actionsModel(new PaletteActionsModel(this))
{
    m_sources = PaletteHitSources::make(store);
    for (const auto &source : m_sources)
        connect(source.get(), &PaletteHitSource::changed, this, &PaletteModel::rebuild);
    // The rows follow every store field they are made of.
    connect(&store, &AppStore::tasksChanged, this, &PaletteModel::rebuild);
    connect(&store, &AppStore::projectsChanged, this, &PaletteModel::rebuild);
    connect(&store, &AppStore::selectedProjectIDChanged, this, &PaletteModel::rebuild);
    connect(&store, &AppStore::selectedTaskChanged, this, &PaletteModel::rebuild);
    connect(&store.settings(), &AppSettings::sidebarCollapsedChanged, this, &PaletteModel::rebuild);
    connect(&SavedPromptLibrary::shared(), &SavedPromptLibrary::globalChanged, this, &PaletteModel::rebuild);
    m_keys = new PaletteKeyFilter(*this, store);
    m_keys->setParent(this);
    // A source may emit `changed` while it takes the query, and each signal is connected to
    // `rebuild`. The flag turns those calls into no-ops until all sources have the same query; the
    // one rebuild follows below.
    m_telling = true;
    for (const auto &source : m_sources)
        source->setQuery(m_query);
    m_telling = false;
    rebuild();
}

PaletteModel::~PaletteModel()
{
    // The sources cancel their searches as they go, before the rows do.
    m_sources.clear();
}

int PaletteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PaletteModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case ItemIdRole: return r.item.id;
    case TitleRole: return r.item.title;
    case SubtitleRole: return r.item.subtitle.value_or(QString());
    case MonoSubtitleRole: return r.item.monoSubtitle;
    case SymbolRole: return r.item.symbol;
    case HasTaskRole: return r.item.task != nullptr;
    case AgentRole: return r.item.task ? r.item.task->agentText() : QString();
    case MaestroRole: return r.item.task && r.item.task->isMaestro();
    case TaskIdRole: return r.item.task ? r.item.task->idText() : QString();
    case SnippetRole: return r.snippet;
    case TrailingKeysRole: return r.trailingKeys;
    case TrailingLabelRole: return r.trailingLabel;
    case HeaderRole: return r.header;
    case FirstSectionRole: return r.firstSection;
    case CurrentRole: return index.row() == m_current;
    case FlatIndexRole: return r.flatIndex;
    case SpokenNameRole: return paletteSpokenName(r.item);
    default: return {};
    }
}

QHash<int, QByteArray> PaletteModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {MonoSubtitleRole, "monoSubtitle"},
            {SymbolRole, "symbol"},
            {HasTaskRole, "hasTask"},
            {AgentRole, "agent"},
            {MaestroRole, "maestro"},
            {TaskIdRole, "taskId"},
            {SnippetRole, "snippet"},
            {TrailingKeysRole, "trailingKeys"},
            {TrailingLabelRole, "trailingLabel"},
            {HeaderRole, "header"},
            {FirstSectionRole, "firstSection"},
            {CurrentRole, "current"},
            {FlatIndexRole, "flatIndex"},
            {SpokenNameRole, "spokenName"}};
}

void PaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // A new query: no selection, no panel, and no hits of the old one.
    m_selectedID.reset();
    setShowingActions(false);
    // The sources drop their hits as they are told; the rows are made once,
    // after all of them.
    m_telling = true;
    for (const auto &source : m_sources)
        source->setQuery(m_query);
    m_telling = false;
    Q_EMIT queryChanged();
    rebuild();
}

bool PaletteModel::queryEmpty() const
{
    return PaletteSearch::trimmed(m_query).isEmpty();
}

bool PaletteModel::searching() const
{
    return m_searching;
}

QString PaletteModel::message() const
{
    if (queryEmpty())
        return QStringLiteral("Digite pra procurar.");
    if (m_searching)
        return QStringLiteral("Procurando…");
    return QStringLiteral("Nada encontrado.");
}

QString PaletteModel::statusText() const
{
    if (queryEmpty())
        return QStringLiteral("Digite a letra da ação e aperte ↩");
    if (m_rows.size() == 1)
        return QStringLiteral("1 resultado");
    return QString::number(m_rows.size()) + QStringLiteral(" resultados");
}

QString PaletteModel::currentTitle() const
{
    return m_current >= 0 ? m_rows.at(m_current).item.title : QString();
}

QString PaletteModel::openTitle() const
{
    return m_actions.isEmpty() ? QStringLiteral("Abrir") : m_actions.first().title;
}

QString PaletteModel::confirmText() const
{
    // Covers -1, which means that nothing waits for confirmation, as well as an index past the end
    // of the list.
    if (m_confirming < 0 || m_confirming >= m_actions.size())
        return {};
    return m_actions.at(m_confirming).title + QStringLiteral("? ↩ de novo confirma");
}

void PaletteModel::setKeyWindow(QWindow *window)
{
    if (m_keyWindow == window)
        return;
    m_keyWindow = window;
    Q_EMIT keyWindowChanged();
}

QList<PaletteItem> PaletteModel::flat() const
{
    QList<PaletteItem> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.item);
    return out;
}

void PaletteModel::rebuild()
{
    if (!m_store || m_telling)
        return;
    QList<PaletteItem> items = PaletteSearch::results(m_query, *m_store, PaletteSearch::rankedPerGroup, m_menus.data());
    bool searching = false;
    for (const auto &source : m_sources) {
        items.append(source->hits());
        // One source still at work is enough for the whole palette to count as searching.
        searching = searching || source->searching();
    }
    const QList<PaletteSection> sections = PaletteRanking::sections(items, m_query);
    const bool empty = queryEmpty();

    QList<Row> next;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const PaletteSection &section = sections.at(s);
        for (qsizetype i = 0; i < section.items.size(); ++i) {
            Row row;
            row.item = section.items.at(i);
            if (row.item.snippet)
                row.snippet = snippetMarkup(*row.item.snippet);
            // The alias is shown just while the query is empty, when typing it can pick the
            // action. An item with both an alias and a shortcut shows the alias first and the
            // shortcut once something is typed; one with neither shows its group's label.
            if (empty && row.item.alias)
                row.trailingKeys = Facts::splitKeys(*row.item.alias);
            else if (row.item.shortcut)
                row.trailingKeys = Facts::splitKeys(*row.item.shortcut);
            else
                row.trailingLabel = PaletteGroups::label(row.item.group);
            // The header travels on the section's first item instead of being a row of its own, so
            // row numbers count items alone.
            if (i == 0)
                row.header = PaletteGroups::header(section.group).toUpper();
            row.firstSection = s == 0;
            // The size before the append is the row's place across all sections: after a first
            // section of 3 items, the second one starts at 3.
            row.flatIndex = int(next.size());
            next.append(std::move(row));
        }
    }
    // The sync comes before the search for the current row, which reads `m_rows` and must find the
    // new list there.
    syncRows(std::move(next));

    // The current row: the selected item while it is listed, else the first.
    int current = m_rows.isEmpty() ? -1 : 0;
    // An item that is not listed leaves `m_selectedID` as it is, so the selection returns if a
    // later rebuild lists the item again.
    if (m_selectedID)
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).item.id == *m_selectedID) {
                current = int(i);
                break;
            }
    const QString oldID = m_currentID;
    m_current = current;
    m_currentID = current >= 0 ? m_rows.at(current).item.id : QString();
    m_actions = current >= 0 ? PaletteActions::list(m_rows.at(current).item) : QList<PaletteAction>{};
    if (m_current < 0)
        setShowingActions(false);
    // The new list may be shorter than the one the index was set for: with 2 actions left, a
    // confirmation at 2 is dropped.
    if (m_confirming >= m_actions.size())
        m_confirming = -1;
    m_actionsModel->show(m_actions, m_showingActions ? m_actionIndex : -1, m_confirming);
    // The old row is looked up by id because the sync may have moved it; if it was removed, no row
    // matches and just the new one is announced.
    if (oldID != m_currentID) {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).item.id == oldID)
                Q_EMIT dataChanged(index(int(i)), index(int(i)), {CurrentRole});
        if (m_current >= 0)
            Q_EMIT dataChanged(index(m_current), index(m_current), {CurrentRole});
    }
    // Sent on each rebuild, even for the same id, because the row's title or its actions may have
    // changed.
    Q_EMIT currentChanged();
    if (searching != m_searching) {
        m_searching = searching;
        Q_EMIT searchingChanged();
    }
    Q_EMIT resultsChanged();
}

// Turns `m_rows` into `next` by single removals, moves and inserts, so that views keep the
// delegates of rows that stay, which a reset would discard. From A B C to C A D: B is removed, C
// moves up to 0, A is already in place and D is inserted at 2. Rows are matched by id, so ids have
// to be distinct within `next`.
void PaletteModel::syncRows(QList<Row> next)
{
    // Rows that went, from the end.
    QHash<QString, qsizetype> wanted;
    for (qsizetype i = 0; i < next.size(); ++i)
        wanted.insert(next.at(i).item.id, i);
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_rows.at(i).item.id))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then, place by place: the row already there, a row moved up from
    // further down, or a new row.
    for (qsizetype i = 0; i < next.size(); ++i) {
        const QString &id = next.at(i).item.id;
        if (i < m_rows.size() && m_rows.at(i).item.id == id) {
            const bool same = m_rows.at(i).sameLook(next.at(i));
            // The row is replaced even when it looks the same, since its item may carry newer data
            // that the actions use; only a visible difference is announced.
            m_rows[i] = next.at(i);
            if (!same)
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            continue;
        }
        qsizetype from = -1;
        for (qsizetype k = i + 1; k < m_rows.size(); ++k)
            if (m_rows.at(k).item.id == id) {
                from = k;
                break;
            }
        if (from >= 0) {
            // `from` is greater than `i` here, so this is an upward move, for which Qt's
            // destination row equals the final place and needs no adjustment by one.
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_rows.move(from, i);
            endMoveRows();
            const bool same = m_rows.at(i).sameLook(next.at(i));
            m_rows[i] = next.at(i);
            if (!same)
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(i, next.at(i));
        endInsertRows();
    }
}

void PaletteModel::setSelectedID(const std::optional<QString> &id)
{
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    // The open panel belongs to the actions of the row being left.
    setShowingActions(false);
    // `m_current` still names the old row until this has run, and `selectionMoved` has to carry
    // the new one.
    rebuild();
    if (m_current >= 0)
        Q_EMIT selectionMoved(m_current);
}

void PaletteModel::setShowingActions(bool showing)
{
    if (showing == m_showingActions)
        return;
    m_showingActions = showing;
    // Opening and closing both go back to the first action with nothing to confirm, so a panel
    // opened again does not resume an old state.
    m_actionIndex = 0;
    m_confirming = -1;
    m_actionsModel->show(m_actions, m_showingActions ? 0 : -1, -1);
    Q_EMIT showingActionsChanged();
    Q_EMIT actionIndexChanged();
}

void PaletteModel::setActionIndex(int index)
{
    if (index == m_actionIndex)
        return;
    m_actionIndex = index;
    // A confirmation is meant for one action; without this, moving the highlight would leave the
    // question standing for the action just left.
    m_confirming = -1;
    m_actionsModel->show(m_actions, m_actionIndex, -1);
    Q_EMIT actionIndexChanged();
}

void PaletteModel::setConfirming(int index)
{
    if (index == m_confirming)
        return;
    m_confirming = index;
    m_actionsModel->show(m_actions, m_showingActions ? m_actionIndex : -1, m_confirming);
    // The confirmation has no signal of its own here and is announced together with the
    // highlighted index.
    Q_EMIT actionIndexChanged();
}

void PaletteModel::run(const QList<PaletteAction> &actions, int index)
{
    // With an index out of range or no store, nothing runs and the palette stays as it is.
    if (index < 0 || index >= actions.size() || !m_store)
        return;
    // Copies: closing the palette may take this model away.
    const PaletteAction action = actions.at(index);
    AppStore *store = m_store;
    MenuCommands *menus = m_menus;
    store->navigation().setPaletteOpen(false);
    // An entry without a callable still closes the palette. From here on just the local copies are
    // used, never a member.
    if (action.run)
        action.run(PaletteContext{*store, menus});
}
