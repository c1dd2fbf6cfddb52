#include "Phone/Tailscale.h"

#include "Foundation/ProcessRunner.h"

#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QtConcurrent>

#include <QCoroFuture>

std::optional<TailscaleInfo> Tailscale::detect()
{
    return detect(program(), interfaceAddresses());
}

QCoro::Task<std::optional<TailscaleInfo>> Tailscale::detectAsync()
{
    QFuture<std::optional<TailscaleInfo>> running =
        QtConcurrent::run(ProcessRunner::pool(), [] { return Tailscale::detect(); });
    co_return co_await running;
}

std::optional<TailscaleInfo> Tailscale::detect(const std::optional<QString> &program,
                                               const QList<InterfaceAddress> &interfaces)
{
    if (program) {
        if (const auto out = run(*program)) {
            if (auto info = parse(*out))
                return info;
        }
    }
    // Without the program's word, an interface in Tailscale's range; the one
    // tailscaled makes (tailscale0) before any other.
    for (const bool ownName : {true, false}) {
        for (const InterfaceAddress &entry : interfaces) {
            if (ownName && !entry.name.startsWith(u"tailscale"))
                continue;
            if (isTailscaleIPv4(entry.ip))
                return TailscaleInfo{std::nullopt, entry.ip};
        }
    }
    return std::nullopt;
}

const QStringList &Tailscale::fixedPaths()
{
    static const QStringList paths = {QStringLiteral("/usr/bin/tailscale"), QStringLiteral("/usr/sbin/tailscale"),
                                      QStringLiteral("/usr/local/bin/tailscale"), QStringLiteral("/snap/bin/tailscale")};
    return paths;
}

std::optional<QString> Tailscale::program()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("tailscale"));
    if (!onPath.isEmpty())
        return onPath;
    for (const QString &path : fixedPaths()) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

std::optional<QByteArray> Tailscale::run(const QString &program)
{
    try {
        const ProcessRunner::Output out = ProcessRunner::run(
            program, {QStringLiteral("status"), QStringLiteral("--json")}, std::nullopt, std::nullopt, statusTimeLimit);
        if (out.timedOut || out.status != 0)
            return std::nullopt;
        return out.out;
    } catch (const ProcessLaunchError &) {
        return std::nullopt;
    }
}

std::optional<TailscaleInfo> Tailscale::parse(const QByteArray &status)
{
    const QJsonDocument doc = QJsonDocument::fromJson(status);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(u"BackendState") != QJsonValue(QStringLiteral("Running")))
        return std::nullopt;
    const QJsonValue self = root.value(u"Self");
    if (!self.isObject())
        return std::nullopt;
    const QJsonObject me = self.toObject();
    std::optional<QString> ip;
    for (const QJsonValue &entry : me.value(u"TailscaleIPs").toArray()) {
        if (entry.isString() && isTailscaleIPv4(entry.toString())) {
            ip = entry.toString();
            break;
        }
    }
    if (!ip)
        return std::nullopt;
    std::optional<QString> name;
    if (const QJsonValue dns = me.value(u"DNSName"); dns.isString()) {
        QString text = dns.toString();
        auto trimmable = [](QChar c) { return c == u'.' || c == u' '; };
        while (!text.isEmpty() && trimmable(text.front()))
            text.remove(0, 1);
        while (!text.isEmpty() && trimmable(text.back()))
            text.chop(1);
        if (!text.isEmpty())
            name = text;
    }
    return TailscaleInfo{name, *ip};
}

QList<Tailscale::InterfaceAddress> Tailscale::interfaceAddresses()
{
    QList<InterfaceAddress> found;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                found.append({iface.name(), address.toString()});
        }
    }
    return found;
}

std::optional<std::array<int, 4>> Tailscale::octets(const QString &text)
{
    std::array<int, 4> numbers{};
    int count = 0;
    for (const QString &piece : text.split(u'.')) {
        if (piece.isEmpty())
            continue;
        bool ok = false;
        const qlonglong n = piece.toLongLong(&ok, 10);
        if (!ok)
            continue;
        if (count == 4 || n < 0 || n > 255)
            return std::nullopt;
        numbers[count++] = int(n);
    }
    if (count != 4)
        return std::nullopt;
    return numbers;
}

bool Tailscale::isTailscaleIPv4(const QString &address)
{
    const auto o = octets(address);
    return o && (*o)[0] == 100 && (*o)[1] >= 64 && (*o)[1] <= 127;
}

bool Tailscale::isAllowedPeer(const QString &address, bool tailscale)
{
    QString text = address.toLower();
    if (const qsizetype zone = text.indexOf(u'%'); zone >= 0)
        text.truncate(zone);
    if (text.startsWith(u"::ffff:"))
        text.remove(0, 7);
    if (text == u"::1")
        return true;
    if (const auto o = octets(text)) {
        const int a = (*o)[0], b = (*o)[1];
        if (a == 10 || a == 127 || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31)
            || (a == 192 && b == 168))
            return true;
        return tailscale && a == 100 && b >= 64 && b <= 127;
    }
    if (text.startsWith(u"fe80:"))
        return true;
    if (text.startsWith(u"fd7a:115c:a1e0:"))
        return tailscale;
    return text.startsWith(u"fc") || text.startsWith(u"fd");
}
