// Files dropped onto the app: where they go, what the selected task's real
// terminal screen receives, what the home composer is handed, the confirmation
// toast, and a failure that leaves everything as it was.

#include "store/StoreTestEnv.h"

#include "support/FakeTerminals.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The task terminals: what the store types into a task's terminal is kept,
// exactly, with the task it went to.
struct TaskScreens
{
    FakeTerminals fake;

    // A task for which this is not called counts as having no open terminal.
    void open(const QUuid &id) { fake.run(id); }
};

// Everything typed into the task's terminal so far, as one line.
QString lastLine(TaskScreens &terminals, const QUuid &id)
{
    // Joins the pieces in the order they were typed and leaves out those sent to other tasks.
    // Nothing is cleared between calls, so a second drop is read together with the first.
    QString line;
    for (const auto &[text, task] : std::as_const(terminals.fake.typed)) {
        if (task == id)
            line += text;
    }
    return line;
}

} // namespace

// Each test gets a new store with one project and one running task, nothing selected and a fixed
// clock. Without a selection a drop goes to the home composer; selecting the task sends it to that
// task's terminal. Tests on the terminal make their own TaskScreens.
class AttachFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    TaskItem task;

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        // A clock that stands still lets a toast's date be compared for equality with now() later
        // on.
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC); };
        const Project project = StoreTest::makeProject(QStringLiteral("loja"));
        task = StoreTest::makeTask(project.id, QStringLiteral("rodape"), TaskStatus::running);
        store->catalog().setProjects({project});
        store->setTasks({task});
    }

    void cleanup()
    {
        // Lets pending writes finish before the store goes and before the next init() empties the
        // data folder.
        store->waitForWrites();
        store.reset();
    }

    // The agents and browser screens take precedence over both a selected task and home: while
    // either is shown, there is no place for files to go.
    void target_data()
    {
        QTest::addColumn<bool>("agents");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("kind");
        QTest::newRow("selected task") << false << false << true << "task";
        QTest::newRow("home") << false << false << false << "home";
        QTest::newRow("agents screen over a task") << true << false << true << "none";
        QTest::newRow("browser screen over a task") << false << true << true << "none";
        QTest::newRow("agents screen at home") << true << false << false << "none";
    }

    void target()
    {
        QFETCH(bool, agents);
        QFETCH(bool, browser);
        QFETCH(bool, selected);
        QFETCH(QString, kind);
        QSignalSpy changed(&store.get()->navigation(), &Navigation::attachTargetChanged);
        if (selected)
            store->navigation().setSelectedTaskID(task.id);
        // Selecting a task leaves the two screens, so they are shown after.
        store->navigation().setShowingAgents(agents);
        // Runs after the selection for the same reason as the line before; in the other order the
        // rows with a screen over a task would end with kind "task".
        store->navigation().setShowingBrowser(browser);
        QCOMPARE(store->navigation().attachTarget().kindName(), kind);
        // The id is set only for kind "task"; home and none carry a null one.
        QCOMPARE(store->navigation().attachTarget().taskID, kind == "task" ? task.id : QUuid());
        // A lower bound, since several steps above may each send the signal. The home row changes
        // nothing, so it asks for none.
        QVERIFY(changed.count() >= (selected || agents || browser ? 1 : 0));
        // The variant handed out as a property must hold the same target as the typed getter.
        QCOMPARE(store->navigation().attachTargetValue().value<AttachTarget>(), store->navigation().attachTarget());
        if (kind == "none") {
            // A text already waiting in the composer shows that a refused drop does not clear or
            // replace it. The refusal is silent too: no toast and no error.
            store->navigation().setHomeAttach(QStringLiteral("antes"));
            QVERIFY(!store->attachFiles({QStringLiteral("/tmp/a.txt")}));
            QCOMPARE(store->navigation().homeAttach(), std::optional<QString>(QStringLiteral("antes")));
            QVERIFY(store->live().toasts().items.isEmpty());
            QCOMPARE(store->navigation().errorMessage(), std::nullopt);
        }
    }

    void typedIntoTheRunningTerminal()
    {
        TaskScreens terminals;
        terminals.open(task.id);
        store->navigation().setSelectedTaskID(task.id);

        QVERIFY(store->attachFiles({QStringLiteral("/tmp/a.txt")}));
        // The blank at the end separates this path from whatever is typed next, such as the second
        // drop below.
        QCOMPARE(lastLine(terminals, task.id), QStringLiteral("/tmp/a.txt "));
        QCOMPARE(store->live().toasts().items.size(), 1);
        QCOMPARE(store->live().toasts().items.last().flash.text, QStringLiteral("Arquivo anexado"));

        // Several files, in drop order, with a blank after the last and no
        // line break: nothing is submitted.
        QVERIFY(store->attachFiles({QStringLiteral("/home/x/Relatório final.png"), QStringLiteral("/tmp/it's"),
                                    QStringLiteral("/tmp/b")}));
        // Paths are quoted for a shell only where needed, so /tmp/b stays bare. An apostrophe
        // cannot stand inside single quotes: the quote is closed, an escaped apostrophe is added
        // and the quote is opened again, turning it's into 'it'\''s'.
        QCOMPARE(lastLine(terminals, task.id),
                 QStringLiteral("/tmp/a.txt '/home/x/Relatório final.png' '/tmp/it'\\''s' /tmp/b "));
        QCOMPARE(store->live().toasts().items.size(), 2);
        const IslandFlash toast = store->live().toasts().items.last().flash;
        QCOMPARE(toast.text, QStringLiteral("3 arquivos anexados"));
        QCOMPARE(toast.taskID, task.id);
        QCOMPARE(toast.kind, IslandFlash::Kind::done);
        QCOMPARE(toast.date, store->now());
        // The toast queue only: the island's flash stays as it was.
        QCOMPARE(store->live().flash(), std::nullopt);
        // With a task selected the files go to its terminal alone; the home composer gets no copy.
        QCOMPARE(store->navigation().homeAttach(), std::nullopt);
        QCOMPARE(store->navigation().errorMessage(), std::nullopt);
        // Nothing was submitted.
        QCOMPARE(terminals.fake.submitted.size(), 0);
    }

    void endedTerminalLeavesEverythingAsItWas_data()
    {
        // A terminal that ran and ended and one that was not opened at all must give the same
        // message.
        QTest::addColumn<bool>("opened");
        QTest::newRow("program ended") << true;
        QTest::newRow("never opened") << false;
    }

    void endedTerminalLeavesEverythingAsItWas()
    {
        QFETCH(bool, opened);
        TaskScreens terminals;
        if (opened) {
            terminals.open(task.id);
            terminals.fake.markDead(task.id);
        }
        store->navigation().setSelectedTaskID(task.id);
        // Set beforehand to show that a failed drop neither falls back to the home composer nor
        // disturbs the text waiting there.
        store->navigation().setHomeAttach(QStringLiteral("/tmp/esperando"));

        QVERIFY(!store->attachFiles({QStringLiteral("/tmp/a.txt")}));
        QCOMPARE(store->navigation().errorMessage(),
                 std::optional<QString>(QStringLiteral(
                     "O terminal dessa tarefa não está aberto. Abra a aba Agente e solte o arquivo de novo.")));
        QVERIFY(store->live().toasts().items.isEmpty());
        QCOMPARE(store->navigation().homeAttach(), std::optional<QString>(QStringLiteral("/tmp/esperando")));
        if (opened) {
            QVERIFY(terminals.fake.typed.isEmpty());
        }
    }

    void handedToTheHomeComposer()
    {
        // The quoting is the same as for a terminal, but the text ends without a blank.
        QVERIFY(store->attachFiles({QStringLiteral("/tmp/um arquivo"), QStringLiteral("/tmp/dois")}));
        QCOMPARE(store->navigation().homeAttach(), std::optional<QString>(QStringLiteral("'/tmp/um arquivo' /tmp/dois")));
        // A second drop before the composer took the first replaces it.
        QVERIFY(store->attachFiles({QStringLiteral("/tmp/#1")}));
        // The # is quoted because a shell would otherwise read the rest of the word as a comment.
        QCOMPARE(store->navigation().homeAttach(), std::optional<QString>(QStringLiteral("'/tmp/#1'")));

        // Replacing the waiting text does not take back the first toast; each successful drop adds
        // its own.
        QCOMPARE(store->live().toasts().items.size(), 2);
        const IslandFlash toast = store->live().toasts().items.last().flash;
        QCOMPARE(toast.text, QStringLiteral("Arquivo anexado"));
        // A drop at home has no task, yet its toast carries an id that is not null and matches no
        // task in the store. Code that looks a toast's task up must therefore cope with finding
        // none.
        QVERIFY(!toast.taskID.isNull());
        QCOMPARE(store->task(toast.taskID), std::nullopt);
        QCOMPARE(store->live().flash(), std::nullopt);
    }

    void noFilesChangesNothing()
    {
        // Tried first at home, then with a task selected whose terminal is not open. An empty list
        // is turned down without even the message about the closed terminal.
        QVERIFY(!store->attachFiles({}));
        store->navigation().setSelectedTaskID(task.id);
        QVERIFY(!store->attachFiles({}));
        QCOMPARE(store->navigation().homeAttach(), std::nullopt);
        QCOMPARE(store->navigation().errorMessage(), std::nullopt);
        QVERIFY(store->live().toasts().items.isEmpty());
    }
};

QTEST_MAIN(AttachFilesTest)
#include "tst_attachfiles.moc"
