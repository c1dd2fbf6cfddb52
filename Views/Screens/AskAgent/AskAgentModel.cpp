/*
 * Follows one request about a browser tab from opening to sending or cancelling. The request is
 * read once at construction; after that, signals from the tasks, the browser and the tab itself
 * all lead to refresh(), which rebuilds the offered tasks, finds the tab again, rereads the shot
 * and emits changed(). Sending runs as a coroutine that may outlive this object. The request is
 * cleared in navigation only while it is still the one this model was made for.
 */
#include "AskAgentModel.h"

#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Store/StoreQueries.h"
#include "Store/TaskRepository.h"
#include "Browser/BrowserAddress.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserNotes.h"
#include "Browser/BrowserTabs.h"
#include "Browser/BrowserTab.h"
#include "Model/TextRules.h"
#include "Store/Navigation.h"

#include <QImageReader>

AskAgentModel::AskAgentModel()
    : AskAgentModel(StoreParts::shared())
{
}

AskAgentModel::AskAgentModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_manager(BrowserTabs::current().tabManager())
{
    // Without a store nothing is connected and there is no request, so the getters describe a page
    // that was not found.
    if (!store)
        return;
    m_ask = store.navigation->askingAbout();
    connect(store.tasks, &TaskRepository::tasksChanged, this, &AskAgentModel::refresh);
    if (m_manager) {
        connect(m_manager, &BrowserManager::taskTabsChanged, this, &AskAgentModel::refresh);
        connect(m_manager, &BrowserManager::generalChanged, this, &AskAgentModel::refresh);
    }
    // Filled before the first target is chosen, because that choice looks the selected task up in
    // these rows.
    m_targets->setRows(AskTargetsModel::offered(*store.store()));
    if (m_ask && !m_ask->taskID) {
        // The selected task when the picker offers it, else the first one
        // offered: never a task the person cannot see in the picker.
        const std::optional<TaskItem> selected = StoreQueries::selectedTask(store);
        if (selected && m_targets->rowOf(selected->id) >= 0)
            m_target = selected->id;
        else if (!m_targets->rows().isEmpty())
            m_target = m_targets->rows().first().id;
    }
    refresh();
}

AskAgentModel::~AskAgentModel() = default;

bool AskAgentModel::found() const
{
    return !m_tab.isNull();
}

bool AskAgentModel::hasPick() const
{
    return m_tab && m_tab->picked();
}

QString AskAgentModel::symbol() const
{
    return hasPick() ? QStringLiteral("cursorarrow.click.2") : QStringLiteral("bubble.left.and.text.bubble.right");
}

QString AskAgentModel::heading() const
{
    return hasPick() ? QStringLiteral("Pedir sobre este trecho") : QStringLiteral("Pedir sobre esta página");
}

QString AskAgentModel::pageTitle() const
{
    if (!m_tab)
        return {};
    return m_tab->title().isEmpty() ? address() : m_tab->title();
}

QString AskAgentModel::address() const
{
    return m_tab ? BrowserAddress::display(m_tab->url()) : QString();
}

QString AskAgentModel::selector() const
{
    return hasPick() ? m_tab->picked()->selector : QString();
}

QString AskAgentModel::quote() const
{
    if (!hasPick() || m_tab->picked()->text.isEmpty())
        return {};
    return QStringLiteral("\u201C") + TextRules::firstCharacters(m_tab->picked()->text, kQuoteMax)
        + QStringLiteral("\u201D");
}

QString AskAgentModel::hint() const
{
    return QStringLiteral("Vai pro terminal do agente com o endereço")
        + (hasPick() ? QStringLiteral(", o elemento, o HTML e uma foto do trecho")
                     : QStringLiteral(" e o texto que você tiver selecionado na página"))
        + QLatin1Char('.');
}

void AskAgentModel::setRequest(const QString &request)
{
    if (m_request == request)
        return;
    m_request = request;
    Q_EMIT requestChanged();
    Q_EMIT changed();
}

// m_target is set only for a general tab. A tab with a task of its own leaves it empty and falls
// through to the request's task.
std::optional<QUuid> AskAgentModel::target() const
{
    if (m_target)
        return m_target;
    return m_ask ? m_ask->taskID : std::nullopt;
}

