/*
 * Starts real session processes and hands a list of tasks to reattach(), then checks both sides of
 * the result: which terminals exist and which processes are still running. Tasks and sessions
 * overlap only in part: three ids have both, one task has no session and one session has no task.
 * The data folder is set before any session starts, since the socket paths are derived from it.
 */
#include <QtTest>

#include "AppServices.h"
#include "App/AppTerminals.h"
#include "Foundation/Paths.h"
#include "Sessions/PTYSessions.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"
#include "pty/PtyFixtures.h"

#include <memory>
#include <vector>

// After a restart, terminals come back for exactly the wanted tasks whose
// sessions still answer; sessions nobody wants any more are ended.
class ReattachTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{QStringLiteral("/tmp/vra-XXXXXX")};

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
        Paths::ensure();
        if (!PTYSessions::binary() || !PTYSessions::directory())
            QSKIP("varnel-pty não está ao lado do programa de teste ou a pasta de sockets não é privada.");
    }

    void onlyWantedLiveSessionsComeBack()
    {
        AppStore store;
        TerminalManager terminals;
        AppServices services(store, terminals);

        auto task = [&](bool archived, bool demo) {
            TaskItem t;
            t.worktree = m_home.path();
            t.archived = archived;
            if (demo)
                t.demo = true;
            return t;
        };
        const TaskItem wanted = task(false, false);
        const TaskItem archived = task(true, false);
        const TaskItem demo = task(false, true);
        const TaskItem noSession = task(false, false);
        const QUuid stranger = QUuid::createUuid(); // a session whose task is gone

        std::vector<std::unique_ptr<ptytest::ServedSession>> sessions;
        // The order matters further down: index 0 is the wanted session, 1 to 3 are the ones that
        // must end. noSession is left out, so nothing answers for it.
        for (const QUuid &id : {wanted.id, archived.id, demo.id, stranger}) {
            sessions.push_back(std::make_unique<ptytest::ServedSession>());
            // The sleep of 60 seconds outlasts the 10-second waits below, so a session that
            // finishes in time was ended and did not just run out.
            QVERIFY(sessions.back()->start(PTYSessions::socket(id, Paths::root()), {QStringLiteral("/bin/sleep"), QStringLiteral("60")}));
        }

        const QList<QUuid> attached = services.terminals().reattach({wanted, archived, demo, noSession});
        QCOMPARE(attached, QList<QUuid>{wanted.id});
        QVERIFY(terminals.existingView(wanted.id));
        QVERIFY(terminals.isReattached(wanted.id));
        QVERIFY(!terminals.existingView(noSession.id));
        QVERIFY(!terminals.existingView(demo.id));

        // The unwanted sessions are told to end and their sockets go.
        for (int i = 1; i < 4; ++i)
            QVERIFY2(sessions[size_t(i)]->waitFinished(10000), "an unwanted session is still running");
        QVERIFY(!QFileInfo::exists(PTYSessions::socket(archived.id, Paths::root())));
        QCOMPARE(PTYSessions::liveIDs(Paths::root()), QList<QUuid>{wanted.id});

        // Reattaching left this session running; closing its terminal is what ends it.
        terminals.close(wanted.id);
        QVERIFY(sessions[0]->waitFinished(10000));
    }
};

QTEST_MAIN(ReattachTest)
#include "tst_reattach.moc"
