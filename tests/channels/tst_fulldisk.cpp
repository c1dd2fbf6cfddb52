// An agent's memory note on a really full file system (a small tmpfs filled
// to the last byte): what the agent and the window are told is true and in
// Portuguese, and once there is room again the note is on disk exactly once,
// also when the agent asks again.

#include "support/BridgeRun.h"
#include "support/FullFolder.h"
#include "Channels/BridgeCommands.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/PersistedState.h"
#include "Team/ProjectMemory.h"

#include <QFile>
#include <QTest>

#include <QCoroTask>

namespace {

std::optional<QString> memoryOnDisk(const QUuid &project)
{
    QFile file(Paths::state());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no state file>");
    const std::optional<PersistedState> state = PersistedState::read(file);
    if (!state)
        return QStringLiteral("<unreadable>");
    for (const Project &p : state->projects) {
        if (p.id == project)
            return p.memory;
    }
    return QStringLiteral("<no project>");
}

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT

    FullFolder m_disk;

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("sem um disco cheio de verdade: ") + m_disk.unavailable()));
        // The data folder lives on the small file system; room is made for
        // the first save only.
        QVERIFY(m_disk.makeRoom());
        qputenv("VARNEL_HOME", (m_disk.path() + QStringLiteral("/data")).toUtf8());
        Paths::ensure();
    }

    void memoryNoteOnAFullDisk_data()
    {
        QTest::addColumn<bool>("askAgain");
        QTest::newRow("the agent asks again") << true;
        QTest::newRow("another change saves it") << false;
    }

    void memoryNoteOnAFullDisk()
    {
        QFETCH(bool, askAgain);
        AppStore store;
        Project loja;
        loja.id = QUuid::createUuid();
        loja.name = QStringLiteral("loja");
        loja.path = m_disk.path();
        store.catalog().setProjects({loja});
        TaskItem task;
        task.projectID = loja.id;
        task.title = QStringLiteral("carrinho");
        task.worktree = m_disk.path() + QStringLiteral("/carrinho");
        store.setTasks({task});
        QVERIFY(QCoro::waitFor(store.saveConfirmed()));

        StoreProjectMemory memory(store);
        CommandServices services;
        services.memory = &memory;
        BridgeCommands commands(store, services);

        m_disk.fill();
        const CommandReply reply = runCommand(commands, "memory", {{"text", "use pnpm"}}, task.id);
        // Not on disk, and said so; kept in the app, and said so too.
        QVERIFY(!reply.ok);
        QCOMPARE(memoryOnDisk(loja.id), std::optional<QString>());
        QVERIFY2(!reply.text.contains(QStringLiteral("Nada foi gravado")), qPrintable(reply.text));
        QVERIFY2(reply.text.startsWith(QStringLiteral("Anotei na memória do projeto loja, mas ainda não consegui gravar no disco")),
                 qPrintable(reply.text));
        QVERIFY2(reply.text.contains(QStringLiteral("não peça de novo")), qPrintable(reply.text));
        const QString alert = store.navigation().errorMessage().value_or(QString());
        QVERIFY2(alert.contains(QStringLiteral("(o disco está cheio)")), qPrintable(alert));
        QVERIFY2(alert.contains(Paths::state()), qPrintable(alert));
        QVERIFY2(!alert.contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(alert));

        QVERIFY(m_disk.makeRoom());
        if (askAgain) {
            const CommandReply again = runCommand(commands, "memory", {{"text", "use pnpm"}}, task.id);
            QCOMPARE(again, (CommandReply{true, "Anotado na memória do projeto loja. Todo agente novo recebe isso."}));
        } else {
            store.update(task.id, [](TaskItem &t) { t.title = QStringLiteral("carrinho novo"); });
            QVERIFY(QCoro::waitFor(store.saveConfirmed()));
        }
        QCOMPARE(memoryOnDisk(loja.id), std::optional<QString>(QStringLiteral("- use pnpm")));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "tst_fulldisk.moc"
