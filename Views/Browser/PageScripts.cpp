/*
 * Builds the JavaScript texts given to a page and decodes what comes back; nothing here runs a
 * script itself. A call begins with start(), is asked about with read() until outcome() yields a
 * result, and can be abandoned with forget(). These scripts share a table on the page's window,
 * found under the slot name with one entry per token, so both strings must stay the same
 * throughout a call. The last three functions return whole scripts that take no part in such
 * calls, and checkedBridgeMessage() filters the messages a page sends.
 */
#include "Browser/PageScripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

QString jsonText(const QJsonValue &value)
{
    // Wrapped in an array so any value (a bare string too) serialises; the
    // brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the string a the array is ["a"], five bytes long; the three bytes from index 1 are the
    // quoted string.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString literal(const QString &text)
{
    // JSON quoting also makes a JavaScript string literal, so a quote, backslash or line break in
    // the text cannot end the literal early.
    return jsonText(QJsonValue(text));
}

// The names, in the object's order, and the values as one JSON array.
QString names(const QJsonObject &arguments)
{
    // Must list the arguments in the same order as values(), because start() pairs the two by
    // position: {b: 2, a: 1} gives "a, b" here and [1,2] there, both sorted by key.
    return arguments.keys().join(QStringLiteral(", "));
}

QString values(const QJsonObject &arguments)
{
    QJsonArray array;
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        array.append(it.value());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

namespace PageScripts {

// Names go unquoted into the parameter list of the generated function, where a bad one would keep
// the whole script from parsing. Words that are reserved only in strict mode or in async functions
// are refused too, since the function is async and its body may ask for strict mode.
bool validName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    static const QSet<QString> reserved = {
        QStringLiteral("await"),     QStringLiteral("break"),      QStringLiteral("case"),
        QStringLiteral("catch"),     QStringLiteral("class"),      QStringLiteral("const"),
        QStringLiteral("continue"),  QStringLiteral("debugger"),   QStringLiteral("default"),
        QStringLiteral("delete"),    QStringLiteral("do"),         QStringLiteral("else"),
        QStringLiteral("enum"),      QStringLiteral("export"),     QStringLiteral("extends"),
        QStringLiteral("false"),     QStringLiteral("finally"),    QStringLiteral("for"),
        QStringLiteral("function"),  QStringLiteral("if"),         QStringLiteral("implements"),
        QStringLiteral("import"),    QStringLiteral("in"),         QStringLiteral("instanceof"),
        QStringLiteral("interface"), QStringLiteral("let"),        QStringLiteral("new"),
        QStringLiteral("null"),      QStringLiteral("package"),    QStringLiteral("private"),
        QStringLiteral("protected"), QStringLiteral("public"),     QStringLiteral("return"),
        QStringLiteral("static"),    QStringLiteral("super"),      QStringLiteral("switch"),
        QStringLiteral("this"),      QStringLiteral("throw"),      QStringLiteral("true"),
        QStringLiteral("try"),       QStringLiteral("typeof"),     QStringLiteral("var"),
        QStringLiteral("void"),      QStringLiteral("while"),      QStringLiteral("with"),
        QStringLiteral("yield"),     QStringLiteral("arguments"),  QStringLiteral("eval"),
    };
    return name.size() <= 64 && identifier.match(name).hasMatch() && !reserved.contains(name);
}

// Wraps the body in an async function and starts it at once. The script's own answer is only the
// started text; the result lands in the slot when the promise settles, as JSON with ok and either
// v or e. The value inside v is JSON text itself, so 42 is stored as {"ok":true,"v":"42"}. A value
// that cannot be serialised, such as a cyclic object, settles as a failure, and a result of
// undefined leaves v out.
std::optional<QString> start(const QString &body, const QJsonObject &arguments, const QString &slot,
                             const QString &token)
{
    // Checked before any text is built, so one bad name gives no script at all.
    for (const QString &name : arguments.keys()) {
        if (!validName(name))
            return std::nullopt;
    }
    // Nodes and functions have no JSON form: they come back as no value.
    static const QString head = QStringLiteral(R"JS((function () {
var slots = window[%1];
if (!slots) {
    slots = Object.create(null);
    Object.defineProperty(window, %1, {value: slots});
}
var slot = slots[%2] = {done: false, r: null};
var plain = function (v) {
    return typeof v === "function" || (typeof Node === "function" && v instanceof Node) ? undefined : v;
};
var pack = function (v) {
    var text = plain(v) === undefined ? undefined : JSON.stringify(v, function (k, x) { return plain(x); });
    return text === undefined ? {ok: true} : {ok: true, v: text};
};
var fail = function (e) {
    var text;
    try { text = String(e); } catch (x) { text = "Error"; }
    return {ok: false, e: text};
};
var settle = function (r) { slot.r = JSON.stringify(r); slot.done = true; };
var run = async function (%3) {
)JS");
    // The line break at the start ends a line comment on the body's last line, which would
    // otherwise swallow the closing brace.
    static const QString tail = QStringLiteral(R"JS(
};
run.apply(window, %1).then(function (v) {
    var r;
    try { r = pack(v); } catch (e) { r = fail(e); }
    settle(r);
}, function (e) { settle(fail(e)); });
return %2;
})())JS");
    // The body is joined by plain concatenation, so a %1 in it stays as written. The arg() calls
    // with several strings fill all places in one pass, so a %2 inside an argument's value is not
    // taken for a place either.
    return head.arg(literal(slot), literal(token), names(arguments)) + body
        + tail.arg(values(arguments), literal(QString::fromLatin1(started)));
}

