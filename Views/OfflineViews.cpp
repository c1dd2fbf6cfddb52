#include "OfflineViews.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace {

// Every request becomes one for an empty address, which fails at once
// without opening a connection.
class RefusingAccess : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &, QIODevice *outgoingData) override
    {
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl()), outgoingData);
    }
};

class RefusingFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override { return new RefusingAccess(parent); }
};

} // namespace

void OfflineViews::install(QQmlEngine &engine)
{
    // One factory serves every engine; the engine does not own it.
    static RefusingFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}
