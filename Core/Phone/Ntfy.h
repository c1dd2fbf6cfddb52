#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// Push alerts to the phone through an ntfy server: a small JSON message
// posted to a topic that the ntfy app on the phone subscribes to.
struct NtfySettings
{
    bool enabled = false;
    // The server as the person typed it. Empty until they set one: alerts
    // (which name tasks) go to no server the person did not choose.
    QString server;
    QString topic; // "varnel-" + 24 of a-z0-9; whoever knows it reads the alerts

    // A new topic, or empty text when the secure random source failed (an
    // empty topic sends nothing).
    static QString makeTopic();

    // The server's URL: http or https, a host, an optional port, no path,
    // user or query. Spaces and trailing slashes are forgiven.
    static std::optional<QUrl> normalizedServer(const QString &text);

    // Missing keys take their defaults (a missing or empty topic a new one);
    // a key of the wrong type fails the whole value.
    static std::optional<NtfySettings> fromJson(const QJsonValue &value);
    // Compact, with the keys in the order enabled, server, topic.
    QByteArray toJson() const;

    bool operator==(const NtfySettings &) const = default;
};

enum class PhoneAlertEvent { needsYou, finished, test };

struct NtfyRequest
{
    QUrl url;
    QByteArray body;
};

// Builds alert requests and sends them with the app's own HTTP client.
// Lives on the main thread.
class NtfySender
{
public:
    NtfySender();
    ~NtfySender();

    static constexpr int titleLimit = 80; // characters as the person sees them
    static constexpr int timeoutMs = 10000;

    static QString message(PhoneAlertEvent event);
    static QString tag(PhoneAlertEvent event);
    static int priority(PhoneAlertEvent event);

    // Nothing when the server is not usable or the topic is empty. Does not
    // look at `enabled`.
    static std::optional<NtfyRequest> request(const NtfySettings &settings, const QString &title,
                                              PhoneAlertEvent event, const std::optional<QUrl> &click);

    // Posts once, no retry, no redirect: true exactly for a 2xx answer.
    QCoro::Task<bool> send(NtfyRequest request);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};
