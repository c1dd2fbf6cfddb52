/*
 * Turns what a browser tab shows into one text and sends it to a task through the app's "send"
 * command. browserPicked only records in the navigation what is being asked about;
 * sendBrowserContext gathers the selection, builds the note and sends it, and sendConsoleErrors
 * goes through it with a ready-made request. Sending suspends twice, for the page's script and for
 * the command, and the tab or the sender may be gone after either, so both are held by QPointer
 * and tested again.
 */
#include "Browser/PageNotes.h"

#include "Browser/BrowserTab.h"
#include "Foundation/ShortId.h"
#include "Mission/TeamTraces.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QRegularExpression>

namespace PageNotes {

namespace {

QString lineFeedsAsSpaces(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString browserMessage(const QString &request, const QString &url, const QString &title,
                       const std::optional<PickedElement> &picked, const std::optional<QString> &selection)
{
    const QString middle = QStringLiteral(" \u00B7 ");
    QString context = QStringLiteral("[Navegador do Varnel] Página: ") + url;
    if (!title.isEmpty())
        context += QStringLiteral(" (") + TextRules::firstCharacters(title, 80) + QLatin1Char(')');
    if (picked) {
        context += middle + QStringLiteral("Elemento: ") + picked->selector;
        // Cut to length first, then put on one line; a line feed becomes one space, so the length
        // stays the same.
        if (!picked->text.isEmpty())
            context += QStringLiteral(" \u2014 \"") + lineFeedsAsSpaces(TextRules::firstCharacters(picked->text, 120))
                + QLatin1Char('"');
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        QString html = picked->html;
        // Runs of white space shrink before the cut, so indentation does not use up the 500
        // characters.
        html.replace(spaces, QStringLiteral(" "));
        context += middle + QStringLiteral("HTML: ") + TextRules::firstCharacters(html, 500);
        if (picked->shot)
            context += middle + QStringLiteral("Foto do trecho: ") + *picked->shot;
    }
    if (selection) {
        const QString selected = TextRules::trimmed(*selection);
        // A selection of blanks only is treated as no selection.
        if (!selected.isEmpty())
            context += middle + QStringLiteral("Texto selecionado: \"")
                + lineFeedsAsSpaces(TextRules::firstCharacters(selected, 600)) + QLatin1Char('"');
    }
    const QString asked = TextRules::trimmed(request);
    // The request "Fix this" gives "Fix this [Navegador do Varnel] Página: ...", with the person's
    // words ahead of the page's.
    return asked.isEmpty() ? context : asked + QLatin1Char(' ') + context;
}

QString consoleErrorsRequest(const QList<ConsoleLine> &console)
{
    QStringList errors;
    for (const ConsoleLine &line : console) {
        if (line.level == QLatin1String("error"))
            errors.append(TextRules::firstCharacters(line.text, 300));
    }
    // Keeps the newest errors: with 11 the list starts at index 3 and 8 remain; with 5 the
    // difference is negative, so max makes it 0 and all stay.
    errors = errors.mid(std::max<qsizetype>(0, errors.size() - 8));
    const QString joined = errors.join(QStringLiteral(" | "));
    if (joined.isEmpty())
        return {};
    return QStringLiteral("A página está com erros no console. Dá uma olhada e corrige: ") + joined;
}

} // namespace PageNotes

PageNoteSender::PageNoteSender(AppStore &store, Command command, QObject *parent)
    : QObject(parent), m_store(store), m_command(std::move(command))
{
}

void PageNoteSender::browserPicked(BrowserTab *tab, std::optional<QUuid> task)
{
    if (!tab || !tab->picked())
        return;
    // Each pick gets a fresh id, so two picks in the same tab are distinct requests.
    m_store.navigation().setAskingAbout(AskAbout{QUuid::createUuid(), tab->id(), task});
}

QCoro::Task<bool> PageNoteSender::sendBrowserContext(QPointer<BrowserTab> tab, QUuid to, QString request,
                                                     bool includeSelection)
{
    QPointer<PageNoteSender> self(this);
    if (!tab)
        co_return false;
    // A plain shell types what it is given as a command line: a page's
    // words must never run there.
    const std::optional<TaskItem> target = m_store.task(to);
    if (target && target->agent == AgentKind::shell) {
        m_store.navigation().setErrorMessage(QStringLiteral("A tarefa %1 é um terminal comum: o conteúdo da página "
                                                            "rodaria lá como comando. Mande pra uma tarefa com agente.")
                                                 .arg(shortTaskId(to)));
        co_return false;
    }
    std::optional<QString> selection;
    if (includeSelection) {
        QCoro::Task<PageScriptResult> selecting =
            tab->call(QStringLiteral("return window.getSelection().toString()"), {}, BrowserTab::kToggleTimeoutMs);
        const PageScriptResult result = co_await std::move(selecting);
        // A script that failed, timed out or gave something other than a string leaves the
        // selection unset, and the note goes without it.
        if (result.ok && result.value && result.value->isString())
            selection = result.value->toString();
    }
    // The script may have outlived the tab or this sender, and both are used below.
    if (!self || !tab)
        co_return false;
    const QString url = tab->url() ? tab->url()->toString(QUrl::FullyEncoded) : QString();
    const QString note = PageNotes::browserMessage(request, url, tab->title(), tab->picked(), selection);
    QJsonObject args{{QStringLiteral("id"), to.toString(QUuid::WithoutBraces)}, {QStringLiteral("text"), note}};
    QCoro::Task<CommandReply> sending = self->m_command(QStringLiteral("send"), std::move(args));
    const CommandReply reply = co_await std::move(sending);
    // The command has already run, so its result is still reported, but the store is no longer
    // reached through a sender that is gone.
    if (!self)
        co_return reply.ok;
    if (reply.ok) {
        // The pick is dropped only once it was sent; after a failure it stays in the tab for
        // another try.
        if (tab)
            tab->setPicked(std::nullopt);
        pulse(self->m_store, to, OrchestraPulse::Direction::toAgent);
    } else {
        self->m_store.navigation().setErrorMessage(reply.text);
    }
    co_return reply.ok;
}

QCoro::Task<void> PageNoteSender::sendConsoleErrors(QPointer<BrowserTab> tab, QUuid to)
{
    if (!tab)
        co_return;
    const QString request = PageNotes::consoleErrorsRequest(tab->console());
    if (request.isEmpty())
        co_return;
    // The text selection is left out, but an element still picked in the tab goes along with the
    // errors.
    QCoro::Task<bool> sending = sendBrowserContext(tab, to, request, false);
    co_await std::move(sending);
}
