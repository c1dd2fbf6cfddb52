#pragma once

// The app's browser as the screens reach it, in a test: the real tabs and
// the real page notes over the fake web engine, both installed while it
// lives. The page notes' commands are recorded in `sent` and answered with
// `reply`; while `holdSends` is set each one waits for release().

#include "Browser/Browsers.h"
#include "support/FakeBrowserPage.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class FakeBrowserScreens final : public QObject
{
    Q_OBJECT
public:
    explicit FakeBrowserScreens(AppStore &store)
        : m_browsers(store, [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
              sent.append({command, args});
              if (holdSends)
                  co_await qCoro(this, &FakeBrowserScreens::released);
              co_return reply;
          })
    {
        BrowserTabs::install(&m_browsers);
        BrowserNotes::install(&m_browsers.notes());
    }

    BrowserManager *manager() { return &m_browsers.manager(); }
    Browsers &browsers() { return m_browsers; }

    QList<std::pair<QString, QJsonObject>> sent;
    CommandReply reply{true, QStringLiteral("Mensagem enviada.")};
    bool holdSends = false;
    void release() { Q_EMIT released(); }

    // Made before the tabs and gone after them.
    FakeBrowserEngine engine;

Q_SIGNALS:
    void released();

private:
    Browsers m_browsers;
};
