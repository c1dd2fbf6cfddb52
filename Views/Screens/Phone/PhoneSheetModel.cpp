/*
 * Translates the phone server's state into the texts, tone names and visibility flags of the
 * sheet, and passes the person's actions back to the server. Most values are worked out on each
 * read, so one changed signal is enough to make the readers ask again. The model itself keeps only
 * what belongs to the sheet: the away choice, the copied mark, the open alerts section and the
 * server text being edited.
 */
#include "PhoneSheetModel.h"

#include "Phone/PhoneServer.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>

namespace {

const QString downloadAddress = QStringLiteral("https://tailscale.com/download/linux");

} // namespace

PhoneSheetFlag::PhoneSheetFlag(QObject *parent)
    : QObject(parent)
{
    // The flag forwards the server's signal directly, without the timer and Tailscale lookup that
    // a PhoneSheetModel starts.
    connect(&PhoneServer::shared(), &PhoneServer::sheetOpenChanged, this, &PhoneSheetFlag::openChanged);
}

bool PhoneSheetFlag::open() const
{
    return PhoneServer::shared().sheetOpen();
}

void PhoneSheetFlag::close()
{
    PhoneServer::shared().setSheetOpen(false);
}

PhoneSheetModel::PhoneSheetModel(QObject *parent)
    : PhoneSheetModel(&PhoneServer::shared(), parent)
{
}

PhoneSheetModel::PhoneSheetModel(PhoneServer *server, QObject *parent)
    : QObject(parent), m_server(server)
{
    connect(server, &PhoneServer::changed, this, &PhoneSheetModel::follow);
    // The page address follows the network and the phones line the clock;
    // neither tells when it changes.
    m_refresh.setInterval(refreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &PhoneSheetModel::follow);
    m_refresh.start();
    // The field starts from the saved server and then lives apart: later changes to the settings
    // do not overwrite what is being typed.
    m_serverText = server->settings().ntfy.server;
    server->refreshTailscale();
}

PhoneServer &PhoneSheetModel::server() const
{
    // The server must be alive here, as the pointer is not checked.
    return *m_server;
}

void PhoneSheetModel::follow()
{
    // With no server the news stops here: changed would make readers call getters that dereference
    // the pointer.
    if (!m_server)
        return;
    Q_EMIT changed();
}

bool PhoneSheetModel::enabled() const
{
    return server().settings().enabled;
}

QString PhoneSheetModel::enabledTip() const
{
    return enabled() ? QStringLiteral("Desligar a página do celular") : QStringLiteral("Ligar a página do celular");
}

void PhoneSheetModel::setAway(bool away)
{
    if (m_away == away)
        return;
    m_away = away;
    // Only switching to away asks for a new lookup; switching back just rereads the values.
    if (away)
        server().refreshTailscale();
    Q_EMIT changed();
}

bool PhoneSheetModel::showSetup() const
{
    // The setting and the state are both checked, since the page can be enabled while still
    // starting or after failing.
    return m_away && !server().remoteURL() && enabled() && server().state().kind == PhoneServer::Kind::on;
}

