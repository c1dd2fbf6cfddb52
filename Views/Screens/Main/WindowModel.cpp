/*
 * Derives what the main window shows from the store's settings, navigation and live state, keeping
 * just the two window flags itself. One `changed` signal serves all the properties, so a change in
 * any source makes bindings read them again. An error message takes precedence over the
 * missing-agents notice, and title, text, details and dismissal all follow that order.
 */
#include "WindowModel.h"

#include "Agents/AgentSearch.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QSettings>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

WindowModel::WindowModel(QObject *parent)
    : WindowModel(AppStore::shared(), parent)
{
}

WindowModel::WindowModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // A null store is allowed: nothing is connected, and the getters below fall back to fixed
    // values.
    if (store) {
        for (auto signal : {&AppStore::agentsMissingChanged, &AppStore::agentSearchChanged})
            connect(store, signal, this, &WindowModel::changed);
        connect(&store->settings(), &AppSettings::themeChanged, this, &WindowModel::changed);
        for (auto signal : {&Navigation::appActiveChanged, &Navigation::errorMessageChanged})
            connect(&store->navigation(), signal, this, &WindowModel::changed);
    }
}

void WindowModel::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT changed();
}

void WindowModel::setBackgroundRun(bool on)
{
    if (on == m_background)
        return;
    m_background = on;
    Q_EMIT changed();
}

bool WindowModel::motionLive() const
{
    const bool active = m_store && m_store->navigation().appActive();
    // A background run stands in for an active application, but reduced motion wins over both:
    // active with reduced motion gives false.
    return (active || m_background) && !m_reduceMotion;
}

QString WindowModel::colorScheme() const
{
    return m_store ? rawText(m_store->settings().theme()) : QStringLiteral("system");
}

bool WindowModel::agentNotice() const
{
    return m_store && !m_store->navigation().errorMessage() && m_store->live().agentsMissing();
}

bool WindowModel::errorShown() const
{
    return m_store && (m_store->navigation().errorMessage().has_value() || m_store->live().agentsMissing());
}

QString WindowModel::errorTitle() const
{
    return agentNotice() ? AgentSearchText::missingTitle() : QStringLiteral("Algo deu errado");
}

QString WindowModel::errorText() const
{
    if (agentNotice())
        return AgentSearchText::missingText();
    return m_store ? m_store->navigation().errorMessage().value_or(QString()) : QString();
}

QString WindowModel::errorDetails() const
{
    // `agentNotice()` is true only while there is a store, so `m_store` needs no check of its own
    // here.
    return agentNotice() ? AgentSearchText::missingDetails(m_store->live().agentSearch()) : QString();
}

bool WindowModel::detectOffered() const
{
    return agentNotice();
}

void WindowModel::windowShown()
{
    // Making the window's screens leaves much of the heap free (compiled
    // documents, bindings and layouts made once and dropped); malloc keeps
    // that room unless asked to give it back.
#if defined(__GLIBC__)
    QTimer::singleShot(1000, this, [] { ::malloc_trim(0); });
#endif
    if (!m_store || m_background)
        return;
    if (!QSettings().value(QStringLiteral("varnel.tour.seen"), false).toBool())
        m_store->navigation().setTourOpen(true);
}

void WindowModel::dismissError()
{
    if (!m_store)
        return;
    // With both present, the first call goes to the message and leaves the agents-missing flag
    // set, so the notice can show after it.
    if (m_store->navigation().errorMessage())
        m_store->navigation().dismissError();
    else
        m_store->live().setAgentsMissing(false);
}

void WindowModel::detectAgents()
{
    if (!agentNotice())
        return;
    m_store->live().setAgentsMissing(false);
    // A search that is already running is left to finish instead of being started again.
    if (!m_store->live().detecting())
        m_store->detectAgents();
}
