/*
 * Reads, checks and writes the settings for phone alerts, builds an alert as a JSON post and sends
 * it. request() turns settings and an event into a URL and body, and send() posts what it is given
 * without looking at the settings. The server text is stored as typed and checked each time a
 * request is built, so loaded settings may still name a server that yields no request. Message,
 * tag and priority depend on the event alone.
 */
#include "Phone/Ntfy.h"

#include "Phone/PhoneToken.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBoundaryFinder>

#include <QCoroNetworkReply>

namespace {

// Cuts after a whole visible character, so an accent or joined emoji is not split. With limit 2,
// "abc" passes boundaries 1 and 2 and gives "ab"; shorter text comes back whole.
QString firstCharacters(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == limit)
            return text.left(finder.position());
    }
    return text;
}

} // namespace

QString NtfySettings::makeTopic()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const auto bytes = PhoneToken::secureBytes(24);
    if (!bytes || bytes->size() != 24)
        return {};
    QString topic = QStringLiteral("varnel-");
    // The cast keeps the index from going negative where char is signed. Byte 200 gives 200 % 36 =
    // 20, the letter "u". The 36 must match the length of the alphabet.
    for (const char b : *bytes)
        topic += QLatin1Char(alphabet[static_cast<unsigned char>(b) % 36]);
    return topic;
}

std::optional<QUrl> NtfySettings::normalizedServer(const QString &text)
{
    QString t = text.trimmed();
    while (t.endsWith(u'/'))
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    // The topic travels in the JSON body, so the URL needs nothing after the host and port.
    if (url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return std::nullopt;
    return url;
}

std::optional<NtfySettings> NtfySettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    NtfySettings s;
    if (o.contains(u"enabled")) {
        if (!o.value(u"enabled").isBool())
            return std::nullopt;
        s.enabled = o.value(u"enabled").toBool();
    }
    if (o.contains(u"server")) {
        if (!o.value(u"server").isString())
            return std::nullopt;
        s.server = o.value(u"server").toString();
    }
    if (o.contains(u"topic")) {
        if (!o.value(u"topic").isString())
            return std::nullopt;
        s.topic = o.value(u"topic").toString();
    }
    // The new topic is random, so the caller must save the result; loading the same value again
    // would give a different one.
    if (s.topic.isEmpty())
        s.topic = makeTopic();
    return s;
}

QByteArray NtfySettings::toJson() const
{
    // Lets QJsonDocument do the quoting and escaping by writing the text inside an array, then
    // cuts off the two brackets.
    auto text = [](const QString &v) {
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    };
    return "{\"enabled\":" + QByteArray(enabled ? "true" : "false") + ",\"server\":" + text(server)
        + ",\"topic\":" + text(topic) + "}";
}

NtfySender::NtfySender() = default;
// Defined here because the header only declares QNetworkAccessManager, and unique_ptr needs the
// full type to delete it.
NtfySender::~NtfySender() = default;

QString NtfySender::message(PhoneAlertEvent event)
{
    switch (event) {
    case PhoneAlertEvent::needsYou: return QStringLiteral("Precisa de você");
    case PhoneAlertEvent::finished: return QStringLiteral("Terminou");
    case PhoneAlertEvent::test: break;
    }
    return QStringLiteral("Está funcionando");
}

QString NtfySender::tag(PhoneAlertEvent event)
{
    switch (event) {
    case PhoneAlertEvent::needsYou: return QStringLiteral("raising_hand");
    case PhoneAlertEvent::finished: return QStringLiteral("white_check_mark");
    case PhoneAlertEvent::test: break;
    }
    return QStringLiteral("bell");
}

int NtfySender::priority(PhoneAlertEvent event)
{
    return event == PhoneAlertEvent::needsYou ? 4 : 3;
}

std::optional<NtfyRequest> NtfySender::request(const NtfySettings &settings, const QString &title,
                                               PhoneAlertEvent event, const std::optional<QUrl> &click)
{
    const auto server = NtfySettings::normalizedServer(settings.server);
    if (!server || settings.topic.isEmpty())
        return std::nullopt;
    QJsonObject body{{QStringLiteral("topic"), settings.topic},
                     {QStringLiteral("title"), firstCharacters(title, titleLimit)},
                     {QStringLiteral("message"), message(event)},
                     {QStringLiteral("tags"), QJsonArray{tag(event)}},
                     {QStringLiteral("priority"), priority(event)}};
    if (click)
        body.insert(QStringLiteral("click"), click->toString(QUrl::FullyEncoded));
    return NtfyRequest{*server, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

QCoro::Task<bool> NtfySender::send(NtfyRequest request)
{
    // Created by the first send and reused by later ones.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest req(request.url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setTransferTimeout(timeoutMs);
    // A redirect is not followed, so its 3xx status comes back as is and counts as a failure.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(req, request.body);
    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    reply->readAll();
    // The reply belongs to the caller of post(); without this, finished replies would pile up
    // until the manager goes.
    reply->deleteLater();
    // With no HTTP answer, such as a refused connection, there is no status; the code becomes 0
    // and the result false.
    const int code = status.isValid() ? status.toInt() : 0;
    co_return code >= 200 && code <= 299;
}
