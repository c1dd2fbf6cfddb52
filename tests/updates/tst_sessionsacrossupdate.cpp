// A terminal session started by the installed varnel-pty outlives an update:
// after the tree is swapped and the old one deleted, the session server the
// old binary runs keeps its program, and the new app's client attaches to it
// and talks to it over the same frames.

#include "ReleaseFixture.h"
#include "pty/PtyFixtures.h"

#include "Updates/InstallSwap.h"

#include <QtTest>

#include <csignal>

class SessionsAcrossUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }

    void oldServerNewClient()
    {
        QTemporaryDir dir;
        const QString id = BuildInfo::compiled().id;
        const QString installed = dir.filePath("opt/varnel");
        makeTree(installed, 1);
        QVERIFY(QFile::copy(ptytest::ptyBinary(), installed + "/bin/varnel-pty"));
        const QString fresh = dir.filePath("opt/.varnel-atualizacao-T/novo/Varnel");
        makeTree(fresh, 2);
        QVERIFY(QFile::copy(ptytest::ptyBinary(), fresh + "/bin/varnel-pty"));

        const QString socket = dir.filePath("s.sock");
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(installed + "/bin/varnel-pty",
                     {"serve", socket, "--", "/bin/sh", "-c",
                      "stty -echo; echo ready; while read line; do echo \"got:$line\"; done"});
        QVERIFY(server.waitForStarted(5000));
        QVERIFY(ptytest::waitForSocket(socket));
        {
            ptytest::FrameClient before;
            QVERIFY(before.connectTo(socket));
            QVERIFY(before.attach());
            QVERIFY(before.waitForOutput("ready"));
        }

        // The update: the tree is swapped and, once the new app's window
        // has shown, the old one removed, binary and all, while the session
        // server still runs it.
        QVERIFY(InstallSwap::swap(installed, fresh, id).swapped);
        InstallSwap::confirm(installed, id);
        QVERIFY(!QFileInfo::exists(InstallSwap::backupOf(installed)));
        QCOMPARE(BuildInfo::readTree(installed)->build, 2);

        QVERIFY(ptytest::isAlive(socket));
        ptytest::FrameClient after;
        QVERIFY(after.connectTo(socket));
        QVERIFY(after.attach());
        QVERIFY(after.input("ainda aqui\n"));
        QVERIFY(after.waitForOutput("got:ainda aqui"));
        QVERIFY(after.sendFrame(vpty::Frame::Kill));
        QVERIFY(after.waitForEnd());
        QVERIFY(server.waitForFinished(15000));
    }
};

QTEST_GUILESS_MAIN(SessionsAcrossUpdateTest)
#include "tst_sessionsacrossupdate.moc"
