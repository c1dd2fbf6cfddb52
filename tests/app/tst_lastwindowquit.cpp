// Closing the app's last ordinary window ends the app, whatever tool windows
// (the tray's panel, the pages' hidden host) are up; another ordinary window
// left open keeps it running.

#include "LastWindowQuit.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class LastWindowQuitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingTheLastWindowEndsTheApp_data()
    {
        QTest::addColumn<int>("otherFlags");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a tool window up") << int(Qt::Tool) << true;
        QTest::newRow("a tool window that takes no input up")
            << int(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) << true;
        QTest::newRow("another window open") << int(Qt::Window) << false;
    }

    void closingTheLastWindowEndsTheApp()
    {
        QFETCH(int, otherFlags);
        QFETCH(bool, ends);
        LastWindowQuit quit;
        QWindow main;
        main.resize(200, 100);
        main.show();
        QWindow other;
        other.setFlags(Qt::WindowFlags(otherFlags));
        other.resize(50, 50);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(!LastWindowQuit::noWindowLeft());

        // The person closes the main window; the app's loop then runs until
        // it is ended, or the guard ends it with another code.
        QTimer::singleShot(0, &main, [&main] { main.close(); });
        QTimer::singleShot(ends ? 20000 : 1000, qApp, [] { QCoreApplication::exit(2); });
        const int code = QCoreApplication::exec();
        QCOMPARE(code, ends ? 0 : 2);
        QCOMPARE(LastWindowQuit::noWindowLeft(), ends);
    }
};

QTEST_MAIN(LastWindowQuitTest)
#include "tst_lastwindowquit.moc"
