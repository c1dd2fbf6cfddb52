// The state file: what is written, that nothing changes between two saves,
// and every way a start can find it (missing, unreadable, not JSON, partly
// damaged), plus the event offsets carried across launches.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include "Store/EventOffsets.h"
#include "Store/PersistedState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QCoroTask>
#include <QtTest>

using namespace StoreTest;

namespace {

// A file that cannot be opened and an empty file both come back as an empty array. Comparing the
// result with non-empty bytes therefore also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so nothing of an earlier file stays behind shorter bytes. The QFile goes out of
// scope at the end, which flushes and closes it before the caller starts a store on that path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // In a helper, QVERIFY records the failure and returns from this function alone; the calling
    // test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns bare file names, so callers join them to home() before reading. The copies made for
// oversized files have another prefix ("state-grande-") and do not match here, which lets a test
// tell the two kinds of copy apart.
QStringList backups()
{
    return QDir(home()).entryList({QStringLiteral("state-ilegivel-*.json")}, QDir::Files);
}

} // namespace

// Most slots follow one path: put a state file in place, by hand or through a first store, create
// a store with freshStore(), call load(), then check the records, the message shown, the copies
// kept aside and whether saving is still allowed. Saves are finished by another thread, so a test
// calls waitForWrites(), or waits for the answer of a confirmed save, before it reads what a save
// left on disk.
class StateFileTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by freshStore(), so it belongs to the store created last.
    Recorder rec;
    // Its live list says which tasks still have a session when a store loads. Fill it after
    // freshStore(), which clears it, and before load(), which depends on it.
    FakeTerminals terminals;

    // Builds a store that has read nothing yet: load() is left to the test, so that files and live
    // sessions can be arranged first. Calling it again in one test stands for the next launch,
    // with the files of the first store still on disk.
    std::unique_ptr<AppStore> freshStore()
    {
        auto store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        // Time stands still, so a backup name built from the clock's seconds can be compared with
        // now() after the load without the second having moved on.
        store->clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC); };
        return store;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // Qt Test runs this before each test function and again before each data row, so rows do not
    // see one another's files.
    void init() { resetCase(); }

    void emptyStoreSavesFourEmptyLists()
    {
        auto store = freshStore();
        store->save();
        store->waitForWrites();
        const QJsonObject root = QJsonDocument::fromJson(readAll(statePath())).object();
        // QJsonObject::keys() is sorted, so this checks which members exist and not their order in
        // the file. It also shows that an unset selection and an unset maestro profile are left
        // out, not written as null.
        QCOMPARE(root.keys(), (QStringList{QStringLiteral("profiles"), QStringLiteral("projects"),
                                           QStringLiteral("scheduled"), QStringLiteral("tasks")}));
        for (const QString &key : root.keys())
            QVERIFY(root.value(key).toArray().isEmpty());
    }

    void roundTripIsByteStableAndKeepsRecords()
    {
        auto store = freshStore();
        Project p = makeProject(QStringLiteral("loja"));
        Project demo = makeProject(QStringLiteral("demo"));
        demo.demo = true;
        TaskItem t = makeTask(p.id, QStringLiteral("cupom"), TaskStatus::review);
        t.turns = {makeTurn(1, 3, 1), makeTurn(2, 5, 0)};
        t.pendingPrompt = QStringLiteral("Faça o cupom");
        // The demo task sits in the project that is kept, so its absence from the file below comes
        // from its own demo flag and not from a dropped project.
        TaskItem demoTask = makeTask(p.id, QStringLiteral("demo"));
        demoTask.demo = true;
        AgentProfile profile;
        profile.name = QStringLiteral("Claude Code");
        profile.kind = AgentKind::claude;
        // The demo project goes first in the list, so "first project" and "first kept project" are
        // different ones when the saved selection is checked.
        store->catalog().setProjects({demo, p});
        store->setTasks({t, demoTask});
        store->catalog().setProfiles({profile});
        store->catalog().setMaestroProfileID(QUuid::createUuid()); // names no profile: still written
        store->catalog().setSelectedProjectID(demo.id);            // saves through its handler

        // Setting the selection already asked for a save, so the bytes read next come from that
        // one. The explicit save() after it has no change to write and must give the same bytes.
        store->waitForWrites();
        const QByteArray first = readAll(statePath());
        store->save();
        store->waitForWrites();
        QCOMPARE(readAll(statePath()), first);

        const QString text = QString::fromUtf8(first);
        // Ids are written in upper case without braces. The two negative checks below must use the
        // same form, or they would pass for a demo record that had been written.
        QVERIFY(text.contains(t.id.toString(QUuid::WithoutBraces).toUpper()));
        QVERIFY(!text.contains(demoTask.id.toString(QUuid::WithoutBraces).toUpper()));
        QVERIFY(!text.contains(demo.id.toString(QUuid::WithoutBraces).toUpper()));
        QVERIFY(text.contains(QStringLiteral("\"2026-03-01T14:05:09Z\"")));
        // The store keeps its own selection; the file names the first kept project.
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(demo.id));
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto doc = PersistedState::read(file);
        QVERIFY(doc);
        // The demo project was selected, but it is not in the file, so the saved selection falls
        // back to p, the first project that is.
        QCOMPARE(doc->selectedProjectID, std::optional<QUuid>(p.id));
        QCOMPARE(doc->tasks, QList<TaskItem>{t});
        QCOMPARE(doc->profiles, QList<AgentProfile>{profile});
        QCOMPARE(doc->maestroProfileID, store->catalog().maestroProfileID());

        // A second start reads back what was written.
        store.reset();
        // The first store is destroyed before this one is created, so what it finds can only have
        // come from the disk.
        auto again = freshStore();
        again->load();
        QCOMPARE(again->tasks(), QList<TaskItem>{t});
        QCOMPARE(again->catalog().projects(), QList<Project>{p});
        QCOMPARE(again->catalog().selectedProjectID(), std::optional<QUuid>(p.id));
    }

    void missingFileStartsEmptyInSilence()
    {
        auto store = freshStore();
        store->load();
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(!store->navigation().errorMessage());
        // Loading must not create the file: with no records and no selection to settle, there is
        // nothing to save.
        QVERIFY(!QFile::exists(statePath()));
        QVERIFY(store->savingAllowed());
    }

    // The rows cover the ways decoding as a whole can fail: text that is no JSON, valid JSON whose
    // top is not an object, and a document that breaks off in the middle of a string.
    void undecodableFileIsCopiedAsideFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("{ isto não é json");
        QTest::newRow("array at the top") << QByteArray("[1, 2, 3]");
        QTest::newRow("truncated") << QByteArray("{\"tasks\": [ {\"id\": \"A");
    }

    void undecodableFileIsCopiedAsideFirst()
    {
        QFETCH(QByteArray, bytes);
        writeFile(statePath(), bytes);
        auto store = freshStore();
        store->load();
        const QStringList copies = backups();
        QCOMPARE(copies.size(), 1);
        // The name carries the clock's seconds since the epoch, and the fixed clock makes it
        // predictable.
        QCOMPARE(copies.first(), QStringLiteral("state-ilegivel-%1.json")
                                     .arg(store->now().toSecsSinceEpoch()));
        const QString copy = QDir(home()).filePath(copies.first());
        // The copy is compared byte for byte: it has to be the damaged file itself, not a
        // rewritten form of whatever could be parsed.
        QCOMPARE(readAll(copy), bytes);
        QCOMPARE(*store->navigation().errorMessage(),
                 QStringLiteral("Não consegui ler o estado salvo. Guardei uma cópia em ") + copy
                     + QStringLiteral(" e comecei do zero."));
        QVERIFY(store->tasks().isEmpty());
        // With the copy safe, the next save may replace the damaged file.
        store->save();
        store->waitForWrites();
        // Decoding the new file shows that the damaged bytes were replaced by a readable document,
        // even though the store held no records.
        QVERIFY(PersistedState::decode(readAll(statePath())));
    }

    void unreadableFileWithoutCopyIsNeverOverwritten()
    {
        // A state "file" that cannot be read or copied (here a folder, which
        // even the superuser cannot read as a file).
        QVERIFY(QDir().mkpath(statePath()));
        // The file inside keeps the folder from being empty, so it cannot be quietly removed or
        // replaced, and its contents show afterwards whether anything was touched.
        writeFile(QDir(statePath()).filePath(QStringLiteral("keep")), "dados");
        auto store = freshStore();
        store->load();
        // With no copy made, the message must not claim one and has to name the state path
        // instead. Saving is switched off, because the next write would destroy the sole remaining
        // data.
        QVERIFY(backups().isEmpty());
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(!store->navigation().errorMessage()->contains(QStringLiteral("Guardei uma cópia")));
        QVERIFY(store->navigation().errorMessage()->contains(statePath()));
        QVERIFY(!store->savingAllowed());

        store->catalog().setProjects({makeProject(QStringLiteral("x"))});
        // A change and an explicit save are both tried, to show that the block holds for later
        // saves and not just during the load.
        store->save();
        store->waitForWrites();
        QVERIFY(QFileInfo(statePath()).isDir());
        QCOMPARE(readAll(QDir(statePath()).filePath(QStringLiteral("keep"))), QByteArray("dados"));
    }

    // The store never calls load() here, so saving is still allowed and the error comes from the
    // write itself, unlike the case where a failed load has already blocked saving.
    void failedSaveIsReported()
    {
        auto store = freshStore();
        QVERIFY(QDir().mkpath(statePath())); // nothing can be renamed over a folder
        QSignalSpy spy(&store.get()->navigation(), &Navigation::errorMessageChanged);
        store->save();
        store->waitForWrites();
        // One failed save changes the message once. The spy is read right after waitForWrites(),
        // so that call must also deliver the result of the write to the store, not just let the
        // write end.
        QCOMPARE(spy.count(), 1);
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não consegui salvar o estado em ")));
    }

    // Damage is counted per record or member. Here the count is six: the project with no id, the
    // task with a malformed id, the task with no id, "scheduled" as a text, the unreadable
    // selection and the unknown member. The second project and the last two tasks are dropped
    // while their neighbours stay.
    void partlyDamagedDocumentKeepsTheRest()
    {
        const QUuid projectID = QUuid::createUuid();
        const QUuid goodTask = QUuid::createUuid();
        // The two-argument form of arg() fills both placeholders in one pass and replaces each
        // place where %1 stands, so the project and its tasks carry the same id.
        const QByteArray doc = QStringLiteral(R"({
            "projects": [ {"id": "%1", "name": "loja", "path": "/tmp/loja"}, {"name": "sem id"} ],
            "tasks": [
                {"id": "%2", "projectID": "%1", "worktree": "/tmp/w", "status": "waiting"},
                {"id": "nao-e-id", "projectID": "%1", "worktree": "/tmp/w"},
                {"projectID": "%1"}
            ],
            "scheduled": "um texto",
            "selectedProjectID": "isto não é um id",
            "somethingElse": 42
        })").arg(projectID.toString(QUuid::WithoutBraces).toLower(),
                 goodTask.toString(QUuid::WithoutBraces))
                                 .toUtf8();
        writeFile(statePath(), doc);
        auto store = freshStore();
        store->load();
        // The unreadable records and members are left out, but the file as
        // it was is kept before the first save can drop them for good.
        const QStringList copies = backups();
        QCOMPARE(copies.size(), 1);
        // The copy must equal the original document, including the records that were left out of
        // the store.
        QCOMPARE(readAll(QDir(home()).filePath(copies.first())), doc);
        QCOMPARE(*store->navigation().errorMessage(),
                 QStringLiteral("Não consegui ler por inteiro 6 registro(s) do estado salvo: o que não deu pra "
                                "ler ficou de fora. Guardei uma cópia do arquivo original em ")
                     + QDir(home()).filePath(copies.first()) + QStringLiteral("."));
        QVERIFY(store->savingAllowed());
        QCOMPARE(store->catalog().projects().size(), 1);
        QCOMPARE(store->catalog().projects().first().id, projectID);
        QCOMPARE(store->tasks().size(), 1);
        // Waiting with no live session comes back idle.
        QCOMPARE(store->tasks().first().status, TaskStatus::idle);
        QVERIFY(store->catalog().scheduled().isEmpty());
        QVERIFY(store->catalog().profiles().isEmpty());
        // No readable selection: the first project, saved right away.
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(projectID));
        // The test has not called save(): the pending write comes from load() settling the
        // selection. It has to finish before the file is read.
        store->waitForWrites();
        const QString saved = QString::fromUtf8(readAll(statePath()));
        // Unknown members are not carried over into the rewritten file, which is why the copy made
        // before this write matters.
        QVERIFY(!saved.contains(QStringLiteral("somethingElse")));
    }

    // A document saved by this build, with one part changed the way a newer
    // build, a hand edit or damage would change it.
    void lossAtAnyDepthIsCopiedAsideFirst_data()
    {
        // A numeric part of a path is an array position and other parts are object keys.
        // "tasks/0/turns/1/kind" is thus the kind of the second step of the first task.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("step of an unknown kind") << "tasks/0/turns/1/kind" << QJsonValue("checkpoint");
        QTest::newRow("step field of the wrong type") << "tasks/0/turns/0/files" << QJsonValue("3");
        QTest::newRow("date with no zone") << "tasks/0/turns/0/date" << QJsonValue("2026-03-01 14:05:09");
        QTest::newRow("plan note of the wrong type")
            << "tasks/0/plan" << QJsonValue(QJsonArray{QJsonObject{{"text", 5}}});
        QTest::newRow("unknown status") << "tasks/0/status" << QJsonValue("paused");
        // A field that falls back to a default when its value is unusable still loses what was
        // written there, so it counts as a loss like the stricter fields.
        QTest::newRow("lenient field of the wrong type") << "tasks/0/x" << QJsonValue("quarenta");
        QTest::newRow("unknown key in a task") << "tasks/0/reviewers" << QJsonValue(QJsonArray{"ana"});
        // The wrong container is one loss, whatever it holds: the record inside the object is not
        // counted as a second one.
        QTest::newRow("tasks is an object")
            << "tasks" << QJsonValue(QJsonObject{{"a", QJsonObject{{"title", "x"}}}});
        QTest::newRow("projects is a text") << "projects" << QJsonValue("loja");
        QTest::newRow("profiles is a number") << "profiles" << QJsonValue(3);
        QTest::newRow("unknown member") << "archive" << QJsonValue(QJsonArray{1});
    }

    void lossAtAnyDepthIsCopiedAsideFirst()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        // The whole document, every step inside its task.
        PersistedState written;
        const Project p = makeProject(QStringLiteral("loja"));
        TaskItem t = makeTask(p.id, QStringLiteral("cupom"), TaskStatus::review);
        t.turns = {makeTurn(1, 3, 1), makeTurn(2, 5, 0)};
        written.projects = {p};
        written.tasks = {t};
        written.selectedProjectID = p.id;
        // Starting from the program's own encoding makes the changed value the single difference,
        // so a count of one loss can be traced to it.
        QJsonObject root = QJsonDocument::fromJson(written.encode()).object();
        // Sets the value at a path of object keys and array positions.
        std::function<QJsonValue(QJsonValue, QStringList)> put = [&](QJsonValue at, QStringList keys) {
            // The path is used up, so the new value takes the place of whatever stood here,
            // whatever its type was.
            if (keys.isEmpty())
                return value;
            // The list of keys is passed by value, so taking the first one shortens the path for
            // the levels below without affecting the caller.
            const QString key = keys.takeFirst();
            if (at.isArray()) {
                QJsonArray a = at.toArray();
                // Qt's JSON values are copies, so changing the inner one is not enough: each level
                // puts the changed child back into its own array or object and returns it. For
                // "tasks/0/status" the task is rebuilt first, then the array, then the root.
                a[key.toInt()] = put(a.at(key.toInt()), keys);
                return QJsonValue(a);
            }
            QJsonObject o = at.toObject();
            // A key that is not there yet, such as "archive" or "reviewers", reads as an undefined
            // value. As it is the last key of its path, the call below returns the new value at
            // once and the assignment inserts it.
            o[key] = put(o.value(key), keys);
            return QJsonValue(o);
        };
        root = put(root, path.split(QLatin1Char('/'))).toObject();
        const QByteArray changed = QJsonDocument(root).toJson();
        writeFile(statePath(), changed);

        auto store = freshStore();
        store->load();
        const QStringList copies = backups();
        QCOMPARE(copies.size(), 1);
        // Compared with the changed bytes, so the copy has to be taken before the store writes its
        // own reading of the document over them.
        QCOMPARE(readAll(QDir(home()).filePath(copies.first())), changed);
        QVERIFY(store->navigation().errorMessage());
        // Each row must count exactly one loss, however deep the change lies. A higher number
        // would mean that one bad value is also charged to the records around it.
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não consegui ler por inteiro 1 registro(s)")));
        QVERIFY(store->navigation().errorMessage()->contains(QDir(home()).filePath(copies.first())));
        QVERIFY(store->savingAllowed());
    }

    // Forms that writing only normalises lose nothing: no copy, no message.
    void normalisedFormsAreNoLoss()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        TaskItem t = makeTask(p.id, QStringLiteral("cupom"), TaskStatus::review);
        t.turns = {makeTurn(1, 3, 1)};
        QJsonObject task = t.toJson();
        // The writer uses upper case ids, so a lower case one changes form on the next save while
        // naming the same task.
        task[QStringLiteral("id")] = t.id.toString(QUuid::WithoutBraces).toLower();
        // 11:05:09 at three hours behind UTC is 14:05:09Z: the same instant written with another
        // offset. A date with no zone is a loss instead, because its instant is not known.
        task[QStringLiteral("createdAt")] = QStringLiteral("2026-03-01T11:05:09-03:00");
        task[QStringLiteral("x")] = 40.0;
        // A null counts as an absent value, both for an optional field here and for the whole
        // "scheduled" list below. The root also has no "profiles" and no selection, and those gaps
        // are no loss either.
        task[QStringLiteral("prURL")] = QJsonValue(QJsonValue::Null);
        QJsonObject root{{"projects", QJsonArray{p.toJson()}}, {"tasks", QJsonArray{task}},
                         {"scheduled", QJsonValue(QJsonValue::Null)}};
        writeFile(statePath(), QJsonDocument(root).toJson());
        auto store = freshStore();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(backups().isEmpty());
        QCOMPARE(store->tasks().size(), 1);
    }

    // A link in the state file's place is never followed: what it points at
    // is neither read nor written, and the first save puts a plain file there.
    void linkAsStateFileIsReplacedNotFollowed_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("dangling") << true;
        QTest::newRow("to a file") << false;
    }

    void linkAsStateFileIsReplacedNotFollowed()
    {
        QFETCH(bool, dangling);
        const QString elsewhere = scratch().filePath(QStringLiteral("elsewhere-state.json"));
        // The target is removed first so that the dangling row really has nothing to point at.
        QFile::remove(elsewhere);
        if (!dangling)
            writeFile(elsewhere, "{\"projects\": []}");
        // On Unix the target does not have to exist for the link to be created.
        QVERIFY(QFile::link(elsewhere, statePath()));

        auto store = freshStore();
        store->load();
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->navigation().errorMessage()->contains(QStringLiteral("link simbólico")));
        // Saving stays allowed although nothing was copied aside: replacing the link destroys no
        // data, since the target keeps its contents. This is the difference from a folder that
        // could not be read.
        QVERIFY(store->savingAllowed());

        store->catalog().setProjects({makeProject(QStringLiteral("loja"))});
        std::optional<bool> saved;
        // The callback reports whether the write succeeded. An empty optional after the wait would
        // mean that it was never called, which the comparison also catches.
        store->save([&](bool ok) { saved = ok; });
        store->waitForWrites();
        QCOMPARE(saved, std::optional<bool>(true));
        const QFileInfo info(statePath());
        // The link itself is examined here, not what it leads to: writing through it would have
        // left a link with a regular file behind it.
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
        QVERIFY(QString::fromUtf8(readAll(statePath())).contains(QStringLiteral("loja")));
        // Writing through a dangling link would have created its target, so here the proof is that
        // the target still does not exist. In the other row, its bytes must be unchanged.
        if (dangling)
            QVERIFY(!QFileInfo::exists(elsewhere));
        else
            QCOMPARE(readAll(elsewhere), QByteArray("{\"projects\": []}"));
    }

    // A save answers only once the state holding the change is on disk, and
    // answers false when it could not be written.
    void confirmedSaveAnswersAfterTheWrite()
    {
        auto store = freshStore();
        const Project p = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({p});
        std::optional<bool> answer;
        // The coroutine reaches store and answer through the captures of this lambda object, not
        // through copies in its own frame. The lambda is therefore kept in a variable that lives
        // until the answers arrive; calling a temporary would leave the resumed coroutine with
        // dead captures.
        auto job = [&]() -> QCoro::Task<> { answer = co_await store->saveConfirmed(); };
        job();
        // The wait runs the event loop, which lets the suspended coroutine resume on this thread.
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        QCOMPARE(answer, std::optional<bool>(true));
        // The file is read with no waitForWrites() in between: the answer alone has to guarantee
        // that the change is on disk.
        QVERIFY(QString::fromUtf8(readAll(statePath())).contains(p.id.toString(QUuid::WithoutBraces).toUpper()));

        QFile::remove(statePath());
        QVERIFY(QDir().mkpath(statePath())); // nothing can be renamed over a folder
        // Without this reset, the second wait would end at once on the earlier answer.
        answer.reset();
        job();
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        QCOMPARE(answer, std::optional<bool>(false));
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não consegui salvar o estado em ")));
    }

    // A save hands the file thread copies of its own: the store's task list
    // is never shared with a write under way, so the next change of a task
    // copies no list of every task. And each change still reaches the disk.
    void aSaveLeavesTheTaskListToTheStore()
    {
        auto store = freshStore();
        const Project p = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({p});
        QList<TaskItem> tasks;
        QList<QUuid> ids;
        for (int i = 0; i < 2000; ++i) {
            tasks.append(makeTask(p.id, QStringLiteral("tarefa %1").arg(i)));
            ids.append(tasks.last().id);
        }
        // Moving the list leaves no second owner in the test. A copy kept here would share its
        // data with the store, and the first update would then have to detach the whole list.
        store->setTasks(std::move(tasks)); // the store's list alone
        store->waitForWrites();
        for (int round = 0; round < 4; ++round) {
            // QList shares its data until one owner writes. If save() had handed the list itself
            // to the file thread, the update below would detach it and the element address would
            // change, so an equal address proves that no copy of the 2000 tasks was made.
            const TaskItem *list = store->tasks().constData();
            store->save();
            // The update follows save() at once, while the write may still be under way. The four
            // rounds change positions 0, 7, 14 and 21.
            store->update(ids.at(round * 7), [round](TaskItem &t) {
                t.title = QStringLiteral("mudou %1").arg(round);
            });
            QVERIFY2(store->tasks().constData() == list, "the change copied the whole list");
        }
        // The change of the last round was made after that round's save(), so one more save is
        // needed to bring it to disk.
        store->save();
        store->waitForWrites();
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto doc = PersistedState::read(file);
        QVERIFY(doc);
        QCOMPARE(doc->tasks.size(), 2000);
        QCOMPARE(doc->tasks, store->tasks());
        // Round 3 changed position 3 * 7 = 21.
        QCOMPARE(doc->tasks.at(21).title, QStringLiteral("mudou 3"));
    }

    // The read positions reach the disk with the state that holds what was
    // read, never ahead of it: a position held back (an event whose effect
    // is not saved yet) is written as it was before that event.
    void offsetsAreWrittenWithTheState()
    {
        auto store = freshStore();
        const Project p = makeProject(QStringLiteral("loja"));
        const TaskItem t = makeTask(p.id, QStringLiteral("a"), TaskStatus::running);
        store->catalog().setProjects({p});
        store->setTasks({t});
        store->setEventOffset(t.id, 900);
        // The event at 400 is held although reading has reached 900, so the file must say 400: a
        // restart then reads that event again instead of skipping it.
        store->holdEvents(t.id, 400);
        store->save();
        store->waitForWrites();
        QCOMPARE(EventOffsets::load().value(t.id), quint64(400));

        // Released, the tick's offsets save writes the state and the position.
        store->releaseEvents(t.id, 400);
        store->saveOffsets();
        store->waitForWrites();
        QCOMPARE(EventOffsets::load().value(t.id), quint64(900));

        // A state that cannot be written takes no position with it.
        store->setEventOffset(t.id, 1000);
        QFile::remove(statePath());
        QVERIFY(QDir().mkpath(statePath()));
        store->save();
        store->waitForWrites();
        QCOMPARE(EventOffsets::load().value(t.id), quint64(900));
    }

    // A task saved but never read (its read position missing from a usable
    // offsets file) is read from the start of its event file.
    void neverReadTaskStartsAtTheBeginning_data()
    {
        // A usable offsets file that does not name the task means it was never read, so reading
        // starts at 0 whether or not its session is live. With no offsets file, nothing can be
        // said about any task, and reading starts at the end of the event file, here byte 600.
        QTest::addColumn<bool>("offsetsFile");
        QTest::addColumn<bool>("live");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("missing from the file, live") << true << true << quint64(0);
        QTest::newRow("missing from the file, not live") << true << false << quint64(0);
        QTest::newRow("no offsets file at all") << false << true << quint64(600);
    }

    void neverReadTaskStartsAtTheBeginning()
    {
        QFETCH(bool, offsetsFile);
        QFETCH(bool, live);
        QFETCH(quint64, expected);
        const Project p = makeProject(QStringLiteral("p"));
        const TaskItem known = makeTask(p.id, QStringLiteral("a"), TaskStatus::running);
        const TaskItem fresh = makeTask(p.id, QStringLiteral("b"), TaskStatus::running);
        {
            // The inner scope destroys the first store before the offsets are arranged, so it
            // cannot write over them later.
            auto writer = freshStore();
            writer->catalog().setProjects({p});
            writer->setTasks({known, fresh});
            writer->save();
            writer->waitForWrites();
        }
        // Saving the state can also write the offsets, so that file is removed to give each row a
        // known start.
        QFile::remove(EventOffsets::path());
        // Only the other task is listed: the file is usable but has no position for the fresh one.
        if (offsetsFile)
            QVERIFY(EventOffsets::save({{known.id, 10}}));
        QDir().mkpath(QDir(home()).filePath(QStringLiteral("events")));
        // Event files are named by the task's id in upper case without braces; another spelling
        // would not be found on a case-sensitive file system.
        writeFile(QDir(home()).filePath(QStringLiteral("events/") + fresh.id.toString(QUuid::WithoutBraces).toUpper()
                                        + QStringLiteral(".jsonl")),
                  QByteArray(600, 'x'));
        auto store = freshStore();
        if (live)
            terminals.live = {known.id, fresh.id};
        store->load();
        QCOMPARE(store->eventOffset(fresh.id), expected);
    }

    void readableDocumentKeepsNoCopy()
    {
        auto writer = freshStore();
        writer->catalog().setProjects({makeProject(QStringLiteral("p"))});
        writer->save();
        writer.reset();
        auto store = freshStore();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(backups().isEmpty());
        // The state file must not be readable by the group or by others. The mask leaves out the
        // owner's permissions, so these are not part of the check.
        QCOMPARE(QFileInfo(statePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // Missing members are not damage: an object with none of them gives an empty state, with no
    // message and no copy.
    void emptyObjectIsAnEmptyState()
    {
        writeFile(statePath(), "{}");
        auto store = freshStore();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(backups().isEmpty());
        QVERIFY(!store->catalog().selectedProjectID());
    }

    // A project memory far too long to hand to every agent (put into the
    // state file by hand) is cut at a line's end on start; the window names
    // the file and what was kept, and the whole text is kept in a file.
    void overlongMemoryIsCutAndSaid()
    {
        QString memory;
        // Each line ends in a line break, so there is a clean place to cut near any limit.
        for (int i = 0; memory.size() < 3200000; ++i)
            memory += QStringLiteral("- convenção número %1 do projeto\n").arg(i);
        PersistedState doc;
        Project project;
        project.name = QStringLiteral("loja");
        project.path = QStringLiteral("/tmp/loja");
        project.memory = memory;
        doc.projects = {project};
        // encode() writes the memory at full length, so the cut has to happen when the store loads
        // it.
        writeFile(statePath(), doc.encode());

        auto store = freshStore();
        store->load();
        const QString message = store->navigation().errorMessage().value_or(QString());
        const QString kept = store->catalog().projects().first().memory.value_or(QString());
        QVERIFY(!kept.isEmpty());
        QVERIFY(kept.size() <= 100000);
        // The kept text followed by a line break must be a prefix of the original: the cut falls
        // at the end of a line, and the break itself is not kept.
        QVERIFY(memory.startsWith(kept + QLatin1Char('\n')));
        QVERIFY2(message.startsWith(QStringLiteral("A memória do projeto loja em %1 tinha %2 caracteres, demais pra mandar "
                                                   "a cada agente: fiquei com os primeiros %3 e guardei o texto inteiro em ")
                                        .arg(statePath())
                                        .arg(memory.size())
                                        .arg(kept.size())),
                 qPrintable(message.left(400)));
        // The message ends with the path and a full stop. Taking what follows the last " em "
        // (four characters) and dropping the final one leaves the path.
        const QString aside = message.mid(message.lastIndexOf(QStringLiteral(" em ")) + 4).chopped(1);
        QCOMPARE(QString::fromUtf8(readAll(aside)), memory);
        // Cutting a readable memory is not damage to the document, so no backup of the state file
        // is expected besides the saved text.
        QVERIFY(backups().isEmpty());
    }

    // A state file far larger than the app writes (here above a bound the
    // test lowers; in use hundreds of megabytes of steps or of a few huge
    // texts) is kept aside as it was before anything is saved, read with
    // its long texts cut to their beginning, and said: the window names the
    // file, its size and what was kept. Nothing else is lost.
    void largeFileIsKeptAsideAndSaid_data()
    {
        QTest::addColumn<bool>("longTexts");
        QTest::addColumn<bool>("escaped"); // accents as \u escapes: the general reader's path
        QTest::addColumn<bool>("aboveBound");
        QTest::newRow("many steps inside") << false << false << true;
        QTest::newRow("long texts") << true << false << true;
        QTest::newRow("long texts, escaped") << true << true << true;
        QTest::newRow("long texts below the bound") << true << false << false;
    }

    void largeFileIsKeptAsideAndSaid()
    {
        QFETCH(bool, longTexts);
        QFETCH(bool, escaped);
        QFETCH(bool, aboveBound);
        const qsizetype keptChars = PersistedState::keptTextChars;
        // 40 characters repeated 7000 times give 280,000, and the 41 of the prompt repeated 9000
        // times give 369,000. The line below checks that both exceed the limit, so a later change
        // of the limit cannot make the test pass without cutting anything.
        const QString longMessage = QStringLiteral("Saida comprida do agente, linha de log. ").repeated(7000);
        const QString longPrompt = QStringLiteral("Colei o log inteiro aqui: é muito texto. ").repeated(9000);
        QVERIFY(longMessage.size() > keptChars && longPrompt.size() > keptChars);

        PersistedState doc;
        const Project project = makeProject(QStringLiteral("loja"));
        doc.projects = {project};
        for (int n = 0; n < 40; ++n) {
            TaskItem t = makeTask(project.id, QStringLiteral("tarefa-%1").arg(n));
            t.lastMessage = QStringLiteral("Pronto, revisei o carrinho %1.").arg(n);
            for (int i = 1; i <= 20; ++i) {
                Turn turn = makeTurn(i, i, 1);
                turn.prompt = QStringLiteral("Ajuste o passo %1 da tarefa %2").arg(i).arg(n);
                turn.summary = QStringLiteral("Feito: passo %1 com testes.").arg(i);
                t.turns.append(turn);
            }
            // One task gets both long texts, one in a field of its own and one inside its fourth
            // step, so cutting is tested at two depths and the message must count two.
            if (longTexts && n == 7) {
                t.lastMessage = longMessage;
                t.turns[3].prompt = longPrompt;
            }
            doc.tasks.append(t);
        }
        QByteArray bytes = doc.encode();
        // The two-byte UTF-8 forms of ç and é become six-character escapes. The decoded text is
        // the same, but the bytes differ, so this has to come before the size is measured and the
        // file written.
        if (escaped)
            bytes.replace("\xc3\xa7", "\\u00e7").replace("\xc3\xa9", "\\u00e9");
        writeFile(statePath(), bytes);
        // The bound is set from the real size, half of it or twice it, so the rows stay on their
        // side of the bound if the encoding grows or shrinks.
        PersistedState::setLargeFileBound(aboveBound ? bytes.size() / 2 : bytes.size() * 2);
        // The bound belongs to the class and not to one store, so it would carry over into later
        // tests. The guard resets it even when a failed check returns early.
        const auto restore = qScopeGuard([] { PersistedState::setLargeFileBound(0); });

        auto store = freshStore();
        store->load();
        const QStringList copies = QDir(home()).entryList({QStringLiteral("state-grande-*.json")}, QDir::Files);
        const QString message = store->navigation().errorMessage().value_or(QString());
        if (!aboveBound) {
            QVERIFY2(message.isEmpty(), qPrintable(message.left(300)));
            QVERIFY(copies.isEmpty());
            // Length alone does not cause a cut: below the file bound the same long text is loaded
            // whole.
            QCOMPARE(store->tasks().at(7).lastMessage, std::optional<QString>(longMessage));
            return;
        }
        QCOMPARE(copies.size(), 1);
        const QString copy = QDir(home()).filePath(copies.first());
        // The size in the message is in units of 1 << 20 bytes with one decimal and a Brazilian
        // decimal comma, so 1.5 appears as "1,5".
        const QString size = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                 .toString(double(bytes.size()) / (1 << 20), 'f', 1);
        QVERIFY2(message.startsWith(QStringLiteral("O arquivo de estado %1 tem %2 MB, muito mais do que o Varnel "
                                                   "costuma gravar. Antes de gravar qualquer coisa, guardei uma cópia "
                                                   "dele como estava em %3.")
                                        .arg(statePath(), size, copy)),
                 qPrintable(message.left(400)));
        QVERIFY2(message.contains(longTexts ? QStringLiteral("2 texto(s) com mais de %1 caracteres").arg(keptChars)
                                            : QStringLiteral("Li tudo o que ele tinha")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("vão para arquivos próprios na pasta %1/steps").arg(home())),
                 qPrintable(message));
        QVERIFY(store->savingAllowed());
        // An oversized file is still readable, so it gets the copy for large files and not the one
        // for damaged ones.
        QVERIFY(backups().isEmpty());

        // Every task and step is there; only the two long texts are cut, to
        // their beginning.
        QCOMPARE(store->tasks().size(), doc.tasks.size());
        for (qsizetype n = 0; n < doc.tasks.size(); ++n) {
            TaskItem expected = doc.tasks.at(n);
            if (longTexts && n == 7) {
                // The expected task is changed in just these two texts and then compared whole, so
                // a cut anywhere else or a lost field would fail.
                expected.lastMessage = longMessage.left(keptChars);
                expected.turns[3].prompt = longPrompt.left(keptChars);
            }
            QCOMPARE(store->tasks().at(n), expected);
        }

        // The saves that follow leave the copy as the file was.
        store->save();
        store->waitForWrites();
        QCOMPARE(readAll(copy), bytes);
        // The file shrinks although no task is lost: the message above says that steps move to
        // files of their own. The reload that follows checks that the twenty steps of a task are
        // still found from the smaller file.
        QVERIFY(QFileInfo(statePath()).size() < bytes.size());
        auto again = freshStore();
        again->load();
        QCOMPARE(again->tasks().size(), doc.tasks.size());
        QCOMPARE(again->tasks().at(7).turns.size(), 20);
    }

    void busyTasksFollowTheirSessions()
    {
        auto writer = freshStore();
        const Project p = makeProject(QStringLiteral("p"));
        // This task is saved as waiting, not running. With a live session it must come back as
        // running, so the status follows the session and not the file.
        const TaskItem running = makeTask(p.id, QStringLiteral("a"), TaskStatus::waiting);
        const TaskItem dead = makeTask(p.id, QStringLiteral("b"), TaskStatus::running);
        const TaskItem review = makeTask(p.id, QStringLiteral("c"), TaskStatus::review);
        writer->catalog().setProjects({p});
        writer->setTasks({running, dead, review});
        writer->save();
        // No waitForWrites() is needed: destroying the store has to finish its pending write, or
        // the next store would not find these tasks.
        writer.reset();

        auto store = freshStore();
        // The task in review has a live session too, to show that a session changes busy statuses
        // and leaves review as it was.
        terminals.live = {running.id, review.id};
        store->load();
        QCOMPARE(store->task(running.id)->status, TaskStatus::running);
        QCOMPARE(store->task(dead.id)->status, TaskStatus::idle);
        QCOMPARE(store->task(review.id)->status, TaskStatus::review);
    }

    void offsetsResumeOnlyForLiveTasksWithinTheirFile()
    {
        auto writer = freshStore();
        const Project p = makeProject(QStringLiteral("p"));
        const TaskItem resumes = makeTask(p.id, QStringLiteral("a"), TaskStatus::running);
        const TaskItem pastEnd = makeTask(p.id, QStringLiteral("b"), TaskStatus::running);
        const TaskItem notLive = makeTask(p.id, QStringLiteral("c"), TaskStatus::running);
        const TaskItem noFile = makeTask(p.id, QStringLiteral("d"), TaskStatus::running);
        writer->catalog().setProjects({p});
        writer->setTasks({resumes, pastEnd, notLive, noFile});
        writer->save();
        writer.reset();

        QDir().mkpath(QDir(home()).filePath(QStringLiteral("events")));
        auto eventFile = [](const TaskItem &t) {
            return QDir(home()).filePath(QStringLiteral("events/")
                                         + t.id.toString(QUuid::WithoutBraces).toUpper()
                                         + QStringLiteral(".jsonl"));
        };
        writeFile(eventFile(resumes), QByteArray(1500, 'x'));
        writeFile(eventFile(pastEnd), QByteArray(1500, 'x'));
        writeFile(eventFile(notLive), QByteArray(700, 'x'));
        // One case each: 1200 lies within the 1500 bytes and is used; 1800 lies past the end and
        // is brought back to 1500; the task with no session skips from 10 to its end at 700; with
        // no event file, 99 becomes 0.
        QVERIFY(EventOffsets::save({{resumes.id, 1200}, {pastEnd.id, 1800}, {notLive.id, 10},
                                    {noFile.id, 99}}));

        auto store = freshStore();
        terminals.live = {resumes.id, pastEnd.id, noFile.id};
        store->load();
        QCOMPARE(store->eventOffset(resumes.id), quint64(1200));
        QCOMPARE(store->eventOffset(pastEnd.id), quint64(1500));
        // A listed task with no session starts at the end of its file, while a task missing from
        // the offsets starts at 0. The difference is whether it was ever read.
        QCOMPARE(store->eventOffset(notLive.id), quint64(700));
        QCOMPARE(store->eventOffset(noFile.id), quint64(0));
    }

    void offsetsFileDecoding_data()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("upper case") << QByteArray(R"({"E621E1F8-C36C-495A-93FC-0C247A3E6E5F": 4096})") << 1;
        QTest::newRow("lower case") << QByteArray(R"({"e621e1f8-c36c-495a-93fc-0c247a3e6e5f": 4096})") << 1;
        // A key that is not an id costs just its own entry, while a value that is not a valid
        // position makes the whole map empty, even when, as in the negative row, its key would
        // have been skipped anyway.
        QTest::newRow("not an id skipped")
            << QByteArray(R"({"tarefa": 1, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": 4096})") << 1;
        QTest::newRow("negative value spoils all")
            << QByteArray(R"({"tarefa": -1, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": 4096})") << 0;
        QTest::newRow("text value spoils all")
            << QByteArray(R"({"E621E1F8-C36C-495A-93FC-0C247A3E6E5F": "4096"})") << 0;
        QTest::newRow("array") << QByteArray("[4096]") << 0;
        QTest::newRow("broken") << QByteArray("{\"E6") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        Q_UNUSED(id);
    }

    void offsetsFileDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        const auto map = EventOffsets::decode(bytes);
        // Unusable input gives an empty map and not an error, so the last three rows are checked
        // by the count alone.
        QCOMPARE(map.size(), count);
        if (count)
            QCOMPARE(map.value(QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"))),
                     quint64(4096));
    }

    void offsetsRoundTrip()
    {
        const QUuid a = QUuid::createUuid();
        // The value does not fit in 32 bits, so a narrowing anywhere on the way would show. It is
        // well below 2^53, so it stays exact even as a JSON number held in a double.
        QVERIFY(EventOffsets::save({{a, 123456789012ULL}}));
        QCOMPARE(EventOffsets::load().value(a), 123456789012ULL);
        // Saving an empty map replaces the earlier positions with an empty object instead of
        // leaving the old file in place.
        QVERIFY(EventOffsets::save({}));
        QCOMPARE(readAll(EventOffsets::path()), QByteArray("{}"));
    }
};

// Runs with a QCoreApplication and no GUI, which still provides the event loop that the waits
// need. The class is declared in this source file, so its generated moc code is included below.
QTEST_GUILESS_MAIN(StateFileTest)
#include "tst_statefile.moc"
