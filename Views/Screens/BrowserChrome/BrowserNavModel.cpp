/*
 * Gives the toolbar its back, forward and reload-or-stop state, read live from the tab that
 * m_shown finds. follow() moves the connections to a new tab, and history or loading changes there
 * are passed on as changed().
 */
#include "BrowserNavModel.h"

#include "Browser/BrowserTab.h"

BrowserNavModel::BrowserNavModel(QObject *parent)
    : QObject(parent)
{
    connect(m_shown, &ShownTab::tabChanged, this, &BrowserNavModel::follow);
}

void BrowserNavModel::setTabId(const QString &id)
{
    if (m_shown->setTabIdText(id))
        Q_EMIT tabIdChanged();
}

void BrowserNavModel::setTaskId(const QString &id)
{
    if (m_shown->setTaskIdText(id))
        Q_EMIT taskIdChanged();
}

void BrowserNavModel::follow()
{
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_shown->tab();
    if (m_watched) {
        connect(m_watched, &BrowserTab::historyChanged, this, &BrowserNavModel::changed);
        connect(m_watched, &BrowserTab::loadingChanged, this, &BrowserNavModel::changed);
    }
    // Sent even without a tab, so that the buttons let go of the old tab's state.
    Q_EMIT changed();
}

bool BrowserNavModel::canGoBack() const
{
    return m_watched && m_watched->canGoBack();
}

bool BrowserNavModel::canGoForward() const
{
    return m_watched && m_watched->canGoForward();
}

bool BrowserNavModel::loading() const
{
    return m_watched && m_watched->isLoading();
}

QString BrowserNavModel::reloadSymbol() const
{
    // Symbol and help text both ask loading(), as reloadOrStop() asks the tab, so the button shows
    // what a press will do.
    return loading() ? QStringLiteral("xmark") : QStringLiteral("arrow.clockwise");
}

QString BrowserNavModel::reloadHelp() const
{
    return loading() ? QStringLiteral("Parar") : QStringLiteral("Recarregar");
}

void BrowserNavModel::back()
{
    // canGoBack() is false without a tab, so it also guards the pointer.
    if (canGoBack())
        m_watched->goBack();
}

void BrowserNavModel::forward()
{
    if (canGoForward())
        m_watched->goForward();
}

void BrowserNavModel::reloadOrStop()
{
    if (!m_watched)
        return;
    if (m_watched->isLoading()) {
        m_watched->stopLoading();
        return;
    }
    // The last error is cleared before the new load begins, so it does not linger from the earlier
    // one.
    m_watched->clearLastError();
    m_watched->reload();
}
