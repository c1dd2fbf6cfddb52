/*
 * Runs an agent's browser subcommands and answers each with a success flag and a text. run()
 * settles who is asking and whose tab is meant, then brackets the work with beginAgentDrive() and
 * endAgentDrive() while dispatch() picks the handler. Handlers that touch the page pass a script
 * to tab->call() with its arguments as JSON and translate the result. Each co_await gives control
 * back to the event loop, where the tab may be destroyed, so code that goes on to use the tab
 * tests its QPointer first.
 */
#include "Browser/BrowserCommands.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserAddress.h"
#include "Browser/BrowserFlows.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"
#include "Browser/PageAudits.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTimer>

#include <QCoroTimer>

#include <cmath>

namespace BrowserScripts {

// Takes s as a CSS selector first and as visible text second. Text such as "Salvar tudo!" is not a
// valid selector and makes querySelector throw, hence the catch. An exact text match beats a
// partial one, and an empty text gets no partial match because it would fit every element. The
// answer names what was clicked, for example: button "Enviar".
const char click[] = R"JS(
let el = null;
try { el = document.querySelector(s); } catch (e) { el = null; }
if (!el) {
  const want = String(s).trim().toLowerCase();
  const all = Array.from(document.querySelectorAll('a, button, [role=button], input[type=submit], input[type=button], label, summary, [onclick]'));
  const textOf = (e) => String(e.innerText || e.value || '').trim().toLowerCase();
  el = all.find((e) => textOf(e) === want) || (want ? all.find((e) => textOf(e).includes(want)) : null) || null;
}
if (!el) return 'NOTFOUND';
el.scrollIntoView({block: 'center'});
el.click();
const label = String(el.innerText || el.value || '').trim().slice(0, 60);
return el.tagName.toLowerCase() + (label ? ' "' + label + '"' : '');
)JS";

// Calls the prototype's value setter because page frameworks may shadow the value property on the
// element and miss a plain assignment. The input and change events then tell the page about the
// edit, since setting a value from script fires neither. The value is read back last: a number
// field given "abc" holds an empty string and answers IGNORED.
const char type[] = R"JS(
let el = null;
try { el = document.querySelector(s); } catch (e) { el = null; }
if (!el) return 'NOTFOUND';
el.scrollIntoView({block: 'center'});
el.focus();
if (el.isContentEditable) {
  el.textContent = t;
} else {
  const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype
    : el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  const desc = Object.getOwnPropertyDescriptor(proto, 'value');
  if (desc && desc.set) desc.set.call(el, t); else el.value = t;
}
el.dispatchEvent(new Event('input', {bubbles: true}));
el.dispatchEvent(new Event('change', {bubbles: true}));
const now = el.isContentEditable ? el.textContent : el.value;
return now === t ? 'OK' : 'IGNORED';
)JS";

// Accepts a form or something inside one. requestSubmit() is preferred because it runs validation
// and the submit event, which form.submit() skips. Without a form, Enter is imitated with key
// events; OK then means only that they were sent, not that the page reacted.
const char submit[] = R"JS(
let el = null;
try { el = document.querySelector(s); } catch (e) { el = null; }
if (!el) return 'NOTFOUND';
const form = el instanceof HTMLFormElement ? el : (el.form || el.closest('form'));
if (form) {
  if (typeof form.requestSubmit === 'function') form.requestSubmit(); else form.submit();
  return 'OK';
}
for (const kind of ['keydown', 'keyup'])
  el.dispatchEvent(new KeyboardEvent(kind, {key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true}));
return 'OK';
)JS";

// An empty s means the whole body. Runs of three or more line breaks shrink to two, so blank
// layout space does not use up the reply's limit. There is no catch here: an invalid selector
// throws instead of returning undefined.
const char text[] = R"JS(
const el = s ? document.querySelector(s) : document.body;
if (!el) return undefined;
return String(el.innerText || '').replace(/\n{3,}/g, '\n\n');
)JS";

const char html[] = R"JS(
let el = null;
try { el = s ? document.querySelector(s) : document.documentElement; } catch (e) { el = null; }
if (!el) return undefined;
return el.outerHTML;
)JS";

