/*
 * Audits a page by running one script in it and turning the script's answer into typed findings.
 * The class at the end forwards to the namespace functions: run calls the script in the tab,
 * waits, and hands the answer to issues, which checks and cuts it; summary turns a finished list
 * into text. An absent result means the check could not be done, while an empty list means it ran
 * and found nothing, so callers must keep the two apart.
 */
#include "BrowserTools/A11yAudit.h"

#include "Browser/BrowserTab.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

namespace {

// Rules in the order their findings come: the cap of 80 takes the later
// rules' findings first.
const char kScript[] = R"JS(
const found = [];
const add = (rule, severity, selector, message) => {
  if (found.length < 80) found.push({rule: rule, severity: severity, selector: selector, message: message});
};
const esc = (text) => CSS.escape(String(text));
const selectorOf = (el) => {
  if (el.id) return '#' + esc(el.id);
  const parts = [];
  for (let node = el; node && node.nodeType === 1 && node !== document.body && parts.length < 4;
       node = node.parentElement) {
    let part = node.tagName.toLowerCase();
    const classes = Array.from(node.classList).slice(0, 2);
    if (classes.length) part += '.' + classes.map(esc).join('.');
    parts.unshift(part);
  }
  return parts.join(' > ');
};
const visible = (el) => {
  const box = el.getBoundingClientRect();
  const style = getComputedStyle(el);
  return box.width > 0 && box.height > 0 && style.visibility !== 'hidden' && style.display !== 'none';
};
const nameOf = (el) => {
  const img = el.querySelector('img[alt]');
  const choices = [el.getAttribute('aria-label'), el.getAttribute('title'), el.innerText, el.value,
                   img ? img.getAttribute('alt') : null];
  for (const choice of choices) {
    if (choice !== null && choice !== undefined && String(choice) !== '') return String(choice).trim();
  }
  return '';
};

const lang = document.documentElement.getAttribute('lang');
if (!lang) add('idioma', 'aviso', '', 'A página não diz o idioma (<html lang="pt-BR">).');
if (!String(document.title || '').trim()) add('titulo', 'aviso', '', 'A página não tem <title>.');

for (const img of document.querySelectorAll('img')) {
  if (!img.hasAttribute('alt') && visible(img))
    add('imagem', 'erro', selectorOf(img), 'Imagem sem texto alternativo (alt).');
}

for (const el of document.querySelectorAll('button, [role=button], a[href]')) {
  if (visible(el) && !nameOf(el))
    add('nome', 'erro', selectorOf(el), (el.tagName === 'A' ? 'Link' : 'Botão') + ' sem nome (texto ou aria-label).');
}

for (const el of document.querySelectorAll('input, select, textarea')) {
  if (el.tagName === 'INPUT' && ['hidden', 'submit', 'button'].includes(String(el.type).toLowerCase())) continue;
  if (!visible(el)) continue;
  if (el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby')) continue;
  if (el.closest('label')) continue;
  if (el.id && document.querySelector('label[for="' + esc(el.id) + '"]')) continue;
  const hint = el.getAttribute('placeholder');
  add('rotulo', 'erro', selectorOf(el), 'Campo sem rótulo' + (hint ? ' (só placeholder "' + hint + '")' : '') + '.');
}

let previous = 0;
for (const heading of document.querySelectorAll('h1, h2, h3, h4, h5, h6')) {
  const level = Number(heading.tagName.substring(1));
  if (previous && level > previous + 1)
    add('titulos', 'aviso', selectorOf(heading), 'Título pula de h' + previous + ' pra h' + level + '.');
  previous = level;
}

const ids = Object.create(null);
for (const el of document.querySelectorAll('[id]')) {
  const id = el.getAttribute('id');
  ids[id] = (ids[id] || 0) + 1;
}
for (const id of Object.keys(ids).filter((key) => ids[key] > 1).slice(0, 5))
  add('id', 'aviso', '', 'id repetido: #' + id + ' (' + ids[id] + ' vezes).');

for (const el of document.querySelectorAll('[tabindex]')) {
  if (parseInt(el.getAttribute('tabindex'), 10) > 0)
    add('tabindex', 'aviso', selectorOf(el), 'tabindex positivo muda a ordem do Tab.');
}

const numbers = (text) => (String(text).match(/[0-9.]+/g) || []).map(Number);
const luminance = (colour) => {
  const channel = (value) => {
    const v = value / 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour[0]) + 0.7152 * channel(colour[1]) + 0.0722 * channel(colour[2]);
};
let measured = 0;
let low = 0;
for (const el of document.querySelectorAll('p, span, a, button, li, label, h1, h2, h3, h4, td, th, small, strong')) {
  if (measured > 400 || low >= 8) break;
  if (!visible(el)) continue;
  const text = String(el.innerText || '').trim();
  if (!text || el.children.length > 2) continue;
  measured += 1;
  const style = getComputedStyle(el);
  const fore = numbers(style.color);
  if (fore.length < 3) continue;
  let back = [255, 255, 255];
  for (let node = el; node && node.nodeType === 1; node = node.parentElement) {
    const colour = numbers(getComputedStyle(node).backgroundColor);
    if (colour.length >= 3 && (colour.length < 4 || colour[3] > 0.5)) {
      back = colour;
      break;
    }
  }
  const a = luminance(fore);
  const b = luminance(back);
  const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  const size = parseFloat(style.fontSize);
  const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
  if (ratio < (large ? 3 : 4.5)) {
    low += 1;
    add('contraste', 'erro', selectorOf(el),
        'Contraste baixo (' + ratio.toFixed(1) + ':1) em "' + text.substring(0, 40) + '".');
  }
}

return found;
)JS";

// Reads one text field of a record the page gave. A missing key or a value of another type gives
// the fallback; a number or object is not converted to text.
QString textOf(const QJsonObject &record, QLatin1String key, QString fallback, int limit)
{
    const QJsonValue value = record.value(key);
    if (!value.isString())
        return fallback;
    QString text = value.toString();
    if (text.size() > limit) {
        // Never half of a surrogate pair at the cut.
        int cut = limit;
        // With a limit of 1000, a high surrogate at index 999 would lose its partner at index
        // 1000, so the cut moves back to 999.
        if (cut > 0 && text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

} // namespace

namespace A11yAudit {

// The contrast rule goes through texts in document order and stops after 401 measured or 8 low
// ones. It takes the nearest background whose alpha is above 0.5, white when there is none, and
// compares (lighter + 0.05) / (darker + 0.05): black on white is 1.05 / 0.05 = 21. The least ratio
// accepted is 3 for text of 24 px, or of 18.66 px at weight 700, and 4.5 for other text.
QString script()
{
    // The messages hold accented letters, so the bytes must be read as UTF-8; a Latin-1 reading
    // would garble them.
    return QString::fromUtf8(kScript);
}

std::optional<QList<A11yIssue>> issues(const PageScriptResult &result)
{
    // An empty array passes this test and ends as an empty list, the answer of a page without
    // findings.
    if (!result.ok || !result.value || !result.value->isArray())
        return std::nullopt;
    const QJsonArray records = result.value->toArray();
    // The script has its cap written as a number in its own text, so that number and maxIssues
    // must change together: 80 records pass, 81 are refused.
    if (records.size() > maxIssues)
        return std::nullopt;
    QList<A11yIssue> found;
    found.reserve(records.size());
    for (const QJsonValue &value : records) {
        // One entry that is no object voids the whole answer instead of being skipped, so a caller
        // never takes a partial list for a full one.
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject record = value.toObject();
        A11yIssue issue;
        // The id is made here and not read from the page, so two audits of an unchanged page give
        // findings with different ids.
        issue.id = QUuid::createUuid();
        issue.rule = textOf(record, QLatin1String("rule"), QString(), maxMessage);
        // A record without a severity counts as "aviso", the milder of the two levels the script
        // uses; the other fields fall back to an empty text.
        issue.severity = textOf(record, QLatin1String("severity"), QStringLiteral("aviso"), maxMessage);
        issue.selector = textOf(record, QLatin1String("selector"), QString(), maxSelector);
        issue.message = textOf(record, QLatin1String("message"), QString(), maxMessage);
        found.append(std::move(issue));
    }
    return found;
}

QCoro::Task<std::optional<QList<A11yIssue>>> run(QPointer<BrowserTab> tab)
{
    if (!tab || !tab->hasPage())
        co_return std::nullopt;
    QCoro::Task<PageScriptResult> running = tab->call(script(), {}, timeoutMs);
    // The tab is not touched after this wait, only the result is, so it may go away meanwhile
    // without another test of the pointer.
    const PageScriptResult result = co_await std::move(running);
    co_return issues(result);
}

QString summary(const QList<A11yIssue> &issues)
{
    if (issues.isEmpty())
        return QStringLiteral("Nenhum problema de acessibilidade encontrado.");
    QStringList lines;
    // A short list is taken whole: 5 findings give 5 lines, 80 give the first 30.
    for (const A11yIssue &issue : issues.mid(0, summaryLines)) {
        QString line = QLatin1Char('[') + issue.severity + QStringLiteral("] ") + issue.message;
        // A finding about the whole page, such as a missing language, has no selector and ends
        // after its message.
        if (!issue.selector.isEmpty())
            line += QStringLiteral(" (") + issue.selector + QLatin1Char(')');
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace A11yAudit

QCoro::Task<std::optional<QList<A11yIssue>>> A11yAudits::audit(QPointer<BrowserTab> tab)
{
    return A11yAudit::run(std::move(tab));
}

QString A11yAudits::summary(const QList<A11yIssue> &issues) const
{
    return A11yAudit::summary(issues);
}
