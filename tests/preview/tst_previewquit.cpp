// Quitting the app ends every preview with all its processes: a real host
// (the app's services around a store) runs a copy's site that leaves
// children in every way, is told to quit by a signal, and ends without
// running any destructor after its quit handlers; nothing of the preview
// survives it.

#include "PreviewFixture.h"
#include "support/Prerequisites.h"

#include "AppServices.h"
#include "App/QuitSignals.h"
#include "Preview/PreviewRecords.h"
#include "Store/Previews.h"
#include "Terminal/ProcessTable.h"
#include "Terminal/TerminalManager.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTcpSocket>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace StoreTest;
using namespace PreviewTest;

namespace {

int hostMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("store"));
    QuitSignals quitSignals;
    auto *store = new AppStore(&app);
    TerminalManager terminals;
    AppServices services(*store, terminals);

    Project project = makeProject(QStringLiteral("loja"));
    project.previewCommand = QStringLiteral(
        "sh -c 'sleep 300 & echo $! >> pids; (sleep 300 & echo $! >> pids); setsid sleep 300 & echo $! >> pids; "
        "exec python3 -m http.server $PORT'");
    TaskItem task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
    task.worktree = qEnvironmentVariable("VARNEL_TEST_COPY");
    store->catalog().setProjects({project});
    store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    Previews::toggle(*store, task.id);
    QElapsedTimer clock;
    clock.start();
    while (!(TaskPreviews::current().entry(task.id) && TaskPreviews::current().entry(task.id)->ready)
           && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!TaskPreviews::current().entry(task.id))
        return 2;
    QTextStream(stdout) << "ready " << TaskPreviews::current().entry(task.id)->port << Qt::endl;
    // Connected after the services' own handler: once it ran, the host ends
    // at once, so only the quit handler can have ended the preview.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { std::_Exit(0); });
    return app.exec();
}

} // namespace

// A host started on its own copy, once its preview answers: the pids its
// site left, and the site's port.
struct Host
{
    QTemporaryDir copy;
    QProcess process;
    QList<qint64> pids;
    quint16 port = 0;

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_TEST_COPY"), copy.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
        if (!process.waitForStarted())
            return false;
        QByteArray out;
        while (!out.contains('\n') && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        if (!out.startsWith("ready "))
            return false;
        port = quint16(out.mid(6).trimmed().toInt());
        const QString pidsFile = QDir(copy.path()).filePath(QStringLiteral("pids"));
        if (!QTest::qWaitFor([&] { return pidsIn(pidsFile).size() == 3; }, 5000))
            return false;
        pids = pidsIn(pidsFile);
        return true;
    }

    bool siteAnswers() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(1000);
    }
};

class PreviewQuitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        if (!prepareProcess())
            REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("python3")));
    }

    void quitEndsEveryPreviewTree()
    {
        QTemporaryDir copy;
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_TEST_COPY"), copy.path());
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
        QVERIFY(host.waitForStarted());
        QByteArray out;
        while (!out.contains('\n') && host.waitForReadyRead(30000))
            out += host.readAllStandardOutput();
        QVERIFY2(out.startsWith("ready "), out.constData());
        const QString pidsFile = QDir(copy.path()).filePath(QStringLiteral("pids"));
        QVERIFY(QTest::qWaitFor([&] { return pidsIn(pidsFile).size() == 3; }, 5000));
        QList<qint64> pids = pidsIn(pidsFile);
        ::kill(pid_t(host.processId()), SIGTERM);
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        QVERIFY2(allGone(pids), "a process of the preview outlived the quit");
        // The site itself (the shell became it) answers no more.
        const quint16 port = quint16(out.mid(6).trimmed().toInt());
        QVERIFY(QTest::qWaitFor([&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return !probe.waitForConnected(1000);
        }, 10000));
    }

    // An app killed before it could stop its preview leaves the site
    // running; the next start ends it with all it started, while the
    // preview of an app that still runs is left alone.
    void startEndsThePreviewsOfAnAppThatIsGone()
    {
        Host killed;
        QVERIFY(killed.start());
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(30000));
        QVERIFY(killed.siteAnswers()); // nobody stopped it

        // The next app's start ends it.
        Host live;
        QVERIFY(live.start());
        QVERIFY2(allGone(killed.pids), "a process of the killed app's preview outlived the next start");
        QVERIFY(QTest::qWaitFor([&] { return !killed.siteAnswers(); }, 10000));

        // Another start while that app lives leaves its preview alone.
        AppStore store;
        PreviewManager manager(store);
        manager.endOrphans();
        QVERIFY(manager.waitForStops());
        ProcessGone gone(live.pids);
        for (qint64 pid : live.pids)
            QVERIFY2(!gone.gone(pid), qPrintable(QStringLiteral("process %1 of a live app's preview ended").arg(pid)));
        QVERIFY(live.siteAnswers());

        ::kill(pid_t(live.process.processId()), SIGTERM);
        QVERIFY(live.process.waitForFinished(30000));
        QVERIFY(allGone(live.pids));
    }

    // Anyone can write a note. One naming a session leader of the person's
    // (here a shell that leads a session of its own with a child in it)
    // with its real start, as if a dead app had left it, ends nothing of
    // that session at the next start, whatever mark it claims; the note is
    // dropped.
    void aNoteNamingAnotherProcessEndsNothing_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("no mark") << QByteArray();
        QTest::newRow("a mark of its own") << PreviewRecords::newMark();
        QTest::newRow("a mark that is not one") << QByteArrayLiteral("x");
    }

    void aNoteNamingAnotherProcessEndsNothing()
    {
        QFETCH(QByteArray, mark);
        QTemporaryDir dir;
        const QString child = dir.filePath(QStringLiteral("child"));
        QProcess leader;
        leader.setProgram(QStringLiteral("/bin/sh"));
        leader.setArguments({QStringLiteral("-c"), QStringLiteral("sleep 1000 & echo $! > child; wait")});
        leader.setWorkingDirectory(dir.path());
        leader.setChildProcessModifier([] { ::setsid(); });
        leader.start();
        QVERIFY(leader.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return pidsIn(child).size() == 1; }, 10000));
        const QList<qint64> session{leader.processId(), pidsIn(child).first()};
        const std::optional<ProcessTable::Entry> entry = ProcessTable::entry(leader.processId());
        QVERIFY(entry);
        QCOMPARE(entry->session, leader.processId());

        // The app of the note is gone: a process that has ended.
        QProcess app;
        app.start(QStringLiteral("sleep"), {QStringLiteral("1000")});
        QVERIFY(app.waitForStarted());
        const std::optional<ProcessTable::Entry> appEntry = ProcessTable::entry(app.processId());
        QVERIFY(appEntry);
        app.kill();
        QVERIFY(app.waitForFinished());

        QTemporaryDir notes;
        PreviewRecords::Record note;
        note.pid = leader.processId();
        note.start = entry->start;
        note.app = appEntry->pid;
        note.appStart = appEntry->start;
        note.mark = mark;
        QVERIFY(PreviewRecords::write(notes.path(), note));
        const QString noteFile = notes.filePath(QStringLiteral("%1.json").arg(note.pid));
        QVERIFY(QFileInfo::exists(noteFile));

        AppStore store;
        PreviewManager manager(store);
        manager.setRecordFolder(notes.path());
        manager.endOrphans();
        QVERIFY(manager.waitForStops());
        ProcessGone gone(session);
        for (qint64 pid : session)
            QVERIFY2(!gone.gone(pid), qPrintable(QStringLiteral("process %1 of the person's session ended").arg(pid)));
        QVERIFY(!QFileInfo::exists(noteFile));

        ::kill(pid_t(session.last()), SIGKILL);
        leader.kill();
        QVERIFY(leader.waitForFinished());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--host") == 0)
        return hostMain(argc, argv);
    QCoreApplication app(argc, argv);
    PreviewQuitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewquit.moc"
