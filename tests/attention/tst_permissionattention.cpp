// A permission request that becomes a question for the user asks the
// desktop for the user's attention, through the same window alert as the
// other questions; requests answered without the user do not. The agent's
// own events, read after the question was raised, leave it asked once.

#include "store/StoreTestEnv.h"
#include "support/FakeDesktopAlerts.h"
#include "support/FakeTerminals.h"

#include "Attention/Attention.h"
#include "Attention/HookEvents.h"
#include "Attention/Inbox.h"
#include "Channels/AgentChannels.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace StoreTest;

namespace {

QByteArray request(const QString &tool, const QJsonObject &input)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("tool_name"), tool}, {QStringLiteral("tool_input"), input}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class PermissionAttentionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<AgentChannels> channels;
    FakeTerminals terminals;
    std::unique_ptr<Inbox> inbox;
    std::unique_ptr<Attention> attention;
    FakeDesktopAlerts desktop;
    TaskItem task;

    QString approvals() const { return QDir(home()).filePath(QStringLiteral("approvals")); }

    void drop(int n, const QByteArray &bytes)
    {
        QFile file(approvals() + QLatin1Char('/') + task.id.toString(QUuid::WithoutBraces).toUpper()
                   + QStringLiteral(".100.") + QString::number(n) + QStringLiteral(".req"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        QDir().mkpath(approvals());
        store = std::make_unique<AppStore>();
        Project project = makeProject(QStringLiteral("loja"));
        project.denyRules = QStringList{QStringLiteral("rm -rf *")};
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("carrinho"), TaskStatus::running);
        store->setTasks({task});

        channels = std::make_unique<AgentChannels>(*store, QDir(home()).filePath(QStringLiteral("rpc")), approvals());
        terminals.clear();
        terminals.run(task.id);
        channels->install();

        desktop.clear();
        // The app makes its folders before the services start.
        QDir().mkpath(Paths::events());
        inbox = std::make_unique<Inbox>(QDir(home()).filePath(QStringLiteral("inbox.json")));
        attention = std::make_unique<Attention>(store.get(), inbox.get());
        ApprovalOwner::install(channels.get());
    }

    void cleanup()
    {
        attention.reset();
        channels.reset();
        store.reset();
        inbox.reset();
    }

    void questionAsksForAttention_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        QTest::newRow("command") << request(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("npm install")}})
                                 << QStringLiteral("Quer rodar um comando");
        QTest::newRow("plan") << request(QStringLiteral("ExitPlanMode"), {{QStringLiteral("plan"), QStringLiteral("# Plano\n1. Ler")}})
                              << QStringLiteral("Plano pronto pra revisar");
    }

    void questionAsksForAttention()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        drop(1, bytes);
        store->pollBridge();
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().text, title);
        QCOMPARE(store->task(task.id)->status, TaskStatus::waiting);
        QCOMPARE(desktop.attention, 1);

        // The open question is not raised again, nor is the user asked again.
        store->pollBridge();
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(desktop.attention, 1);

        // A second request of the same task is a new question and a new alert.
        drop(2, bytes);
        store->pollBridge();
        QCOMPARE(store->live().decisions().size(), 2);
        QCOMPARE(desktop.attention, 2);
    }

    // The hook's event lines come in on the store's one-second tick, the
    // request on the bridge poll every quarter second: the line of the turn's
    // start, or of a tool that ended beside the one asking, is often read
    // after the question was raised, while the agent still waits on it.
    void eventsReadLateKeepTheQuestion_data()
    {
        // Claude Code's own notice of the question comes after it.
        const QByteArray notice = R"({"e":"notify","d":{"message":"Claude needs your permission to use Write"}})";
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("turn start") << R"({"e":"prompt","d":{"prompt":"CRIE o arquivo ola.txt"}})" "\n" + notice;
        QTest::newRow("tool ended beside it") << R"({"e":"done","d":{}})" "\n" + notice;
    }

    void eventsReadLateKeepTheQuestion()
    {
        QFETCH(QByteArray, lines);
        drop(1, request(QStringLiteral("Write"), {{QStringLiteral("file_path"), QStringLiteral("ola.txt")}}));
        store->pollBridge();
        QCOMPARE(store->live().decisions().size(), 1);
        const QUuid asked = store->live().decisions().first().id;

        QDir().mkpath(QFileInfo(HookEvents::eventFile(task.id)).absolutePath());
        QFile events(HookEvents::eventFile(task.id));
        QVERIFY(events.open(QIODevice::Append));
        events.write(lines + '\n');
        events.close();
        HookEvents::readEvents(*store, task.id);
        store->pollBridge();

        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().id, asked);
        QCOMPARE(store->task(task.id)->status, TaskStatus::waiting);
        int questions = 0;
        for (const InboxEvent &e : inbox->events())
            questions += e.kind == InboxEvent::Kind::needsYou ? 1 : 0;
        QCOMPARE(questions, 1);
        QCOMPARE(desktop.attention, 1);
    }

    // The store is not started, so no tick reads the event file: the line
    // is read because writing it woke the reading.
    void writtenEventIsReadAtOnce()
    {
        QFile events(HookEvents::eventFile(task.id));
        QVERIFY(events.open(QIODevice::Append));
        events.write(R"({"e":"tool","d":{"tool_name":"Edit","target":"src/main.cpp"}})" "\n");
        events.close();
        QTRY_COMPARE(store->live().activity().value(task.id), HookEvents::describe(QStringLiteral("Edit"), QStringLiteral("src/main.cpp")));
    }

    // A burst of hook runs between two turns of the event loop (a tool, then
    // the permission question) is read once, on the next turn, without the
    // tick: the question is in the island before any tick could run.
    void burstOfEventsIsReadOnceOnTheNextTurn()
    {
        // Counts the reads and does them as the app does.
        struct CountingChecks final : TaskChecks {
            AppStore *store = nullptr;
            QList<QUuid> reads;
            void readEvents(const TaskItem &t) override
            {
                reads.append(t.id);
                HookEvents::readEvents(*store, t.id);
            }
            void checkIdle(const TaskItem &) override {}
            void checkTrustPrompt(const TaskItem &) override {}
        } checks;
        checks.store = store.get();
        store->services().checks.install(&checks);

        const QByteArray lines[] = {
            R"({"e":"tool","d":{"tool_name":"Bash","target":"npm install"}})" "\n",
            R"({"e":"notify","d":{"message":"Claude needs your permission to use Bash"}})" "\n",
        };
        for (const QByteArray &line : lines) {
            // One hook run: the file is opened, appended to and closed.
            QFile events(HookEvents::eventFile(task.id));
            QVERIFY(events.open(QIODevice::Append));
            events.write(line);
            events.close();
        }
        QVERIFY(checks.reads.isEmpty());
        QVERIFY(store->live().decisions().isEmpty());

        // The loop turns until the read; a few more turns read nothing again.
        QTRY_VERIFY(!checks.reads.isEmpty());
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(checks.reads, QList<QUuid>{task.id});
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().text, QStringLiteral("Claude needs your permission to use Bash"));
        QCOMPARE(store->task(task.id)->status, TaskStatus::waiting);
        store->services().checks.install(nullptr);
    }

    // A written event file wakes a read of its own task only, however many
    // tasks the store holds; a task whose backlog is longer than one read's
    // share is read on, alone, on the following turns.
    void writtenFileReadsOnlyItsTask()
    {
        // Counts the reads and passes them to the app's own checks.
        struct CountingChecks final : TaskChecks {
            TaskChecks *app = nullptr;
            QList<QUuid> reads;
            void readEvents(const TaskItem &t) override
            {
                reads.append(t.id);
                app->readEvents(t);
            }
            void checkIdle(const TaskItem &) override {}
            void checkTrustPrompt(const TaskItem &) override {}
        } checks;
        checks.app = &store->services().checks.get();
        store->services().checks.install(&checks);

        QList<TaskItem> tasks{task};
        for (int i = 0; i < 40; ++i)
            tasks.append(makeTask(task.projectID, QStringLiteral("outra %1").arg(i), TaskStatus::running));
        store->setTasks(tasks);
        const TaskItem busy = tasks.at(17);

        // More lines than one read handles: the rest is read in later shares.
        QByteArray lines;
        for (int i = 0; i < HookEvents::eventsPerRead + 5; ++i)
            lines += "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Read\",\"target\":\"src/a" + QByteArray::number(i)
                + ".ts\"}}\n";
        QFile events(HookEvents::eventFile(busy.id));
        QVERIFY(events.open(QIODevice::Append));
        events.write(lines);
        events.close();

        QTRY_COMPARE(store->eventOffset(busy.id), quint64(lines.size()));
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(checks.reads.size() >= 2);
        QCOMPARE(QSet<QUuid>(checks.reads.cbegin(), checks.reads.cend()), QSet<QUuid>{busy.id});
        QCOMPARE(store->live().activity().value(busy.id),
                 HookEvents::describe(QStringLiteral("Read"),
                                      QStringLiteral("src/a%1.ts").arg(HookEvents::eventsPerRead + 4)));
        store->services().checks.install(nullptr);
    }

    // Several busy agents' files written at once: a turn that runs out of
    // time leaves the other files for the next turn, and every file is read
    // to its end, none twice over and none left behind.
    void severalBusyFilesAreEachReadToTheEnd()
    {
        QList<TaskItem> tasks{task};
        for (int i = 0; i < 6; ++i)
            tasks.append(makeTask(task.projectID, QStringLiteral("ocupada %1").arg(i), TaskStatus::running));
        store->setTasks(tasks);
        QHash<QUuid, QByteArray> written;
        for (int n = 1; n < tasks.size(); ++n) {
            QByteArray lines;
            for (int i = 0; i < HookEvents::eventsPerRead + 40; ++i)
                lines += "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Read\",\"target\":\"src/t" + QByteArray::number(n)
                    + "_" + QByteArray::number(i) + ".ts\"}}\n";
            QFile events(HookEvents::eventFile(tasks.at(n).id));
            QVERIFY(events.open(QIODevice::Append));
            events.write(lines);
            written.insert(tasks.at(n).id, lines);
        }
        for (int n = 1; n < tasks.size(); ++n) {
            const TaskItem &t = tasks.at(n);
            QTRY_COMPARE(store->eventOffset(t.id), quint64(written.value(t.id).size()));
            QCOMPARE(store->live().activity().value(t.id),
                     HookEvents::describe(QStringLiteral("Read"), QStringLiteral("src/t%1_%2.ts")
                                                                      .arg(n)
                                                                      .arg(HookEvents::eventsPerRead + 39)));
        }
    }

    void answeredByARuleAsksNothing()
    {
        drop(1, request(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("rm -rf build")}}));
        store->pollBridge();
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(desktop.attention, 0);
    }
};

QTEST_MAIN(PermissionAttentionTest)
#include "tst_permissionattention.moc"
