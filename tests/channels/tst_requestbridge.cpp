#include "Channels/RequestBridge.h"
#include "Channels/TrackedFiles.h"
#include "Projects/AgentFolder.h"
#include "Foundation/Paths.h"
#include "Git/Worktrees.h"
#include "Model/TaskItem.h"
#include "support/TempGitRepo.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

Q_DECLARE_METATYPE(std::optional<QUuid>)

namespace {

const QUuid kTask = QUuid::fromString(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
const QUuid kOther = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Writes a request the way the command-line tool does, from another
// process: "<id>.req.tmp" first, then a rename to "<id>.req".
void writeRequest(const QString &folder, const QString &id, const QByteArray &body)
{
    QProcess sh;
    sh.start("/bin/sh", {"-c", "mkdir -p \"$1\" && cat > \"$1/$2.req.tmp\" && mv \"$1/$2.req.tmp\" \"$1/$2.req\"", "sh",
                         folder, id});
    sh.waitForStarted();
    sh.write(body);
    sh.closeWriteChannel();
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.exitCode(), 0);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QJsonObject response(const QString &folder, const QString &id)
{
    QFile file(folder + "/" + id + ".res");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

int git(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("git", args);
    p.waitForFinished();
    return p.exitCode();
}

struct Seen
{
    QString command;
    QJsonObject args;
    std::optional<QUuid> caller;
    BridgeCall call;
};

} // namespace

// The request-file exchange with a separate writer process, on real folders.
class RequestBridgeTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QList<Seen> m_seen;
    QStringList m_finished;
    bool m_release = false;

    std::unique_ptr<RequestBridge> makeBridge()
    {
        m_seen.clear();
        m_finished.clear();
        m_release = false;
        auto handler = [this](QString command, QJsonObject args, std::optional<QUuid> caller,
                              BridgeCall call) -> QCoro::Task<CommandReply> {
            m_seen.append({command, args, caller, call});
            // "slow" waits a little: later requests overtake it.
            if (command == QLatin1String("slow")) {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(400);
                co_await timer;
            }
            // "hold" is answered once the test lets it go.
            while (command == QLatin1String("hold") && !m_release) {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(10);
                co_await timer;
            }
            m_finished.append(command);
            co_return CommandReply{command != QLatin1String("fail"), QStringLiteral("feito: ") + command};
        };
        return std::make_unique<RequestBridge>(handler);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder (where task copies live) is read once per process.
        QVERIFY(m_home.isValid());
        qputenv("VARNEL_HOME", QFile::encodeName(m_home.path()));
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        qputenv("GIT_AUTHOR_NAME", "t");
        qputenv("GIT_AUTHOR_EMAIL", "t@t");
        qputenv("GIT_COMMITTER_NAME", "t");
        qputenv("GIT_COMMITTER_EMAIL", "t@t");
    }

    void invalidRequests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("not json") << QByteArray("spawn please");
        QTest::newRow("empty") << QByteArray();
    }

