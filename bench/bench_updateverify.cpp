// Verifies a 150 MB release archive the way the updater does (size, SHA-256
// and the Ed25519 signature, the hash beside the signature) and prints the
// time beside `sha256sum` of the same file, best of five runs each, with the
// file in the page cache for both.

#include "Updates/Atualizacao.h"
#include "Updates/Lancamento.h"
#include "Updates/ReleasePreparation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// Signs and hashes random bytes held in memory, then times both programs against the copy on disk,
// taking turns so that a change in machine load touches both.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = qint64(150) * 1000 * 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Varnel.tar.gz"));
    QByteArray bytes(size, Qt::Uninitialized);
    // The count is in 32-bit words: 150,000,000 / 4 = 37,500,000 fills the buffer exactly. A size
    // that is not a multiple of 4 would leave its last bytes uninitialized.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(size / 4));
    {
        // The scope closes the file, so buffered data is written out before anything reads the
        // path.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != size)
            return 1;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    unsigned char raw[32];
    size_t rawLength = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &rawLength);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest stays null because Ed25519 does its own hashing; it signs the whole message in
    // one call, not in pieces.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
    unsigned char signature[64];
    size_t signatureLength = sizeof signature;
    EVP_DigestSign(context.get(), signature, &signatureLength, reinterpret_cast<const unsigned char *>(bytes.constData()),
                   size_t(size));

    Lancamento release;
    release.tamanho = size;
    release.sha256 = Atualizacao::sha256Hex(bytes);
    release.assinatura = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), 64).toBase64());
    // Hash and signature are both made by now, so the 150 MB need not stay in memory during the
    // timing.
    bytes.clear();
    const QByteArray publicKey(reinterpret_cast<const char *>(raw), 32);

    const int runs = 5;
    // -1 means no run yet, since 0 ms is a possible reading.
    qint64 ours = -1;
    qint64 theirs = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!ReleasePreparation::verify(path, release, publicKey)) {
            std::fprintf(stderr, "verification failed\n");
            return 1;
        }
        const qint64 ms = timer.elapsed();
        ours = ours < 0 ? ms : std::min(ours, ms);

        QProcess sum;
        timer.restart();
        // This time includes starting the process, which the in-process check does not pay.
        sum.start(QStringLiteral("sha256sum"), {path});
        sum.waitForFinished(-1);
        const qint64 sumMs = timer.elapsed();
        theirs = theirs < 0 ? sumMs : std::min(theirs, sumMs);
    }
    std::printf("update verification of a 150 MB archive (best of %d)\n", runs);
    std::printf("  size + SHA-256 + Ed25519:  %lld ms\n", static_cast<long long>(ours));
    std::printf("  sha256sum of the same file: %lld ms\n", static_cast<long long>(theirs));
    // 120 ms against 100 ms prints 1.20x; a zero divisor prints 0.00x.
    std::printf("  ratio: %.2fx (goal: within 1.2x)\n", theirs > 0 ? double(ours) / double(theirs) : 0.0);
    return 0;
}
