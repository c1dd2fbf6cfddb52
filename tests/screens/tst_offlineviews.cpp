// The views never reach the network: a title from an agent that reads as
// markup with a remote image, or an image address, opens no connection.

#include "OfflineViews.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class OfflineViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remoteAddressesAreNeverFetched_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("offline");
        const QString title = u"Text { text: \"<b>Oi</b><img src='http://127.0.0.1:%1/a.png'>\" }"_s;
        const QString image = u"Image { source: \"http://127.0.0.1:%1/c.png\" }"_s;
        QTest::newRow("markup in a title") << title << true;
        QTest::newRow("an image address") << image << true;
        // Without it the same views do connect: the probe sees a fetch.
        QTest::newRow("markup in a title, engine as it comes") << title << false;
        QTest::newRow("an image address, engine as it comes") << image << false;
    }

    void remoteAddressesAreNeverFetched()
    {
        QFETCH(QString, item);
        QFETCH(bool, offline);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                s->deleteLater();
            }
        });

        QTemporaryDir dir;
        QFile file(dir.filePath(u"Probe.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((u"import QtQuick\nRectangle { width: 200; height: 80\n"_s + item.arg(server.serverPort())
                    + u"\n}\n"_s).toUtf8());
        file.close();

        QQuickView view;
        if (offline)
            OfflineViews::install(*view.engine());
        view.setSource(QUrl::fromLocalFile(file.fileName()));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        if (!offline) {
            QTRY_VERIFY(connections > 0);
            return;
        }
        // Long enough for a request to the local port to have connected.
        QTest::qWait(300);
        QCOMPARE(connections, 0);
    }
};

QTEST_MAIN(OfflineViewsTest)
#include "tst_offlineviews.moc"