// Scrolling comes before measuring because getBoundingClientRect() is relative to the viewport; a
// box measured first would point at the wrong place after the scroll.
const char rect[] = R"JS(
const el = document.querySelector(s);
if (!el) return undefined;
el.scrollIntoView({block: 'center'});
const r = el.getBoundingClientRect();
return [r.left, r.top, r.width, r.height];
)JS";

// The code arrives as the argument c instead of being pasted into the script, so its quotes need
// no escaping. The await makes a promise answer with its settled value.
const char eval[] = "return await eval(c);";

} // namespace BrowserScripts

namespace {

const QString kNothingOpen = QStringLiteral("Nada aberto ainda. Use: varnel browser open [endereço]");
const QString kNoAnswer = QStringLiteral("A página não respondeu.");

// Only a task's own terminal drives a page, and naming a task does not stand
// in for one: the text says no more than that.
QString noCallerText()
{
    return QStringLiteral("Rode dentro de um terminal do Varnel.");
}

CommandReply closedReply()
{
    return CommandReply{false, QStringLiteral("O navegador desta tarefa foi fechado (a tarefa foi arquivada).")};
}

// The limit counts user-perceived characters, so an emoji or accented letter is not split. The
// marker is added on top of kReplyMax, which makes a cut reply slightly longer than the limit.
QString cut(const QString &text, const QString &marker)
{
    if (TextRules::graphemeCount(text) <= BrowserCommands::kReplyMax)
        return text;
    return TextRules::firstCharacters(text, BrowserCommands::kReplyMax) + marker;
}

const QString kCutMarker = QStringLiteral("\n\u2026 (cortado)");

std::optional<QString> firstWord(const QStringList &words)
{
    // A blank first word counts as missing. Callers then either show their usage text or, for shot
    // and read, work on the whole page.
    if (words.isEmpty() || !TextRules::nonEmpty(words.first()))
        return std::nullopt;
    return words.first();
}

QString siteName(const QUrl &url)
{
    return url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : url.host();
}

} // namespace

BrowserCommands::BrowserCommands(AppStore &store, BrowserManager &manager, BrowseApproval &approval, QObject *parent)
    : QObject(parent), m_store(store), m_manager(manager), m_approval(approval)
{
}

QString BrowserCommands::pageInfo(const BrowserTab &tab)
{
    QString text = tab.url() ? tab.url()->toString(QUrl::FullyEncoded) : QStringLiteral("(nada aberto)");
    if (!tab.title().isEmpty())
        text += QStringLiteral(" \u2014 ") + tab.title();
    if (tab.lastError())
        text += QStringLiteral("\nErro: ") + *tab.lastError();
    const int errors = tab.errorCount();
    // The plural comes from the second argument: 1 gives "1 erro" and 3 gives "3 erros". The
    // substitution runs on this literal before it is appended, so "%20" in the address above is
    // not taken for a place marker.
    if (errors > 0)
        text += QStringLiteral("\n%1 erro%2 no console (veja com: varnel browser console)")
                    .arg(errors)
                    .arg(errors == 1 ? QString() : QStringLiteral("s"));
    return text;
}

