#pragma once

#include "Phone/Ntfy.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The contents of phone.json: the switch, the access token, the port,
// whether Tailscale peers are accepted, and the alert settings. The token sits
// here in plain text, so the file is private (0600) from its first byte.
struct PhoneSettings
{
    static constexpr quint16 defaultPort = 8787;

    bool enabled = false;
    QString token;
    quint16 port = defaultPort;
    bool remote = false;
    NtfySettings ntfy;

    // Every default, with a new token and topic. Without the secure random
    // source the token is empty, and the server will not start.
    static PhoneSettings defaults();

    // Keys in any order, each optional. A key of the wrong type or a port
    // outside 0-65535 makes the file unreadable; so does a missing or empty
    // token. A token not of the access token's form is replaced by a new one
    // (a hand-edited short token would be easy to guess).
    static std::optional<PhoneSettings> decode(const QByteArray &bytes);

    // Compact, keys in the order enabled, token, port, remote, ntfy.
    QByteArray encode() const;

    // The file's settings, or the defaults when it is missing or unreadable.
    // Writes nothing.
    static PhoneSettings load(const QString &path);
    // Replaces the file at once, private from its first byte. False when it
    // could not be written; the caller keeps its settings in memory.
    bool save(const QString &path) const;

    bool operator==(const PhoneSettings &) const = default;
};
