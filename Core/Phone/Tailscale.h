#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <optional>

// This computer's address on the person's Tailscale network.
struct TailscaleInfo
{
    std::optional<QString> dnsName; // without the trailing dot
    QString ip;                     // dotted IPv4

    bool operator==(const TailscaleInfo &) const = default;
};

// Finding this computer on Tailscale, and deciding which peers may talk to
// the phone server at all.
class Tailscale
{
public:
    Tailscale() = delete;

    static constexpr double statusTimeLimit = 4.0;

    struct InterfaceAddress
    {
        QString name;
        QString ip;
    };

    // The status call, then the interface list. Starts a child program: never
    // on the window's thread (detectAsync() is the form for it).
    static std::optional<TailscaleInfo> detect();
    // detect() on a worker thread.
    static QCoro::Task<std::optional<TailscaleInfo>> detectAsync();
    // The same with the program (absent: none installed) and the interfaces given.
    static std::optional<TailscaleInfo> detect(const std::optional<QString> &program,
                                               const QList<InterfaceAddress> &interfaces);

    // The `tailscale` program: the first of the places system packages put
    // it that holds one, when that one is root's and writable by root only.
    // Never looked up on PATH.
    static std::optional<QString> program();
    static std::optional<QString> program(const QStringList &candidates);
    static const QStringList &fixedPaths();

    // `status --json` through the one process runner, ended after 4 seconds;
    // the standard output of a run that exited 0, else nothing.
    static std::optional<QByteArray> run(const QString &program);

    // BackendState "Running", and Self's first address in 100.64.0.0/10 with
    // its DNS name.
    static std::optional<TailscaleInfo> parse(const QByteArray &status);

    // IPv4 addresses of the interfaces that are up, in the system's order.
    static QList<InterfaceAddress> interfaceAddresses();

    // Four numbers 0-255 from a dotted text; pieces that are not numbers are
    // skipped.
    static std::optional<std::array<int, 4>> octets(const QString &text);

    // Whether a peer at this numeric address may connect: loopback, private
    // and link-local addresses always; 100.64.0.0/10 and fd7a:115c:a1e0::/48
    // only while Tailscale peers are accepted. Public addresses never.
    static bool isAllowedPeer(const QString &address, bool tailscale);

    // Whether the address is Tailscale's own range (100.64.0.0/10).
    static bool isTailscaleIPv4(const QString &address);
};