// Turns a script's result into reply text. A missing, null or undefined value gets a fixed phrase,
// strings are shown without quotes, arrays and objects become indented JSON, and only text of
// open-ended length goes through cut().
QString BrowserCommands::describe(const std::optional<QJsonValue> &value)
{
    if (!value || value->isNull() || value->isUndefined())
        return QStringLiteral("(sem resultado)");
    if (value->isString())
        return cut(value->toString(), kCutMarker);
    if (value->isArray() || value->isObject()) {
        const QJsonDocument doc = value->isArray() ? QJsonDocument(value->toArray()) : QJsonDocument(value->toObject());
        return cut(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed(), kCutMarker);
    }
    if (value->isBool())
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    const double number = value->toDouble();
    // JSON numbers arrive as doubles, so 3.0 is printed as "3". The bound keeps the cast well
    // within qint64, and larger or fractional values use the shortest form that reads back the
    // same. Infinity and NaN fail the first test and never reach the cast.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

void BrowserCommands::setActivity(const QUuid &task, const QString &text)
{
    m_store.live().editActivity([&](IdTextMap &map) { map.insert(task, text); });
}

void BrowserCommands::clearActivity(const QUuid &task)
{
    // The activity texts set in these commands begin with "Navegador", and the prefix serves as
    // their mark. Text that something else has put there in the meantime stays. A new activity
    // text needs the same beginning, or it would remain after the command ends.
    if (m_store.live().activity().value(task).startsWith(QLatin1String("Navegador")))
        m_store.live().editActivity([&](IdTextMap &map) { map.remove(task); });
}

// Suspends the coroutine on a timer instead of blocking the thread, so the page goes on loading
// and running meanwhile. Objects can also be destroyed during the pause, which is why callers test
// their pointers after it.
QCoro::Task<void> BrowserCommands::pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

QCoro::Task<CommandReply> BrowserCommands::run(QJsonObject args, std::optional<TaskItem> caller)
{
    const QJsonValue subValue = args.value(QLatin1String("sub"));
    // A missing or non-text subcommand means "status". Lower-casing here lets dispatch() compare
    // against lower-case names only.
    const QString sub = subValue.isString() ? subValue.toString().toLower() : QStringLiteral("status");
    QStringList words;
    for (const QJsonValue &word : args.value(QLatin1String("args")).toArray()) {
        if (word.isString())
            words.append(word.toString());
    }

    // Only a task's own terminal may drive a page: a request from outside
    // any task (the shared folder anything on the machine can write to)
    // speaks for nobody, whatever task it names.
    const std::optional<TaskItem> asking = caller ? m_store.task(caller->id) : std::nullopt;
    // The caller is looked up again by id, so a task that has left the store is refused, and the
    // checks below read the current record instead of the one passed in.
    if (!asking)
        co_return CommandReply{false, noCallerText()};

    TaskItem target = *asking;
    const QJsonValue named = args.value(QLatin1String("task"));
    if (named.isString() && !named.toString().isEmpty()) {
        const QString typed = named.toString();
        const QString prefix = typed.toLower();
        QList<TaskItem> found;
        // Only the caller's own project is searched: an id of another
        // project reads as unknown, so no agent learns what others hold.
        for (const TaskItem &task : m_store.tasks()) {
            if (!task.archived && task.projectID == asking->projectID
                && task.id.toString(QUuid::WithoutBraces).toLower().startsWith(prefix))
                found.append(task);
        }
        // A short prefix is enough as long as it is unique: "3f" works if one open task of the
        // project has an id starting with it. No match and several matches get different replies,
        // since only the second is cured by typing more letters.
        if (found.isEmpty())
            co_return CommandReply{false, QStringLiteral("Não achei a tarefa \"%1\". Veja os ids com: varnel tasks").arg(typed)};
        if (found.size() > 1)
            co_return CommandReply{false, QStringLiteral("O id \"%1\" serve pra mais de uma tarefa. Use mais letras (veja: "
                                                         "varnel tasks).")
                                              .arg(typed)};
        const TaskItem &chosen = found.first();
        // An agent drives its own page; a Maestro also its own subagents'.
        const bool own = chosen.id == asking->id;
        // Only direct children count: a subagent's own subagent has another parentID and is
        // refused here.
        const bool crew = asking->isMaestro() && chosen.parentID == asking->id;
        if (!own && !crew)
            co_return CommandReply{false, QStringLiteral("Cada agente usa o navegador da própria tarefa.")};
        target = chosen;
    } else if (asking->archived) {
        co_return CommandReply{false, noCallerText()};
    }
    if (target.isDemo())
        co_return CommandReply{false, QStringLiteral("Na demonstração não tem navegador de verdade.")};

    QPointer<BrowserTab> tab = m_manager.tab(target);
    if (!tab->hasPage())
        co_return CommandReply{false, QStringLiteral("O navegador das tarefas não está disponível nesta versão do Varnel.")};
    // The page is the agent's while the command runs; the document it
    // leaves stays confined until the person navigates.
    tab->beginAgentDrive();
    tab->page()->park();

    // The command can outlast both this object and the tab, so each gets its own guard for the
    // clean-up after the await.
    QPointer<BrowserCommands> self(this);
    QCoro::Task<CommandReply> handling = dispatch(sub, words, target, tab);
    CommandReply reply = co_await std::move(handling);
    // Every branch of dispatch() comes back here with a reply, failures included, so the drive is
    // ended in one place. Refusals that must not touch the tab have to return before the drive
    // begins, as those above do.
    if (tab)
        tab->endAgentDrive();
    if (self)
        self->clearActivity(target.id);
    co_return reply;
}

QCoro::Task<CommandReply> BrowserCommands::dispatch(QString sub, QStringList words, TaskItem target,
                                                    QPointer<BrowserTab> tab)
{
    // Lets several spellings share a handler. The lambda holds sub by reference, which stays valid
    // because sub is a parameter kept in this coroutine's frame.
    auto is = [&sub](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (sub == QLatin1String(name))
                return true;
        }
        return false;
    };
    if (is({"open", "goto"}))
        co_return co_await open(words, target, tab);
    if (is({"reload"})) {
        // An error left from the previous load has to go first: afterLoad() takes any lastError as
        // the failure of this reload.
        tab->clearLastError();
        tab->reloadForAgent();
        co_return co_await afterLoad(tab, QString());
    }
    if (is({"back"})) {
        tab->goBack();
        co_return co_await afterLoad(tab, QString());
    }
    if (is({"status", "url"}))
        co_return CommandReply{true, pageInfo(*tab)};
    if (is({"shot", "screenshot"}))
        co_return co_await shot(words, target, tab);
    if (is({"text"}))
        co_return co_await read(QString::fromLatin1(BrowserScripts::text), words, tab);
    if (is({"html"}))
        co_return co_await read(QString::fromLatin1(BrowserScripts::html), words, tab);
    if (is({"click"}))
        co_return co_await click(words, target, tab);
    if (is({"type", "fill"}))
        co_return co_await type(words, target, tab);
    if (is({"submit", "enter"}))
        co_return co_await submit(words, tab);
    if (is({"console", "logs"}))
        co_return console(words, *tab);
    if (is({"eval", "js"}))
        co_return co_await eval(words, tab);
    if (is({"size", "device"}))
        co_return co_await size(words, tab);
    if (is({"a11y", "acessibilidade"}))
        co_return co_await audit(target, tab);
    // Both words reach one handler; the flag tells running ("flow") from listing ("flows").
    if (is({"flows", "flow"}))
        co_return co_await flows(sub == QLatin1String("flow"), words, target);
    co_return CommandReply{false, QStringLiteral("Subcomando desconhecido: %1. Veja: varnel browser help").arg(sub)};
}

