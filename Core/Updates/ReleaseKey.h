#pragma once

// The Ed25519 key releases are signed with: its public half is built into
// the app, and every release record and archive is verified against it and
// nothing else.

#include <QByteArray>

namespace ReleaseKey {

// The key releases are checked against: the built-in one, unless a test
// put its own in place.
QByteArray current();
// The built-in public key, 32 raw bytes decoded from its Base64 text.
QByteArray builtIn();
// Tests sign with a key pair they make; this is their way in. It is a call,
// not a setting: nothing outside the process can reach it.
void replaceForTests(const QByteArray &rawPublicKey);

// Whether `signatureBase64` (standard Base64, nothing else tolerated) is a
// valid Ed25519 signature of the bytes under the 32-byte raw key. False
// when the key, the text or the signature is malformed.
bool verify(const QByteArray &rawPublicKey, const char *data, qsizetype size, const QByteArray &signatureBase64);

} // namespace ReleaseKey