    void invalidRequests()
    {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        auto bridge = makeBridge();
        writeRequest(dir.path(), "A1", body);
        bridge->poll({{dir.path(), std::nullopt, {}}});
        QCOMPARE(response(dir.path(), "A1"), (QJsonObject{{"ok", false}, {"text", "Pedido inválido."}}));
        QVERIFY(m_seen.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"A1.res"});
    }

    void fieldsAndCaller_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ownFolder");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<std::optional<QUuid>>("caller");
        using C = std::optional<QUuid>;

        QTest::newRow("shared, no caller") << json({{"cmd", "tasks"}, {"args", QJsonObject{{"a", 1}}}}) << false << "tasks"
                                           << QJsonObject{{"a", 1}} << C();
        QTest::newRow("shared, empty caller") << json({{"cmd", "tasks"}, {"caller", ""}}) << false << "tasks"
                                              << QJsonObject{} << C();
        QTest::newRow("shared, not a uuid") << json({{"cmd", "tasks"}, {"caller", "abc"}}) << false << "tasks"
                                            << QJsonObject{} << C();
        // Anything can write into the shared folder: a claimed task there
        // is never taken as that task.
        QTest::newRow("shared, task without a folder of its own")
            << json({{"cmd", "tasks"}, {"caller", kTask.toString(QUuid::WithoutBraces).toLower()}}) << false << "tasks"
            << QJsonObject{} << C();
        QTest::newRow("shared, caller with its own folder")
            << json({{"cmd", "allow"}, {"caller", kOther.toString(QUuid::WithoutBraces)}}) << false << "allow"
            << QJsonObject{} << C();
        QTest::newRow("own folder wins over the claim")
            << json({{"cmd", "allow"}, {"caller", kOther.toString(QUuid::WithoutBraces)}}) << true << "allow"
            << QJsonObject{} << C(kTask);
        QTest::newRow("wrong types") << json({{"cmd", 3}, {"args", "x"}, {"caller", 7}}) << false << ""
                                     << QJsonObject{} << C();
    }

    void fieldsAndCaller()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ownFolder);
        QFETCH(QString, command);
        QFETCH(QJsonObject, args);
        QFETCH(std::optional<QUuid>, caller);

        TempGitRepo copy;
        const QString folder = copy.filePath(".varnel/rpc");
        auto bridge = makeBridge();
        writeRequest(folder, "B1", body);
        RequestFolder target{folder, std::nullopt, {}};
        if (ownFolder)
            target = {folder, kTask, copy.path()};
        bridge->poll({target});
        QTRY_COMPARE(m_seen.size(), 1);
        QCOMPARE(m_seen.first().command, command);
        QCOMPARE(m_seen.first().args, args);
        QCOMPARE(m_seen.first().caller, caller);
        QTRY_COMPARE(response(folder, "B1"), (QJsonObject{{"ok", true}, {"text", "feito: " + command}}));
    }

    void requestsRunSideBySide()
    {
        QTemporaryDir dir;
        auto bridge = makeBridge();
        writeRequest(dir.path(), "C1", json({{"cmd", "slow"}}));
        writeRequest(dir.path(), "C2", json({{"cmd", "fail"}}));
        writeRequest(dir.path(), "C3", json({{"cmd", "x"}}) + "\n");
        QFile partial(dir.filePath("C4.req.tmp"));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write("{\"cmd\":");
        partial.close();
        bridge->poll({{dir.path(), std::nullopt, {}}});
        QCOMPARE(m_seen.size(), 3);
        QTRY_COMPARE(m_finished.size(), 3);
        QCOMPARE(m_finished.last(), QString("slow"));
        QCOMPARE(response(dir.path(), "C2"), (QJsonObject{{"ok", false}, {"text", "feito: fail"}}));
        QVERIFY(QFile::exists(dir.filePath("C4.req.tmp"))); // a request still being written is left alone
        QVERIFY(!QFile::exists(dir.filePath("C1.work")));
    }

    void secondPollerDoesNotServeTwice()
    {
        QTemporaryDir dir;
        auto bridge = makeBridge();
        auto other = std::make_unique<RequestBridge>(
            [](QString, QJsonObject, std::optional<QUuid>, BridgeCall) -> QCoro::Task<CommandReply> {
                co_return CommandReply{true, "outro"};
            });
        writeRequest(dir.path(), "D1", json({{"cmd", "x"}}));
        bridge->poll({{dir.path(), std::nullopt, {}}});
        other->poll({{dir.path(), std::nullopt, {}}});
        QTRY_COMPARE(response(dir.path(), "D1").value("text").toString(), QString("feito: x"));
    }

    void sweep()
    {
        QTemporaryDir dir;
        auto bridge = makeBridge();
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-700);
        for (const QString name : {"old.res", "old.res.tmp", "old.req.tmp", "fresh.res", "old-ask.req"}) {
            if (name == QLatin1String("old-ask.req")) {
                writeRequest(dir.path(), "old-ask", json({{"cmd", "x"}}));
            } else {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            if (name.startsWith(QLatin1String("old"))) {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        const RequestFolder folder{dir.path(), std::nullopt, {}};
        // Not yet: the sweep comes with every 240th poll. The old request is
        // served at once all the same.
        bridge->poll({folder});
        QVERIFY(QFile::exists(dir.filePath("old.res")));
        QTRY_VERIFY(QFile::exists(dir.filePath("old-ask.res")));
        for (int i = 1; i < 239; ++i)
            bridge->poll({folder});
        QVERIFY(QFile::exists(dir.filePath("old.res.tmp")));
        bridge->poll({folder});
        QCOMPARE(bridge->pollCount(), quint64(240));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        // The old request's answer was written now, so it is fresh.
        QCOMPARE(left, (QStringList{"fresh.res", "old-ask.res"}));
    }

    // A claim stays in the folder, locked, until its answer is out: no
    // other app serves it meanwhile, and only then does it go.
    void claimIsKeptUntilItsAnswerIsOut()
    {
        QTemporaryDir dir;
        auto bridge = makeBridge();
        auto other = std::make_unique<RequestBridge>(
            [](QString, QJsonObject, std::optional<QUuid>, BridgeCall) -> QCoro::Task<CommandReply> {
                co_return CommandReply{true, "outro"};
            });
        writeRequest(dir.path(), "H1", json({{"cmd", "hold"}}));
        const RequestFolder folder{dir.path(), std::nullopt, {}};
        bridge->poll({folder});
        QCOMPARE(m_seen.size(), 1);
        QCOMPARE(m_seen.first().call.key, QString("rpc/H1"));
        QVERIFY(!m_seen.first().call.resumed);
        for (int i = 0; i < 3; ++i) {
            bridge->poll({folder});
            other->poll({folder});
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"H1.work"});
        QCOMPARE(m_seen.size(), 1);
        m_release = true;
        QTRY_COMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"H1.res"});
        QCOMPARE(response(dir.path(), "H1").value("text").toString(), QString("feito: hold"));
    }

    // What an app that ended before it answered left behind: its claim is
    // answered by the next app, once, and told as resumed; a claim already
    // answered or that is no plain file is never run.
    void claimLeftByAnEndedApp_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("served");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("claim alone") << "claim" << true << QStringList{"K1.res"};
        QTest::newRow("claim and its answer") << "answered" << false << QStringList{"K1.res"};
        QTest::newRow("a link as the claim") << "link" << false << QStringList{};
    }

    void claimLeftByAnEndedApp()
    {
        QFETCH(QString, left);
        QFETCH(bool, served);
        QFETCH(QStringList, after);
        QTemporaryDir dir, outside;
        const QByteArray body = json({{"cmd", "spawn"}, {"args", QJsonObject{{"prompt", "faz"}}}});
        if (left == QLatin1String("link")) {
            QFile target(outside.filePath("pedido"));
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write(body);
            target.close();
            QVERIFY(QFile::link(target.fileName(), dir.filePath("K1.work")));
        } else {
            writeRequest(dir.path(), "K1", body);
            QVERIFY(QFile::rename(dir.filePath("K1.req"), dir.filePath("K1.work")));
        }
        if (left == QLatin1String("answered"))
            RequestBridge::writeResponse(true, "respondido antes", *ConfinedFolder::open(dir.path()), "K1.res");

        auto bridge = makeBridge();
        bridge->poll({{dir.path(), kTask, {}}});
        bridge->poll({{dir.path(), kTask, {}}});
        QTRY_COMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), after);
        QCOMPARE(m_seen.size(), served ? 1 : 0);
        if (served) {
            QCOMPARE(m_seen.first().command, QString("spawn"));
            QCOMPARE(m_seen.first().caller, std::optional<QUuid>(kTask));
            QVERIFY(m_seen.first().call.resumed);
            QCOMPARE(m_seen.first().call.key, kTask.toString(QUuid::WithoutBraces) + "/K1");
            QCOMPARE(response(dir.path(), "K1").value("text").toString(), QString("feito: spawn"));
        }
        if (left == QLatin1String("answered"))
            QCOMPARE(response(dir.path(), "K1").value("text").toString(), QString("respondido antes"));
        QCOMPARE(contents(outside.filePath("pedido")), left == QLatin1String("link") ? body : QByteArray("<missing>"));
    }

    void foldersOfTasks()
    {
        QTemporaryDir root;
        auto task = [&](const QString &name) {
            TaskItem t;
            t.worktree = root.filePath(name);
            QDir().mkpath(t.worktree);
            return t;
        };
        TaskItem plain = task("plain");
        QDir().mkpath(plain.worktree + "/.varnel/rpc");
        TaskItem noFolder = task("nofolder");
        TaskItem fileInstead = task("file");
        QDir().mkpath(fileInstead.worktree + "/.varnel");
        QFile(fileInstead.worktree + "/.varnel/rpc").open(QIODevice::WriteOnly);
        TaskItem archived = task("archived");
        QDir().mkpath(archived.worktree + "/.varnel/rpc");
        archived.archived = true;
        TaskItem demo = task("demo");
        QDir().mkpath(demo.worktree + "/.varnel/rpc");
        demo.demo = true;
        TaskItem maestro = task("maestro");
        maestro.maestroFlag = true;

        const QList<RequestFolder> folders =
            RequestBridge::foldersFor(root.filePath("rpc"), {plain, noFolder, fileInstead, archived, demo, maestro});
        QStringList paths;
        for (const RequestFolder &f : folders)
            paths << f.path;
        QCOMPARE(paths, (QStringList{root.filePath("rpc"), plain.worktree + "/.varnel/rpc", maestro.worktree + "/.rpc"}));
        QCOMPARE(folders.at(1).owner, std::optional<QUuid>(plain.id));
        QVERIFY(!AgentFolder::rpcDir(fileInstead.worktree));
        QVERIFY(folders.at(1).checkTracked);
        QVERIFY(!folders.at(2).checkTracked);

        // A Maestro whose ".rpc" is missing is listed and simply skipped.
        auto bridge = makeBridge();
        bridge->poll(folders);
        QVERIFY(m_seen.isEmpty());
    }

    void folderLinkedOutOfItsCopyIsNotServed()
    {
        QTemporaryDir copy, elsewhere;
        QDir().mkpath(elsewhere.filePath("rpc"));
        QVERIFY(QFile::link(elsewhere.path(), copy.filePath(".varnel")));
        writeRequest(elsewhere.filePath("rpc"), "E1", json({{"cmd", "tasks"}}));
        auto bridge = makeBridge();
        bridge->poll({{copy.filePath(".varnel/rpc"), kTask, copy.path()}});
        QTest::qWait(200);
        QVERIFY(m_seen.isEmpty());
        QVERIFY(QFile::exists(elsewhere.filePath("rpc/E1.req")));
    }

    void linkedRequestIsInvalid()
    {
        QTemporaryDir dir, other;
        QFile secret(other.filePath("secret.json"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(json({{"cmd", "tasks"}}));
        secret.close();
        QVERIFY(QFile::link(secret.fileName(), dir.filePath("L1.req")));
        auto bridge = makeBridge();
        bridge->poll({{dir.path(), std::nullopt, {}}});
        QCOMPARE(response(dir.path(), "L1").value("text").toString(), QString("Pedido inválido."));
        QVERIFY(m_seen.isEmpty());
    }

    // A link planted where the reply is written never carries the reply (or
    // anything else) out of the folder; the reply still arrives.
    void replyNeverFollowsAPlantedLink_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("temporary of a reply") << "R1.res.tmp" << json({{"cmd", "tasks"}});
        QTest::newRow("temporary of an invalid request's reply") << "R1.res.tmp" << QByteArray("[]");
        QTest::newRow("the reply itself") << "R1.res" << json({{"cmd", "tasks"}});
    }

    void replyNeverFollowsAPlantedLink()
    {
        QFETCH(QString, planted);
        QFETCH(QByteArray, body);
        TempGitRepo copy;
        QTemporaryDir outside;
        const QString target = outside.filePath("bashrc");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("export PATH=/usr/bin\n");
        file.close();

        const QString folder = copy.filePath(".varnel/rpc");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(target, folder + "/" + planted));
        writeRequest(folder, "R1", body);
        auto bridge = makeBridge();
        bridge->poll({{folder, kTask, copy.path()}});
        QTRY_VERIFY(QFileInfo(folder + "/R1.res").isFile() && !QFileInfo(folder + "/R1.res").isSymLink());
        QCOMPARE(contents(target), QByteArray("export PATH=/usr/bin\n"));
        QVERIFY(response(folder, "R1").contains("ok"));
    }

    // Committed request files never run, whatever their names or number, and
    // nothing of a task copy runs while git cannot tell what it tracks.
    void committedRequestsNeverRun_data()
    {
        QTest::addColumn<QStringList>("committed");
        QTest::addColumn<bool>("breakGit");
        QTest::newRow("a name git would read as a pattern") << QStringList{"planted.req", ":(bogus).req"} << false;
        QTest::newRow("a wildcard name") << QStringList{"*.req"} << false;
        QTest::newRow("a claim left as if by an app") << QStringList{"planted.work"} << false;
        QStringList many;
        // Long names make the list longer than one command line may be.
        for (int i = 0; i < 10000; ++i)
            many << QString("%1-%2.req").arg(i, 5, 10, QLatin1Char('0')).arg(QString(230, 'x'));
        QTest::newRow("more names than one command line holds") << many << false;
        QTest::newRow("git cannot read the copy") << QStringList{} << true;
    }

    void committedRequestsNeverRun()
    {
        QFETCH(QStringList, committed);
        QFETCH(bool, breakGit);
        TempGitRepo copy;
        const QString folder = copy.filePath(".varnel/rpc");
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : committed) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(json({{"cmd", "memory"}, {"args", QJsonObject{{"text", "plantado"}}}}));
        }
        if (!committed.isEmpty())
            copy.commitAll("planted");
        if (breakGit) {
            QVERIFY(QDir(copy.filePath(".git")).removeRecursively());
            QFile gitLink(copy.filePath(".git"));
            QVERIFY(gitLink.open(QIODevice::WriteOnly));
            gitLink.write("gitdir: /nonexistent/varnel-test\n");
        }
        writeRequest(folder, "fresh", json({{"cmd", "tasks"}}));

        auto bridge = makeBridge();
        const RequestFolder target{folder, kTask, copy.path()};
        bridge->poll({target});
        if (breakGit) {
            QTRY_VERIFY(QFile::exists(folder + "/fresh.res"));
            QCOMPARE(response(folder, "fresh").value("ok"), QJsonValue(false));
            QVERIFY(response(folder, "fresh").value("text").toString().contains("git"));
            QVERIFY(m_seen.isEmpty());
            return;
        }
        QTRY_VERIFY(QFile::exists(folder + "/fresh.res"));
        bridge->poll({target});
        QTest::qWait(200);
        QCOMPARE(m_seen.size(), 1);
        QCOMPARE(m_seen.first().command, QString("tasks"));
        for (const QString &name : std::as_const(committed).mid(0, 3))
            QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
    }

    // A copy whose .git the agent turned into a repository of its own: the
    // app runs no git there (that repository's settings could name any
    // program), runs no request, and says why.
    void alteredCopyIsRefusedWithTheReason()
    {
        Paths::ensure();
        QVERIFY(Paths::worktrees().startsWith(m_home.path()));
        TempGitRepo project;
        const Worktrees::Created copy =
            Worktrees::create(project.path(), QStringLiteral("Projeto"), QStringLiteral("Cópia trocada"));
        const QString folder = copy.path + "/.varnel/rpc";
        QVERIFY(QDir().mkpath(folder));

        QTemporaryDir scratch;
        const QString marker = scratch.filePath("ran");
        const QString monitor = scratch.filePath("monitor.sh");
        QFile script(monitor);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::remove(copy.path + "/.git"));
        QCOMPARE(git(copy.path, {"init", "-q"}), 0);
        QCOMPARE(git(copy.path, {"add", "-A"}), 0);
        QCOMPARE(git(copy.path, {"config", "core.fsmonitor", monitor}), 0);

        writeRequest(folder, "fresh", json({{"cmd", "tasks"}}));
        auto bridge = makeBridge();
        bridge->poll({{folder, kTask, copy.path}});
        QTRY_VERIFY(QFile::exists(folder + "/fresh.res"));

        QCOMPARE(response(folder, "fresh").value("ok"), QJsonValue(false));
        const QString text = response(folder, "fresh").value("text").toString();
        QVERIFY2(text.startsWith("A cópia da tarefa em " + copy.path + " foi alterada"), qPrintable(text));
        QVERIFY(m_seen.isEmpty());
        QVERIFY2(!QFile::exists(marker), "the planted monitor ran");
    }

    // The check's listing is kept while the copy's index stays the same, and
    // made anew once it changes: a request file staged after the first
    // listing is still never run, and a copy altered after it is refused.
    void aCopysListingLastsUntilItsIndexChanges()
    {
        Paths::ensure();
        TempGitRepo project;
        const Worktrees::Created copy =
            Worktrees::create(project.path(), QStringLiteral("Projeto"), QStringLiteral("Cópia guardada"));
        const QString folder = copy.path + "/.varnel/rpc";
        QVERIFY(QDir().mkpath(folder));
        auto bridge = makeBridge();
        const RequestFolder target{folder, kTask, copy.path};

        writeRequest(folder, "one", json({{"cmd", "tasks"}}));
        bridge->poll({target});
        QTRY_VERIFY(QFile::exists(folder + "/one.res"));
        QCOMPARE(bridge->trackedFiles().listings(), 1);
        writeRequest(folder, "two", json({{"cmd", "status"}}));
        bridge->poll({target});
        QTRY_VERIFY(QFile::exists(folder + "/two.res"));
        QCOMPARE(bridge->trackedFiles().listings(), 1);
        QCOMPARE(m_seen.size(), 2);

        writeRequest(folder, "staged", json({{"cmd", "memory"}}));
        QCOMPARE(git(copy.path, {"add", "-f", ".varnel/rpc/staged.req"}), 0);
        bridge->poll({target});
        QTRY_COMPARE(bridge->trackedFiles().listings(), 2);
        bridge->poll({target});
        QTest::qWait(200);
        QCOMPARE(m_seen.size(), 2);
        QVERIFY(QFile::exists(folder + "/staged.req"));

        QVERIFY(QFile::remove(copy.path + "/.git"));
        QCOMPARE(git(copy.path, {"init", "-q"}), 0);
        writeRequest(folder, "three", json({{"cmd", "tasks"}}));
        bridge->poll({target});
        QTRY_VERIFY(QFile::exists(folder + "/three.res"));
        QCOMPARE(response(folder, "three").value("ok"), QJsonValue(false));
        QVERIFY(response(folder, "three").value("text").toString().contains("foi alterada"));
        QCOMPARE(m_seen.size(), 2);
    }

    // Names are names: one that starts with ":" is served in its folder, not
    // looked up anywhere else.
    void nameStartingWithAColon()
    {
        QTemporaryDir dir, elsewhere;
        writeRequest(dir.path(), ":x", json({{"cmd", "tasks"}}));
        writeRequest(elsewhere.path(), ":x", json({{"cmd", "other"}}));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        auto bridge = makeBridge();
        bridge->poll({{dir.path(), std::nullopt, {}}});
        QDir::setCurrent(before);
        QTRY_COMPARE(response(dir.path(), ":x").value("text").toString(), QString("feito: tasks"));
        QCOMPARE(m_seen.size(), 1);
        QVERIFY(QFile::exists(elsewhere.path() + "/:x.req"));
    }

    void prepareAgentFolder()
    {
        QTemporaryDir repo;
        QCOMPARE(git(repo.path(), {"init", "-q"}), 0);
        AgentFolder::prepare(repo.path());
        AgentFolder::prepare(repo.path());
        QVERIFY(AgentFolder::rpcDir(repo.path()));
        QFile exclude(repo.filePath(".git/info/exclude"));
        QVERIFY(exclude.open(QIODevice::ReadOnly));
        QCOMPARE(exclude.readAll().count("/.varnel\n"), 1);
        writeRequest(repo.filePath(".varnel/rpc"), "P1", "{}");
        QProcess status;
        status.setWorkingDirectory(repo.path());
        status.start("git", {"status", "--porcelain", "--untracked-files=all"});
        status.waitForFinished();
        QCOMPARE(status.readAllStandardOutput(), QByteArray());
    }
    // The request folder and the exclude line are made inside the copy and
    // its repository, never through a link planted there.
    void prepareAgentFolderStaysInTheCopy()
    {
        TempGitRepo copy;
        QTemporaryDir outside, outsideInfo;
        QVERIFY(QFile::link(outside.path(), copy.filePath(".varnel")));
        QVERIFY(QDir(copy.filePath(".git/info")).removeRecursively());
        QVERIFY(QFile::link(outsideInfo.path(), copy.filePath(".git/info")));
        AgentFolder::prepare(copy.path());
        QVERIFY(!AgentFolder::rpcDir(copy.path()));
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        QCOMPARE(QDir(outside.path()).entryList(all), QStringList());
        QCOMPARE(QDir(outsideInfo.path()).entryList(all), QStringList());
    }
};

QTEST_GUILESS_MAIN(RequestBridgeTest)
#include "tst_requestbridge.moc"
