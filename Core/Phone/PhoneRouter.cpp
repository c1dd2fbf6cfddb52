/*
 * Turns one HTTP request into one response for the phone page. Control enters at route, which
 * settles the method, then the token, then whether the request wants the page or the API. Page
 * requests are answered in HTML by pairing, page or lockedPage; the rest go to api, which matches
 * the path and works through the PhoneSource. API refusals are JSON objects with an error text,
 * written in Portuguese because the phone shows them. The flag returned beside the response tells
 * the caller whether the token matched.
 */
#include "Phone/PhoneRouter.h"

#include "Model/TextRules.h"
#include "Phone/PhonePage.h"
#include "Phone/PhoneSource.h"
#include "Phone/PhoneToken.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

namespace PhoneRouter {

namespace {

const QString kTokenHeader = QStringLiteral("x-varnel-token");
const QString kTokenQuery = QStringLiteral("t");
const QString kTokenCookie = QStringLiteral("varnel_t");

const QString kBadToken = QStringLiteral("Código inválido. Escaneie o QR de novo no computador.");
const QString kNoTask = QStringLiteral("Tarefa não encontrada.");
// Also given for a decision id that is not a UUID, so a malformed, an unknown and a finished
// request read the same on the phone.
const QString kAnswered = QStringLiteral("Esse pedido já foi respondido.");
const QString kNotFound = QStringLiteral("Not Found");
const QString kNotFromHereAnswer = QStringLiteral(
    "Deste computador não dá pra responder pedidos pela página do celular. Responda no próprio Varnel ou "
    "pelo celular.");
const QString kNotFromHereMessage = QStringLiteral(
    "Deste computador não dá pra mandar mensagem pela página do celular. Escreva no terminal da tarefa, no "
    "Varnel, ou mande pelo celular.");

HTTPResponse error(const QString &text, qint64 status)
{
    return HTTPResponse::json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

HTTPResponse ofJson(const QJsonObject &record)
{
    return HTTPResponse::json(record, 200);
}

// The standard 36-character form of a UUID, in either case.
std::optional<QUuid> uuidOf(const QString &text)
{
    // QUuid::fromString also takes the form in braces, 38 characters long; the length test leaves
    // only the plain one.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // Text that does not parse comes back as the null id, which is never a real task or decision.
    if (id.isNull())
        return std::nullopt;
    return id;
}

// The prefix must leave a parenthesis open, because this closes it: "Recado longo demais (até "
// becomes "Recado longo demais (até 4000 letras).".
QString limitText(const QString &prefix)
{
    return prefix + QString::number(maxMessage) + QStringLiteral(" letras).");
}

// The token's cookie, sent back only to the phone page's own address:
// cookies ignore ports, so on "/" every other server of the same host (an
// agent's preview server among them) would receive it too.
QString tokenCookie(const QString &token)
{
    // HttpOnly keeps page scripts from reading the cookie. Max-Age is one year: 365 days of 86400
    // seconds make 31536000.
    return kTokenCookie + QLatin1Char('=') + token + QStringLiteral("; Path=") + pagePath
        + QStringLiteral("; HttpOnly; SameSite=Strict; Max-Age=31536000");
}

// The pairing address carries the token in its query: the browser is sent
// on to the page's clean address with the cookie, so the address with the
// token is never the page it keeps.
HTTPResponse pairing(const QString &token)
{
    // A 303 makes the browser fetch Location with a GET. The location is a bare path, so it
    // resolves against whatever host the phone used, the local address or the Tailscale name.
    HTTPResponse response{303, {}, {}};
    response.headers.append({QStringLiteral("Location"), pagePath});
    response.headers.append({QStringLiteral("Set-Cookie"), tokenCookie(token)});
    return response;
}

// `thisComputer`: the page was asked for from this computer, whose
// answers and messages the API refuses (an agent here could read the
// token); the page then only watches and says so.
HTTPResponse page(const QString &token, bool thisComputer)
{
    const std::optional<QString> nonce = PhoneToken::generate();
    const QString &text = PhonePage::html();
    // Without a fresh nonce the page's script could not run safely, and
    // without the page there is nothing to serve: say so, never fall back.
    if (!nonce || text.isEmpty())
        return HTTPResponse::html(QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Varnel</title>"
                                                 "<p>O Varnel não conseguiu montar a página. Tente de novo.</p>"),
                                  503);
    // The template comes by const reference, so the placeholders are filled in a copy and are
    // still there for the next request.
    QString filled = text;
    filled.replace(QStringLiteral("{{NONCE}}"), *nonce);
    filled.replace(QStringLiteral("{{TOKEN}}"), token);
    filled.replace(QStringLiteral("{{HERE}}"), thisComputer ? QStringLiteral("1") : QStringLiteral("0"));
    HTTPResponse response = HTTPResponse::html(filled, 200);
    // The nonce in the header must be the one just written into the page: with two different
    // values the browser would block the script.
    response.headers.append({QStringLiteral("Content-Security-Policy"), pagePolicy(*nonce)});
    // Setting the cookie again on each page load restarts its year, so a phone in regular use
    // stays paired.
    response.headers.append({QStringLiteral("Set-Cookie"), tokenCookie(token)});
    return response;
}

// Runs only once route has accepted the token. Each block is a method plus an exact path shape,
// and the first match answers. The request is taken by value so the coroutine owns it while it is
// suspended; `source` is a plain pointer and must stay alive until the end.
QCoro::Task<HTTPResponse> api(HTTPRequest request, PhoneSource *source)
{
    // Empty parts are skipped, so "/api//status/" matches the same route as "/api/status".
    QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool get = request.method == QLatin1String("GET");
    const bool post = request.method == QLatin1String("POST");
    // A null word accepts any segment. The sizes are compared first, which keeps segments.at(i) in
    // range: {"api", "tasks", nullptr} matches "/api/tasks/x" but not "/api/tasks/x/message",
    // which has four segments.
    const auto is = [&](std::initializer_list<const char *> words) {
        if (qsizetype(words.size()) != segments.size())
            return false;
        qsizetype i = 0;
        for (const char *w : words) {
            if (w && segments.at(i) != QLatin1String(w))
                return false;
            ++i;
        }
        return true;
    };

    if (get && is({"api", "status"}))
        co_return ofJson(source->phoneStatus().toJson());

    if (get && is({"api", "tasks", nullptr})) {
        const std::optional<QUuid> id = uuidOf(segments.at(2));
        if (!id)
            co_return error(kNoTask, 404);
        QCoro::Task<std::optional<PhoneTaskDetail>> loading = source->phoneTask(*id);
        const std::optional<PhoneTaskDetail> detail = co_await std::move(loading);
        if (!detail)
            co_return error(kNoTask, 404);
        co_return ofJson(detail->toJson());
    }

    if (post && is({"api", "decisions", nullptr})) {
        const std::optional<QUuid> id = uuidOf(segments.at(2));
        if (!id)
            co_return error(kAnswered, 404);
        // An agent of this computer reaches the server too, with the token
        // it can read in the data folder: it must never answer its own
        // question.
        if (!request.fromAnotherComputer)
            co_return error(kNotFromHereAnswer, 403);
        const std::optional<QJsonObject> body = jsonObject(request.body);
        // The value must be a real JSON boolean. A missing key, the string "true" or the number 1
        // all get the 400, so an approval is never inferred from a loose value.
        if (!body || !body->value(QLatin1String("approve")).isBool())
            co_return error(QStringLiteral("Mande {\"approve\": true} ou {\"approve\": false}."), 400);
        const bool approve = body->value(QLatin1String("approve")).toBool();
        std::optional<QString> message;
        const QJsonValue given = body->value(QLatin1String("message"));
        // The message is optional: one that is not a string is ignored, and one that is blank
        // after trimming is left out, so the source gets either real text or nothing.
        if (given.isString()) {
            const QString trimmed = TextRules::trimmed(given.toString());
            // size() counts UTF-16 units, and a visible character takes at least one, so a text
            // within the limit by size needs no slower count. 2500 emoji of two units each have
            // size 5000 but count as 2500, and pass.
            if (trimmed.size() > maxMessage && TextRules::graphemeCount(trimmed) > maxMessage)
                co_return error(limitText(QStringLiteral("Recado longo demais (até ")), 413);
            if (!trimmed.isEmpty())
                message = trimmed;
        }
        const PhoneAnswer answer = source->phoneAnswer(*id, approve, message);
        switch (answer.kind) {
        case PhoneAnswer::Kind::answered: co_return ofJson(PhoneOK{true, std::nullopt}.toJson());
        case PhoneAnswer::Kind::gone: co_return error(kAnswered, 404);
        // The source's own reason goes to the phone, with 409 to set it apart from a decision that
        // no longer exists.
        case PhoneAnswer::Kind::refused: co_return error(answer.reason, 409);
        }
        co_return error(kAnswered, 404);
    }

    if (post && is({"api", "tasks", nullptr, "message"})) {
        const std::optional<QUuid> id = uuidOf(segments.at(2));
        if (!id)
            co_return error(kNoTask, 404);
        // Nor type into a task, its own or another project's.
        if (!request.fromAnotherComputer)
            co_return error(kNotFromHereMessage, 403);
        const std::optional<QJsonObject> body = jsonObject(request.body);
        if (!body || !body->value(QLatin1String("text")).isString())
            co_return error(QStringLiteral("Mande {\"text\": \"…\"}."), 400);
        const QString text = TextRules::trimmed(body->value(QLatin1String("text")).toString());
        // Unlike the optional message of a decision, a blank text here has nothing to send and is
        // refused.
        if (text.isEmpty())
            co_return error(QStringLiteral("A mensagem está vazia."), 422);
        if (text.size() > maxMessage && TextRules::graphemeCount(text) > maxMessage)
            co_return error(limitText(QStringLiteral("Mensagem longa demais (até ")), 413);
        QCoro::Task<std::optional<PhoneMessageResult>> sending = source->phoneMessage(*id, text);
        const std::optional<PhoneMessageResult> sent = co_await std::move(sending);
        // Nothing at all means the task is unknown; a result that is not ok means the task exists
        // but the message was not taken, and its text says why.
        if (!sent)
            co_return error(kNoTask, 404);
        if (!sent->ok)
            co_return error(sent->text, 409);
        co_return ofJson(PhoneOK{true, sent->text}.toJson());
    }

    // A known path with the other method lands here too: POST /api/status gets 404, not 405.
    co_return error(kNotFound, 404);
}

} // namespace

// Everything is denied first and then opened piece by piece: the script that carries the nonce,
// inline styles, data images and calls back to this same server. The last three directives do not
// fall back to default-src, so they have to be spelled out.
QString pagePolicy(const QString &nonce)
{
    return QStringLiteral("default-src 'none'; script-src 'nonce-") + nonce
        + QStringLiteral("'; style-src 'unsafe-inline'; connect-src 'self'; img-src data:; base-uri 'none'; "
                         "form-action 'none'; frame-ancestors 'none'");
}

// With no script-src, scripts fall under default-src 'none' and cannot run. frame-ancestors does
// not inherit from default-src, hence its own entry.
QString lockedPolicy()
{
    return QStringLiteral("default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
}

// All styling is inline because lockedPolicy would block any stylesheet, font or image the page
// tried to load.
QString lockedPage()
{
    return QStringLiteral(
        "<!doctype html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, viewport-fit=cover\">\n"
        "<meta name=\"referrer\" content=\"no-referrer\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n"
        "<meta name=\"theme-color\" content=\"#F3F3F6\" media=\"(prefers-color-scheme: light)\">\n"
        "<meta name=\"theme-color\" content=\"#111113\" media=\"(prefers-color-scheme: dark)\">\n"
        "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">\n"
        "<meta name=\"apple-mobile-web-app-title\" content=\"Varnel\">\n"
        "<title>Varnel</title>\n<style>\n"
        ":root{--bg:#F3F3F6;--text:#1C1C1E;--text3:#5C5C64}\n"
        "@media (prefers-color-scheme: dark){:root{--bg:#111113;--text:#F4F4F5;--text3:#A2A2AA}}\n"
        "html,body{margin:0;background:var(--bg);color:var(--text);"
        "font:16px/1.4 -apple-system,system-ui,\"Segoe UI\",Roboto,sans-serif}\n"
        ".lock{max-width:420px;margin:18vh auto 0;padding:0 calc(16px + env(safe-area-inset-right)) 0 "
        "calc(16px + env(safe-area-inset-left));text-align:center}\n"
        "h1{font-size:24px;margin:0 0 8px}p{color:var(--text3);margin:0}\n"
        "</style></head><body><main class=\"lock\"><h1>Abra pelo QR code</h1>"
        "<p>No computador, abra Ir › Acompanhar pelo celular e aponte a câmera do celular pro código.</p>"
        "</main></body></html>\n");
}

// An empty object {} is a valid result and differs from nothing, so callers still check for the
// fields they need.
std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    if (body.isEmpty())
        return std::nullopt;
    QJsonParseError failure;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &failure);
    if (failure.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The 405 comes before the token check, and the token check before any path lookup: without the
// token an unknown path gives 401, and only with it 404.
QCoro::Task<Outcome> route(HTTPRequest request, QString token, PhoneSource *source)
{
    bool isPage = false;
    // Only a GET can ask for the page. A POST to "/" goes to api and ends in its 404.
    if (request.method == QLatin1String("GET"))
        isPage = request.path == QLatin1String("/") || request.path == QLatin1String("/index.html")
            || request.path == pagePath;
    else if (request.method != QLatin1String("POST")) {
        HTTPResponse refused = error(QStringLiteral("Method Not Allowed"), 405);
        refused.headers.append({QStringLiteral("Allow"), QStringLiteral("GET, POST")});
        co_return Outcome{refused, false};
    }

    // The header decides whenever it is there, even empty; a page request
    // may also carry the token in the pairing address or its cookie. An
    // API call is judged by the header alone.
    std::optional<QString> presented = request.header(kTokenHeader);
    bool fromQuery = false;
    if (!presented && isPage) {
        const auto query = request.query.constFind(kTokenQuery);
        // A token in the query is used even when the cookie holds a good one, so an outdated
        // pairing address shows the locked page on a phone that is already paired.
        fromQuery = query != request.query.cend();
        if (fromQuery)
            presented = *query;
        else
            presented = request.cookie(kTokenCookie);
    }
    if (!PhoneToken::matches(presented, token)) {
        if (isPage) {
            HTTPResponse locked = HTTPResponse::html(lockedPage(), 401);
            locked.headers.append({QStringLiteral("Content-Security-Policy"), lockedPolicy()});
            co_return Outcome{locked, false};
        }
        co_return Outcome{error(kBadToken, 401), false};
    }
    // Must come before the plain page answer, which would otherwise be served under the address
    // that holds the token.
    if (isPage && fromQuery)
        co_return Outcome{pairing(token), true};
    if (isPage)
        co_return Outcome{page(token, !request.fromAnotherComputer), true};
    QCoro::Task<HTTPResponse> answering = api(std::move(request), source);
    HTTPResponse response = co_await std::move(answering);
    // The flag speaks of the token alone: it is true even when api answered 403 or 404.
    co_return Outcome{std::move(response), true};
}

} // namespace PhoneRouter
