#include "Updates/ReleaseKey.h"

#include <QMutex>

#include <openssl/evp.h>

#include <memory>

namespace {

// The public half of the release-signing key pair. The private half never
// enters this repository. Only the update run's test program is compiled
// with a key of its own (a test key pair kept with that run); the app
// itself never is, and nothing at run time can change the key.
#ifdef VARNEL_TEST_RELEASE_KEY
constexpr const char builtInKeyText[] = VARNEL_TEST_RELEASE_KEY;
#else
constexpr const char builtInKeyText[] = "M0UdCFwl56jpac1IGOrrpAqc6oi8lNY2hxBu5msQz4g=";
#endif

QMutex keyLock;
QByteArray testKey;

} // namespace

namespace ReleaseKey {

QByteArray builtIn()
{
    return QByteArray::fromBase64(QByteArray(builtInKeyText));
}

QByteArray current()
{
    const QMutexLocker lock(&keyLock);
    return testKey.isEmpty() ? builtIn() : testKey;
}

void replaceForTests(const QByteArray &rawPublicKey)
{
    const QMutexLocker lock(&keyLock);
    testKey = rawPublicKey;
}

bool verify(const QByteArray &rawPublicKey, const char *data, qsizetype size, const QByteArray &signatureBase64)
{
    if (rawPublicKey.size() != 32)
        return false;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(signatureBase64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(rawPublicKey.constData()), 32),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                            size_t(decoded.decoded.size()), reinterpret_cast<const unsigned char *>(data),
                            size_t(size))
        == 1;
}

} // namespace ReleaseKey
