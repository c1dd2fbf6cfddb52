/*
 * Draws access tokens from the kernel's random source and checks presented ones. generate asks
 * secureBytes, which uses the test source if one is set and getrandom otherwise; a failure there
 * comes back as no token. The test source is shared by all threads and touched only under
 * sourceLock.
 */
#include "Phone/PhoneToken.h"

#include <QMutex>

#include <cerrno>
#include <sys/random.h>

namespace {

QMutex sourceLock;
PhoneToken::Source &testSource()
{
    static PhoneToken::Source source;
    return source;
}

std::optional<QByteArray> systemBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < count) {
        // getrandom may fill less than asked or be interrupted by a signal, so the loop goes on
        // from the offset reached: say 20 of 32 bytes first, then 12 more at offset 20.
        const ssize_t got = ::getrandom(bytes.data() + filled, size_t(count - filled), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += got;
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> PhoneToken::secureBytes(qsizetype count)
{
    {
        QMutexLocker lock(&sourceLock);
        // Runs with sourceLock held, so a test source must not call secureBytes or
        // setSourceForTesting: QMutex isn't recursive and the thread would wait on itself.
        if (testSource())
            return testSource()(count);
    }
    return systemBytes(count);
}

void PhoneToken::setSourceForTesting(Source source)
{
    QMutexLocker lock(&sourceLock);
    testSource() = std::move(source);
}

std::optional<QString> PhoneToken::generate()
{
    const auto bytes = secureBytes(32);
    if (!bytes || bytes->size() != 32)
        return std::nullopt;
    // 32 bytes make 44 base64 characters ending in one "="; dropping it leaves the 43 that
    // isWellFormed expects.
    return QString::fromLatin1(bytes->toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool PhoneToken::isWellFormed(const QString &text)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-'
            || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool PhoneToken::matches(const std::optional<QString> &presented, const QString &expected)
{
    if (!presented || expected.isEmpty())
        return false;
    const QByteArray given = presented->toUtf8();
    const QByteArray wanted = expected.toUtf8();
    // Volatile keeps the compiler from ending the loop at the first difference.
    volatile unsigned char diff = given.size() != wanted.size() ? 1 : 0;
    // Walks the whole expected token, taking zeros where the given text is shorter. A longer text
    // that starts the same is refused only by the 1 that diff began with.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        diff = diff | (g ^ static_cast<unsigned char>(wanted[i]));
    }
    return diff == 0;
}
