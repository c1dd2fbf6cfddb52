// Each task's steps in a file of its own: a change rewrites only the files
// of what changed, a state file with the steps inside its tasks still loads
// (and moves them out on the next save), the state file's text is what
// QJsonDocument writes for it, and a writer killed at any moment of a save
// loses no step it had seen saved.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"

#include "Delivery/DeliveryQueue.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "Store/PersistedState.h"
#include "Store/StateWriter.h"
#include "Store/StepFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

using namespace StoreTest;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so callers learn of a
// missing file through their own checks on the content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns only from the function it stands in, so a failed open marks the case as failed
// but the caller still runs on. The bytes are flushed when f goes out of scope, before the caller
// continues.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString stepsFolder() { return StepFiles::folder(statePath()); }

// Builds step number index, counted from 1, from nothing but the task and the number, so two calls
// with the same input give equal steps. The kill test needs that to check steps which another
// process wrote. Commits form a chain: step 1 has the task's baseCommit as parent, and step 3 has
// the commit of step 2.
Turn turnOf(const TaskItem &task, int index)
{
    Turn turn;
    turn.index = index;
    // The number is written in hex and filled up on the left with "c" to the 40 characters of a
    // commit id: step 1 gives 39 times "c" and then "1".
    turn.commit = QStringLiteral("%1").arg(index, 40, 16, QLatin1Char('c'));
    turn.parent = index == 1 ? task.baseCommit : QStringLiteral("%1").arg(index - 1, 40, 16, QLatin1Char('c'));
    turn.date = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0), Qt::UTC).addSecs(index * 60);
    turn.prompt = QStringLiteral("Passo %1 de %2").arg(index).arg(task.title);
    turn.summary = QStringLiteral("Feito o passo %1").arg(index);
    turn.added = index;
    turn.files = 1;
    return turn;
}

// Builds task number n with the given count of steps. Everything set here follows from n, but the
// id is not set here, so callers take it from the returned task and can't work it out again from
// n.
TaskItem taskOf(const QUuid &project, int n, int steps)
{
    TaskItem t;
    t.projectID = project;
    t.title = QStringLiteral("tarefa %1").arg(n);
    t.branch = QStringLiteral("varnel/tarefa-%1").arg(n);
    t.worktree = QStringLiteral("/tmp/copias/tarefa-%1").arg(n);
    t.baseCommit = QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('b'));
    t.createdAt = QDateTime(QDate(2026, 11, 1), QTime(9, 0, 0), Qt::UTC).addSecs(n);
    // This runs after the title and the baseCommit are set, since turnOf() reads both.
    for (int i = 1; i <= steps; ++i)
        t.turns.append(turnOf(t, i));
    return t;
}

// A whole state document with every step inside its task, as the app wrote
// it before the steps had files of their own.
PersistedState oldState(int tasks, int steps)
{
    PersistedState state;
    Project project;
    project.name = QStringLiteral("loja");
    project.path = QStringLiteral("/tmp/loja");
    state.projects = {project};
    state.selectedProjectID = project.id;
    // Tasks count from 0 while steps count from 1, so tasks.at(1) has the title "tarefa 1". The
    // damaged file test looks for that title in the message.
    for (int n = 0; n < tasks; ++n)
        state.tasks.append(taskOf(project.id, n, steps));
    return state;
}

// The text of one top-level member of a pretty-printed document, from its
// first line to its last.
QByteArray memberText(const QByteArray &document, const QByteArray &name)
{
    // The indented form puts exactly four spaces before a top-level member and more before nested
    // ones, so a member of the same name deeper down doesn't match.
    const QByteArray head = "\n    \"" + name + "\": ";
    const qsizetype from = document.indexOf(head);
    // An absent member gives an empty text. Two absent members would therefore compare equal, so a
    // caller has to check that the text isn't empty first.
    if (from < 0)
        return {};
    // The search starts behind the head so that it can't find the member itself again. The text
    // runs up to the next top-level member, with the comma in between, or up to the closing brace
    // when this member is the last.
    qsizetype to = document.indexOf("\n    \"", from + head.size());
    if (to < 0)
        to = document.lastIndexOf("\n}");
    return document.mid(from, to - from);
}

