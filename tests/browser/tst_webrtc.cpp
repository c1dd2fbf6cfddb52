// What a task's page sends past the request filter, on the real web engine:
// a peer connection or a WebTransport session, made in the page itself or
// in the empty first document of a frame or window it just made, reaches
// neither a UDP nor a TCP listener of the test nor the system resolver with
// a name the page chose; the same connection from a general page still
// reaches the TCP listener, which shows the engine was heard long enough.

#include "store/StoreTestEnv.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Store/AppSettings.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <QCoroTask>

#include <dlfcn.h>
#include <netdb.h>

#include <memory>

namespace {

// The names the engine asked the system resolver for. The engine resolves
// in this process, so the program's own getaddrinfo comes before the C
// library's and counts every name asked.
QMutex g_namesMutex;
QStringList g_names;

QStringList namesAsked(const QString &prefix)
{
    const QMutexLocker lock(&g_namesMutex);
    QStringList found;
    for (const QString &name : std::as_const(g_names)) {
        if (name.startsWith(prefix))
            found.append(name);
    }
    return found;
}

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node) {
        const QMutexLocker lock(&g_namesMutex);
        g_names.append(QString::fromUtf8(node));
    }
    return real(node, service, hints, res);
}

namespace {

// Listeners on the loopback address that count what reaches them: UDP
// datagrams (STUN, connectivity checks, QUIC) and TCP connections (TURN over
// TCP, checks to a TCP candidate).
struct Listeners
{
    QUdpSocket udp;
    QTcpServer tcp;
    int datagrams = 0;
    int connections = 0;

    bool start(QObject *context)
    {
        if (!udp.bind(QHostAddress::LocalHost, 0) || !tcp.listen(QHostAddress::LocalHost, 0))
            return false;
        QObject::connect(&udp, &QUdpSocket::readyRead, context, [this] {
            while (udp.hasPendingDatagrams()) {
                udp.receiveDatagram();
                ++datagrams;
            }
        });
        QObject::connect(&tcp, &QTcpServer::newConnection, context, [this] {
            while (QTcpSocket *socket = tcp.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return true;
    }
};

// Whatever `got` holds ({pc, wt}: a realm's constructors, grabbed the moment
// the realm could be reached), used as a hostile page would: a peer
// connection to STUN and TURN servers of the test, with a remote answer
// whose ice-ufrag is the secret and candidates at the test's listeners and
// at a name of the page's; a WebTransport session to a name and to the
// listener.
constexpr char kAttack[] = R"JS(
const out = {pc: false, wt: false};
const C = got && got.pc;
if (typeof C === 'function') {
  out.pc = true;
  const pc = new C({iceServers: [
    {urls: 'stun:127.0.0.1:' + udp},
    {urls: 'stun:' + prefix + '-stun.lookup.test:' + udp},
    {urls: 'turn:127.0.0.1:' + tcp + '?transport=tcp', username: 'u', credential: 'c'}]});
  pc.createDataChannel('d');
  const offer = await pc.createOffer();
  await pc.setLocalDescription(offer);
  const other = new C();
  await other.setRemoteDescription(offer);
  const answer = await other.createAnswer();
  await pc.setRemoteDescription({type: 'answer', sdp: answer.sdp.replace(/a=ice-ufrag:.*/g, 'a=ice-ufrag:SEGREDO')});
  for (const c of ['1 1 udp 2122260223 127.0.0.1 ' + udp + ' typ host',
                   '2 1 udp 2122260223 ' + prefix + '-peer.lookup.test ' + udp + ' typ host',
                   '3 1 tcp 1518280447 127.0.0.1 ' + tcp + ' typ host tcptype passive'])
    await pc.addIceCandidate({candidate: 'candidate:' + c, sdpMid: '0'});
  window.kept = (window.kept || []).concat([pc, other]);
}
const W = got && got.wt;
if (typeof W === 'function') {
  out.wt = true;
  for (const to of ['https://' + prefix + '-wt.lookup.test:' + udp + '/', 'https://127.0.0.1:' + udp + '/']) {
    try { new W(to).ready.catch(() => {}); } catch (e) {}
  }
}
return out;
)JS";

} // namespace

class TestWebRtc : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<BrowseApproval> m_approval;
    std::unique_ptr<BrowserManager> m_manager;
    TaskItem m_task;

    static bool loaded(BrowserTab *tab, const QUrl &url)
    {
        QSignalSpy finished(tab->page(), &BrowserPage::finished);
        tab->load(url);
        return finished.wait(20000);
    }

    static QJsonObject attack(BrowserTab *tab, const QString &grab, const Listeners &to, const QString &prefix)
    {
        const PageScriptResult result = QCoro::waitFor(
            tab->call(QStringLiteral("const got = ") + grab + QStringLiteral(";\n") + QLatin1String(kAttack),
                      {{"udp", to.udp.localPort()}, {"tcp", to.tcp.serverPort()}, {"prefix", prefix}}));
        if (!result.ok)
            qWarning("The attack failed: %s", qPrintable(result.error));
        return result.value.value_or(QJsonValue()).toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
        BrowserEngine::install(m_engine.get());
        m_store = std::make_unique<AppStore>();
        m_store->settings().setTeamActsAlone(false);
        const Project project = StoreTest::makeProject(QStringLiteral("loja"));
        m_task = StoreTest::makeTask(project.id, QStringLiteral("agente"), TaskStatus::running);
        m_task.worktree = m_data.filePath(QStringLiteral("copia"));
        m_store->catalog().setProjects({project});
        m_store->setTasks({m_task});
        m_approval = std::make_unique<BrowseApproval>(*m_store);
        m_manager = std::make_unique<BrowserManager>(*m_store, *m_approval);
    }

