/*
 * Keeps the address field in step with the tab that m_shown finds from the tab and task ids. A
 * change of tab brings follow(), which moves the connections over and shows the new address; later
 * page moves reach the text only while m_editing is false. go() turns the text into an address and
 * hands it to the tab, while revert() puts the page's address back.
 */
#include "BrowserAddressModel.h"

#include "Browser/BrowserAddress.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"

BrowserAddressModel::BrowserAddressModel(QObject *parent)
    : QObject(parent)
{
    connect(m_shown, &ShownTab::tabChanged, this, &BrowserAddressModel::follow);
}

void BrowserAddressModel::setTabId(const QString &id)
{
    if (m_shown->setTabIdText(id))
        Q_EMIT tabIdChanged();
}

void BrowserAddressModel::setTaskId(const QString &id)
{
    if (m_shown->setTaskIdText(id))
        Q_EMIT taskIdChanged();
}

void BrowserAddressModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void BrowserAddressModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

void BrowserAddressModel::follow()
{
    // Without this, a tab no longer shown would go on changing the field.
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_shown->tab();
    if (m_watched) {
        // While the person types, a redirect or the page's own move leaves
        // their text alone.
        connect(m_watched, &BrowserTab::urlChanged, this, [this] {
            if (!m_editing)
                showPageAddress();
            Q_EMIT pageChanged();
        });
        connect(m_watched, &BrowserTab::loadingChanged, this, &BrowserAddressModel::pageChanged);
        connect(m_watched, &BrowserTab::progressChanged, this, &BrowserAddressModel::pageChanged);
    }
    // Another tab shows its own address, typing or not.
    showPageAddress();
    Q_EMIT pageChanged();
}

void BrowserAddressModel::showPageAddress()
{
    setText(BrowserAddress::display(m_watched ? m_watched->url() : std::nullopt));
}

QString BrowserAddressModel::placeholder() const
{
    return m_shown->taskIdText().isEmpty() ? QStringLiteral("Pesquisar ou digitar endereço")
                                           : QStringLiteral("Endereço (ex.: localhost:3000 ou /checkout)");
}

QString BrowserAddressModel::symbolFor(const std::optional<QUrl> &url)
{
    if (!url)
        return QStringLiteral("magnifyingglass");
    if (url->isLocalFile())
        return QStringLiteral("doc");
    // The host is asked before the scheme, so a local site gets the laptop over http and https
    // alike; the warning is left for other addresses that are not https.
    if (BrowserAddress::isLocalHost(url->host()))
        return QStringLiteral("laptopcomputer");
    if (url->scheme() == QLatin1String("https"))
        return QStringLiteral("lock.fill");
    return QStringLiteral("exclamationmark.triangle");
}

QString BrowserAddressModel::symbol() const
{
    return symbolFor(m_watched ? m_watched->url() : std::nullopt);
}

bool BrowserAddressModel::loading() const
{
    return m_watched && m_watched->isLoading();
}

double BrowserAddressModel::progress() const
{
    // Held to 0..1 whatever the tab reports, and 0 without a tab.
    return m_watched ? qBound(0.0, m_watched->progress(), 1.0) : 0.0;
}

std::optional<QUrl> BrowserAddressModel::target(const QString &typed, bool taskTab, const std::optional<QUrl> &current,
                                                const std::optional<QUrl> &preview)
{
    std::optional<QUrl> base;
    // With a public page shown and a preview at localhost:3000, "/checkout" is read against the
    // preview; with a local page shown, against that page. A general tab leaves the base empty.
    if (taskTab)
        base = current && BrowserAddress::isLocalHost(current->host()) ? current : preview;
    if (std::optional<QUrl> relative = BrowserAddress::relative(typed, base))
        return relative;
    return BrowserAddress::resolve(typed, BrowserAddress::screenSearch);
}

void BrowserAddressModel::go()
{
    // Editing ends before the load, so the urlChanged handler may write the new address into the
    // field. This also happens when there is no tab to load anything.
    setEditing(false);
    Q_EMIT released();
    if (!m_watched)
        return;
    // An empty task id means a general tab, for which no preview is looked up.
    const std::optional<QUuid> task = m_shown->taskIdText().isEmpty() ? std::nullopt : m_shown->task();
    const std::optional<QUrl> preview = task ? BrowserPreviews::current().previewURL(*task) : std::nullopt;
    if (const std::optional<QUrl> url = target(m_text, task.has_value(), m_watched->url(), preview))
        m_watched->load(*url);
}

void BrowserAddressModel::revert()
{
    showPageAddress();
    setEditing(false);
    Q_EMIT released();
}
