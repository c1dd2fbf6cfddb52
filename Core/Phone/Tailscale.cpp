/*
 * Works out this computer's address on Tailscale and judges, from address text alone, which peers
 * may connect. Detection asks the installed program first: program() chooses the binary, run()
 * fetches its status JSON and parse() reads it. If any of these yields nothing, the network
 * interfaces are searched instead, which can give an address but no DNS name. Failed steps come
 * back as an empty optional, and octets() is the IPv4 reader behind both the range test and the
 * peer check.
 */
#include "Phone/Tailscale.h"

#include "Foundation/ProcessRunner.h"

#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QtConcurrent>

#include <QCoroFuture>

std::optional<TailscaleInfo> Tailscale::detect()
{
    return detect(program(), interfaceAddresses());
}

QCoro::Task<std::optional<TailscaleInfo>> Tailscale::detectAsync()
{
    // The lambda calls the overload without arguments, so the file checks and the interface
    // listing run on the pool's thread too, not only the child program.
    QFuture<std::optional<TailscaleInfo>> running =
        QtConcurrent::run(ProcessRunner::pool(), [] { return Tailscale::detect(); });
    co_return co_await running;
}

std::optional<TailscaleInfo> Tailscale::detect(const std::optional<QString> &program,
                                               const QList<InterfaceAddress> &interfaces)
{
    if (program) {
        // A failed run and an answer that parse() rejects both fall through to the interfaces
        // instead of ending the search.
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
                                      QStringLiteral("/bin/tailscale"), QStringLiteral("/sbin/tailscale"),
                                      QStringLiteral("/usr/local/bin/tailscale"), QStringLiteral("/snap/bin/tailscale")};
    return paths;
}

namespace {

// Owned by root and writable by no one else, the file and every folder up
// to the root alike, through links too: what a program of the person's (an
// agent among them) could put in place is never run.
bool systemOwned(const QString &path)
{
    // Links are resolved first, so the checks judge the real file; a missing file or a dangling
    // link gives an empty path and is refused.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile() || !target.isExecutable())
        return false;
    const auto unsafe = [](const QFileInfo &info) {
        return info.ownerId() != 0 || info.permission(QFile::WriteGroup) || info.permission(QFile::WriteOther);
    };
    if (unsafe(target))
        return false;
    // The link itself sits in a folder of the list, checked the same way.
    for (const QString &start : {target.absolutePath(), QFileInfo(path).absolutePath()}) {
        // For /usr/bin/tailscale this checks /usr/bin, /usr and then /. The break comes after the
        // check so that the root folder is judged too, and without it the loop would not end, as
        // the parent of / is / again.
        for (QString folder = start;; folder = QFileInfo(folder).absolutePath()) {
            if (unsafe(QFileInfo(folder)))
                return false;
            if (folder == u"/")
                break;
        }
    }
    return true;
}

} // namespace

std::optional<QString> Tailscale::program()
{
    return program(fixedPaths());
}

std::optional<QString> Tailscale::program(const QStringList &candidates)
{
    // Never looked up on PATH: a program there could name any host as this
    // computer's and so widen the names the phone server answers to.
    for (const QString &path : candidates) {
        // The first path that exists decides: if it fails systemOwned(), the answer is none and
        // later candidates are not tried.
        if (QFileInfo(path).exists())
            return systemOwned(path) ? std::optional<QString>(path) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> Tailscale::run(const QString &program)
{
    try {
        const ProcessRunner::Output out = ProcessRunner::run(
            program, {QStringLiteral("status"), QStringLiteral("--json")}, std::nullopt, std::nullopt, statusTimeLimit);
        // Output of a run cut off by the time limit may be incomplete, so it is dropped like that
        // of a failed one.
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
    // A missing key reads as undefined, which differs from the string, so it is refused as well.
    if (root.value(u"BackendState") != QJsonValue(QStringLiteral("Running")))
        return std::nullopt;
    const QJsonValue self = root.value(u"Self");
    if (!self.isObject())
        return std::nullopt;
    const QJsonObject me = self.toObject();
    std::optional<QString> ip;
    // IPv6 entries may stand in the same list; they do not split into four numbers and are passed
    // over.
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
        // A name such as "pc.lan." becomes "pc.lan"; one made only of dots and spaces leaves the
        // name absent while the address is still returned.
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
        // The count is tested before the write below, so a fifth number is refused instead of
        // landing past the array's end.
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
    // A link-local peer can carry its interface, as in fe80::1%eth0; only the part before the
    // percent sign is compared.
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
        // IPv4 text is settled here: outside the private ranges above, only Tailscale's range can
        // pass, and only with the flag set.
        return tailscale && a == 100 && b >= 64 && b <= 127;
    }
    if (text.startsWith(u"fe80:"))
        return true;
    // This must come before the last line: the prefix also starts with "fd", so it would otherwise
    // be let in with the flag off.
    if (text.startsWith(u"fd7a:115c:a1e0:"))
        return tailscale;
    return text.startsWith(u"fc") || text.startsWith(u"fd");
}