// Shared ending for commands that set off a navigation. Success is decided by lastError alone, and
// lead, which says what was done, stays in front of the page information even when the load
// failed.
QCoro::Task<CommandReply> BrowserCommands::afterLoad(QPointer<BrowserTab> tab, QString lead)
{
    QCoro::Task<void> waiting = tab->waitForLoad(loadWaitMs);
    co_await std::move(waiting);
    if (!tab)
        co_return closedReply();
    co_return CommandReply{!tab->lastError(), lead + pageInfo(*tab)};
}

QCoro::Task<CommandReply> BrowserCommands::open(QStringList words, TaskItem target, QPointer<BrowserTab> tab)
{
    QPointer<BrowserCommands> self(this);
    const QString text = TextRules::trimmed(words.join(QLatin1Char(' ')));

    // Relative text is read against the current page only when that page is local. From an outside
    // site, "/login" therefore means the task's own preview and not the outside site's login page.
    std::optional<QUrl> base;
    if (tab->url() && BrowserAddress::isLocalHost(tab->url()->host()))
        base = tab->url();
    else
        base = m_manager.previewURL(target.id);

    // The localhost base here is a throwaway: only whether relative() accepts the text matters,
    // not the address it builds. "/login" or "sobre" needs a site of its own and may start the
    // preview below, while "example.com" does not.
    const bool ownSite = text.isEmpty() || BrowserAddress::relative(text, QUrl(QStringLiteral("http://localhost")));
    if (!base && ownSite) {
        QCoro::Task<std::optional<QUrl>> starting = BrowserPreviews::current().ensurePreview(target);
        base = co_await std::move(starting);
        if (!self || !tab)
            co_return closedReply();
        if (!base)
            co_return CommandReply{false, QStringLiteral("Não sei qual é o site desta cópia. Passe o endereço (ex.: varnel "
                                                         "browser open http://localhost:3000) ou configure a prévia em "
                                                         "Ajustes do projeto.")};
    }

    // No text means the site's own address. Being a full address, it is turned down by relative()
    // and taken by resolve() just below.
    const QString resolving = text.isEmpty() && base ? base->toString(QUrl::FullyEncoded) : text;
    // The site is tried before the web: with a base known, a single word such as "sobre" becomes a
    // path on it, while words with a space between them go on to resolve() and become a search.
    std::optional<QUrl> url = BrowserAddress::relative(resolving, base);
    if (!url)
        url = BrowserAddress::resolve(resolving, searchPrefix);
    if (!url)
        co_return CommandReply{false, QStringLiteral("Endereço inválido: ") + resolving};

    // The question comes before any loading, and the wait for an answer can last minutes. Both
    // pointers are tested again afterwards because the task may have been archived in the
    // meantime.
    if (!BrowserAddress::isAllowedForAgent(*url, target.worktree)) {
        setActivity(target.id, QStringLiteral("Navegador: pedindo pra abrir ") + url->host());
        QCoro::Task<bool> asking = m_approval.askToBrowse(target, *url);
        const bool allowed = co_await std::move(asking);
        if (!self || !tab)
            co_return closedReply();
        if (!allowed)
            co_return CommandReply{false, QStringLiteral("O usuário não liberou abrir %1. Fique no site local da cópia.")
                                              .arg(siteName(*url))};
        // Reached only after a yes, and placed before load() so that the approval is already in
        // the tab when the navigation starts.
        tab->approveOnce(*url);
    }
    setActivity(target.id, QStringLiteral("Navegador: abrindo ") + BrowserAddress::display(url));

    tab->page()->park();
    tab->load(*url);
    QCoro::Task<void> waiting = tab->waitForLoad(loadWaitMs);
    co_await std::move(waiting);
    if (!self || !tab)
        co_return closedReply();
    // A finished load is not the end of a page's scripts. The pause gives early console errors
    // time to be counted by the pageInfo() call below. After it only the tab is used, so self
    // needs no further test.
    co_await self->pause(self->openPauseMs);
    if (!tab)
        co_return closedReply();
    co_return CommandReply{!tab->lastError(), pageInfo(*tab)};
}

