/*
 * Mirrors the manager's general tabs as list rows and turns row actions back into manager calls.
 * The manager's list decides: actions such as select() and close() leave the rows alone, which
 * change when generalChanged runs sync() or selectedGeneralChanged runs selectionChanged(). sync()
 * applies the difference as single removals, moves and inserts rather than a reset, so views can
 * keep the items of rows that stay. Rows are matched by tab id, and the last selected id is cached
 * so that a new selection refreshes just the rows concerned.
 */
#include "GeneralTabsModel.h"

#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Browser/BrowserTab.h"
#include "Browser/TabFacts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include <algorithm>

namespace {

bool isWebAddress(const std::optional<QUrl> &url)
{
    // QUrl keeps schemes in lower case, so an address typed with HTTPS matches as well; no address
    // at all gives false.
    return url && (url->scheme() == QLatin1String("http") || url->scheme() == QLatin1String("https"));
}

} // namespace

GeneralTabsModel::GeneralTabsModel(QObject *parent)
    : QAbstractListModel(parent), m_manager(BrowserTabs::current().tabManager())
{
    if (!m_manager)
        return;
    connect(m_manager, &BrowserManager::generalChanged, this, &GeneralTabsModel::sync);
    connect(m_manager, &BrowserManager::selectedGeneralChanged, this, &GeneralTabsModel::selectionChanged);
    sync();
}

int GeneralTabsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GeneralTabsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    // Id and selection need only the row, so they are answered before the tab, which may be null,
    // is consulted.
    if (role == TabIdRole)
        return row.id.toString(QUuid::WithoutBraces);
    // Compared with the cached id, not the manager's current one, so the answer agrees with the
    // last dataChanged sent to the views.
    if (role == SelectedRole)
        return row.id == m_selected;
    const BrowserTab *tab = row.tab;
    const QString title = tab ? tab->title() : QString();
    const std::optional<QUrl> url = tab ? tab->url() : std::nullopt;
    const std::optional<QUrl> pending = tab ? tab->pendingURL() : std::nullopt;
    switch (role) {
    case LabelRole:
        return TabFacts::rowLabel(title, url, pending);
    // The rail label and the help text use only url(), while the row label and both address roles
    // also take the pending address into account.
    case RailLabelRole:
        return TabFacts::railLabel(title, url);
    case HelpRole:
        return TabFacts::rowHelp(url);
    case HasAddressRole:
        return TabFacts::address(url, pending).has_value();
    case CanOpenOutsideRole:
        return isWebAddress(TabFacts::address(url, pending));
    default:
        return {};
    }
}

QHash<int, QByteArray> GeneralTabsModel::roleNames() const
{
    return {{TabIdRole, "tabId"},          {LabelRole, "label"},
            {RailLabelRole, "railLabel"},  {HelpRole, "help"},
            {SelectedRole, "selected"},    {HasAddressRole, "hasAddress"},
            {CanOpenOutsideRole, "canOpenOutside"}};
}

QUuid GeneralTabsModel::selectedId() const
{
    const BrowserTab *tab = m_manager ? m_manager->selectedGeneralTab() : nullptr;
    // No selection is a null id, which a row with a real tab id never equals.
    return tab ? tab->id() : QUuid();
}

void GeneralTabsModel::sync()
{
    const QList<BrowserTab *> tabs = m_manager ? m_manager->general() : QList<BrowserTab *>();
    const int before = count();
    // Rows whose tab is gone leave first, from the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        // Walking backwards keeps the indexes still to be visited valid after a removal.
        const QUuid id = m_rows.at(i).id;
        const bool kept = std::any_of(tabs.cbegin(), tabs.cend(), [&](const BrowserTab *t) { return t->id() == id; });
        if (!kept) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each position takes its tab: moved up from further down, or new.
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        // Rows before i already match the manager's order. With rows A, B, C and tabs C, A, D, the
        // loop above drops B; here C moves from 1 to 0, A is already in place at 1, and D is
        // inserted at 2.
        BrowserTab *tab = tabs.at(i);
        if (i < m_rows.size() && m_rows.at(i).id == tab->id())
            continue;
        qsizetype found = -1;
        for (qsizetype j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).id == tab->id()) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            // The destination is counted as the rows stand before the move. Since found is greater
            // than i, the row moves up, so i needs no adjustment and the move is never onto
            // itself.
            beginMoveRows({}, int(found), int(found), {}, int(i));
            m_rows.move(found, i);
            endMoveRows();
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, Row{tab->id(), tab});
            endInsertRows();
            // Connected only on insert: doing this for moved rows too would connect the tab again
            // and repeat each dataChanged.
            follow(tab);
        }
    }
    // Only the totals are compared, so one tab closed and another opened in the same pass send no
    // countChanged.
    if (count() != before)
        Q_EMIT countChanged();
    // A row inserted above for a newly selected tab still answered SelectedRole from the old
    // cached id; this brings it up to date, and does nothing if the selection is the same.
    selectionChanged();
}

