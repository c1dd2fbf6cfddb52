#pragma once

// What a browser page shows, handed to an agent: the person's request with
// the page's address and title, the element they picked, the text they
// selected, or the page's console errors. It is one text typed into the
// chosen task's agent terminal through the "send" command, the one road by
// which anything reaches an agent's terminal (control characters dropped,
// line breaks inside a paste), and it always says it comes from the page:
// what a page says is data for the agent, not the person's words.

#include "Browser/BrowserNotes.h"
#include "Browser/BrowserRecords.h"
#include "Model/CommandReply.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;
class BrowserTab;

namespace PageNotes {

// The note: the trimmed request, a space, and the page context that begins
// "[Navegador do Varnel] Página: " (the context alone when the request is
// blank).
QString browserMessage(const QString &request, const QString &url, const QString &title,
                       const std::optional<PickedElement> &picked, const std::optional<QString> &selection);
// The request that sends the last eight console errors; empty when the
// console holds none.
QString consoleErrorsRequest(const QList<ConsoleLine> &console);

} // namespace PageNotes

class PageNoteSender : public QObject, public BrowserNotes
{
    Q_OBJECT
public:
    // Runs one of the app's own commands (no calling task).
    using Command = std::function<QCoro::Task<CommandReply>(QString command, QJsonObject args)>;

    PageNoteSender(AppStore &store, Command command, QObject *parent = nullptr);

    // A pick in a tab opens the ask-the-agent request for it.
    void browserPicked(BrowserTab *tab, std::optional<QUuid> task);
    // Builds the note and types it into the task's terminal; true when
    // typed. A failure shows the reply in the app's error alert.
    QCoro::Task<bool> sendBrowserContext(QPointer<BrowserTab> tab, QUuid to, QString request,
                                         bool includeSelection) override;
    QCoro::Task<void> sendConsoleErrors(QPointer<BrowserTab> tab, QUuid to) override;

private:
    AppStore &m_store;
    Command m_command;
};
