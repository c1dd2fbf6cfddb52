/*
 * Replays a flow as one coroutine: it opens the start address, then for each step waits for the
 * target and types or clicks, and at the end checks the expected text and the console. The first
 * thing that goes wrong ends the run with a failed result, so later steps never act on a page in
 * an unexpected state. The tab can be closed during any wait, which is why the pointer is tested
 * again before each further use.
 */
#include "BrowserTools/FlowRunner.h"

#include "Browser/BrowserCommands.h"
#include "Browser/BrowserTab.h"
#include "Model/TextRules.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <memory>

namespace FlowRunner {

// The selector is tried inside a try block because querySelector throws on one it cannot parse;
// such a step can still be found by its text. The text match is a containment test, so "save" also
// finds "Save all".
const char targetScript[] = R"JS(
try { if (document.querySelector(s)) return true; } catch (e) {}
if (!t) return false;
const want = String(t).toLowerCase();
return Array.from(document.querySelectorAll('a,button,[role=button],input,label,summary'))
  .some((e) => String(e.innerText || e.value || '').trim().toLowerCase().includes(want));
)JS";

const char endTextScript[] = "return (document.body.innerText || '').includes(t);";

namespace {

const QString kGone = QStringLiteral("O navegador desta tarefa foi fechado (a tarefa foi arquivada).");
const QString kNoBrowser = QStringLiteral("O navegador das tarefas não está disponível nesta versão do Varnel.");

QCoro::Task<void> pause(int ms)
{
    // Returns without starting a timer, so a Timing with zero pauses runs with no delay here.
    if (ms <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(ms);
    co_await timer;
}

FlowResult failed(const BrowserFlow &flow, const QString &message)
{
    return FlowResult{flow.name, false, message};
}

// True once the step's target is on the page; false after the last poll.
QCoro::Task<bool> waitFor(FlowStep step, QPointer<BrowserTab> tab, Timing timing)
{
    const QJsonObject arguments{{QStringLiteral("s"), step.selector},
                                {QStringLiteral("t"), step.text.value_or(QString())}};
    // The defaults give 20 polls with 200 ms after each, so a missing target costs about 4 seconds
    // plus the time the scripts take.
    for (int poll = 0; poll < timing.polls; ++poll) {
        if (!tab)
            co_return false;
        QCoro::Task<PageScriptResult> checking = tab->call(QString::fromLatin1(targetScript), arguments);
        const PageScriptResult found = co_await std::move(checking);
        // A failed call or an answer that is no boolean counts as not there yet and is polled
        // again: the page may be between two documents.
        if (found.ok && found.value && found.value->isBool() && found.value->toBool())
            co_return true;
        co_await pause(timing.pollInterval);
    }
    co_return false;
}

} // namespace

std::optional<QUrl> startAddress(const QString &startPath, const QUrl &base)
{
    const QUrl relative(startPath);
    if (!relative.isValid() || !base.isValid())
        return std::nullopt;
    // A start path of "login" on a base path of "/app/" gives "/app/login", while "/login" gives
    // "/login" at the site's root. A start path with its own scheme replaces the base altogether.
    const QUrl resolved = base.resolved(relative);
    if (!resolved.isValid() || resolved.isRelative() || resolved.scheme().isEmpty())
        return std::nullopt;
    return resolved;
}

QCoro::Task<FlowResult> run(BrowserFlow flow, BrowserTab *driven, QUrl base, Timing timing)
{
    QPointer<BrowserTab> tab(driven);
    const std::optional<QUrl> start = startAddress(flow.startPath, base);
    if (!start)
        co_return failed(flow, QStringLiteral("Endereço inválido: ") + flow.startPath);
    // The two messages tell two cases apart: a tab that exists without a page, and a tab that is
    // already gone.
    if (!tab || !tab->hasPage())
        co_return failed(flow, tab ? kNoBrowser : kGone);

    // A start the page's rules refuse never loads and sets no error: it
    // fails here with what happened.
    auto refused = std::make_shared<bool>(false);
    // Connected before the load, so a refusal raised while it starts is not missed. The flag is
    // shared with the handler, which keeps it alive for as long as the connection holds it.
    const QMetaObject::Connection watch = QObject::connect(tab->page(), &BrowserPage::navigationRefused, tab.data(),
                                                           [refused](const QUrl &) { *refused = true; });
    tab->page()->park();
    tab->load(*start);
    co_await tab->waitForLoad(timing.firstLoad);
    QObject::disconnect(watch);
    if (!tab)
        co_return failed(flow, kGone);
    if (tab->lastError())
        co_return failed(flow, *tab->lastError());
    if (*refused)
        co_return failed(flow, QStringLiteral("O navegador não abriu %1: esse endereço não é do site da cópia e precisa "
                                              "da sua permissão.")
                                   .arg(start->toString(QUrl::FullyEncoded)));
    co_await pause(timing.settleAfterStart);

    for (int i = 0; i < flow.steps.size(); ++i) {
        // The reference stays valid across the waits because the flow was passed by value and
        // lives in the coroutine's own frame.
        const FlowStep &step = flow.steps.at(i);
        const bool present = co_await waitFor(step, tab, timing);
        if (!tab)
            co_return failed(flow, kGone);
        if (!present) {
            // The message names the target by its recorded text when there is one, which a person
            // recognises more easily than a selector.
            const QString target = step.text && TextRules::nonEmpty(*step.text)
                ? QLatin1Char('"') + *step.text + QLatin1Char('"')
                : step.selector;
            co_return failed(flow, QStringLiteral("Passo %1: não achei ").arg(i + 1) + target);
        }
        if (step.kind == QLatin1String("type")) {
            // A secret field was recorded without its value: it is left as
            // the page has it.
            if (step.secret)
                continue;
            QCoro::Task<PageScriptResult> typing =
                tab->call(QString::fromLatin1(BrowserScripts::type),
                          {{QStringLiteral("s"), step.selector}, {QStringLiteral("t"), step.value.value_or(QString())}});
            co_await std::move(typing);
            if (!tab)
                co_return failed(flow, kGone);
            continue;
        }
        // Any kind other than "type" is handled as a click.
        QCoro::Task<PageScriptResult> clicking =
            tab->call(QString::fromLatin1(BrowserScripts::click), {{QStringLiteral("s"), step.selector}});
        const PageScriptResult clicked = co_await std::move(clicking);
        if (!tab)
            co_return failed(flow, kGone);
        // The target was there when polled but the page may have changed since, or it was found by
        // its text alone. The recorded text then goes to the same click script in place of the
        // selector.
        if (clicked.ok && clicked.value && clicked.value->toString() == QLatin1String("NOTFOUND") && step.text
            && !TextRules::trimmed(*step.text).isEmpty()) {
            QCoro::Task<PageScriptResult> byText =
                tab->call(QString::fromLatin1(BrowserScripts::click), {{QStringLiteral("s"), *step.text}});
            co_await std::move(byText);
            if (!tab)
                co_return failed(flow, kGone);
        }
        // The pause comes before the loading test, since a page may start to navigate only a
        // moment after the click; asked at once, the tab could still seem idle.
        co_await pause(timing.settleAfterClick);
        if (!tab)
            co_return failed(flow, kGone);
        if (tab->isLoading())
            co_await tab->waitForLoad(timing.loadAfterClick);
        if (!tab)
            co_return failed(flow, kGone);
    }

    co_await pause(timing.settleAtEnd);
    if (!tab)
        co_return failed(flow, kGone);

    // A text of blanks alone counts as no expectation, and the check below is left out.
    const QString expected = flow.expectText ? TextRules::trimmed(*flow.expectText) : QString();
    if (!expected.isEmpty()) {
        QCoro::Task<PageScriptResult> checking =
            tab->call(QString::fromLatin1(endTextScript), {{QStringLiteral("t"), expected}});
        const PageScriptResult shown = co_await std::move(checking);
        if (!tab)
            co_return failed(flow, kGone);
        const QString quoted = QLatin1Char('"') + expected + QLatin1Char('"');
        // An end check that could not run proves nothing: not a pass.
        if (!shown.ok)
            co_return failed(flow, QStringLiteral("No fim não deu pra conferir se apareceu ") + quoted
                                       + QStringLiteral(": a página não respondeu."));
        // The page did answer here, so the message says the text was not there, unlike the one
        // above for a page that gave no answer.
        if (!shown.value || !shown.value->isBool() || !shown.value->toBool())
            co_return failed(flow, QStringLiteral("No fim não apareceu ") + quoted);
    }

    // The first error line fails the flow even when its steps and end text were fine; its text is
    // quoted up to 160 characters.
    for (const ConsoleLine &line : tab->console()) {
        if (line.level == QLatin1String("error"))
            co_return failed(flow, QStringLiteral("Erro no console: ") + TextRules::firstCharacters(line.text, kConsoleQuoteMax));
    }

    // One step gives "1 passo ok", three give "3 passos ok". Secret fields that were left alone
    // are counted too.
    const qsizetype count = flow.steps.size();
    co_return FlowResult{flow.name, true,
                         QStringLiteral("%1 passo%2 ok").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"))};
}

} // namespace FlowRunner