// Tells whether a file was written between two looks at it. A file replaced by a new one shows in
// the inode and one written in place shows in the time, so a difference in either counts.
struct FileMark
{
    ino_t inode = 0;
    qint64 modified = 0;
    bool operator==(const FileMark &) const = default;
};

// Gives the zero mark when the file can't be looked up. Two missing files would thus count as
// unchanged, so a caller that expects a file must also check that the inode isn't 0.
FileMark markOf(const QString &path)
{
    // The word struct is needed here because stat is also the name of the function called below.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds are joined into one number, so two writes within the same second can
    // still differ: 3 s and 5 ns give 3000000005.
    return {info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Reads the state straight from disk without an AppStore, so a test sees unreadParts itself and no
// store has a chance to save over the files. Empty when the file can't be opened or
// PersistedState::read() gives nothing.
std::optional<PersistedState> readState()
{
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PersistedState::read(file);
}

// The writer the kill test runs in a child process: it loads the state,
// then adds a step to one task after another, and after each save has
// reached the disk it prints "<task id> <steps>".
int runWriter()
{
    auto store = std::make_unique<AppStore>();
    store->load();
    store->waitForWrites();
    const QList<TaskItem> tasks = store->tasks();
    // With no task there is nothing to add a step to, and the modulo below would divide by zero.
    // Ending here closes the output, so the parent fails its wait for a first line.
    if (tasks.isEmpty())
        return 2;
    // The loop has no end of its own; the parent's kill stops it. With 60 tasks, round 60 is back
    // at the first one. The list was copied before the loop, so just the id is taken from it, and
    // the step count comes from the store.
    for (qsizetype round = 0;; ++round) {
        const TaskItem &picked = tasks.at(round % tasks.size());
        store->update(picked.id, [](TaskItem &t) { t.turns.append(turnOf(t, int(t.turns.size()) + 1)); });
        store->save();
        // The wait has to come before the line is printed. A line sent earlier would promise the
        // parent a step that a kill could still lose.
        store->waitForWrites();
        const std::optional<TaskItem> now = store->task(picked.id);
        std::printf("%s %lld\n", qPrintable(IdText::of(picked.id)), qint64(now->turns.size()));
        // Output to a pipe is held back until its buffer is full, so without the flush the parent
        // would wait for lines already printed.
        std::fflush(stdout);
    }
}

} // namespace

// The cases that go through a store put files on disk, load them as a starting app would, save,
// and call waitForWrites() before they look at the disk again. The wait belongs to each save:
// without it a check could meet the files as they were before. The cases about the file format
// itself use StateWriter and readState() directly.
class StepFilesTest : public QObject
{
    Q_OBJECT

private:
    Recorder rec;
    FakeTerminals terminals;

    // Stands for one start of the app. The recorder and the terminals are shared by all stores of
    // this class, so both are emptied here and nothing from an earlier store counts for the new
    // one.
    std::unique_ptr<AppStore> freshStore()
    {
        auto store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        return store;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // Qt Test calls this before every test function and again before each of its data rows, while
    // initTestCase() runs once for the whole class.
    void init() { resetCase(); }

    void oldFormLoadsAndMovesStepsOut()
    {
        const PersistedState old = oldState(3, 4);
        writeFile(statePath(), old.encode());

        auto store = freshStore();
        store->load();
        // The whole tasks are compared, steps included, so this also shows that the old form was
        // read in full before anything is saved.
        QCOMPARE(store->tasks(), old.tasks);
        QVERIFY(!store->navigation().errorMessage());
        store->save();
        store->waitForWrites();

        // The state file keeps every task, its steps now in their files.
        const QJsonObject root = QJsonDocument::fromJson(readAll(statePath())).object();
        // A task without a "turns" member reads as an empty array too, so the check holds whether
        // the member is written empty or left out.
        const QJsonArray written = root.value(QLatin1String("tasks")).toArray();
        QCOMPARE(written.size(), 3);
        for (const QJsonValue &task : written)
            QVERIFY(task.toObject().value(QLatin1String("turns")).toArray().isEmpty());
        QCOMPARE(root.value(QLatin1String("stepFiles")).toArray().size(), 3);
        for (const TaskItem &t : old.tasks) {
            const QJsonArray steps = QJsonDocument::fromJson(readAll(StepFiles::path(stepsFolder(), t.id))).array();
            QCOMPARE(steps.size(), 4);
        }

        // The first store is gone before the second loads, so the second has just the files to go
        // by. Equal tasks then mean that the steps were joined back to their own tasks.
        store.reset();
        auto again = freshStore();
        again->load();
        QCOMPARE(again->tasks(), old.tasks);
        QVERIFY(!again->navigation().errorMessage());
    }

    void queueTextSurvivesTheMove_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("a paused queue") << false;
        QTest::newRow("a queue the app's end stopped") << true;
    }

    // Compares the text of the queue before and after a save that moves the steps. The queue is
    // put into the JSON by hand and the document is indented, because memberText() depends on that
    // layout.
    void queueTextSurvivesTheMove()
    {
        QFETCH(bool, running);
        PersistedState old = oldState(2, 2);
        DeliveryQueue queue = DeliveryQueue::make(old.projects.first().id, {old.tasks.at(0).id, old.tasks.at(1).id},
                                                  DeliverMode::merge, true,
                                                  {{old.tasks.at(1).id, QStringLiteral("Cupom: validação")}});
        // In one row the first item is merged and the queue stands still; in the other both the
        // item and the queue are marked as running, and loading and saving must leave even that
        // text alone.
        queue.items[0].state = running ? DeliveryQueue::State::running() : DeliveryQueue::State::merged("main");
        queue.running = running;
        QJsonObject root = QJsonDocument::fromJson(old.encode()).object();
        root.insert(QLatin1String("deliveryQueues"), QJsonArray{queue.toJson()});
        const QByteArray before = QJsonDocument(root).toJson(QJsonDocument::Indented);
        writeFile(statePath(), before);

        auto store = freshStore();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        store->save();
        store->waitForWrites();
        const QByteArray after = readAll(statePath());
        // Guards the comparison below, which would also pass if the member were missing from both
        // texts.
        QVERIFY(!memberText(before, "deliveryQueues").isEmpty());
        QCOMPARE(memberText(after, "deliveryQueues"), memberText(before, "deliveryQueues"));
        // Shows that the save really rewrote the file. Without it, a save that did nothing would
        // pass the comparison above.
        QVERIFY(memberText(after, "tasks") != memberText(before, "tasks")); // the steps moved out
    }

    void stateFileIsWhatQJsonDocumentWrites()
    {
        PersistedState state = oldState(4, 2);
        state.tasks[2].turns.clear(); // a task without steps has no file
        StateWriter writer(statePath());
        QVERIFY(writer.write(state).isEmpty());

        // The expected text is made without StateWriter: the same state with its steps cleared,
        // parsed, given the "stepFiles" member and printed by Qt, which also settles the order of
        // the members.
        PersistedState expected = state;
        for (TaskItem &t : expected.tasks)
            t.turns.clear();
        QJsonObject root = QJsonDocument::fromJson(expected.encode()).object();
        QJsonArray named;
        QStringList ids;
        for (const TaskItem &t : state.tasks) {
            if (!t.turns.isEmpty())
                ids.append(IdText::of(t.id));
        }
        // The names are expected in the order of their text, not in the order of the tasks. Of the
        // four tasks one has no steps, so three names remain.
        ids.sort();
        root.insert(QLatin1String("stepFiles"), QJsonArray::fromStringList(ids));
        QCOMPARE(readAll(statePath()), QJsonDocument(root).toJson(QJsonDocument::Indented));
        QVERIFY(!QFileInfo::exists(StepFiles::path(stepsFolder(), state.tasks[2].id)));

        // Two saves with no change between write identical bytes.
        const QByteArray first = readAll(statePath());
        QVERIFY(writer.write(state).isEmpty());
        QCOMPARE(readAll(statePath()), first);
        const std::optional<PersistedState> back = readState();
        QVERIFY(back);
        QCOMPARE(back->unreadParts, 0);
        QCOMPARE(back->tasks, state.tasks);
    }

    void changeRewritesOnlyItsFiles_data()
    {
        QTest::addColumn<bool>("addStep");
        QTest::newRow("a step added") << true;
        QTest::newRow("a status changed") << false;
    }

    void changeRewritesOnlyItsFiles()
    {
        QFETCH(bool, addStep);
        writeFile(statePath(), oldState(5, 3).encode());
        auto store = freshStore();
        store->load();
        // The first save moves the steps out. The marks are taken after it, so that this move
        // doesn't count as a rewrite caused by the change below.
        store->save();
        store->waitForWrites();
        const QList<TaskItem> tasks = store->tasks();
        QMap<QUuid, FileMark> before;
        for (const TaskItem &t : tasks)
            before.insert(t.id, markOf(StepFiles::path(stepsFolder(), t.id)));
        const FileMark stateBefore = markOf(statePath());

        const QUuid changed = tasks.at(2).id;
        store->update(changed, [addStep](TaskItem &t) {
            if (addStep)
                t.turns.append(turnOf(t, int(t.turns.size()) + 1));
            else
                t.status = TaskStatus::review;
        });
        store->save();
        store->waitForWrites();

        // The state file must be new in both rows, for an added step as well as for a changed
        // status.
        QVERIFY(!(markOf(statePath()) == stateBefore));
        for (const TaskItem &t : tasks) {
            const FileMark now = markOf(StepFiles::path(stepsFolder(), t.id));
            // A missing file has the zero mark both times and would pass as not rewritten, so each
            // file must be shown to exist.
            QVERIFY(now.inode != 0);
            const bool rewritten = !(now == before.value(t.id));
            // With a step added, only the third task's file may differ. With a status changed,
            // none may.
            QCOMPARE(rewritten, addStep && t.id == changed);
        }

        store.reset();
        auto again = freshStore();
        again->load();
        QCOMPARE(again->task(changed)->turns.size(), addStep ? 4 : 3);
    }

    void deletedTaskLosesItsFileAfterTheStateFile()
    {
        writeFile(statePath(), oldState(2, 2).encode());
        auto store = freshStore();
        store->load();
        // This save creates the step files, so that there is one to lose when its task goes.
        store->save();
        store->waitForWrites();
        const TaskItem gone = store->tasks().first();
        QVERIFY(QFileInfo::exists(StepFiles::path(stepsFolder(), gone.id)));
        store->setTasks({store->tasks().last()});
        store->save();
        store->waitForWrites();
        QVERIFY(!QFileInfo::exists(StepFiles::path(stepsFolder(), gone.id)));
        // The id may be left neither among the tasks nor in the list of step files.
        QVERIFY(!readAll(statePath()).contains(IdText::of(gone.id).toUtf8()));
    }

    void crashLeftoversAreTolerated()
    {
        // A save cut short leaves a step file newer than the state file, and
        // one of a task the state file does not know yet.
        PersistedState state = oldState(2, 2);
        StateWriter writer(statePath());
        QVERIFY(writer.write(state).isEmpty());
        // The step file gets three steps while the state file was written when the task had two.
        // Loading must give all three, since the newer step file counts.
        TaskItem grown = state.tasks.at(0);
        grown.turns.append(turnOf(grown, 3));
        QVERIFY(StepFiles::write(stepsFolder(), grown.id, StepFiles::encode(grown.turns)).isEmpty());
        // This file belongs to a task that isn't in the state file. It must not become a third
        // task or raise an error, and the next save removes it while the grown task's file stays.
        const TaskItem unknown = taskOf(state.projects.first().id, 9, 1);
        QVERIFY(StepFiles::write(stepsFolder(), unknown.id, StepFiles::encode(unknown.turns)).isEmpty());

        auto store = freshStore();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        QCOMPARE(store->tasks().size(), 2);
        QCOMPARE(store->task(grown.id)->turns, grown.turns);
        store->save();
        store->waitForWrites();
        QVERIFY(!QFileInfo::exists(StepFiles::path(stepsFolder(), unknown.id)));
        QVERIFY(QFileInfo::exists(StepFiles::path(stepsFolder(), grown.id)));
    }

    void namedStepFileMissingIsReported()
    {
        PersistedState state = oldState(2, 2);
        StateWriter writer(statePath());
        QVERIFY(writer.write(state).isEmpty());
        // The state file still names this step file, which sets the case apart from a task that
        // never had steps. The loss must be counted once and leave the other task's steps whole.
        QVERIFY(QFile::remove(StepFiles::path(stepsFolder(), state.tasks.at(1).id)));
        const std::optional<PersistedState> back = readState();
        QVERIFY(back);
        QCOMPARE(back->unreadParts, 1);
        QCOMPARE(back->tasks.at(0).turns, state.tasks.at(0).turns);
    }

    // A step file that is damaged is named in the window with what was kept
    // of it, its readable steps are kept, and the file as it was is copied
    // aside before a save can write over it.
    void damagedStepFileIsNamedWithWhatWasKept_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("said");
        // Each damaged file held three steps. A cut in the last one keeps steps 1 and 2, a broken
        // middle one keeps steps 1 and 3, and both say 2 kept and 1 left out.
        QTest::newRow("cut short in the last step") << "cut" << 2 << "abri os 2 passo(s) que deu pra ler, e 1 ficou(aram) de fora.";
        QTest::newRow("one step in the middle broken") << "middle" << 2 << "abri os 2 passo(s) que deu pra ler, e 1 ficou(aram) de fora.";
        QTest::newRow("nothing readable") << "garbage" << 0 << "Não consegui ler nada do arquivo de passos";
    }

    void damagedStepFileIsNamedWithWhatWasKept()
    {
        QFETCH(QString, damage);
        QFETCH(int, kept);
        QFETCH(QString, said);
        PersistedState state = oldState(2, 3);
        StateWriter writer(statePath());
        QVERIFY(writer.write(state).isEmpty());
        const TaskItem &broken = state.tasks.at(1);
        const QString file = StepFiles::path(stepsFolder(), broken.id);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        in.close();
        if (damage == QLatin1String("cut")) {
            // The last "summary" belongs to the third step, so the cut falls inside that step and
            // leaves the two before it complete.
            bytes.truncate(bytes.lastIndexOf("\"summary\""));
        } else if (damage == QLatin1String("middle")) {
            // Makes sure that the text to be damaged is there. The replacement would otherwise
            // change nothing and the case would run on an intact file.
            QVERIFY(bytes.contains("\"Feito o passo 2\""));
            bytes.replace("\"Feito o passo 2\"", "Feito o passo 2"); // a bare word: that step is no JSON any more
        } else {
            bytes = "\x01\x02 isto não é json";
        }
        writeFile(file, bytes);

        auto store = freshStore();
        store->load();
        const QString message = store->navigation().errorMessage().value_or(QString());
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("(tarefa \"tarefa 1\")")), qPrintable(message));
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("state-ilegivel")), qPrintable(message));
        QCOMPARE(store->task(broken.id)->turns.size(), kept);
        QCOMPARE(store->task(state.tasks.at(0).id)->turns, state.tasks.at(0).turns);
        // With nothing kept the list is empty, and first() and last() may not be called on an
        // empty list.
        if (kept > 0) {
            QCOMPARE(store->task(broken.id)->turns.first(), broken.turns.first());
            // The index tells which steps survived, not just how many: 2 after the cut, 3 when the
            // middle step was dropped.
            QCOMPARE(store->task(broken.id)->turns.last().index, damage == QLatin1String("cut") ? 2 : 3);
        }
        const qsizetype copyAt = message.indexOf(QStringLiteral("como estava em "));
        QVERIFY2(copyAt > 0, qPrintable(message));
        // The searched words are 15 characters long, so the path of the copy starts right behind
        // them. It is taken up to the first ".json", which drops the rest of the message, and the
        // ending is put back.
        const QString copy = message.mid(copyAt + 15).section(QStringLiteral(".json"), 0, 0) + QStringLiteral(".json");
        QFile aside(copy);
        QVERIFY2(aside.open(QIODevice::ReadOnly), qPrintable(copy));
        // The copy has to hold the damaged bytes exactly, as they are what someone could still
        // recover steps from.
        QCOMPARE(aside.readAll(), bytes);
        QVERIFY(store->savingAllowed());
    }

    void killedWriterLosesNoSavedStep()
    {
        // The first writer starts from the whole-history form, so a kill can
        // also land while the steps move to their files.
        writeFile(statePath(), oldState(60, 6).encode());
        // Holds the last step count reported for each task, by id. It is kept over all runs, so a
        // step reported in the first run must still be there after the last one.
        QMap<QString, qint64> acknowledged;
        // The fixed seed gives the same save counts and delays in every execution, though where a
        // kill lands still depends on the machine.
        QRandomGenerator random(20261219);
        for (int run = 0; run < 24; ++run) {
            QProcess writer;
            // The child starts from the parent's environment because it never runs initTestCase().
            // The added variable makes main() take the writer's path in this same program.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNEL_STEPFILES_WRITER"), QStringLiteral("1"));
            writer.setProcessEnvironment(env);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
            // Killed after a few saves it reported, at a moment of its own
            // next save that varies from run to run.
            const int saves = int(random.bounded(1, 6));
            // Output arrives in pieces that needn't end at a line, so the rest of an unfinished
            // line waits here for the next piece.
            QByteArray pending;
            int seen = 0;
            while (seen < saves) {
                QVERIFY2(writer.waitForReadyRead(30000), "the writer reported no save");
                pending += writer.readAllStandardOutput();
                while (pending.contains('\n')) {
                    const qsizetype end = pending.indexOf('\n');
                    const QList<QByteArray> parts = pending.left(end).split(' ');
                    pending.remove(0, end + 1);
                    QCOMPARE(parts.size(), 2);
                    acknowledged[QString::fromLatin1(parts.at(0))] = parts.at(1).toLongLong();
                    ++seen;
                }
            }
            // The kill lands a varying moment into the writer's next save.
            QDeadlineTimer spin(std::chrono::microseconds(random.bounded(20000u)));
            // The loop keeps the processor busy instead of sleeping, since a sleep may overrun and
            // blur delays that range from 0 to 19999 microseconds.
            while (!spin.hasExpired()) {
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(30000));
            // Lines sent before the kill but not yet read count as well, because their saves were
            // on disk before they were printed.
            pending += writer.readAllStandardOutput();
            for (const QByteArray &line : pending.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                // Splitting leaves an empty piece behind the last newline. It has one part instead
                // of two and is skipped.
                if (parts.size() == 2)
                    acknowledged[QString::fromLatin1(parts.at(0))] = parts.at(1).toLongLong();
            }

            const std::optional<PersistedState> state = readState();
            QVERIFY2(state, qPrintable(QStringLiteral("run %1: the state does not load").arg(run)));
            QCOMPARE(state->unreadParts, 0);
            QCOMPARE(state->tasks.size(), 60);
            for (const TaskItem &t : state->tasks) {
                // A task that no line has named yet must still have the 6 steps it began with.
                const qint64 saved = acknowledged.value(IdText::of(t.id), 6);
                // More steps than reported are fine, as the kill can land after a save and before
                // its line. With 7 reported, 8 on disk pass and 6 fail.
                QVERIFY2(t.turns.size() >= saved,
                         qPrintable(QStringLiteral("run %1: %2 has %3 steps, %4 were saved")
                                        .arg(run).arg(t.title).arg(t.turns.size()).arg(saved)));
                // Each step is built again with turnOf(), as the writer did it, so a step that is
                // doubled, out of order or mixed up with another task's shows even when the count
                // is right.
                for (qsizetype i = 0; i < t.turns.size(); ++i) {
                    const Turn expected = turnOf(t, int(i) + 1);
                    QCOMPARE(t.turns.at(i).index, expected.index);
                    QCOMPARE(t.turns.at(i).commit, expected.commit);
                    QCOMPARE(t.turns.at(i).prompt, expected.prompt);
                }
            }
        }
    }
};

int main(int argc, char **argv)
{
    // The same program is both the test and the writer it kills. This is decided before QTest
    // starts, so the child runs no tests and its output holds just the lines the parent parses.
    if (qEnvironmentVariableIsSet("VARNEL_STEPFILES_WRITER")) {
        QCoreApplication app(argc, argv);
        return runWriter();
    }
    QCoreApplication app(argc, argv);
    StepFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stepfiles.moc"
