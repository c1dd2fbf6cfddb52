/*
 * Runs the phone server from the window's side: it keeps the settings, owns a worker thread with
 * the PhoneListener on it, and publishes a state that the interface follows through changed.
 * Starting, stopping and answering are queued onto the listener's thread, and the listener's
 * callbacks are queued back here. Each start carries a generation number, so late news of an
 * earlier start is dropped. Requests go to the responder in the options and return to the listener
 * by id. Changes of network, remote access or Tailscale meet in updateServed. finish takes the
 * thread down and is also run by the destructor.
 */
#include "Phone/PhoneServer.h"

#include "Attention/DesktopAlerts.h"
#include "Foundation/Paths.h"
#include "Phone/PhoneListener.h"
#include "Phone/PhoneRouter.h"
#include "Phone/PhoneServerResponder.h"
#include "Phone/PhoneToken.h"

#include <QDir>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QThread>

// The server's asynchronous work, kept off the class so each piece checks
// that the server is still there after every wait.
struct PhoneServerCalls
{
    // Answers one request. The QPointer turns null if the server is destroyed during the wait, so
    // it is tested again before any member is touched.
    static QCoro::Task<void> respond(QPointer<PhoneServer> server, quint64 id, HTTPRequest request, QString remote)
    {
        // Stands as the answer when no responder is configured.
        PhoneReply reply{HTTPResponse::error(503), false};
        // A copy, so that after the wait it can be compared with the token in force by then.
        const QString token = server->m_settings.token;
        if (PhoneServerResponder *responder = server->m_options.responder) {
            QCoro::Task<PhoneReply> answering = responder->respond(std::move(request), token);
            reply = co_await answering;
        }
        if (!server)
            co_return;
        // A token changed meanwhile closed the connection: the answer is
        // dropped, and the phone that held the old token is not seen.
        if (reply.authorized && token == server->m_settings.token)
            server->recordSeen(remote);
        PhoneListener *listener = server->m_listener;
        // The lambda owns the response, since this coroutine has ended by the time the listener's
        // thread runs it.
        QMetaObject::invokeMethod(
            listener, [listener, id, response = std::move(reply.response)] { listener->answer(id, response); },
            Qt::QueuedConnection);
    }

    // Sends one ntfy notification. Only a test records its result for the interface; an ordinary
    // alert that fails leaves the state alone.
    static QCoro::Task<void> alert(QPointer<PhoneServer> server, std::optional<NtfyRequest> request, bool test)
    {
        // No request could be built from the settings: for a test that counts as a failure at
        // once, with nothing sent.
        if (!request) {
            if (test && server) {
                server->m_ntfyTestOK = false;
                Q_EMIT server->changed();
            }
            co_return;
        }
        QCoro::Task<bool> sending = server->m_ntfy->send(std::move(*request));
        const bool ok = co_await sending;
        if (test && server) {
            server->m_ntfyTestOK = ok;
            Q_EMIT server->changed();
        }
    }

    static QCoro::Task<void> tailscale(QPointer<PhoneServer> server)
    {
        QCoro::Task<std::optional<TailscaleInfo>> detecting =
            server->m_options.detectTailscale ? server->m_options.detectTailscale() : Tailscale::detectAsync();
        const std::optional<TailscaleInfo> info = co_await detecting;
        if (!server)
            co_return;
        // Finding nothing also replaces the earlier result, so an address that is gone stops being
        // served. m_tailscaleChecked tells "looked and found none" from "not looked yet". Both are
        // set before updateServed, which reads m_tailscale.
        server->m_tailscale = info;
        server->m_tailscaleChecked = true;
        server->updateServed();
        Q_EMIT server->changed();
    }
};