// An empty text stands for "no address"; pairing, the status and copying all test for it.
QString PhoneSheetModel::address() const
{
    const auto url = m_away ? server().remoteURL() : server().url();
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

bool PhoneSheetModel::showPairing() const
{
    // Running is not enough: without a network the server can be on and have no address to encode.
    return server().state().kind == PhoneServer::Kind::on && !address().isEmpty();
}

QString PhoneSheetModel::statusTitle() const
{
    const auto &state = server().state();
    switch (state.kind) {
    // With an address the title is empty, because the pairing code is shown instead.
    case PhoneServer::Kind::on: return address().isEmpty() ? QStringLiteral("Sem rede local") : QString();
    case PhoneServer::Kind::starting: return QStringLiteral("Ligando…");
    case PhoneServer::Kind::off: return QStringLiteral("Desligado");
    case PhoneServer::Kind::failed: return QStringLiteral("Não ligou");
    }
    return {};
}

QString PhoneSheetModel::statusDetail() const
{
    const auto &state = server().state();
    switch (state.kind) {
    case PhoneServer::Kind::on:
        return address().isEmpty()
            ? QStringLiteral("Ligado na porta %1, mas o computador não está num Wi\u2011Fi ou cabo. Conecte numa rede e "
                             "o código aparece.").arg(state.port)
            : QString();
    case PhoneServer::Kind::starting: return QStringLiteral("Abrindo a porta na rede local.");
    case PhoneServer::Kind::off: return QStringLiteral("Ligue no botão acima pra mostrar o código.");
    // The reason for a failure is the server's own message, passed on unchanged.
    case PhoneServer::Kind::failed: return state.message;
    }
    return {};
}

QString PhoneSheetModel::statusTone() const
{
    switch (server().state().kind) {
    // Amber goes with the missing-network text; when there is an address, title and detail are
    // empty.
    case PhoneServer::Kind::on: return QStringLiteral("amber");
    case PhoneServer::Kind::failed: return QStringLiteral("delText");
    default: return QStringLiteral("text4");
    }
}

// Zero and negative counts share the first line, 1 has its singular, and 2 or more are put in
// figures.
QString PhoneSheetModel::phonesLine(int count)
{
    if (count <= 0)
        return QStringLiteral("Nenhum celular olhando agora");
    if (count == 1)
        return QStringLiteral("1 celular olhando no último minuto");
    return QString::number(count) + QStringLiteral(" celulares olhando no último minuto");
}

QString PhoneSheetModel::phonesText() const
{
    // The current time is passed on each read, so the count can fall with no event from the
    // server.
    return phonesLine(server().phonesRecently(QDateTime::currentDateTimeUtc()));
}

bool PhoneSheetModel::phonesActive() const
{
    return server().phonesRecently(QDateTime::currentDateTimeUtc()) > 0;
}

bool PhoneSheetModel::showRemoteNote() const
{
    return m_away && server().settings().remote;
}

QString PhoneSheetModel::setupTitle() const
{
    // Three cases, tested in this order: found, looked for but absent, and still looking. The
    // detail and tone below follow the same split.
    if (server().tailscale())
        return QStringLiteral("Tailscale encontrado");
    return server().tailscaleChecked() ? QStringLiteral("Tailscale não encontrado")
                                       : QStringLiteral("Procurando o Tailscale…");
}

QString PhoneSheetModel::setupDetail() const
{
    if (const auto &ts = server().tailscale())
        return QStringLiteral("Este computador está na rede como %1. Ative pra aceitar o celular por ela.")
            .arg(ts->dnsName.value_or(ts->ip));
    if (server().tailscaleChecked())
        return QStringLiteral("O Tailscale liga seu computador e seu celular numa rede privada, de qualquer lugar. É "
                              "grátis pra uso pessoal. Instale, entre na sua conta e volte aqui.");
    return {};
}

QString PhoneSheetModel::setupTone() const
{
    if (server().tailscale())
        return QStringLiteral("text");
    return server().tailscaleChecked() ? QStringLiteral("amber") : QStringLiteral("text4");
}

bool PhoneSheetModel::setupCanAccept() const
{
    return server().tailscale().has_value();
}

bool PhoneSheetModel::setupShowsLink() const
{
    // The link waits for the lookup to finish, so it does not appear while Tailscale is still
    // being searched for.
    return !server().tailscale() && server().tailscaleChecked();
}

QString PhoneSheetModel::downloadLabel() const
{
    // The removal works on a copy, since remove changes the string in place and the constant must
    // keep its scheme for opening.
    return QString(downloadAddress).remove(QStringLiteral("https://"));
}

// The letter limit is read from NtfySender, so this notice follows a change of that constant.
QString PhoneSheetModel::alertsLeaving() const
{
    // Exactly the fields of an alert's request: a task's name may hold
    // whatever the person typed.
    return QStringLiteral("Sai do computador, pro servidor ntfy: o tópico, o nome da tarefa (até %1 letras), o tipo "
                          "do aviso e, com \"Fora de casa\", o endereço da página sem o código. Quem souber o tópico "
                          "lê tudo isso: não ponha senhas nem segredos no nome de uma tarefa.")
        .arg(NtfySender::titleLimit);
}

bool PhoneSheetModel::alertsEnabled() const
{
    return server().settings().ntfy.enabled;
}

QString PhoneSheetModel::topic() const
{
    return server().settings().ntfy.topic;
}

QString PhoneSheetModel::topicAddress() const
{
    // Built from the saved server, not from the text being edited; an invalid one gives an empty
    // address.
    const auto base = NtfySettings::normalizedServer(server().settings().ntfy.server);
    if (!base)
        return {};
    return base->toString(QUrl::FullyEncoded) + u'/' + topic();
}

void PhoneSheetModel::setServerText(const QString &text)
{
    if (m_serverText == text)
        return;
    m_serverText = text;
    Q_EMIT changed();
}

QString PhoneSheetModel::serverHint() const
{
    if (!NtfySettings::normalizedServer(m_serverText))
        return QStringLiteral("Endereço inválido (use https://…).");
    if (m_serverText.trimmed().toLower().startsWith(u"http://"))
        return QStringLiteral("Sem https o aviso vai sem criptografia.");
    return {};
}

QString PhoneSheetModel::serverHintTone() const
{
    // A valid https server also gets amber, but its hint is empty.
    return NtfySettings::normalizedServer(m_serverText) ? QStringLiteral("amber") : QStringLiteral("delText");
}

bool PhoneSheetModel::canTest() const
{
    return NtfySettings::normalizedServer(m_serverText).has_value();
}

QString PhoneSheetModel::testText() const
{
    // No result is distinct from a failed one: before a test has an outcome the text is empty, and
    // only then does the tone's false fallback not show.
    const auto ok = server().ntfyTestOK();
    if (!ok)
        return {};
    return *ok ? QStringLiteral("Enviado") : QStringLiteral("Não deu");
}

QString PhoneSheetModel::testTone() const
{
    return server().ntfyTestOK().value_or(false) ? QStringLiteral("green") : QStringLiteral("delText");
}

bool PhoneSheetModel::showNoRemoteHint() const
{
    return !server().settings().remote;
}

void PhoneSheetModel::setEnabled(bool enabled)
{
    // Nothing is emitted here: readers learn the outcome through follow, from the server's signal
    // or the timer.
    server().setEnabled(enabled);
}

void PhoneSheetModel::acceptTailscale()
{
    server().setRemote(true);
}

void PhoneSheetModel::stopRemote()
{
    server().setRemote(false);
}

void PhoneSheetModel::copyAddress()
{
    const QString text = address();
    if (text.isEmpty())
        return;
    // The mark is set only after an address was really put on the clipboard. The timer is tied to
    // this object, so closing the sheet early leaves no late callback on a destroyed model.
    QGuiApplication::clipboard()->setText(text);
    m_copied = true;
    Q_EMIT changed();
    // Each press has its own reset; the first one clears the mark.
    QTimer::singleShot(copiedMs, this, [this] {
        m_copied = false;
        Q_EMIT changed();
    });
}

void PhoneSheetModel::rotateToken()
{
    server().rotateToken();
}

void PhoneSheetModel::toggleAlerts()
{
    m_alertsOpen = !m_alertsOpen;
    Q_EMIT changed();
}

void PhoneSheetModel::setAlertsEnabled(bool enabled)
{
    // Turning alerts on also unfolds their section; turning them off leaves it as it was.
    if (enabled)
        m_alertsOpen = true;
    server().setNtfyEnabled(enabled);
    Q_EMIT changed();
}

void PhoneSheetModel::submitServer()
{
    server().setNtfyServer(m_serverText);
}

void PhoneSheetModel::sendTest()
{
    // The field's text is handed over before the test, so typing and pressing test needs no
    // separate submit.
    server().setNtfyServer(m_serverText);
    server().sendNtfyTest();
}

void PhoneSheetModel::rotateTopic()
{
    server().rotateNtfyTopic();
}

void PhoneSheetModel::openDownload()
{
    QDesktopServices::openUrl(QUrl(downloadAddress));
}

void PhoneSheetModel::close()
{
    // Closes through the injected server, which for the default constructor is the one
    // PhoneSheetFlag watches.
    server().setSheetOpen(false);
}