QCoro::Task<CommandReply> BrowserCommands::size(QStringList words, QPointer<BrowserTab> tab)
{
    const QString usage = QStringLiteral("Uso: varnel browser size desktop|tablet|phone");
    if (words.isEmpty())
        co_return CommandReply{false, usage};
    const QString word = words.first().toLower();
    std::optional<BrowserDevice> device;
    for (BrowserDevice candidate : BrowserDevices::all) {
        // Either the raw value or the label in lower case is accepted; "mobile" is a further name
        // for the phone, tried only when neither matched.
        if (word == BrowserDevices::rawValue(candidate) || word == BrowserDevices::label(candidate).toLower()) {
            device = candidate;
            break;
        }
    }
    if (!device && word == QLatin1String("mobile"))
        device = BrowserDevice::phone;
    if (!device)
        co_return CommandReply{false, usage};
    tab->setDevice(*device);
    const QSize shape = BrowserDevices::size(*device);
    const QString lead = QStringLiteral("Agora como %1 (%2\u00D7%3).")
                             .arg(BrowserDevices::label(*device).toLower())
                             .arg(shape.width())
                             .arg(shape.height());
    // With no address open there is no load to wait for, so the new size is confirmed straight
    // away.
    if (!tab->url())
        co_return CommandReply{true, lead};
    QCoro::Task<void> waiting = tab->waitForLoad(loadWaitMs);
    co_await std::move(waiting);
    if (!tab)
        co_return closedReply();
    if (tab->lastError())
        co_return CommandReply{false, lead + QLatin1Char('\n') + pageInfo(*tab)};
    co_return CommandReply{true, lead};
}

CommandReply BrowserCommands::console(const QStringList &words, const BrowserTab &tab) const
{
    int count = kConsoleDefault;
    if (!words.isEmpty()) {
        bool ok = false;
        const int asked = words.first().toInt(&ok, 10);
        // Text that is not a number, a negative number or one too large for an int leaves the
        // default count in place.
        if (ok && asked >= 0)
            count = asked;
    }
    const QList<ConsoleLine> &lines = tab.console();
    // Takes the newest lines, in their original order: 10 lines with a count of 4 start at index
    // 6. With fewer lines than asked for, the start is held at 0 and all of them are shown.
    const QList<ConsoleLine> shown = lines.mid(std::max<qsizetype>(0, lines.size() - count));
    if (shown.isEmpty())
        return CommandReply{true, QStringLiteral("Console vazio (nenhum log nem erro desde que a página abriu).")};
    QStringList out;
    for (const ConsoleLine &line : shown)
        out.append(QLatin1Char('[') + line.level + QStringLiteral("] ") + line.text);
    return CommandReply{true, out.join(QLatin1Char('\n'))};
}

