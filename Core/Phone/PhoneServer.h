#pragma once

#include "Phone/Ntfy.h"
#include "Phone/PhoneSettings.h"
#include "Phone/Tailscale.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class PhoneListener;
class PhoneServerResponder;
class QThread;

// The one phone remote service, on the main thread: phone.json, the server's
// state, the listener on its own thread ("varnel.phone"), the phones seen,
// Tailscale, and ntfy alerts.
class PhoneServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sheetOpen READ sheetOpen WRITE setSheetOpen NOTIFY sheetOpenChanged)

public:
    enum class Kind { off, starting, on, failed };
    struct State
    {
        Kind kind = Kind::off;
        quint16 port = 0;  // for on
        QString message;   // for failed
        bool operator==(const State &) const = default;
    };

    struct Options
    {
        QString settingsPath;
        // Answers the requests; none: every request gets 503.
        PhoneServerResponder *responder = nullptr;
        int deadlineMs = 10000;
        // Within which the header block must have arrived (at most deadlineMs).
        int headerDeadlineMs = 3000;
        // This computer's address on the local network; the system's
        // interfaces when not given. Tests pass none.
        std::function<std::optional<QString>()> lanAddress;
        // Which peers may connect; Tailscale::isAllowedPeer when not given.
        // Tests on loopback stand in a stricter one.
        std::function<bool(const QString &address, bool tailscale)> allowPeer;
        // Tailscale detection; the real one when not given.
        std::function<QCoro::Task<std::optional<TailscaleInfo>>()> detectTailscale;
    };

    explicit PhoneServer(Options options, QObject *parent = nullptr);
    ~PhoneServer() override;

    // The app's instance, on the data folder's phone.json.
    static PhoneServer &shared();
    // Tests stand their own server in for the app's; null restores it.
    static void setShared(PhoneServer *server);

    void setResponder(PhoneServerResponder *responder) { m_options.responder = responder; }

    const State &state() const { return m_state; }
    const PhoneSettings &settings() const { return m_settings; }
    const std::optional<TailscaleInfo> &tailscale() const { return m_tailscale; }
    bool tailscaleChecked() const { return m_tailscaleChecked; }
    std::optional<bool> ntfyTestOK() const { return m_ntfyTestOK; }
    bool sheetOpen() const { return m_sheetOpen; }
    void setSheetOpen(bool open);

    void startIfEnabled();
    void setEnabled(bool enabled);
    void stop();
    void setRemote(bool remote);
    void rotateToken();
    void setNtfyServer(const QString &text);
    void setNtfyEnabled(bool enabled);
    void rotateNtfyTopic();
    void sendNtfyTest();
    void alert(PhoneAlertEvent event, const QString &title);
    // The notifier's alerts ("needsYou", "finished") reach this server.
    void receiveNotifierAlerts();
    void refreshTailscale();
    // Stops and ends the listener's thread, at quit.
    void finish();

    std::optional<QUrl> url() const;
    std::optional<QUrl> remoteURL() const;
    std::optional<QUrl> remotePageURL() const;
    int phonesRecently(const QDateTime &now) const;

    // The local-network address among the interfaces: wired or Wi-Fi first,
    // never a container bridge, VPN or tunnel.
    static std::optional<QString> pickAddress(const QList<Tailscale::InterfaceAddress> &interfaces);
    static std::optional<QString> systemLanAddress();

    static constexpr int seenWindowSeconds = 60;
    static constexpr int seenPruneAbove = 50;

    // For tests: connections open on the listener (asks its thread).
    int openConnections() const;

Q_SIGNALS:
    // Any field the sheet shows changed.
    void changed();
    void sheetOpenChanged();

private:
    friend struct PhoneServerCalls;

    void save();
    void listen(quint16 port);
    void listenerStarted(quint64 generation, quint16 port);
    void listenerFailed(quint64 generation, const QString &message, bool inUse);
    void updateServed();
    QList<QHostAddress> servedAddresses() const;
    QStringList hostNames() const;
    std::optional<QString> lanAddress() const;
    void recordSeen(const QString &remote);
    void setState(State state);
    void closeConnections();

    Options m_options;
    PhoneSettings m_settings;
    State m_state;
    QHash<QString, QDateTime> m_seen;
    bool m_sheetOpen = false;
    bool m_listening = false;   // a listener exists (starting or on)
    bool m_triedFallback = false;
    quint64 m_generation = 0;
    quint16 m_requestedPort = 0;
    std::optional<TailscaleInfo> m_tailscale;
    bool m_tailscaleChecked = false;
    std::optional<bool> m_ntfyTestOK;
    std::unique_ptr<NtfySender> m_ntfy;
    QThread *m_thread = nullptr;
    PhoneListener *m_listener = nullptr;
    QTimer m_addressCheck;
    QList<QHostAddress> m_served;
};