// The settings path is read from m_options because `options` has already been moved from at that
// point.
PhoneServer::PhoneServer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_settings(PhoneSettings::load(m_options.settingsPath)),
      m_ntfy(std::make_unique<NtfySender>())
{
    // Each callback posts to this object's thread and tests `self` again there, as the server may
    // be destroyed between the posting and the call.
    QPointer<PhoneServer> self(this);
    PhoneListener::Callbacks callbacks;
    callbacks.started = [self](quint64 generation, quint16 port) {
        QMetaObject::invokeMethod(self.data(), [self, generation, port] {
            if (self) self->listenerStarted(generation, port);
        }, Qt::QueuedConnection);
    };
    callbacks.failed = [self](quint64 generation, QString message, bool inUse) {
        QMetaObject::invokeMethod(self.data(), [self, generation, message, inUse] {
            if (self) self->listenerFailed(generation, message, inUse);
        }, Qt::QueuedConnection);
    };
    callbacks.request = [self](quint64 id, HTTPRequest request, QString remote) {
        QMetaObject::invokeMethod(self.data(), [self, id, request = std::move(request), remote] {
            // The returned task is not kept: a QCoro coroutine starts at once and runs to its end
            // by itself.
            if (self) PhoneServerCalls::respond(self, id, request, remote);
        }, Qt::QueuedConnection);
    };
    // Created without a parent, because Qt does not move an object with a parent to another
    // thread. finish therefore deletes it by hand.
    m_listener = new PhoneListener(std::move(callbacks), m_options.deadlineMs, m_options.allowPeer,
                                   m_options.headerDeadlineMs);
    // Stored before the thread starts, so the listener has the saved choice from the beginning.
    m_listener->tailscalePeers.store(m_settings.remote);
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("varnel.phone"));
    m_listener->moveToThread(m_thread);
    m_thread->start();

    // The local-network address can change under a running server (another
    // Wi-Fi, a cable): the served addresses follow it.
    m_addressCheck.setInterval(5000);
    // The timer runs only while the server is on: listenerStarted starts it and stop ends it.
    connect(&m_addressCheck, &QTimer::timeout, this, &PhoneServer::updateServed);
}

PhoneServer::~PhoneServer()
{
    // Harmless after an earlier finish, which leaves m_thread null and makes this call return at
    // once.
    finish();
}

namespace {
PhoneServer *standIn = nullptr;
}

// The pointer is not owned. Whoever sets it must pass null before destroying that server, or
// shared() would hand out a dangling reference.
void PhoneServer::setShared(PhoneServer *server)
{
    standIn = server;
}

PhoneServer &PhoneServer::shared()
{
    if (standIn)
        return *standIn;
    // Made once and kept for the whole run; finish() ends its thread at quit.
    static PhoneServer *server = [] {
        Options options;
        options.settingsPath = QDir(Paths::root()).filePath(QStringLiteral("phone.json"));
        auto *made = new PhoneServer(std::move(options));
        // Nothing listens yet after this: the port opens with startIfEnabled or setEnabled.
        made->receiveNotifierAlerts();
        return made;
    }();
    return *server;
}

// The order matters. stop queues its work first, so it runs before the delete; the delete runs on
// the listener's own thread and needs its event loop, so it precedes quit; and the thread must
// have ended before it is deleted. Calling this from the listener's thread would deadlock on the
// blocking call.
void PhoneServer::finish()
{
    if (!m_thread)
        return;
    stop();
    PhoneListener *listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_listener = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void PhoneServer::setSheetOpen(bool open)
{
    if (m_sheetOpen == open)
        return;
    m_sheetOpen = open;
    Q_EMIT sheetOpenChanged();
}

// Emits only on a real difference, so callers may set the same state again without waking the
// interface.
void PhoneServer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = std::move(state);
    Q_EMIT changed();
}

void PhoneServer::save()
{
    // A failed write leaves the settings in force in memory.
    m_settings.save(m_options.settingsPath);
}

void PhoneServer::startIfEnabled()
{
    if (!m_settings.enabled || m_listening)
        return;
    // Each fresh start is allowed one fallback port; see listenerFailed.
    m_triedFallback = false;
    listen(m_settings.port);
    // With remote access on, the Tailscale address and name are served as
    // soon as they are known, not only once the phone sheet is opened.
    if (m_settings.remote)
        refreshTailscale();
}

// The choice is saved before anything starts, so it lasts even if the port cannot be opened. A
// failed start leaves m_listening false, and turning the server on again then makes a new attempt.
void PhoneServer::setEnabled(bool enabled)
{
    m_settings.enabled = enabled;
    save();
    if (!enabled) {
        stop();
    } else if (!m_listening) {
        m_triedFallback = false;
        listen(m_settings.port);
    }
    Q_EMIT changed();
}

