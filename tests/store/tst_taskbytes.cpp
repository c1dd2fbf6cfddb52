// The state file's tasks read straight from its bytes: every task the app
// writes is read that way, and every document, in whatever form, reads
// exactly as the general reader (QJsonDocument, member by member) reads it:
// the same records and the same count of parts not read as written.

#include "store/StoreTestEnv.h"

#include "Model/JsonFields.h"
#include "Store/PersistedState.h"
#include "Store/TaskBytes.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

using namespace StoreTest;

namespace {

// Fixed moments in UTC with no milliseconds: at(6) is 14:06:09 on 1 March 2026. Being free of the
// clock and the local zone, they compare equal after a trip through text. The minute must lie in 0
// to 59, or QTime is invalid.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 3, 1), QTime(14, minute, 9), Qt::UTC);
}

// A task with every field the app writes set.
TaskItem richTask(const QUuid &project)
{
    // Quote, backslash, tab and U+0001 must be escaped in JSON, while the emoji lies outside the
    // BMP: two UTF-16 units in the QString, four bytes in UTF-8.
    TaskItem t = makeTask(project, QStringLiteral("cupom \"já\" \\ \t\u0001 🎉"), TaskStatus::review);
    t.baseCommit = QStringLiteral("4f0c2a9d8e7b6a5f4e3d2c1b0a9f8e7d6c5b4a39");
    Turn first = makeTurn(1, 3, 1);
    first.parent = t.baseCommit;
    first.prompt = QStringLiteral("Faça o cupom\ncom \"aspas\" e ümlaut");
    first.summary = QStringLiteral("Pronto.");
    first.aiTitle = QStringLiteral("Cupom");
    TestResult tests;
    tests.passed = true;
    tests.command = QStringLiteral("make test");
    tests.seconds = 12.25;
    tests.tail = QStringLiteral("ok\n");
    tests.date = at(6);
    first.tests = tests;
    StepReview review;
    review.reviewer = QStringLiteral("codex");
    review.text = QStringLiteral("Bom.");
    review.date = at(7);
    first.review = review;
    FlowResult flow;
    flow.name = QStringLiteral("login");
    flow.passed = false;
    flow.message = QStringLiteral("falhou");
    first.flows = QList<FlowResult>{flow};
    Turn second = makeTurn(2, 5, 0);
    second.parent = first.commit;
    second.kind = TurnKind::restore;
    second.restoredFrom = 1;
    t.turns = {first, second};
    t.x = 12.5;
    t.y = -3;
    ForkInfo fork;
    fork.taskID = QUuid::createUuid();
    fork.turnIndex = 2;
    t.forkedFrom = fork;
    t.pendingPrompt = QStringLiteral("mais");
    t.lastMessage = QStringLiteral("fim");
    t.launched = true;
    t.profileID = QUuid::createUuid();
    t.parentID = QUuid::createUuid();
    t.maestroFlag = false;
    PlanNote note;
    note.date = at(8);
    note.text = QStringLiteral("plano");
    t.plan = QList<PlanNote>{note};
    t.transcriptPath = QStringLiteral("/tmp/t.jsonl");
    t.codexLog = QStringLiteral("/tmp/codex/sessions/2026/12/16/rollout-a.jsonl");
    t.initialPrompt = QStringLiteral("começo");
    t.demo = false;
    t.tokens = 182345;
    TodoProgress todos;
    todos.done = 2;
    todos.total = 5;
    t.todos = todos;
    IssueRef issue;
    issue.number = 42;
    issue.title = QStringLiteral("Cupom");
    issue.url = QStringLiteral("https://example.invalid/42");
    t.issue = issue;
    t.raceID = QUuid::createUuid();
    t.prURL = QStringLiteral("https://example.invalid/pr/1");
    t.prPushedTurn = 2;
    t.prSeen = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    t.deliveredAt = at(9);
    t.port = 3000;
    t.planFirst = true;
    return t;
}