// Answers "gone", "wait" or the packed result. A finished result is deleted as it is read, so it
// can be read once and a second read finds it gone. A page that loaded another document has a new
// window without the table, which also answers "gone".
QString read(const QString &slot, const QString &token)
{
    return QStringLiteral(R"JS((function () {
var slots = window[%1];
var call = slots && slots[%2];
if (!call) return "gone";
if (!call.done) return "wait";
delete slots[%2];
return call.r;
})())JS")
        .arg(literal(slot), literal(token));
}

// Removes the entry without stopping the body. A body still running holds its own reference to the
// slot object, so when it settles it writes to an object that read() can no longer find.
QString forget(const QString &slot, const QString &token)
{
    return QStringLiteral("(function () { var s = window[%1]; if (s) delete s[%2]; })()")
        .arg(literal(slot), literal(token));
}

// Compiles the body without running it, by handing the names and then the body to the constructor
// of async functions: for an argument a and the body "return a" the list is ["a","return a"]. Only
// a SyntaxError is reported. An empty answer therefore does not prove that the code parses, since
// a page whose policy forbids building code from text raises another kind of error here.
QString syntaxCheck(const QString &body, const QJsonObject &arguments)
{
    QJsonArray parts;
    for (const QString &name : arguments.keys())
        parts.append(name);
    parts.append(body);
    return QStringLiteral(R"JS((function () {
try {
    var AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;
    AsyncFunction.apply(null, %1);
    return "";
} catch (e) {
    return e instanceof SyntaxError ? String(e) : "";
}
})())JS")
        .arg(QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact)));
}

// Decodes an answer of read(): no value means the body is still running and should be asked about
// again. The two plain words cannot be confused with a result, because a body that returns "wait"
// arrives packed as an object with that text inside v.
std::optional<PageScriptResult> outcome(const QString &answer)
{
    if (answer == QLatin1String("wait"))
        return std::nullopt;
    PageScriptResult result;
    if (answer == QLatin1String("gone")) {
        result.error = goneText();
        return result;
    }
    // An answer that is not a JSON object reads as an empty one, so ok is false and the error
    // becomes "Error".
    const QJsonObject packed = QJsonDocument::fromJson(answer.toUtf8()).object();
    result.ok = packed.value(QLatin1String("ok")).toBool();
    if (!result.ok) {
        result.error = packed.value(QLatin1String("e")).toString(QStringLiteral("Error"));
        return result;
    }
    // Missing when the body returned undefined; the result is then a success whose value stays at
    // its default.
    const QJsonValue text = packed.value(QLatin1String("v"));
    if (text.isString()) {
        // The value travelled as JSON text, so any JSON value (a bare
        // number, a string, null) comes back with its type.
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray("[") + text.toString().toUtf8() + QByteArray("]"));
        if (document.isArray() && document.array().size() == 1)
            result.value = document.array().at(0);
    }
    return result;
}

QString timedOutText()
{
    return QStringLiteral("tempo esgotado");
}

QString goneText()
{
    return QStringLiteral("a página mudou antes do fim do script");
}

QString closedText()
{
    return QStringLiteral("a página foi fechada");
}

QString badNameText(const QString &name)
{
    return QStringLiteral("nome de argumento inválido: %1").arg(name);
}

QString noParseText()
{
    return QStringLiteral("SyntaxError: o código não pôde ser lido");
}

QString noScriptText()
{
    return QStringLiteral("a página não roda scripts agora");
}