// Asks for `port`, where 0 means any free one, and returns without waiting. The state stays at
// starting until listenerStarted or listenerFailed arrives.
void PhoneServer::listen(quint16 port)
{
    if (!m_thread)
        return;
    // No listener without a token from the secure source: a guessable one
    // would open the remote to the whole network.
    if (!PhoneToken::isWellFormed(m_settings.token)) {
        const auto token = PhoneToken::generate();
        if (!token) {
            m_listening = false;
            setState({Kind::failed, 0,
                      QStringLiteral("Não deu pra gerar o código de acesso: o sistema não deu números aleatórios "
                                     "seguros. Tente ligar de novo.")});
            return;
        }
        m_settings.token = *token;
        save();
    }
    // From here on, results that belong to an earlier start no longer match and are ignored.
    const quint64 generation = ++m_generation;
    m_listening = true;
    setState({Kind::starting, 0, {}});
    // Remembered so that updateServed can later tell whether the list has changed.
    m_served = servedAddresses();
    m_listener->setHostNames(hostNames());
    PhoneListener *listener = m_listener;
    const QList<QHostAddress> addresses = m_served;
    QMetaObject::invokeMethod(
        listener, [listener, generation, addresses, port] { listener->start(generation, addresses, port); },
        Qt::QueuedConnection);
    // Read by listenerFailed to choose the other port. The result is queued to this same thread,
    // so it cannot arrive before this line has run.
    m_requestedPort = port;
}

void PhoneServer::listenerStarted(quint64 generation, quint16 port)
{
    // A stop or a newer start in the meantime has raised m_generation, so a late success cannot
    // switch the state back to on.
    if (generation != m_generation || !m_listening)
        return;
    setState({Kind::on, port, {}});
    // The port really obtained is kept for the next start, so addresses already open on a phone go
    // on working. If 0 was asked for and 50123 was given, 50123 is tried next time.
    if (m_settings.port != port) {
        m_settings.port = port;
        save();
    }
    // What was learnt while the listener started (Tailscale found meanwhile)
    // is served now.
    updateServed();
    m_addressCheck.start();
    Q_EMIT changed();
}

// Only a port already in use leads to a second attempt, and only once per start; any other failure
// ends in the failed state with its message.
void PhoneServer::listenerFailed(quint64 generation, const QString &message, bool inUse)
{
    if (generation != m_generation || !m_listening)
        return;
    // Cleared before the retry, which sets it again inside listen.
    m_listening = false;
    if (!inUse) {
        setState({Kind::failed, 0, QStringLiteral("Não deu pra abrir a porta: ") + message});
        return;
    }
    if (m_triedFallback) {
        setState({Kind::failed, 0, QStringLiteral("Não deu pra ligar: ") + message});
        return;
    }
    m_triedFallback = true;
    // A busy default port is followed by any free one, and a busy saved port, say 50123, by the
    // default. The flag set above stops the two from alternating forever.
    listen(m_requestedPort == PhoneSettings::defaultPort ? 0 : PhoneSettings::defaultPort);
}

// Leaves the enabled setting alone, so a server stopped at quit starts again on the next run; only
// setEnabled(false) makes it last.
void PhoneServer::stop()
{
    // Raised first, so a start still under way is ignored when it reports.
    ++m_generation;
    m_listening = false;
    m_addressCheck.stop();
    if (m_listener) {
        PhoneListener *listener = m_listener;
        QMetaObject::invokeMethod(listener, [listener] { listener->stop(); }, Qt::QueuedConnection);
    }
    setState({Kind::off, 0, {}});
}

void PhoneServer::closeConnections()
{
    if (!m_listener)
        return;
    PhoneListener *listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener] { listener->closeAll(); }, Qt::QueuedConnection);
}

void PhoneServer::setRemote(bool remote)
{
    m_settings.remote = remote;
    // The flag is written straight from this thread instead of being queued, so it applies before
    // the addresses are updated.
    if (m_listener)
        m_listener->tailscalePeers.store(remote);
    save();
    // Turning remote access off drops the Tailscale address here; turning it on adds it only if it
    // is already known, otherwise once refreshTailscale finds it.
    updateServed();
    Q_EMIT changed();
}

// If no secure token can be made, the old one stays and nothing changes. Otherwise the new token
// is in force before the connections close, so respond sees the difference and does not count a
// phone that used the old one. The seen list is emptied because those phones must pair again.
void PhoneServer::rotateToken()
{
    const auto token = PhoneToken::generate();
    if (!token)
        return;
    m_settings.token = *token;
    save();
    m_seen.clear();
    closeConnections();
    Q_EMIT changed();
}