// The project made here is not the one the tasks name: they keep the id their maker gave them. The
// comparisons of read->tasks therefore also show that tasks of a project absent from the document
// are kept.
PersistedState stateOf(const QList<TaskItem> &tasks)
{
    PersistedState state;
    Project p = makeProject(QStringLiteral("loja"));
    state.projects = {p};
    state.selectedProjectID = p.id;
    state.tasks = tasks;
    return state;
}

// What a reading came to: nothing, or the count of unread parts and the
// document written back.
using Reading = std::optional<std::pair<int, QByteArray>>;

// Comparing the re-encoded state covers every field encode() writes in one QCOMPARE, with no list
// of members to keep up to date here. The unread count travels beside it, since two readers could
// end at equal records yet disagree on how much they skipped.
Reading reading(const std::optional<PersistedState> &state)
{
    if (!state)
        return std::nullopt;
    return std::pair{state->unreadParts, state->encode()};
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A document of one project and the given raw task elements.
QByteArray documentWith(const QByteArrayList &elements)
{
    const QUuid project = QUuid::createUuid();
    return "{\"projects\": [{\"id\": \"" + Json::uuidText(project).toUtf8()
        + "\", \"name\": \"loja\", \"path\": \"/tmp/loja\"}],\n \"tasks\": [" + elements.join(",\n") + "]}";
}

} // namespace

class TaskBytesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // decode() gives the same tasks whichever way they were read, so its result can't show that
    // the straight way was taken. The split can: its task is set for an element read from the
    // bytes.
    void theAppsOwnFormIsReadStraight()
    {
        const QUuid project = QUuid::createUuid();
        const QList<TaskItem> tasks{richTask(project), makeTask(project, QStringLiteral("simples"))};
        const QByteArray bytes = stateOf(tasks).encode();

        const std::optional<TaskBytes::Split> split = TaskBytes::split(bytes);
        QVERIFY(split);
        QCOMPARE(split->tasks.size(), 2);
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            QVERIFY(split->tasks.at(i).task);
            QCOMPARE(*split->tasks.at(i).task, tasks.at(i));
        }
        const std::optional<PersistedState> read = PersistedState::decode(bytes);
        QVERIFY(read);
        QCOMPARE(read->tasks, tasks);
        QCOMPARE(read->unreadParts, 0);
        QCOMPARE(reading(read), reading(PersistedState::decodeGeneral(bytes)));
    }

    // Qt Test calls this before the slot of the same name and runs that slot once for each row.
    // Rows carry no expected result: whether a document is good, partly readable or refused, the
    // two readers must agree on it. A plain task next to the odd one shows whether trouble in one
    // element spills into its neighbour.
    void everyOtherFormReadsAsTheGeneralReaderReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QUuid project = QUuid::createUuid();
        const QJsonObject task = richTask(project).toJson();
        const QByteArray plain = compact(makeTask(project, QStringLiteral("b")).toJson());
        // Works on a copy, since QJsonObject detaches on write, so task is the same for each row.
        // insert() overwrites a present key and adds an absent one, and a null value stays in the
        // text as a member, unlike the removal in without().
        const auto with = [&](const QString &key, const QJsonValue &value) {
            QJsonObject changed = task;
            changed.insert(key, value);
            return compact(changed);
        };
        const auto without = [&](const QString &key) {
            QJsonObject changed = task;
            changed.remove(key);
            return compact(changed);
        };
        // toArray() and toObject() return copies, so the changed turn has to be put back into the
        // list and the list into the task; without both steps the row would hold the unchanged
        // task. The second turn stays as the app writes it.
        const auto turnWith = [&](const QString &key, const QJsonValue &value) {
            QJsonObject changed = task;
            QJsonArray turns = changed.value(QStringLiteral("turns")).toArray();
            QJsonObject turn = turns.at(0).toObject();
            turn.insert(key, value);
            turns.replace(0, turn);
            changed.insert(QStringLiteral("turns"), turns);
            return compact(changed);
        };

        QTest::newRow("null member") << documentWith({with(QStringLiteral("lastMessage"), QJsonValue::Null), plain});
        QTest::newRow("null title") << documentWith({with(QStringLiteral("title"), QJsonValue::Null), plain});
        QTest::newRow("unknown member") << documentWith({plain, with(QStringLiteral("novo"), 1)});
        QTest::newRow("wrong type") << documentWith({with(QStringLiteral("launched"), QStringLiteral("sim")), plain});
        QTest::newRow("missing id") << documentWith({without(QStringLiteral("id")), plain});
        QTest::newRow("missing title") << documentWith({without(QStringLiteral("title")), plain});
        QTest::newRow("lower-case id") << documentWith({with(QStringLiteral("id"), Json::uuidText(QUuid::createUuid()).toLower())});
        // The same moment as 12:05:09 UTC; a reader that dropped the offset would be two hours
        // late.
        QTest::newRow("date with offset") << documentWith({with(QStringLiteral("createdAt"), QStringLiteral("2026-03-01T14:05:09+02:00"))});
        QTest::newRow("date with fraction") << documentWith({with(QStringLiteral("createdAt"), QStringLiteral("2026-03-01T14:05:09.5Z"))});
        QTest::newRow("bad date") << documentWith({with(QStringLiteral("createdAt"), QStringLiteral("ontem"))});
        QTest::newRow("fraction in an integer") << documentWith({with(QStringLiteral("tokens"), 3.5)});
        // Edited as text because a QJsonValue would not keep the spelling: 182345.0 would be
        // written as 182345. The next row spells the same number as 1.82345e5.
        QTest::newRow("whole double in an integer") << documentWith({compact(task).replace("\"tokens\":182345", "\"tokens\":182345.0")});
        QTest::newRow("exponent") << documentWith({compact(task).replace("\"tokens\":182345", "\"tokens\":1.82345e5")});
        QTest::newRow("leading zero") << documentWith({compact(task).replace("\"tokens\":182345", "\"tokens\":0182345")});
        QTest::newRow("minus zero") << documentWith({compact(task).replace("\"port\":3000", "\"port\":-0")});
        // 2^53 + 1 has no double of its own: the literal is already 9007199254740992 when it
        // reaches the document. The next row has 21 digits, beyond 64 bits, and so has to be put
        // in as text.
        QTest::newRow("huge integer") << documentWith({with(QStringLiteral("tokens"), 9007199254740993.0)});
        QTest::newRow("huge integer text") << documentWith({compact(task).replace("\"tokens\":182345", "\"tokens\":123456789012345678901")});
        QTest::newRow("unknown status") << documentWith({with(QStringLiteral("status"), QStringLiteral("sonhando"))});
        QTest::newRow("bad step") << documentWith({turnWith(QStringLiteral("index"), QStringLiteral("um")), plain});
        QTest::newRow("step unknown member") << documentWith({turnWith(QStringLiteral("extra"), true)});
        QTest::newRow("step null prompt") << documentWith({turnWith(QStringLiteral("prompt"), QJsonValue::Null)});
        QTest::newRow("pipeline") << documentWith({with(QStringLiteral("pipeline"), QJsonObject{{QStringLiteral("stages"), QJsonArray()}}), plain});
        QTest::newRow("turns not a list") << documentWith({with(QStringLiteral("turns"), QJsonObject())});
        QTest::newRow("element not an object") << documentWith({"5", "\"texto\"", "null", "[]", plain});
        QTest::newRow("repeated member") << documentWith({plain.left(plain.size() - 1) + ",\"title\":\"outro\"}"});
        QTest::newRow("escaped member name") << documentWith({plain.left(plain.size() - 1) + ",\"t\\u0069tle\":\"outro\"}"});
        QTest::newRow("escaped letter") << documentWith({compact(task).replace("\"mais\"", "\"m\\u00e1is\"")});
        // The pair stands for one character: 0x10000 + 0x3c * 0x400 + 0x389 = U+1F389. The next
        // row has the first half alone, which is no character.
        QTest::newRow("escaped pair") << documentWith({compact(task).replace("\"mais\"", "\"\\ud83c\\udf89\"")});
        QTest::newRow("lone surrogate escape") << documentWith({compact(task).replace("\"mais\"", "\"\\ud83c\"")});
        QTest::newRow("escaped nul") << documentWith({compact(task).replace("\"mais\"", "\"a\\u0000b\"")});
        QTest::newRow("escaped slash") << documentWith({compact(task).replace("\"mais\"", "\"a\\/b\"")});
        QTest::newRow("noncharacter") << documentWith({compact(task).replace("\"mais\"", "\"\xef\xbf\xbe\"")});
        QTest::newRow("escaped noncharacter") << documentWith({compact(task).replace("\"mais\"", "\"\\ufffe\"")});
        QTest::newRow("noncharacter beyond the BMP") << documentWith({compact(task).replace("\"mais\"", "\"\xf0\x9f\xbf\xbe\"")});
        QTest::newRow("lone low surrogate escape") << documentWith({compact(task).replace("\"mais\"", "\"\\udc00\"")});
        // -0 equals 0 under ==, so a lost sign could only show in the text written back, which is
        // what reading() compares.
        QTest::newRow("minus zero place") << documentWith({compact(task).replace("\"y\":-3", "\"y\":-0")});
        QTest::newRow("minus zero fraction") << documentWith({compact(task).replace("\"y\":-3", "\"y\":-0.0")});
        QTest::newRow("exponent place") << documentWith({compact(task).replace("\"y\":-3", "\"y\":-3e0")});
        QTest::newRow("huge place") << documentWith({compact(task).replace("\"y\":-3", "\"y\":1e400")});
        // 0xc3 opens a two-byte sequence but 0x28 can't continue it. The next row's 0xc0 0xaf
        // would decode to a slash in two bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("invalid UTF-8") << documentWith({compact(task).replace("\"mais\"", "\"\xc3\x28\"")});
        QTest::newRow("overlong UTF-8") << documentWith({compact(task).replace("\"mais\"", "\"\xc0\xaf\"")});
        QTest::newRow("raw control character") << documentWith({compact(task).replace("\"mais\"", "\"a\tb\"")});
        QTest::newRow("bad escape") << documentWith({compact(task).replace("\"mais\"", "\"a\\qb\"")});
        QTest::newRow("unclosed element") << documentWith({plain.left(plain.size() - 1)});
        QTest::newRow("missing comma") << documentWith({plain + " " + plain});
        QTest::newRow("trailing comma") << documentWith({plain, ""});
        QTest::newRow("garbage after") << documentWith({plain}) + " x";
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + documentWith({plain});
        // Taking the first list gives one task and taking the second none, so the readers have to
        // agree on which counts.
        QTest::newRow("tasks twice") << "{\"tasks\": [" + plain + "], \"tasks\": []}";
        QTest::newRow("tasks not a list") << QByteArray("{\"tasks\": {}}");
        QTest::newRow("no tasks") << QByteArray("{\"projects\": []}");
        QTest::newRow("top level a list") << "[" + plain + "]";
        QTest::newRow("deep nesting") << documentWith({with(QStringLiteral("novo"), QJsonValue::Null).replace(
                                              "\"novo\":null", QByteArray(80, '[') + QByteArray(80, ']'))});
        QTest::newRow("indented") << QJsonDocument(QJsonObject{{QStringLiteral("tasks"), QJsonArray{task}}}).toJson();
        QTest::newRow("spaces everywhere") << documentWith({"  " + compact(task).replace(":", " :\r\n\t ").replace(",", " , ") + " "});
    }

    void everyOtherFormReadsAsTheGeneralReaderReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(reading(PersistedState::decode(bytes)), reading(PersistedState::decodeGeneral(bytes)));

        // Read from a file a piece at a time, wherever the pieces end.
        const std::optional<TaskBytes::Split> whole = TaskBytes::split(bytes);
        // Five bytes is short enough to cut names, numbers and characters: the 13 bytes of
        // "lastMessage" with its quotes span at least three pieces, and a multi-byte character can
        // be split in two.
        for (const qsizetype piece : {5, 64, 1000}) {
            QBuffer device;
            device.setData(bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            // Keeps a device error apart from a document that can't be split: on these rows the
            // result may be empty, but the flag must stay false.
            bool failed = false;
            const std::optional<TaskBytes::Split> pieces = TaskBytes::split(device, failed, piece);
            QVERIFY(!failed);
            QCOMPARE(pieces.has_value(), whole.has_value());
            if (!whole)
                continue;
            QCOMPARE(pieces->rest, whole->rest);
            QCOMPARE(pieces->tasks.size(), whole->tasks.size());
            for (qsizetype i = 0; i < whole->tasks.size(); ++i) {
                QCOMPARE(pieces->tasks.at(i).task, whole->tasks.at(i).task);
                QCOMPARE(pieces->tasks.at(i).bytes, whole->tasks.at(i).bytes);
            }
        }
        QFile file(QDir(home()).filePath(QStringLiteral("state.json")));
        // The rows share one path, so the file has to be emptied first, or a short document could
        // keep the tail of a longer one before it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reading(PersistedState::read(file)), reading(PersistedState::decodeGeneral(bytes)));
    }

    // The seed is fixed, so each run makes the same 200 texts and a failure can be repeated. None
    // holds a lone surrogate: UTF-8 has no form for one, and the last comparison needs the texts
    // back unchanged.
    void anyTextReadsAsTheGeneralReaderReadsIt()
    {
        // Texts of every kind of character, through the app's own writer.
        QRandomGenerator random(20261218);
        const QUuid project = QUuid::createUuid();
        QList<TaskItem> tasks;
        for (int n = 0; n < 200; ++n) {
            QString text;
            // 0 to 11 steps, so empty texts can occur; case 1 adds three characters in a single
            // step, so a text can be longer than length.
            const int length = random.bounded(12);
            for (int i = 0; i < length; ++i) {
                switch (random.bounded(5)) {
                case 0: text += QChar(char16_t(random.bounded(0x20))); break;
                case 1: text += QLatin1String("\"\\/"); break;
                // Ends at U+D7FF, just below the surrogates; the default case takes up again at
                // U+E000 and runs to U+FFFF.
                case 2: text += QChar(char16_t(0x80 + random.bounded(0xD800 - 0x80))); break;
                // U+10000 to U+FFFFF, added as a surrogate pair. The temporary array lives until
                // the end of the statement, so the pointer from data() holds during the call.
                case 3: text += QString::fromUcs4(std::array<char32_t, 1>{char32_t(0x10000 + random.bounded(0xF0000))}.data(), 1); break;
                default: text += QChar(char16_t(0xE000 + random.bounded(0x2000))); break;
                }
            }
            TaskItem t = makeTask(project, text);
            Turn turn = makeTurn(1, 1, 1);
            turn.prompt = text;
            t.turns = {turn};
            tasks.append(t);
        }
        const QByteArray bytes = stateOf(tasks).encode();
        QCOMPARE(reading(PersistedState::decode(bytes)), reading(PersistedState::decodeGeneral(bytes)));
        const std::optional<PersistedState> read = PersistedState::decode(bytes);
        QVERIFY(read);
        // Two readers could lose the same character and still agree, so the result is also held
        // against the tasks that were written.
        QCOMPARE(read->tasks, tasks);
    }
};

QTEST_GUILESS_MAIN(TaskBytesTest)
#include "tst_taskbytes.moc"