// Builds a new object from the known fields of a page's message instead of passing the message on,
// so unknown keys are dropped. One field of the wrong type or over its limit refuses the whole
// message, and so does an unknown kind.
std::optional<QJsonObject> checkedBridgeMessage(const QJsonObject &message)
{
    // Twice the cuts the page makes: a longer text did not come from it.
    const auto text = [&message](const char *key, qsizetype limit) -> std::optional<QString> {
        const QJsonValue value = message.value(QLatin1String(key));
        // A missing field counts as empty text, whereas a JSON null is present without being a
        // string and is refused. The limit itself still passes: 200 characters for the tag do, 201
        // do not.
        if (value.isUndefined())
            return QString();
        if (!value.isString() || value.toString().size() > limit)
            return std::nullopt;
        return value.toString();
    };
    const QString kind = message.value(QLatin1String("t")).toString();
    if (kind == QLatin1String("pickCancel"))
        return QJsonObject{{QStringLiteral("t"), kind}};
    if (kind == QLatin1String("pick")) {
        // The selector has five parts at most and the address is the page's
        // own: generous bounds that only a forged message passes.
        const auto selector = text("selector", 8000);
        const auto tag = text("tag", 200);
        const auto body = text("text", 800);
        const auto html = text("html", 3000);
        const auto url = text("url", 32768);
        if (!selector || !tag || !body || !html || !url)
            return std::nullopt;
        QJsonObject checked{{QStringLiteral("t"), kind},    {QStringLiteral("selector"), *selector},
                            {QStringLiteral("tag"), *tag},  {QStringLiteral("text"), *body},
                            {QStringLiteral("html"), *html}, {QStringLiteral("url"), *url}};
        for (const char *key : {"x", "y", "w", "h"}) {
            const QJsonValue value = message.value(QLatin1String(key));
            // A missing coordinate passes and becomes 0 below; one that is present must be a
            // finite number.
            if (!value.isUndefined() && (!value.isDouble() || !std::isfinite(value.toDouble())))
                return std::nullopt;
            checked.insert(QLatin1String(key), value.toDouble());
        }
        return checked;
    }
    if (kind == QLatin1String("rec")) {
        const QString step = message.value(QLatin1String("kind")).toString();
        const auto selector = text("selector", 8000);
        if (!selector)
            return std::nullopt;
        // Only the click and type steps return this object; any other kind of step falls through
        // to the refusal at the end.
        QJsonObject checked{{QStringLiteral("t"), kind}, {QStringLiteral("kind"), step},
                            {QStringLiteral("selector"), *selector}};
        if (step == QLatin1String("click")) {
            const auto label = text("text", 160);
            if (!label)
                return std::nullopt;
            checked.insert(QStringLiteral("text"), *label);
            return checked;
        }
        if (step == QLatin1String("type")) {
            // A secret field: the step is kept, what was typed never is.
            const QJsonValue secret = message.value(QLatin1String("secret"));
            if (!secret.isUndefined() && !secret.isBool())
                return std::nullopt;
            // Returns before the value is looked at, so a typed text that came along with a secret
            // step is left out of the result.
            if (secret.toBool(false)) {
                checked.insert(QStringLiteral("secret"), true);
                return checked;
            }
            const auto value = text("value", 1000);
            if (!value)
                return std::nullopt;
            checked.insert(QStringLiteral("value"), *value);
            return checked;
        }
    }
    return std::nullopt;
}

QString bridgeSource(const QString &marker)
{
    // Read once and kept for the life of the process. The channel library comes first so that it
    // is defined when the bridge's script runs, and the line break after each file keeps a closing
    // line comment from reaching into the next.
    static const QString source = [] {
        QString text;
        for (const char *path : {":/qtwebchannel/qwebchannel.js", ":/Browser/page-bridge.js"}) {
            QFile file(QString::fromLatin1(path));
            if (!file.open(QIODevice::ReadOnly)) {
                qWarning("The page bridge cannot read %s", path);
                continue;
            }
            text += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
        }
        return text;
    }();
    // The marker may differ between calls, so it stays outside the kept text; the page's console
    // gets it before the rest of the script runs.
    return QStringLiteral("console.info(%1);\n").arg(literal(marker)) + source;
}

// The original log method is bound before the console's methods are replaced, otherwise each
// report would call itself again. Since all levels leave through log, the level travels in the
// text: with the marker M, console.warn("a", {b: 1}) arrives as M warn a {"b":1}. A captured
// call's text is cut at 4000 characters.
QString consoleSource(const QString &marker)
{
    // Runs in the page's own world before its scripts. Each captured call
    // reaches the engine's console once, as the marker, the level and the
    // text, through the method the page had; the engine's own reports of an
    // uncaught error or rejection give way to this one.
    static const char *const body = R"JS(
(() => {
  const c = window.console;
  const send = c.log.bind(c);
  const fmt = (v) => {
    if (typeof v === 'string') return v;
    if (v instanceof Error) return v.stack || v.message;
    try { return JSON.stringify(v); } catch (e) { return String(v); }
  };
  const say = (level, text) => { try { send(mark + ' ' + level + ' ' + text); } catch (e) {} };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    if (typeof c[level] !== 'function') continue;
    c[level] = function (...args) {
      let text = '';
      try { text = args.map(fmt).join(' ').slice(0, 4000); } catch (e) {}
      say(level, text);
    };
  }
  window.addEventListener('error', (e) => {
    if (!e.message) return;
    say('error', e.message + (e.filename ? ' (' + e.filename + ':' + e.lineno + ')' : ''));
    e.preventDefault();
  });
  window.addEventListener('unhandledrejection', (e) => {
    const r = e.reason;
    let text;
    try { text = (r && r.stack) || (r && r.message) || String(r); } catch (x) { text = ''; }
    say('error', 'Promise rejeitada: ' + text);
    e.preventDefault();
  });
})();
)JS";
    // The braces make a block, so mark stays out of the page's global names. The script text is
    // appended after arg() has run and needs no escaping of percent signs.
    return QStringLiteral("{\nconst mark = %1;\n").arg(literal(marker)) + QString::fromUtf8(body) + QStringLiteral("}\n");
}

