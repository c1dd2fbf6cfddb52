/*
 * Keeps two lookups under the same ids, one for the main tab and one for its copy, and pushes the
 * main tab's address into the copy. A change of either tab runs follow(), which rewires the
 * signals and then syncs. The copy's own address changes only emit changed() and start no load.
 */
#include "CompanionModel.h"

#include "Browser/BrowserTab.h"

CompanionModel::CompanionModel(QObject *parent)
    : QObject(parent)
{
    m_copy->setCompanion(true);
    connect(m_main, &ShownTab::tabChanged, this, &CompanionModel::follow);
    connect(m_copy, &ShownTab::tabChanged, this, &CompanionModel::follow);
}

void CompanionModel::setTabId(const QString &id)
{
    if (!m_main->setTabIdText(id))
        return;
    m_copy->setTabIdText(id);
    Q_EMIT tabIdChanged();
}

void CompanionModel::setTaskId(const QString &id)
{
    if (!m_main->setTaskIdText(id))
        return;
    m_copy->setTaskIdText(id);
    Q_EMIT taskIdChanged();
}

void CompanionModel::follow()
{
    BrowserTab *main = m_main->tab();
    BrowserTab *copy = m_copy->tab();
    // Either lookup can lead here, so each side reconnects only when its tab differs; connecting
    // the same tab again would run sync() twice per address change.
    if (m_watchedMain != main) {
        if (m_watchedMain)
            disconnect(m_watchedMain, nullptr, this, nullptr);
        m_watchedMain = main;
        if (main) {
            connect(main, &BrowserTab::urlChanged, this, [this] {
                sync();
                Q_EMIT changed();
            });
        }
    }
    if (m_watchedCopy != copy) {
        if (m_watchedCopy)
            disconnect(m_watchedCopy, nullptr, this, nullptr);
        m_watchedCopy = copy;
        if (copy)
            connect(copy, &BrowserTab::urlChanged, this, &CompanionModel::changed);
    }
    sync();
    Q_EMIT changed();
}

void CompanionModel::sync()
{
    BrowserTab *main = m_main->tab();
    BrowserTab *copy = m_copy->tab();
    if (!main || !copy || !main->url())
        return;
    // Asked already: the copy's address follows once its page answers.
    if (copy->url() == main->url() || (m_requested == *main->url() && copy->isLoading()))
        return;
    // Noted so that another sync() while the copy still loads this address does not restart it; if
    // loading ends at another address, the next sync() asks again.
    m_requested = *main->url();
    copy->load(*main->url());
}

bool CompanionModel::hintShown() const
{
    const BrowserTab *main = m_main->tab();
    const BrowserTab *copy = m_copy->tab();
    return !(main && main->url()) && !(copy && copy->url());
}
