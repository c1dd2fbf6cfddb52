/*
 * Holds one entry per request path in a static map without a lock. judged() records which bytes
 * were seen, answered() adds the decision, and answerFor() gives it out only to a matching digest.
 * keepOnly() trims the map as requests stop waiting.
 */
#include "Model/ApprovalLedger.h"

#include <QCryptographicHash>
#include <QHash>

namespace {

struct Entry
{
    QByteArray digest; // of the bytes judged; empty when never judged
    std::optional<QByteArray> answer;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> all;
    return all;
}

} // namespace

void ApprovalLedger::judged(const QString &requestPath, const QByteArray &requestBytes)
{
    Entry &entry = entries()[requestPath];
    const QByteArray digest = QCryptographicHash::hash(requestBytes, QCryptographicHash::Sha256).toHex();
    // Judged again with other bytes (the file was replaced): the earlier
    // answer was for something else.
    if (entry.digest != digest)
        entry.answer.reset();
    entry.digest = digest;
}

void ApprovalLedger::answered(const QString &requestPath, const QByteArray &answer)
{
    // Has to follow judged(): an answer stored first sits beside an empty digest, and the next
    // judged() clears it.
    entries()[requestPath].answer = answer;
}

std::optional<QByteArray> ApprovalLedger::answerFor(const QString &requestPath, const QByteArray &digest)
{
    const auto it = entries().constFind(requestPath);
    if (it == entries().cend() || !it->answer)
        return std::nullopt;
    // Stored digests come from toHex(), already lower-case, so only the caller's is lowered. The
    // empty array returned here is still an answer, unlike nullopt, which means none yet.
    if (it->digest.isEmpty() || it->digest != digest.toLower())
        return QByteArray();
    return *it->answer;
}

void ApprovalLedger::keepOnly(const QString &folder, const QSet<QString> &pending)
{
    // The slash keeps folder "/a/b" from also matching "/a/bc/x".
    const QString prefix = folder + QLatin1Char('/');
    entries().removeIf([&](const QHash<QString, Entry>::iterator it) {
        return it.key().startsWith(prefix) && !pending.contains(it.key());
    });
}
