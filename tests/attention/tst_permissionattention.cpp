// A permission request that becomes a question for the user asks the
// desktop for the user's attention, through the same window alert as the
// other questions; requests answered without the user do not.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"

#include "Attention/Attention.h"
#include "Attention/AttentionHooks.h"
#include "Attention/Inbox.h"
#include "Channels/AgentChannels.h"

#include <QDir>
#include <QFile>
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
    int alerts = 0;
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
        store->setProjects({project});
        task = makeTask(project.id, QStringLiteral("carrinho"), TaskStatus::running);
        store->setTasks({task});

        channels = std::make_unique<AgentChannels>(*store, QDir(home()).filePath(QStringLiteral("rpc")), approvals());
        terminals.clear();
        terminals.run(task.id);
        channels->install();

        alerts = 0;
        attentionHooks().requestAttention = [this] { ++alerts; };
        inbox = std::make_unique<Inbox>(QDir(home()).filePath(QStringLiteral("inbox.json")));
        attention = std::make_unique<Attention>(store.get(), nullptr, inbox.get());
        attention->useChannels(channels.get());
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
        store->services().pollBridge();
        QCOMPARE(store->decisions().size(), 1);
        QCOMPARE(store->decisions().first().text, title);
        QCOMPARE(store->task(task.id)->status, TaskStatus::waiting);
        QCOMPARE(alerts, 1);

        // The open question is not raised again, nor is the user asked again.
        store->services().pollBridge();
        QCOMPARE(store->decisions().size(), 1);
        QCOMPARE(alerts, 1);

        // A second request of the same task is a new question and a new alert.
        drop(2, bytes);
        store->services().pollBridge();
        QCOMPARE(store->decisions().size(), 2);
        QCOMPARE(alerts, 2);
    }

    void answeredByARuleAsksNothing()
    {
        drop(1, request(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("rm -rf build")}}));
        store->services().pollBridge();
        QVERIFY(store->decisions().isEmpty());
        QCOMPARE(alerts, 0);
    }
};

QTEST_MAIN(PermissionAttentionTest)
#include "tst_permissionattention.moc"