void PhoneServer::setNtfyServer(const QString &text)
{
    m_settings.ntfy.server = text.trimmed();
    // The last test was about the previous server and says nothing of this one.
    m_ntfyTestOK.reset();
    save();
    Q_EMIT changed();
}

void PhoneServer::setNtfyEnabled(bool enabled)
{
    m_settings.ntfy.enabled = enabled;
    save();
    Q_EMIT changed();
}

void PhoneServer::rotateNtfyTopic()
{
    const QString topic = NtfySettings::makeTopic();
    // An empty topic means none could be made: the current one is kept, and the phones subscribed
    // to it still get alerts.
    if (topic.isEmpty())
        return;
    m_settings.ntfy.topic = topic;
    m_ntfyTestOK.reset();
    save();
    Q_EMIT changed();
}

// Does not look at the enabled switch, so the settings can be tried before alerts are turned on.
void PhoneServer::sendNtfyTest()
{
    PhoneServerCalls::alert(this, NtfySender::request(m_settings.ntfy, QStringLiteral("Varnel"), PhoneAlertEvent::test,
                                                      remotePageURL()),
                            true);
}

void PhoneServer::alert(PhoneAlertEvent event, const QString &title)
{
    if (!m_settings.ntfy.enabled)
        return;
    // The link passed along is remotePageURL, which carries no token; there is none while remote
    // access is off.
    PhoneServerCalls::alert(this, NtfySender::request(m_settings.ntfy, title, event, remotePageURL()), false);
}

void PhoneServer::receiveNotifierAlerts()
{
    QPointer<PhoneServer> self(this);
    // The hook is a single shared slot: a later call, from any server, replaces this one. It can
    // outlive the server, hence the guard. Event names other than the two below are ignored.
    WindowAlerts::phone = [self](const QString &event, const QString &title) {
        if (!self)
            return;
        if (event == u"needsYou")
            self->alert(PhoneAlertEvent::needsYou, title);
        else if (event == u"finished")
            self->alert(PhoneAlertEvent::finished, title);
    };
}

void PhoneServer::refreshTailscale()
{
    PhoneServerCalls::tailscale(this);
}

std::optional<QString> PhoneServer::lanAddress() const
{
    return m_options.lanAddress ? m_options.lanAddress() : systemLanAddress();
}

// Prefers names over list order: en0, then en1, then the first match for each prefix in turn. With
// wlan0 listed before eth0 the result is eth0's address, because "eth" is tried before "wl".
std::optional<QString> PhoneServer::pickAddress(const QList<Tailscale::InterfaceAddress> &interfaces)
{
    for (const char *exact : {"en0", "en1"}) {
        for (const auto &entry : interfaces)
            if (entry.name == QLatin1String(exact))
                return entry.ip;
    }
    // Wired and Wi-Fi names on Linux (enp3s0, eth0, wlan0, wlp2s0).
    for (const char *prefix : {"en", "eth", "wl"}) {
        for (const auto &entry : interfaces)
            if (entry.name.startsWith(QLatin1String(prefix)))
                return entry.ip;
    }
    // Never a container bridge, a VPN or a tunnel: a phone cannot reach them.
    static const char *const skipped[] = {"utun", "bridge", "docker", "br-", "virbr", "veth", "tailscale",
                                          "lxcbr", "lxdbr", "wg", "tun", "tap", "zt", "podman", "cni", "flannel"};
    // Last resort for names not known above: the first one that is not skipped. With docker0 and
    // ppp0 it gives ppp0's address, and with docker0 alone nothing.
    for (const auto &entry : interfaces) {
        bool skip = false;
        for (const char *prefix : skipped)
            skip = skip || entry.name.startsWith(QLatin1String(prefix));
        if (!skip)
            return entry.ip;
    }
    return std::nullopt;
}

std::optional<QString> PhoneServer::systemLanAddress()
{
    QList<Tailscale::InterfaceAddress> found;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        // An interface can be up without running, for instance with its cable unplugged, so both
        // flags are required.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            // IPv4 only: url() writes the address without the brackets an IPv6 one would need.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString ip = entry.ip().toString();
            // Addresses in 169.254 are self-assigned when no network gave one, so they are no sign
            // of a usable local network.
            if (!ip.startsWith(u"169.254."))
                found.append({iface.name(), ip});
        }
    }
    return pickAddress(found);
}

