// The phone remote sheet's rules over a real phone server on loopback: the
// state lines, the pairing address and its QR code, Tailscale's set-up, the
// phones line, the alert settings' hints, and the changes that go through
// the server.

#include "Phone/PhoneServer.h"
#include "Phone/PhoneToken.h"

#include "Phone/PhoneSheetModel.h"
#include "Phone/QRCode.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Its name, not its numeric address, is what the sheet's text and pairing address are expected to
// show.
const TailscaleInfo mesa{QStringLiteral("mesa.tail1234.ts.net"), QStringLiteral("100.101.1.2")};

} // namespace

// Exercises the model without any QML. A test sets m_lan and m_tailscale, calls make(), puts a
// model on the returned server, and then reads the model's texts and flags. Changes made through
// the model are checked in the server's settings as well, so both sides must agree.
class PhoneSheetModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The server's callbacks read m_lan and m_tailscale, which are declared later and so would be
    // destroyed earlier. cleanup() therefore resets the server after each test, while both still
    // exist.
    std::unique_ptr<PhoneServer> m_server;
    // Empty stands for a computer without a local network. The callback reads it at call time, not
    // when the server is made.
    std::optional<QString> m_lan;
    // Empty stands for Tailscale not being found.
    std::optional<TailscaleInfo> m_tailscale;

    // Builds the server from the phone.json that init() saved. The reference is valid until
    // cleanup() or another make(), which would destroy the server under a model still pointing to
    // it.
    PhoneServer &make()
    {
        PhoneServer::Options options;
        options.settingsPath = m_dir->filePath(QStringLiteral("phone.json"));
        options.lanAddress = [this] { return m_lan; };
        // A copy: GCC 12 moves from a member named in co_return.
        options.detectTailscale = [this]() -> QCoro::Task<std::optional<TailscaleInfo>> {
            // If the member itself were moved from, a later lookup could return a host with
            // emptied strings.
            std::optional<TailscaleInfo> found = m_tailscale;
            co_return found;
        };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        return *m_server;
    }

    // Switches on and runs the event loop until the server listens, for at most 5 seconds. It
    // returns false on timeout, so callers wrap it in QVERIFY to stop their own test.
    bool on(PhoneServer &server)
    {
        server.setEnabled(true);
        return QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // An address of no interface here: shown, never listened on.
        m_lan = QStringLiteral("192.168.1.4");
        // Qt Test uses one object for all the tests, so the host set by awayFromHome() would
        // otherwise still be there in tailscaleMissing().
        m_tailscale.reset();
        PhoneSettings s = PhoneSettings::defaults();
        // The tests expect whatever port server.state() reports, never a fixed number.
        s.port = 0;
        QVERIFY(s.save(m_dir->filePath(QStringLiteral("phone.json"))));
    }

    // The models are local to the tests and are already gone here, so none is left pointing to the
    // destroyed server. The next init() then replaces the directory.
    void cleanup() { m_server.reset(); }

    void off()
    {
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(!model.enabled());
        QCOMPARE(model.enabledTip(), QStringLiteral("Ligar a página do celular"));
        QCOMPARE(model.statusTitle(), QStringLiteral("Desligado"));
        QCOMPARE(model.statusDetail(), QStringLiteral("Ligue no botão acima pra mostrar o código."));
        QCOMPARE(model.statusTone(), QStringLiteral("text4"));
        QVERIFY(model.address().isEmpty());
        QVERIFY(!model.showPairing() && !model.canRotate());
        // Away while off: the placeholder row, not the Tailscale block.
        model.setAway(true);
        QVERIFY(!model.showSetup());
    }

    void listeningWithAnAddress()
    {
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        model.setEnabled(true);
        // Has to be read before the event loop runs again: the server is switched on but not yet
        // listening, and the wait below ends this state.
        QCOMPARE(model.statusTitle(), QStringLiteral("Ligando…"));
        QVERIFY(QTest::qWaitFor([&] { return model.showPairing(); }, 5000));
        QCOMPARE(model.enabledTip(), QStringLiteral("Desligar a página do celular"));
        const QString address = model.address();
        QVERIFY(address.startsWith(QStringLiteral("http://192.168.1.4:%1/?t=").arg(server.state().port)));
        QVERIFY(address.endsWith(server.settings().token));
        QCOMPARE(model.phonesText(), QStringLiteral("Nenhum celular olhando agora"));
        QVERIFY(!model.phonesActive());
        QVERIFY(model.canRotate());

        // A new code: a new address (and so a new picture).
        model.rotateToken();
        QVERIFY(model.address() != address);

        // Emptied first, so text left from before cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        model.copyAddress();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.address());
        QVERIFY(model.copied());
        // The copied mark goes away by itself after a while, which needs the event loop that
        // qWaitFor runs.
        QVERIFY(QTest::qWaitFor([&] { return !model.copied(); }, 5000));
    }

    void listeningWithoutANetwork()
    {
        // Set before make(), so the server never sees the address that init() put there.
        m_lan.reset();
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(on(server));
        QCOMPARE(model.statusTitle(), QStringLiteral("Sem rede local"));
        QCOMPARE(model.statusTone(), QStringLiteral("amber"));
        QCOMPARE(model.statusDetail(), QStringLiteral("Ligado na porta %1, mas o computador não está num Wi\u2011Fi ou "
                                                      "cabo. Conecte numa rede e o código aparece.")
                                           .arg(server.state().port));
        QVERIFY(!model.showPairing() && model.address().isEmpty());
    }

    void awayFromHome()
    {
        // In place before the server exists, so its lookup cannot run too early and find nothing.
        m_tailscale = mesa;
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(on(server));
        // The lookup finishes without the sheet being set to away. Waiting for it first means the
        // set-up block below already has its final text.
        QVERIFY(QTest::qWaitFor([&] { return server.tailscaleChecked(); }, 5000));
        model.setAway(true);
        QVERIFY(model.showSetup());
        QCOMPARE(model.setupTitle(), QStringLiteral("Tailscale encontrado"));
        QCOMPARE(model.setupDetail(), QStringLiteral("Este computador está na rede como mesa.tail1234.ts.net. Ative pra "
                                                     "aceitar o celular por ela."));
        QVERIFY(model.setupCanAccept() && !model.setupShowsLink());
        QVERIFY(!model.showRemoteNote());
        // Accepting stores the remote setting, which swaps the set-up block for the note and gives
        // the address the Tailscale host.
        model.acceptTailscale();
        QVERIFY(server.settings().remote);
        QVERIFY(!model.showSetup());
        QVERIFY(model.showRemoteNote());
        QVERIFY(model.address().startsWith(QStringLiteral("http://mesa.tail1234.ts.net:%1/?t=").arg(server.state().port)));
        // Back home: the local address again; the remote switch stays.
        model.setAway(false);
        QVERIFY(model.address().startsWith(u"http://192.168.1.4:"));
        QVERIFY(server.settings().remote);
        model.setAway(true);
        // Tailscale is still found, so with remote off again the sheet goes back to offering it.
        model.stopRemote();
        QVERIFY(!server.settings().remote);
        QVERIFY(model.showSetup());
    }

    void tailscaleMissing()
    {
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(on(server));
        model.setAway(true);
        // Finding nothing also counts as a finished lookup. The sheet then offers the download
        // link in place of the accept button.
        QVERIFY(QTest::qWaitFor([&] { return server.tailscaleChecked(); }, 5000));
        QCOMPARE(model.setupTitle(), QStringLiteral("Tailscale não encontrado"));
        QCOMPARE(model.setupTone(), QStringLiteral("amber"));
        QVERIFY(model.setupShowsLink() && !model.setupCanAccept());
        QCOMPARE(model.downloadLabel(), QStringLiteral("tailscale.com/download/linux"));
    }

    // Zero, one and several have separate wordings: 1 takes the singular "celular", 3 the plural
    // "celulares", and 0 a sentence without a number.
    void phonesLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Nenhum celular olhando agora";
        QTest::newRow("1") << 1 << "1 celular olhando no último minuto";
        QTest::newRow("3") << 3 << "3 celulares olhando no último minuto";
    }

    void phonesLine()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(PhoneSheetModel::phonesLine(count), text);
    }

    // Three outcomes: an address that is empty or has a path is invalid and cannot be tested,
    // plain http gets a warning but can be tested, and https gets no hint. The capitals in one row
    // show that the scheme is matched regardless of case.
    void serverHint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<bool>("canTest");
        QTest::newRow("empty") << "" << "Endereço inválido (use https://…)." << "delText" << false;
        QTest::newRow("with a path") << "https://n.example/x" << "Endereço inválido (use https://…)." << "delText"
                                     << false;
        QTest::newRow("plain http in capitals") << "HTTP://10.0.0.2:8080" << "Sem https o aviso vai sem criptografia."
                                                << "amber" << true;
        QTest::newRow("https") << "https://n.example" << "" << "amber" << true;
    }

    void serverHint()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QString, tone);
        QFETCH(bool, canTest);
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        model.setServerText(text);
        QCOMPARE(model.serverHint(), hint);
        // Without a hint the tone has no effect, so the "amber" in the https row is not compared.
        if (!hint.isEmpty())
            QCOMPARE(model.serverHintTone(), tone);
        QCOMPARE(model.canTest(), canTest);
        // Typing alone stores nothing.
        QVERIFY(server.settings().ntfy.server.isEmpty());
    }

    // The sheet says what an alert takes off the computer, and the request
    // carries that and nothing more: the first 80 letters of the task's
    // name, the kind of alert, the topic, and a page address without the
    // access token.
    void alertsSayWhatLeaves()
    {
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(model.alertsLeaving().contains(QStringLiteral("o nome da tarefa (até 80 letras)")));
        QVERIFY(model.alertsLeaving().contains(QStringLiteral("sem o código")));
        // A copy, so filling in an address here does not change the server's own settings.
        NtfySettings settings = server.settings().ntfy;
        settings.server = QStringLiteral("https://n.example");
        // The name of 200 letters is longer than the limit, so the size check below proves that it
        // is cut to NtfySender::titleLimit.
        const auto request = NtfySender::request(settings, QString(200, u's'), PhoneAlertEvent::needsYou,
                                                 QUrl(QStringLiteral("http://mesa.ts.net:8787/varnel")));
        QVERIFY(request);
        const QJsonObject body = QJsonDocument::fromJson(request->body).object();
        const QStringList keys = body.keys();
        // Comparing whole sets makes an extra key fail just like a missing one, whatever their
        // order. The parentheses around the second set keep the macro from splitting it at its
        // commas.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()),
                 (QSet<QString>{QStringLiteral("topic"), QStringLiteral("title"), QStringLiteral("message"),
                                QStringLiteral("tags"), QStringLiteral("priority"), QStringLiteral("click")}));
        QCOMPARE(body.value(u"title").toString().size(), NtfySender::titleLimit);
        QVERIFY(!body.value(u"click").toString().contains(server.settings().token));
    }

    void alerts()
    {
        PhoneServer &server = make();
        PhoneSheetModel model(&server);
        QVERIFY(!model.alertsOpen());
        model.setAlertsEnabled(true);
        QVERIFY(model.alertsOpen() && server.settings().ntfy.enabled);
        // Switching alerts off changes the setting but leaves the block unfolded, so its fields do
        // not vanish while in use.
        model.setAlertsEnabled(false);
        QVERIFY(model.alertsOpen() && !server.settings().ntfy.enabled);
        // With no server stored there is nothing to join the topic to.
        QVERIFY(model.topicAddress().isEmpty());
        model.setServerText(QStringLiteral("  https://n.example/ "));
        model.submitServer();
        QCOMPARE(server.settings().ntfy.server, QStringLiteral("https://n.example/"));
        QCOMPARE(model.topicAddress(), QStringLiteral("https://n.example/") + model.topic());
        const QString topic = model.topic();
        model.rotateTopic();
        QVERIFY(model.topic() != topic && model.topic().startsWith(u"varnel-"));
        QVERIFY(model.showNoRemoteHint());
        // A server nobody answers on: the test reports it did not go.
        model.setServerText(QStringLiteral("http://127.0.0.1:9"));
        model.sendTest();
        // The result arrives asynchronously, and an empty text means there is none yet.
        QVERIFY(QTest::qWaitFor([&] { return !model.testText().isEmpty(); }, 15000));
        QCOMPARE(model.testText(), QStringLiteral("Não deu"));
        QCOMPARE(model.testTone(), QStringLiteral("delText"));
        // A new topic clears the result, since that belonged to the old one.
        model.rotateTopic();
        QVERIFY(model.testText().isEmpty());
    }

    void qrCode()
    {
        const QImage image = QRCode::image(QStringLiteral("http://192.168.1.4:8787/?t=abc"), 10);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        QCOMPARE(image.width() % 10, 0);
        // With 10 pixels a module, the width is the code plus 4 light modules on both sides. QR
        // codes have 21 modules a side and grow in steps of 4, so one with 25 is 330 pixels wide:
        // 330 / 10 - 8 = 25, and 25 - 21 divides by 4. Pixel 45 lies in the fifth module, the
        // first one past the margin, and pixel 5 lies inside the margin.
        const int modules = image.width() / 10 - 8;
        QCOMPARE((modules - 21) % 4, 0);
        // The finder pattern's corner is dark, the quiet zone light.
        QCOMPARE(image.pixelColor(45, 45), QColor(Qt::black));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        // Empty text gives a null image rather than a code that holds nothing.
        QVERIFY(QRCode::image(QString(), 10).isNull());
    }
};

// The clipboard needs a GUI application, so the guiless main would not do here.
QTEST_MAIN(PhoneSheetModelTest)
#include "tst_phonesheetmodel.moc"