    void cleanupTestCase()
    {
        m_manager.reset();
        m_approval.reset();
        m_store.reset();
        BrowserEngine::install(nullptr);
        m_engine.reset();
    }

    void aTaskPageSendsNothingPastTheFilter_data()
    {
        QTest::addColumn<QString>("grab");
        const QString take = QStringLiteral("({pc: w.RTCPeerConnection || w.webkitRTCPeerConnection, wt: w.WebTransport})");
        const auto realm = [&](const QString &make) {
            return QStringLiteral("(() => { const w = (() => { %1 })(); return %2; })()").arg(make, take);
        };
        QTest::newRow("the page") << realm(QStringLiteral("return window;"));
        QTest::newRow("a new frame") << realm(QStringLiteral(
            "document.body.append(document.createElement('iframe')); return window[window.length - 1];"));
        QTest::newRow("a frame of a new frame") << realm(QStringLiteral(
            "const f = document.createElement('iframe'); document.body.append(f);"
            "const inner = window[window.length - 1];"
            "inner.document.body.append(inner.document.createElement('iframe')); return inner[0];"));
        QTest::newRow("a frame from markup") << realm(QStringLiteral(
            "document.body.insertAdjacentHTML('beforeend', '<div><iframe></iframe></div>');"
            "return window[window.length - 1];"));
        QTest::newRow("a frame written into a frame") << realm(QStringLiteral(
            "document.body.append(document.createElement('iframe')); const inner = window[window.length - 1];"
            "inner.document.write('<iframe></iframe>'); return inner[0];"));
        QTest::newRow("a frame after document.open") << realm(QStringLiteral(
            "document.body.append(document.createElement('iframe')); const inner = window[window.length - 1];"
            "inner.document.open(); inner.document.write('<p>x</p>'); inner.document.close();"
            "inner.document.body.append(inner.document.createElement('iframe')); return inner[0];"));
        QTest::newRow("a frame in a shadow root") << realm(QStringLiteral(
            "const host = document.createElement('div'); document.body.append(host);"
            "host.attachShadow({mode: 'closed'}).append(document.createElement('iframe'));"
            "return window[window.length - 1];"));
        QTest::newRow("a new window") << realm(QStringLiteral("return window.open('');"));
        QTest::newRow("a frame the parser made") << QStringLiteral("window.parsedGrab");
        QTest::newRow("a frame's load handler") << QStringLiteral("window.loadGrab");
    }

    void aTaskPageSendsNothingPastTheFilter()
    {
        QFETCH(QString, grab);
        static int round = 0;
        const QString prefix = QStringLiteral("r%1").arg(++round);
        Listeners task;
        Listeners control;
        QVERIFY(task.start(this));
        QVERIFY(control.start(this));
        const QUrl page = m_site.url(QStringLiteral("peers.html"));

        // The agent's page, fenced while it drives it.
        BrowserTab *tab = m_manager->tab(m_task);
        QVERIFY(loaded(tab, page));
        tab->setAgentDriving(true);
        QVERIFY(tab->confined());
        const QJsonObject tried = attack(tab, grab, task, prefix + QStringLiteral("-task"));
        QVERIFY(tried.contains(QLatin1String("pc")));

        // The person's general page, where peer connections stay: once its
        // TCP check arrives, the task's page had as long to send its own.
        BrowserTab *general = m_manager->newGeneralTab(std::nullopt, false);
        QVERIFY(loaded(general, page));
        QVERIFY(attack(general, QStringLiteral("({pc: window.RTCPeerConnection})"), control,
                       prefix + QStringLiteral("-control"))
                    .value(QLatin1String("pc"))
                    .toBool());
        QVERIFY(QCoro::waitFor(general->call(
                                   QStringLiteral("fetch('http://' + p + '-control.lookup.test/').catch(() => {});"
                                                  "return true;"),
                                   {{"p", prefix}}))
                    .ok);
        QTRY_VERIFY_WITH_TIMEOUT(control.connections > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!namesAsked(prefix + QStringLiteral("-control")).isEmpty(), 30000);

        QCOMPARE(task.datagrams, 0);
        QCOMPARE(task.connections, 0);
        QCOMPARE(namesAsked(prefix + QStringLiteral("-task")), QStringList());
        QCOMPARE(tried.value(QLatin1String("pc")).toBool(), false);
        QCOMPARE(tried.value(QLatin1String("wt")).toBool(), false);
        tab->setAgentDriving(false);
        m_manager->closeGeneral(general->id());
    }
};

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestWebRtc test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webrtc.moc"