QCoro::Task<CommandReply> BrowserCommands::shot(QStringList words, TaskItem target, QPointer<BrowserTab> tab)
{
    if (!tab->url())
        co_return CommandReply{false, kNothingOpen};
    setActivity(target.id, QStringLiteral("Navegador: tirando foto"));
    std::optional<QRectF> area;
    if (const std::optional<QString> selector = firstWord(words)) {
        QCoro::Task<PageScriptResult> measuring = tab->call(QString::fromLatin1(BrowserScripts::rect),
                                                            QJsonObject{{QStringLiteral("s"), *selector}});
        const PageScriptResult result = co_await std::move(measuring);
        if (!tab)
            co_return closedReply();
        // Anything but an array counts as an empty box, so a failed script and a selector that
        // matches nothing end in the same reply. The size and finiteness checks run before the
        // four values are made into a rectangle; without a selector, area stays unset.
        const QJsonArray box = result.ok && result.value && result.value->isArray() ? result.value->toArray() : QJsonArray();
        bool numbers = box.size() == 4;
        for (const QJsonValue &n : box)
            numbers = numbers && n.isDouble() && std::isfinite(n.toDouble());
        if (!numbers)
            co_return CommandReply{false, QStringLiteral("Não achei nenhum elemento com %1.").arg(*selector)};
        area = QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble());
    }
    const QString path = tab->nextShotPath(QStringLiteral("foto"));
    QCoro::Task<bool> taking = tab->snapshot(area, path);
    const bool written = co_await std::move(taking);
    if (!tab)
        co_return closedReply();
    if (!written)
        co_return CommandReply{false, QStringLiteral("Não consegui tirar a foto.")};
    const QSize shape = BrowserDevices::size(tab->device());
    // The page information is joined with + after the substitutions. Its address is
    // percent-encoded, and a later arg() could take "%20" for a place marker.
    co_return CommandReply{true, QStringLiteral("Foto salva em %1 (%2, %3\u00D7%4). Abra a imagem pra ver.\n")
                                         .arg(path, BrowserDevices::label(tab->device()).toLower())
                                         .arg(shape.width())
                                         .arg(shape.height())
                                     + pageInfo(*tab)};
}

// Serves both "text" and "html"; comparing the script tells which, and that decides the cut marker
// and the failure text. The tab is not used after the await, so it is not tested again.
QCoro::Task<CommandReply> BrowserCommands::read(QString script, QStringList words, QPointer<BrowserTab> tab)
{
    const bool wholeText = script == QLatin1String(BrowserScripts::text);
    const std::optional<QString> selector = firstWord(words);
    QCoro::Task<PageScriptResult> reading =
        tab->call(script, QJsonObject{{QStringLiteral("s"), selector.value_or(QString())}});
    const PageScriptResult result = co_await std::move(reading);
    if (result.ok && result.value && result.value->isString()) {
        const QString marker = wholeText ? QStringLiteral("\n\u2026 (cortado em 8000 caracteres)") : kCutMarker;
        co_return CommandReply{true, cut(result.value->toString(), marker)};
    }
    if (!wholeText)
        co_return CommandReply{false, QStringLiteral("Não achei esse elemento.")};
    if (selector)
        co_return CommandReply{false, QStringLiteral("Não achei nenhum elemento com %1.").arg(*selector)};
    co_return CommandReply{false, kNoAnswer};
}