// Returns a script that removes the names starting with RTC or webkitRTC from a window and its
// prototype chain. In it, strip() is the entry point for each window: it calls guard() once per
// document, remembered in seen, but walks the child frames every time, since new ones may have
// come. A window whose document cannot be reached, as with one from another origin, is skipped.
QString peerlessSource()
{
    // Deleting a window's interface objects (configurable properties of the
    // global object and its prototype chain) takes them from the page's
    // scripts, which run after this one in the same realm. The engine runs
    // this script in every document it creates, but not in the empty first
    // document of a new frame or window, which the page could reach at once
    // and find whole: so every way a new frame comes into being is watched
    // (a node inserted by a script, the parser before each of its scripts,
    // a frame's load, document.write and open, window.open, a frame
    // element's window and document) and each new window is stripped, and
    // watched in turn, before the page's next line can touch it.
    return QStringLiteral(R"JS(
(() => {
  const gone = /^(webkit)?RTC/;
  const seen = new WeakSet();
  const listen = EventTarget.prototype.addEventListener;
  const Observer = MutationObserver;
  const observe = MutationObserver.prototype.observe;
  const ownNames = Object.getOwnPropertyNames;
  const protoOf = Object.getPrototypeOf;
  const describe = Object.getOwnPropertyDescriptor;
  const define = Object.defineProperty;
  const call = (f, self, args) => Reflect.apply(f, self, args);
  const viewOf = (doc) => { try { return doc && doc.defaultView; } catch (e) { return null; } };
  let strip = null;
  const replace = (holder, name, make) => {
    const d = holder && describe(holder, name);
    if (!d) return;
    if (typeof d.value === 'function') d.value = make(d.value);
    else if (typeof d.get === 'function') d.get = make(d.get);
    else return;
    define(holder, name, d);
  };
  // A frame element's window or document: stripped before it is handed out.
  const frameGetter = (get) => function () {
    const found = call(get, this, []);
    if (found) strip(viewOf(found) || found);
    return found;
  };
  // What parses markup into a document: its new frames are stripped at once.
  const writer = (write) => function (...args) {
    try { return call(write, this, args); } finally { const v = viewOf(this); if (v) strip(v); }
  };
  const guard = (w, doc) => {
    for (let o = w; o; o = protoOf(o)) {
      for (const name of ownNames(o)) {
        if (gone.test(name)) { try { delete o[name]; } catch (e) {} }
      }
    }
    const again = () => strip(w);
    // First on the window and its document, which no listener of the page
    // can come before.
    for (const type of ['DOMNodeInserted', 'load']) {
      call(listen, w, [type, again, true]);
      call(listen, doc, [type, again, true]);
    }
    call(observe, new Observer(again), [doc, {childList: true, subtree: true}]);
    replace(w, 'open', (open) => function (...args) {
      const opened = call(open, this, args);
      strip(w);
      if (opened) strip(opened);
      return opened;
    });
    if (w.Document) {
      replace(w.Document.prototype, 'write', writer);
      replace(w.Document.prototype, 'writeln', writer);
      // An opened document has lost its listeners: it is watched anew.
      replace(w.Document.prototype, 'open', (reopen) => function (...args) {
        try { return call(reopen, this, args); } finally {
          seen.delete(this);
          const v = viewOf(this);
          if (v) strip(v);
        }
      });
    }
    for (const kind of ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement', 'HTMLEmbedElement']) {
      const p = w[kind] && w[kind].prototype;
      replace(p, 'contentWindow', frameGetter);
      replace(p, 'contentDocument', frameGetter);
      replace(p, 'getSVGDocument', frameGetter);
    }
  };
  strip = (w) => {
    let doc;
    try { doc = w.document; } catch (e) { return; }
    if (!doc) return;
    if (!seen.has(doc)) {
      seen.add(doc);
      guard(w, doc);
    }
    for (let i = 0; i < w.length; i++) strip(w[i]);
  };
  strip(window);
})();
)JS");
}

} // namespace PageScripts
