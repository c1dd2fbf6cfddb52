#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace CliTest {

// One request as the application side found it in the request folder.
struct BridgeRequest {
    QString fileName;     // the published name, "<id>.req"
    QString id;           // the name without ".req"
    QByteArray raw;       // the bytes of the claimed file
    bool isObject = false;
    QString cmd;
    QJsonObject args;
    QString caller;
    bool hasCaller = false;
};

// Plays the application's side of the request-file exchange on one folder:
// claims "<id>.req" by renaming it to "<id>.work", reads and deletes it, and
// publishes the responder's bytes as "<id>.res" through "<id>.res.tmp".
class FakeBridge : public QObject
{
    Q_OBJECT

public:
    // Returns the bytes of the response file, or nothing to leave the request
    // claimed and unanswered.
    using Responder = std::function<std::optional<QByteArray>(const BridgeRequest &)>;

    explicit FakeBridge(QString folder, int intervalMs = 20, QObject *parent = nullptr);

    void setResponder(Responder responder);
    void start();
    void stop();
    void pollOnce();

    QList<BridgeRequest> requests() const { return m_requests; }
    QString folder() const { return m_folder; }

    // A response document as the application writes it.
    static QByteArray reply(bool ok, const QString &text);
    // Publishes bytes as "<id>.res" the way the application does.
    static bool publish(const QString &folder, const QString &id, const QByteArray &bytes);

Q_SIGNALS:
    void served(const CliTest::BridgeRequest &request);

private:
    QString m_folder;
    QTimer m_timer;
    Responder m_responder;
    QList<BridgeRequest> m_requests;
};

} // namespace CliTest