bool AskAgentModel::canSend() const
{
    // Whitespace alone does not count as a request, though send() passes the text on untrimmed.
    return !TextRules::trimmed(m_request).isEmpty() && target() && !m_sending;
}

void AskAgentModel::chooseTarget(int row)
{
    // A tab with its own task must not get an m_target, as target() would prefer it to that task.
    // The row is checked because the list may have shrunk since the view drew it.
    if (!showsPicker() || row < 0 || row >= m_targets->rows().size())
        return;
    m_target = m_targets->rows().at(row).id;
    Q_EMIT changed();
}

void AskAgentModel::cancel()
{
    // Only the sheet of the request still shown: a sheet closed another
    // way (a send that went through, a newer request) has nothing to undo.
    if (!m_store || !m_ask || m_store.navigation->askingAbout() != m_ask)
        return;
    // The pick belongs to the tab and would outlast the sheet, so it is cleared here. Closing
    // after a send leaves it alone.
    if (m_tab)
        m_tab->setPicked(std::nullopt);
    close();
}

void AskAgentModel::send()
{
    const std::optional<QUuid> to = target();
    // The tab is tested separately because canSend() looks only at the text, the target and the
    // sending flag.
    if (!m_tab || !to || !canSend())
        return;
    // Raised before the job starts, so a second click finds canSend() false.
    m_sending = true;
    Q_EMIT changed();
    sendJob(m_tab, *to, m_request);
}

// The arguments are taken by value so that the coroutine holds its own copies: the text may be
// edited, or the tab closed, while it waits.
QCoro::Task<void> AskAgentModel::sendJob(QPointer<BrowserTab> tab, QUuid to, QString request)
{
    QPointer<AskAgentModel> self(this);
    const bool typed = co_await BrowserNotes::current().sendBrowserContext(tab, to, request, true);
    // The sheet may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    m_sending = false;
    Q_EMIT changed();
    // When nothing was typed the sheet stays open with its text, and the lowered flag allows
    // another try.
    if (typed)
        close();
}

void AskAgentModel::close()
{
    if (m_store && m_ask && m_store.navigation->askingAbout() == m_ask)
        m_store.navigation->setAskingAbout(std::nullopt);
}

void AskAgentModel::refresh()
{
    if (!m_store)
        return;
    m_targets->setRows(AskTargetsModel::offered(*m_store.store()));
    BrowserTab *tab = m_manager && m_ask ? m_manager->tabById(m_ask->tabID) : nullptr;
    // refresh() also runs from the tab's own signals, so links are remade only when the tab is a
    // different one; otherwise each change would reconnect them.
    if (tab != m_tab)
        followTab(tab);
    readShot();
    Q_EMIT changed();
}

void AskAgentModel::followTab(BrowserTab *tab)
{
    // The old links go first, so a tab no longer shown cannot trigger refreshes.
    for (const QMetaObject::Connection &link : std::as_const(m_tabLinks))
        disconnect(link);
    m_tabLinks.clear();
    m_tab = tab;
    if (!tab)
        return;
    for (auto signal : {&BrowserTab::titleChanged, &BrowserTab::urlChanged, &BrowserTab::pickedChanged})
        m_tabLinks.append(connect(tab, signal, this, &AskAgentModel::refresh));
    // QPointer is already null when destroyed is emitted, so this refresh sees the tab as gone and
    // drops its shot.
    m_tabLinks.append(connect(tab, &QObject::destroyed, this, &AskAgentModel::refresh));
}

void AskAgentModel::readShot()
{
    // Cleared first, so each early return below leaves no shot from an earlier pick.
    m_shot.clear();
    m_shotSize = {};
    if (!hasPick() || !m_tab->picked()->shot)
        return;
    QImageReader reader(*m_tab->picked()->shot);
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty())
        return;
    m_shot = QUrl::fromLocalFile(*m_tab->picked()->shot);
    // Fits the picture inside 160 by 110 with its proportions kept, enlarging small ones too: 800
    // by 400 becomes 160 by 80, and 300 by 300 becomes 110 by 110.
    m_shotSize = QSizeF(size).scaled(kShotWidth, kShotHeight, Qt::KeepAspectRatio);
}
