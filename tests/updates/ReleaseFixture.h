#pragma once

// What the update tests build for themselves: an Ed25519 key pair, install
// trees with their build-info.json, signed archives and records, and a
// small HTTP server on loopback that serves them as a release server would
// (or breaks off, stalls and lies about sizes as a broken one would).

#include "Updates/Atualizacao.h"
#include "Updates/BuildInfo.h"
#include "Updates/InstallTree.h"
#include "Updates/Lancamento.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <openssl/evp.h>

#include <memory>

class TestKey
{
public:
    TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    QByteArray publicKey() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key.get(), raw, &length);
        return QByteArray(reinterpret_cast<const char *>(raw), int(length));
    }

    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size()));
        return QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64();
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

inline void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (mode)
        file.setPermissions(mode);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An install tree: build-info.json, bin/Varnel (a script saying which build
// it is), the app's libraries in lib/ and a data file, each saying the build.
inline void makeTree(const QString &root, qint64 build, const QString &id = BuildInfo::compiled().id,
                     const QString &updates = QStringLiteral("self"))
{
    BuildInfo info;
    info.id = id;
    info.version = QStringLiteral("9.%1").arg(build);
    info.build = build;
    info.updates = updates;
    writeFile(root + "/build-info.json", info.encode());
    writeFile(root + "/bin/Varnel", "#!/bin/sh\necho build " + QByteArray::number(build) + "\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString &library : InstallTree::libraries())
        writeFile(root + "/lib/" + library, "build " + QByteArray::number(build) + "\n");
    writeFile(root + "/share/varnel/notes.txt", "build " + QByteArray::number(build) + "\n");
}

// tar czf of the folder's `Varnel` tree.
inline QByteArray packTree(const QString &parent)
{
    QProcess tar;
    tar.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("-C"), parent,
                                                QStringLiteral("Varnel")});
    tar.waitForFinished(60000);
    return tar.readAllStandardOutput();
}

// An archive written by Python's tarfile, for entries tar itself would
// never write: names with "..", absolute names, links leaving the tree.
inline QByteArray craftedArchive(const QString &pythonBody)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import io, sys, tarfile\nbuf = io.BytesIO()\n"
                                                       "t = tarfile.open(fileobj=buf, mode='w:gz')\n")
                      + pythonBody + QStringLiteral("\nt.close()\nsys.stdout.buffer.write(buf.getvalue())\n")});
    python.waitForFinished(60000);
    return python.readAllStandardOutput();
}

inline Lancamento recordFor(const QByteArray &archive, qint64 build, const QString &url, const TestKey &key)
{
    Lancamento r;
    r.versao = QStringLiteral("9.%1").arg(build);
    r.build = build;
    r.url = url;
    r.tamanho = archive.size();
    r.sha256 = Atualizacao::sha256Hex(archive);
    r.assinatura = QString::fromLatin1(key.sign(archive));
    r.notas = {QStringLiteral("Mais rápido.")};
    return r;
}

// One answer of the server.
struct Answer
{
    int status = 200;
    QByteArray body;
    // The length announced; the body's own when negative.
    qint64 announced = -1;
    // Sends this many bytes of the body and closes the connection.
    qint64 cutAt = -1;
    // Sends this many bytes of the body and then nothing, never closing.
    qint64 stallAt = -1;
};

class ReleaseServer : public QObject
{
public:
    ReleaseServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/linux/").arg(m_server.serverPort())); }
    QString url(const QString &name) const { return base().toString() + name; }
    void answer(const QString &path, const Answer &answer) { m_answers.insert(path, answer); }
    int requests(const QString &path) const { return m_requests.value(path); }
    QByteArray userAgent() const { return m_userAgent; }

    // Serves a record signed by `key`.
    void publish(const Lancamento &record, const TestKey &key)
    {
        const QByteArray bytes = record.encode();
        answer(QStringLiteral("/linux/ultima.json"), {200, bytes});
        answer(QStringLiteral("/linux/ultima.json.sig"), {200, key.sign(bytes)});
    }

private:
    void serve(QTcpSocket *socket)
    {
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QByteArray path = lines.first().split(' ').value(1);
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("user-agent:"))
                    m_userAgent = line.mid(11).trimmed();
            }
            buffer->clear();
            m_requests[QString::fromUtf8(path)] += 1;
            const Answer a = m_answers.value(QString::fromUtf8(path), Answer{404, "nada"});
            const qint64 announced = a.announced >= 0 ? a.announced : a.body.size();
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
                + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
            socket->write(head);
            if (a.stallAt >= 0) {
                socket->write(a.body.left(a.stallAt));
                return;
            }
            socket->write(a.cutAt >= 0 ? a.body.left(a.cutAt) : a.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    QByteArray m_userAgent;
};