QCoro::Task<CommandReply> BrowserCommands::click(QStringList words, TaskItem target, QPointer<BrowserTab> tab)
{
    const std::optional<QString> word = firstWord(words);
    if (!word)
        co_return CommandReply{false, QStringLiteral("Uso: varnel browser click <seletor CSS ou texto do botão>")};
    // What was typed may be a long selector, so the activity line shows at most its first 40
    // characters.
    setActivity(target.id, QStringLiteral("Navegador: clicando em ") + TextRules::firstCharacters(*word, 40));
    QCoro::Task<PageScriptResult> clicking =
        tab->call(QString::fromLatin1(BrowserScripts::click), QJsonObject{{QStringLiteral("s"), *word}});
    const PageScriptResult result = co_await std::move(clicking);
    if (!tab)
        co_return closedReply();
    if (!result.ok || !result.value || !result.value->isString())
        co_return CommandReply{false, kNoAnswer};
    // This mark cannot be confused with a real answer, since the script starts those with the tag
    // name in lower case.
    if (result.value->toString() == QLatin1String("NOTFOUND"))
        co_return CommandReply{false, QStringLiteral("Não achei nada clicável com %1.").arg(*word)};
    const QString lead = QStringLiteral("Cliquei em %1.\n").arg(result.value->toString());
    QPointer<BrowserCommands> self(this);
    // A click often starts a navigation only a moment later. Asking isLoading() at once could miss
    // it and report the old page, so the pause comes first; if a load is then running, afterLoad()
    // waits for it.
    co_await pause(actionPauseMs);
    if (!self || !tab)
        co_return closedReply();
    if (tab->isLoading())
        co_return co_await self->afterLoad(tab, lead);
    co_return CommandReply{!tab->lastError(), lead + pageInfo(*tab)};
}

QCoro::Task<CommandReply> BrowserCommands::type(QStringList words, TaskItem target, QPointer<BrowserTab> tab)
{
    if (words.size() < 2)
        co_return CommandReply{false, QStringLiteral("Uso: varnel browser type <seletor> <texto>")};
    const QString selector = words.first();
    // The words after the selector are joined by single spaces, so text typed without quotes
    // works: "#nome Ana Maria" writes "Ana Maria". An empty second word passes the count test
    // above and clears the field.
    const QString text = words.mid(1).join(QLatin1Char(' '));
    setActivity(target.id, QStringLiteral("Navegador: digitando"));
    QCoro::Task<PageScriptResult> typing = tab->call(QString::fromLatin1(BrowserScripts::type),
                                                     QJsonObject{{QStringLiteral("s"), selector}, {QStringLiteral("t"), text}});
    const PageScriptResult result = co_await std::move(typing);
    if (!result.ok || !result.value || !result.value->isString())
        co_return CommandReply{false, kNoAnswer};
    const QString answer = result.value->toString();
    // The script answers with one of three words. IGNORED also covers a page that reformats what
    // it receives, because the comparison with the typed text is exact.
    if (answer == QLatin1String("NOTFOUND"))
        co_return CommandReply{false, QStringLiteral("Não achei nenhum campo com %1.").arg(selector)};
    if (answer == QLatin1String("IGNORED"))
        co_return CommandReply{false, QStringLiteral("A página não aceitou o texto em %1: o campo ficou com outro valor.")
                                          .arg(selector)};
    co_return CommandReply{true, QStringLiteral("Escrevi em %1.").arg(selector)};
}

QCoro::Task<CommandReply> BrowserCommands::submit(QStringList words, QPointer<BrowserTab> tab)
{
    const std::optional<QString> selector = firstWord(words);
    if (!selector)
        co_return CommandReply{false, QStringLiteral("Uso: varnel browser submit <seletor do campo ou formulário>")};
    QCoro::Task<PageScriptResult> sending =
        tab->call(QString::fromLatin1(BrowserScripts::submit), QJsonObject{{QStringLiteral("s"), *selector}});
    const PageScriptResult result = co_await std::move(sending);
    if (!tab)
        co_return closedReply();
    // A script that failed, for whatever reason, and an element that is missing share this one
    // reply.
    if (!result.ok || !result.value || !result.value->isString()
        || result.value->toString() == QLatin1String("NOTFOUND"))
        co_return CommandReply{false, QStringLiteral("Não achei %1.").arg(*selector)};
    const QString lead = QStringLiteral("Enviei.\n");
    QPointer<BrowserCommands> self(this);
    // As after a click, the page gets a moment to begin navigating before isLoading() is asked.
    co_await pause(actionPauseMs);
    if (!self || !tab)
        co_return closedReply();
    if (tab->isLoading())
        co_return co_await self->afterLoad(tab, lead);
    co_return CommandReply{!tab->lastError(), lead + pageInfo(*tab)};
}