// The order is fixed (loopback, local network, Tailscale) because updateServed compares whole
// lists, and the same addresses in another order would count as a change.
QList<QHostAddress> PhoneServer::servedAddresses() const
{
    QList<QHostAddress> addresses = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    if (const auto lan = lanAddress())
        addresses.append(QHostAddress(*lan));
    if (m_settings.remote && m_tailscale)
        addresses.append(QHostAddress(m_tailscale->ip));
    // The same address twice would take the port from itself.
    QList<QHostAddress> unique;
    // Text that is not a valid address became a null QHostAddress and is dropped here too.
    for (const QHostAddress &a : addresses)
        if (!a.isNull() && !unique.contains(a))
            unique.append(a);
    return unique;
}

// Must stay in step with servedAddresses: each address served there has its name here, the IPv6
// loopback in brackets as in a URL, plus the Tailscale DNS name.
QStringList PhoneServer::hostNames() const
{
    QStringList names = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("[::1]")};
    if (const auto lan = lanAddress())
        names.append(*lan);
    if (m_settings.remote && m_tailscale) {
        names.append(m_tailscale->ip);
        if (m_tailscale->dnsName)
            names.append(*m_tailscale->dnsName);
    }
    return names;
}

void PhoneServer::updateServed()
{
    if (!m_listener)
        return;
    // The names are refreshed in any state; the addresses only while the server is on. During a
    // start listenerStarted calls this again, so nothing learnt meanwhile is lost.
    m_listener->setHostNames(hostNames());
    if (m_state.kind != Kind::on)
        return;
    const QList<QHostAddress> addresses = servedAddresses();
    if (addresses == m_served)
        return;
    m_served = addresses;
    PhoneListener *listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener, addresses] { listener->serve(addresses); }, Qt::QueuedConnection);
}

// The pairing address for the local network, with the token in the query. It uses the port
// actually open, which can differ from the one first asked for, and is absent while the server is
// not on.
std::optional<QUrl> PhoneServer::url() const
{
    if (m_state.kind != Kind::on)
        return std::nullopt;
    const auto lan = lanAddress();
    if (!lan)
        return std::nullopt;
    return QUrl(QStringLiteral("http://%1:%2/?t=%3").arg(*lan).arg(m_state.port).arg(m_settings.token));
}

std::optional<QUrl> PhoneServer::remotePageURL() const
{
    if (!m_settings.remote || m_state.kind != Kind::on || !m_tailscale)
        return std::nullopt;
    const QString host = m_tailscale->dnsName.value_or(m_tailscale->ip);
    // The page's own address, where the cookie the pairing set is sent.
    return QUrl(QStringLiteral("http://%1:%2").arg(host).arg(m_state.port) + PhoneRouter::pagePath);
}

std::optional<QUrl> PhoneServer::remoteURL() const
{
    // This call checks remote access, the state and m_tailscale, which makes the dereference below
    // valid.
    if (!remotePageURL())
        return std::nullopt;
    const QString host = m_tailscale->dnsName.value_or(m_tailscale->ip);
    return QUrl(QStringLiteral("http://%1:%2/?t=%3").arg(host).arg(m_state.port).arg(m_settings.token));
}

// Keyed by remote address, so a phone that returns refreshes its entry instead of adding one. Old
// entries are removed only once the map exceeds seenPruneAbove, which keeps it from growing
// without end.
void PhoneServer::recordSeen(const QString &remote)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_seen.insert(remote, now);
    if (m_seen.size() > seenPruneAbove) {
        for (auto it = m_seen.begin(); it != m_seen.end();) {
            if (it.value().msecsTo(QDateTime::currentDateTimeUtc()) >= seenWindowSeconds * 1000)
                it = m_seen.erase(it);
            else
                ++it;
        }
    }
    Q_EMIT changed();
}

// Counts addresses, not devices. An entry exactly seenWindowSeconds old is no longer counted, the
// same limit at which recordSeen may remove it.
int PhoneServer::phonesRecently(const QDateTime &now) const
{
    int count = 0;
    for (const QDateTime &at : m_seen)
        count += at.msecsTo(now) < seenWindowSeconds * 1000 ? 1 : 0;
    return count;
}

int PhoneServer::openConnections() const
{
    int count = 0;
    PhoneListener *listener = m_listener;
    // Blocks until the listener's thread has answered, which is why a local can be captured by
    // reference. Called from that same thread it would deadlock.
    QMetaObject::invokeMethod(listener, [listener, &count] { count = listener->openCount(); },
                              Qt::BlockingQueuedConnection);
    return count;
}
