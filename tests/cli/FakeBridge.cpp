/*
 * Answers request files in a folder on a timer. Each poll claims the requests it finds, parses and
 * records them, asks the responder for the bytes to send back, publishes those and emits served().
 * The static reply() and publish() need no running bridge, so a test can also answer a request by
 * hand.
 */
#include "cli/FakeBridge.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

namespace CliTest {

// The timer is only set up here; nothing is polled before start() or a direct pollOnce(). Until a
// responder is set, requests get a plain "ok".
FakeBridge::FakeBridge(QString folder, int intervalMs, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FakeBridge::pollOnce);
    m_responder = [](const BridgeRequest &) { return reply(true, QStringLiteral("ok")); };
}

void FakeBridge::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

void FakeBridge::start()
{
    m_timer.start();
}

void FakeBridge::stop()
{
    m_timer.stop();
}

void FakeBridge::pollOnce()
{
    const QDir dir(m_folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".req")))
            continue;
        const QString id = name.chopped(4);
        const QString work = dir.filePath(id + QStringLiteral(".work"));
        // The rename is the claim: it fails when the file has gone since the listing, and the
        // request is then skipped. For "a1.req" the id is "a1" and the claimed file "a1.work".
        if (!QFile::rename(dir.filePath(name), work))
            continue;
        BridgeRequest request;
        request.fileName = name;
        request.id = id;
        QFile file(work);
        if (file.open(QIODevice::ReadOnly))
            request.raw = file.readAll();
        file.close();
        QFile::remove(work);

        const QJsonDocument document = QJsonDocument::fromJson(request.raw);
        request.isObject = document.isObject();
        // Anything but a JSON object is recorded and refused without asking the responder, so
        // responders can rely on a parsed request.
        if (!request.isObject) {
            m_requests.append(request);
            publish(m_folder, id, reply(false, QStringLiteral("Pedido inválido.")));
            Q_EMIT served(request);
            continue;
        }
        const QJsonObject object = document.object();
        request.cmd = object.value(QStringLiteral("cmd")).toString();
        request.args = object.value(QStringLiteral("args")).toObject();
        // Tells a missing caller from an empty one, as both give an empty string below.
        request.hasCaller = object.value(QStringLiteral("caller")).isString();
        request.caller = object.value(QStringLiteral("caller")).toString();
        m_requests.append(request);
        // Without bytes no response file appears, but the request stays recorded and served() is
        // still emitted.
        if (const auto bytes = m_responder(request))
            publish(m_folder, id, *bytes);
        Q_EMIT served(request);
    }
}

QByteArray FakeBridge::reply(bool ok, const QString &text)
{
    const QJsonObject object{{QStringLiteral("ok"), ok}, {QStringLiteral("text"), text}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool FakeBridge::publish(const QString &folder, const QString &id, const QByteArray &bytes)
{
    const QDir dir(folder);
    const QString temporary = dir.filePath(id + QStringLiteral(".res.tmp"));
    const QString target = dir.filePath(id + QStringLiteral(".res"));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written)
        return false;
    // QFile::rename() does not overwrite, so an older response has to go first. Renaming a closed,
    // complete file means a reader never finds a partial ".res".
    QFile::remove(target);
    return QFile::rename(temporary, target);
}

} // namespace CliTest