QCoro::Task<CommandReply> BrowserCommands::eval(QStringList words, QPointer<BrowserTab> tab)
{
    // The shell has already split the code into words; they are joined again with single spaces.
    const QString code = words.join(QLatin1Char(' '));
    if (code.isEmpty())
        co_return CommandReply{false, QStringLiteral("Uso: varnel browser eval <JavaScript>")};
    QCoro::Task<PageScriptResult> running =
        tab->call(QString::fromLatin1(BrowserScripts::eval), QJsonObject{{QStringLiteral("c"), code}});
    const PageScriptResult result = co_await std::move(running);
    // Here the page's own error text is passed on, since the agent wrote the code and needs it to
    // correct the call. A script that runs but returns nothing is a success, which describe()
    // words as "(sem resultado)".
    if (!result.ok)
        co_return CommandReply{false, QStringLiteral("Erro no JavaScript: ") + result.error};
    co_return CommandReply{true, describe(result.value)};
}

// The page's accessibility findings: kept in the tab, where the browser's
// panel shows them, and answered as their summary.
QCoro::Task<CommandReply> BrowserCommands::audit(TaskItem target, QPointer<BrowserTab> tab)
{
    if (!tab->url())
        co_return CommandReply{false, kNothingOpen};
    setActivity(target.id, QStringLiteral("Navegador: checando acessibilidade"));
    QCoro::Task<std::optional<QList<A11yIssue>>> checking = PageAudits::current().audit(tab);
    const std::optional<QList<A11yIssue>> issues = co_await std::move(checking);
    if (!tab)
        co_return closedReply();
    // No list means the check gave no result. An empty list is a valid outcome without findings,
    // and it is stored and summarised like any other.
    if (!issues)
        co_return CommandReply{false, kNoAnswer};
    tab->setA11y(*issues);
    co_return CommandReply{true, PageAudits::current().summary(*issues)};
}

QCoro::Task<CommandReply> BrowserCommands::flows(bool one, QStringList words, TaskItem target)
{
    const QList<BrowserFlow> stored = BrowserFlows::current().flows(target.projectID);
    // "flows" lists them; "flow" replays one by its name, or all of them.
    if (!one) {
        if (stored.isEmpty())
            co_return CommandReply{true, QStringLiteral("Nenhum fluxo gravado neste projeto. O usuário grava pelo botão "
                                                        "de gravar na aba Navegador.")};
        QStringList lines;
        for (const BrowserFlow &flow : stored)
            lines.append(QStringLiteral("%1: %2 passos, começa em %3").arg(flow.name).arg(flow.steps.size()).arg(flow.startPath));
        co_return CommandReply{true, cut(lines.join(QLatin1Char('\n')), kCutMarker)};
    }

    // Left unset when no name was given, which asks runFlows() for all flows. The id is kept
    // instead of a reference into the list, so nothing that crosses the await depends on it.
    std::optional<QUuid> only;
    const QString name = TextRules::trimmed(words.join(QLatin1Char(' ')));
    if (!name.isEmpty()) {
        // A plain comparison in lower case, no locale rules: the first one.
        const QString wanted = name.toLower();
        for (const BrowserFlow &flow : stored) {
            if (flow.name.toLower() == wanted) {
                only = flow.id;
                break;
            }
        }
        // A name that matches nothing must stop here, because an unset id would run every flow
        // instead of none.
        if (!only)
            co_return CommandReply{false, QStringLiteral("Não achei o fluxo \"%1\". Veja: varnel browser flows").arg(name)};
    }

    QCoro::Task<QList<FlowResult>> running = BrowserFlows::current().runFlows(target.id, only);
    const QList<FlowResult> results = co_await std::move(running);
    if (results.isEmpty())
        co_return CommandReply{false, QStringLiteral("Nenhum fluxo gravado neste projeto.")};
    bool allPassed = true;
    QStringList lines;
    for (const FlowResult &result : results) {
        // One failed flow makes the whole reply a failure, but the loop goes on, so every result
        // still gets its line.
        allPassed = allPassed && result.passed;
        lines.append((result.passed ? QStringLiteral("passou") : QStringLiteral("FALHOU")) + QStringLiteral(" · ")
                     + result.name + QStringLiteral(": ") + result.message);
    }
    co_return CommandReply{allPassed, cut(lines.join(QLatin1Char('\n')), kCutMarker)};
}
