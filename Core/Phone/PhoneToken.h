#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The phone remote's access token: 32 random bytes as base64url without
// padding, 43 characters of A-Z, a-z, 0-9, "-" and "_". Page nonces take the
// same form.
//
// The bytes come only from the system's secure random source (getrandom).
// When it cannot give them there is no token, and the server does not start:
// a token anyone could guess would open the remote to the whole network.
class PhoneToken
{
public:
    PhoneToken() = delete;

    static constexpr int length = 43;

    // A new token, or nothing when the secure source failed.
    static std::optional<QString> generate();

    // Whether the text has the token's form (43 characters of the alphabet).
    static bool isWellFormed(const QString &text);

    // True when the presented token equals the expected one. An absent
    // presented token or an empty expected one never matches. The time taken
    // depends on the expected token's length only.
    static bool matches(const std::optional<QString> &presented, const QString &expected);

    // `count` bytes from the system's secure random source, or nothing.
    static std::optional<QByteArray> secureBytes(qsizetype count);

    // Tests stand a failing source in place of the system's; an empty
    // function restores it.
    using Source = std::function<std::optional<QByteArray>(qsizetype)>;
    static void setSourceForTesting(Source source);
};