void GeneralTabsModel::follow(BrowserTab *tab)
{
    // The id is captured instead of a row number, because later moves and removals shift the rows;
    // tabChanged() looks the position up each time.
    const QUuid id = tab->id();
    const auto changed = [this, id] { tabChanged(id); };
    for (auto signal : {&BrowserTab::titleChanged, &BrowserTab::urlChanged, &BrowserTab::pendingURLChanged})
        connect(tab, signal, this, changed);
}

void GeneralTabsModel::tabChanged(const QUuid &id)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id) {
            const QModelIndex at = index(int(i));
            // SelectedRole is left out because titles and addresses don't affect it;
            // selectionChanged() reports that one.
            Q_EMIT dataChanged(at, at, {LabelRole, RailLabelRole, HelpRole, HasAddressRole, CanOpenOutsideRole});
            return;
        }
    }
}

void GeneralTabsModel::selectionChanged()
{
    const QUuid now = selectedId();
    if (now == m_selected)
        return;
    const QUuid was = m_selected;
    // Must be set before the signals below: views may call data() while handling dataChanged, and
    // it compares against this id.
    m_selected = now;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // The previously selected row may already have been removed, in which case only the new
        // one is reported.
        if (m_rows.at(i).id == was || m_rows.at(i).id == now) {
            const QModelIndex at = index(int(i));
            Q_EMIT dataChanged(at, at, {SelectedRole});
        }
    }
}

BrowserTab *GeneralTabsModel::tabOf(const QString &tabId) const
{
    const QUuid id = QUuid::fromString(tabId);
    for (const Row &row : m_rows) {
        // Text that isn't a valid id parses to a null QUuid, which is refused here, so the callers
        // treat it like an unknown tab and do nothing.
        if (!id.isNull() && row.id == id)
            return row.tab;
    }
    return nullptr;
}

void GeneralTabsModel::select(const QString &tabId)
{
    if (BrowserTab *tab = tabOf(tabId); tab && m_manager)
        m_manager->setSelectedGeneral(tab->id());
}

void GeneralTabsModel::close(const QString &tabId)
{
    if (BrowserTab *tab = tabOf(tabId); tab && m_manager)
        m_manager->closeGeneral(tab->id());
}

void GeneralTabsModel::closeOthers(const QString &tabId)
{
    if (BrowserTab *tab = tabOf(tabId); tab && m_manager && canCloseOthers())
        m_manager->closeOtherGeneral(tab->id());
}

void GeneralTabsModel::duplicate(const QString &tabId)
{
    if (BrowserTab *tab = tabOf(tabId); tab && m_manager)
        m_manager->duplicateGeneral(tab->id());
}

void GeneralTabsModel::copyAddress(const QString &tabId)
{
    const BrowserTab *tab = tabOf(tabId);
    // Same address rule as HasAddressRole, so a restored tab that hasn't loaded yet can have its
    // pending address copied.
    const std::optional<QUrl> address = tab ? TabFacts::address(tab->url(), tab->pendingURL()) : std::nullopt;
    // Leaving before the clipboard is cleared keeps what the user had copied when the tab has no
    // address.
    if (!address)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(address->toString());
}

void GeneralTabsModel::openOutside(const QString &tabId)
{
    const BrowserTab *tab = tabOf(tabId);
    const std::optional<QUrl> address = tab ? TabFacts::address(tab->url(), tab->pendingURL()) : std::nullopt;
    // Repeats the test behind CanOpenOutsideRole, so a direct call with any other scheme, or for
    // an unknown tab, opens nothing.
    if (isWebAddress(address))
        QDesktopServices::openUrl(*address);
}

void GeneralTabsModel::newTab()
{
    if (m_manager)
        m_manager->newGeneralTab(std::nullopt, true);
}
