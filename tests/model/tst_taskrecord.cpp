/*
 * Pins down how a TaskItem and the records inside it are read, written, compared and summarised
 * for the screens. Small builders supply either JSON text with only the required fields or a task
 * with every optional field filled, and each test changes what it needs. Reading has two levels: a
 * bad id, projectID or worktree drops the task, while other bad fields fall back to a default or
 * become absent. Turns are dropped one by one, but a side record with a bad part is dropped whole.
 * Later tests cover values derived from the steps and the pipeline's position.
 */
#include "Model/JsonFields.h"
#include "Model/TaskItem.h"
#include "model/JsonText.h"

#include <QJsonArray>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QTest>
#include <QTimeZone>

namespace {

// Upper case matters here: ids are written in upper case, and several tests compare the output
// with these constants directly.
const QByteArray kId = "6F1C2B3A-9D4E-4F5A-8B6C-7D8E9FA0B1C2";
const QByteArray kProject = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";

// Holds only the three fields a task can't be read without. Extra keys go in before the closing
// brace, so each test can add a single field and know that any change in the result comes from it.
QByteArray minimalTask(const QByteArray &extra = QByteArray())
{
    QByteArray json = "{'id':'" + kId + "','projectID':'" + kProject
        + "','worktree':'/home/ana/.varnel/worktrees/loja/botao'";
    if (!extra.isEmpty())
        json += "," + extra;
    return json + "}";
}

// Adding 10 to the index keeps the end of the id at two digits, so the last group has its twelve
// characters: index 3 gives 13. This holds for indexes 0 to 89. Extra keys come last so that they
// can override the ones before them.
QByteArray turnJson(int index, const QByteArray &extra = QByteArray())
{
    QByteArray json = QByteArray("{'id':'11111111-2222-4333-8444-5555555555")
        + QByteArray::number(10 + index) + "','index':" + QByteArray::number(index)
        + ",'commit':'c" + QByteArray::number(index) + "','parent':'p','date':'2026-12-16T02:36:12Z','kind':'agent','added':3,'deleted':1,'files':2";
    if (!extra.isEmpty())
        json += "," + extra;
    return json + "}";
}

Turn makeTurn(qint64 index)
{
    Turn t;
    t.index = index;
    t.commit = QStringLiteral("c%1").arg(index);
    t.parent = QStringLiteral("p");
    t.date = QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), QTimeZone::utc());
    return t;
}

// Whole hours in UTC survive the written form, which carries no fraction of a second. A time with
// milliseconds could not be expected to compare equal after a round trip.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0), QTimeZone::utc());
}

// A task with every optional field present, each holding a realistic value.
TaskItem fullTask()
{
    TaskItem t;
    t.projectID = QUuid::createUuid();
    t.title = QStringLiteral("Corrigir o botão de login");
    t.agent = AgentKind::codex;
    t.branch = QStringLiteral("varnel/corrigir-o-botao-de-login");
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/corrigir-o-botao-de-login");
    t.baseCommit = QStringLiteral("9fceb02d0ae598e95dc970b74767f19372d61af8");
    t.status = TaskStatus::review;
    Turn first = makeTurn(1);
    first.prompt = QStringLiteral("Corrija o botão");
    first.summary = QStringLiteral("Pronto.");
    first.aiTitle = QStringLiteral("Botão corrigido");
    first.tests = TestResult{true, QStringLiteral("npm test"), 12.5, QStringLiteral("ok"), at(16, 3)};
    first.review = StepReview{QStringLiteral("Claude Code"), QStringLiteral("Parece bom."), at(16, 4)};
    first.flows = QList<FlowResult>{{QStringLiteral("login"), false, QStringLiteral("botão sumiu")}};
    Turn second = makeTurn(2);
    second.kind = TurnKind::restore;
    second.restoredFrom = 1;
    t.turns = {first, second};
    t.x = 12.25;
    t.y = -3;
    t.forkedFrom = ForkInfo{QUuid::createUuid(), 1};
    t.pendingPrompt = QStringLiteral("continue");
    t.lastMessage = QStringLiteral("Terminei.");
    t.launched = true;
    t.archived = true;
    t.createdAt = at(15, 9);
    t.profileID = QUuid::createUuid();
    t.parentID = QUuid::createUuid();
    // Set to false, not left unset: an optional bool that is present must be written even when
    // false, or the key count in the round trip test would fall short. The same goes for demo
    // below.
    t.maestroFlag = false;
    t.plan = QList<PlanNote>{{QUuid::createUuid(), at(15, 10), QStringLiteral("ler o código")}};
    t.transcriptPath = QStringLiteral("/home/ana/.claude/projects/x/abc.jsonl");
    t.codexLog = QStringLiteral("/home/ana/.codex/sessions/2026/12/16/rollout-a.jsonl");
    t.initialPrompt = QStringLiteral("Corrija o botão de login");
    t.demo = false;
    // Too large for 32 bits, so a reader or writer that narrowed the count would change it and
    // fail the round trip.
    t.tokens = 123456789012LL;
    t.todos = TodoProgress{2, 5};
    t.issue = IssueRef{42, QStringLiteral("Botão quebrado"), QStringLiteral("https://github.com/a/b/issues/42")};
    t.raceID = QUuid::createUuid();
    Pipeline p;
    p.stages = {{QUuid::createUuid(), QStringLiteral("planejar"), QStringLiteral("Faça um plano")},
                {QUuid::createUuid(), QStringLiteral("revisar"), QStringLiteral("Revise")}};
    p.request = QStringLiteral("Corrija o botão");
    p.advanced = true;
    t.pipeline = p;
    t.prURL = QStringLiteral("https://github.com/a/b/pull/7");
    t.prPushedTurn = 2;
    t.prSeen = QStringList{QStringLiteral("comment:1"), QStringLiteral("check:ci")};
    t.deliveredAt = at(16, 5);
    t.port = 41234;
    t.planFirst = true;
    return t;
}

} // namespace

class TestTaskRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalTaskReadsWithDefaults()
    {
        // The second of slack accepts a createdAt cut to whole seconds, which can lie slightly
        // before the moment of the call. With no createdAt in the JSON, the time of reading is
        // used, so the test can only check a window.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const std::optional<TaskItem> t = TaskItem::fromJson(JsonText::parse(minimalTask()));
        QVERIFY(t);
        QCOMPARE(t->idText(), QString::fromLatin1(kId));
        QCOMPARE(t->title, QStringLiteral("Tarefa"));
        QCOMPARE(t->agent, AgentKind::custom);
        QCOMPARE(t->branch, QString());
        QCOMPARE(t->baseCommit, QString());
        QCOMPARE(t->status, TaskStatus::idle);
        QVERIFY(t->turns.isEmpty());
        QCOMPARE(t->x, 40.0);
        QCOMPARE(t->y, 40.0);
        QVERIFY(!t->launched);
        QVERIFY(!t->archived);
        QVERIFY(t->createdAt >= before && t->createdAt <= QDateTime::currentDateTimeUtc());
        QVERIFY(!t->forkedFrom && !t->pendingPrompt && !t->lastMessage && !t->profileID
                && !t->parentID && !t->maestroFlag && !t->plan && !t->transcriptPath && !t->codexLog
                && !t->initialPrompt && !t->demo && !t->tokens && !t->todos && !t->issue
                && !t->raceID && !t->pipeline && !t->prURL && !t->prPushedTurn && !t->prSeen
                && !t->deliveredAt && !t->port && !t->planFirst);
    }

    // These fourteen keys are written even when they hold defaults. The optional fields of a fresh
    // task are unset and must leave no key, not even a null one.
    void freshTaskWritesOnlyTheFourteenKeys()
    {
        TaskItem t;
        t.projectID = QUuid::createUuid();
        t.worktree = QStringLiteral("/tmp/w");
        QCOMPARE(JsonText::keys(t.toJson()),
                 QStringList({"agent", "archived", "baseCommit", "branch", "createdAt", "id",
                              "launched", "projectID", "status", "title", "turns", "worktree",
                              "x", "y"}));
    }

    void fullTaskRoundTripsAndWritesEveryKey()
    {
        const TaskItem t = fullTask();
        const QJsonObject json = t.toJson();
        // Fourteen keys that are always written plus the 22 optional ones filled by fullTask(). A
        // new stored field has to be added to fullTask() and to this number, otherwise its round
        // trip goes untested.
        QCOMPARE(json.size(), 36);
        QCOMPARE(json.value("id").toString(), Json::uuidText(t.id));
        QVERIFY(json.value("id").toString() == json.value("id").toString().toUpper());
        QCOMPARE(json.value("deliveredAt").toString(), QStringLiteral("2026-12-16T05:00:00Z"));
        QCOMPARE(json.value("tokens").toInteger(), 123456789012LL);
        const std::optional<TaskItem> back = TaskItem::fromJson(json);
        QVERIFY(back);
        QCOMPARE(*back, t);
        // A second pass gives the same document, byte for byte.
        QCOMPARE(QJsonDocument(back->toJson()).toJson(), QJsonDocument(json).toJson());
    }

    void viewsReadFieldsThroughTheMetaObject()
    {
        const TaskItem t = fullTask();
        const QMetaObject &mo = TaskItem::staticMetaObject;
        // Reads a property by name, as a view does, instead of using the C++ member. A name the
        // meta object doesn't know gives an invalid QVariant, so a renamed or lost property fails
        // the comparison that follows.
        const auto read = [&](const char *name) {
            const int index = mo.indexOfProperty(name);
            return index < 0 ? QVariant() : mo.property(index).readOnGadget(&t);
        };
        QCOMPARE(read("status").toString(), QStringLiteral("review"));
        QCOMPARE(read("agentLabel").toString(), QStringLiteral("Codex"));
        QCOMPARE(read("id").toString(), Json::uuidText(t.id));
        QCOMPARE(read("cardSummary").toString(), QStringLiteral("Terminei."));
        const QList<Turn> turns = read("turns").value<QList<Turn>>();
        // QCOMPARE leaves the test when it fails, so this check also keeps turns.first() below
        // from running on an empty list, which is what value() returns when the type doesn't
        // match.
        QCOMPARE(turns.size(), 2);
        const QMetaObject &turnMo = Turn::staticMetaObject;
        QCOMPARE(turnMo.property(turnMo.indexOfProperty("title")).readOnGadget(&turns.first()).toString(),
                 QStringLiteral("Botão corrigido"));
    }

    // The required fields get no fallback: a missing key, a wrong type or an id in another form
    // gives no task at all.
    void unreadableRequiredFieldDropsTask_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no worktree") << QByteArray("{'id':'" + kId + "','projectID':'" + kProject + "'}");
        QTest::newRow("worktree number") << QByteArray("{'id':'" + kId + "','projectID':'" + kProject + "','worktree':5}");
        QTest::newRow("id not uuid") << QByteArray("{'id':'tarefa-1','projectID':'" + kProject + "','worktree':'/w'}");
        QTest::newRow("no projectID") << QByteArray("{'id':'" + kId + "','worktree':'/w'}");
        // QUuid itself accepts the form in braces, so this row holds the reader to the plain form.
        QTest::newRow("projectID in braces") << QByteArray("{'id':'" + kId + "','projectID':'{" + kProject + "}','worktree':'/w'}");
        QTest::newRow("not an object") << QByteArray("['x']");
        QTest::newRow("null") << QByteArray("null");
    }
    void unreadableRequiredFieldDropsTask()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!TaskItem::fromJson(JsonText::parse(json)));
    }

    // Case is forgiven on reading but not kept: both ids come in lower case and idText() gives the
    // upper case form, so a rewritten file may differ from the one read.
    void lowerCaseIdsAreRead()
    {
        const std::optional<TaskItem> t = TaskItem::fromJson(JsonText::parse(
            "{'id':'" + kId.toLower() + "','projectID':'" + kProject.toLower() + "','worktree':'/w'}"));
        QVERIFY(t);
        QCOMPARE(t->idText(), QString::fromLatin1(kId));
    }

    // Each row adds one field to the minimal task and states what toJson() must write for it
    // afterwards. For the optional fields "absent" means that the key is gone from the output; for
    // turns the expected text is the number of steps left.
    void lenientFieldsFallBackToDefaults_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown status") << QByteArray("'status':'done'") << "status" << "idle";
        QTest::newRow("status kept") << QByteArray("'status':'waiting'") << "status" << "waiting";
        QTest::newRow("unknown agent") << QByteArray("'agent':'robot'") << "agent" << "custom";
        QTest::newRow("agent kept") << QByteArray("'agent':'gemini'") << "agent" << "gemini";
        QTest::newRow("title number") << QByteArray("'title':7") << "title" << "Tarefa";
        QTest::newRow("title null") << QByteArray("'title':null") << "title" << "Tarefa";
        // An empty title is a valid value. Only a missing, null or wrongly typed one becomes
        // "Tarefa".
        QTest::newRow("title empty stays") << QByteArray("'title':''") << "title" << "";
        QTest::newRow("x text") << QByteArray("'x':'a'") << "x" << "40";
        QTest::newRow("launched text") << QByteArray("'launched':'yes'") << "launched" << "false";
        QTest::newRow("turns object") << QByteArray("'turns':{'a':1}") << "turns" << "0";
        QTest::newRow("turns null") << QByteArray("'turns':null") << "turns" << "0";
        QTest::newRow("fork without turnIndex") << QByteArray("'forkedFrom':{'taskID':'" + kId + "'}") << "forkedFrom" << "absent";
        // The first note is fine, but the second one's date can't be read, so the whole plan is
        // lost. Turns behave differently and lose only the bad element.
        QTest::newRow("plan with one bad note") << QByteArray("'plan':[{'id':'" + kId + "','date':'2026-12-16T02:36:12Z','text':'a'},{'id':'" + kId + "','date':'ontem','text':'b'}]") << "plan" << "absent";
        QTest::newRow("plan note without text") << QByteArray("'plan':[{'id':'" + kId + "','date':'2026-12-16T02:36:12Z'}]") << "plan" << "absent";
        QTest::newRow("prSeen with number") << QByteArray("'prSeen':['a',3]") << "prSeen" << "absent";
        QTest::newRow("pipeline without request") << QByteArray("'pipeline':{'id':'" + kId + "','stages':[],'index':0}") << "pipeline" << "absent";
        QTest::newRow("issue number as text") << QByteArray("'issue':{'number':'12','title':'t','url':'u'}") << "issue" << "absent";
        QTest::newRow("todos fraction") << QByteArray("'todos':{'done':1.5,'total':3}") << "todos" << "absent";
        QTest::newRow("tokens text") << QByteArray("'tokens':'12'") << "tokens" << "absent";
        QTest::newRow("codexLog number") << QByteArray("'codexLog':5") << "codexLog" << "absent";
        QTest::newRow("codexLog kept") << QByteArray("'codexLog':'/c/sessions/a.jsonl'") << "codexLog" << "/c/sessions/a.jsonl";
        QTest::newRow("profileID lower case") << QByteArray("'profileID':'0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3'") << "profileID" << QString::fromLatin1(kProject);
        // The 250 milliseconds are accepted on reading and gone from the written text.
        QTest::newRow("deliveredAt with fraction") << QByteArray("'deliveredAt':'2026-12-16T02:36:12.250Z'") << "deliveredAt" << "2026-12-16T02:36:12Z";
        QTest::newRow("deliveredAt not a date") << QByteArray("'deliveredAt':'amanhã'") << "deliveredAt" << "absent";
    }
    void lenientFieldsFallBackToDefaults()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const std::optional<TaskItem> t = TaskItem::fromJson(JsonText::parse(minimalTask(extra)));
        QVERIFY(t);
        const QJsonObject written = t->toJson();
        if (field == QLatin1String("turns")) {
            QCOMPARE(QString::number(t->turns.size()), expected);
        } else if (expected == QLatin1String("absent")) {
            QVERIFY(!written.contains(field));
        } else {
            const QJsonValue v = written.value(field);
            // Turns the written value into text so that one column serves strings, bools and
            // numbers. QString::number gives six significant digits by default, so 40.0 becomes
            // "40", but a row with a larger number would not compare exactly.
            const QString text = v.isString() ? v.toString()
                : v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false")
                             : QString::number(v.toDouble());
            QCOMPARE(text, expected);
        }
    }

    void unreadableStepsAreDroppedOthersKeepOrder()
    {
        // Three elements can't be read: step 2 has an unknown kind, a null stands between steps 3
        // and 4, and the tests record of step 4 lacks its tail. That leaves 1, 3 and 5. Steps keep
        // their own index and are not renumbered to fill the gaps.
        const QByteArray turns = "\"turns\":[" + turnJson(1) + "," + turnJson(2, "'kind':'sonho'")
            + "," + turnJson(3) + "," + "null" + "," + turnJson(4, "'tests':{'passed':true,'command':'x','seconds':1,'date':'2026-12-16T02:36:12Z'}")
            + "," + turnJson(5) + "]";
        // turnJson already carries "kind", so the duplicate key overrides it.
        const std::optional<TaskItem> t = TaskItem::fromJson(JsonText::parse(minimalTask(turns)));
        QVERIFY(t);
        QList<qint64> indexes;
        for (const Turn &turn : t->turns)
            indexes.append(turn.index);
        QCOMPARE(indexes, QList<qint64>({1, 3, 5}));
    }

    void elementWiseTaskListDropsOnlyTheBadTask()
    {
        QJsonArray array;
        for (int i = 0; i < 5; ++i) {
            TaskItem t;
            t.title = QStringLiteral("t%1").arg(i + 1);
            t.projectID = QUuid::createUuid();
            t.worktree = QStringLiteral("/w");
            QJsonObject o = t.toJson();
            // Without its id the third task is unreadable, so "t3" must be missing while the tasks
            // on both sides stay in order. One damaged entry must not cost the user the whole
            // list.
            if (i == 2)
                o.remove(QStringLiteral("id"));
            array.append(o);
        }
        const QList<TaskItem> tasks = Json::lossyList<TaskItem>(QJsonValue(array), TaskItem::fromJson);
        QStringList titles;
        for (const TaskItem &t : tasks)
            titles.append(t.title);
        QCOMPARE(titles, QStringList({"t1", "t2", "t4", "t5"}));
    }

    // A fork carries the steps it inherited in the same list as its own. With turnIndex 3, steps 1
    // to 3 come from the origin and 4 and 5 are its own; without forkedFrom all five are.
    void ownTurnsSkipInheritedSteps()
    {
        TaskItem t;
        for (int i = 1; i <= 5; ++i)
            t.turns.append(makeTurn(i));
        QCOMPARE(t.ownTurns().size(), 5);
        t.forkedFrom = ForkInfo{QUuid::createUuid(), 3};
        const QList<Turn> own = t.ownTurns();
        QCOMPARE(own.size(), 2);
        QCOMPARE(own.at(0).index, 4);
        QCOMPARE(own.at(1).index, 5);
    }

    void totalChangeAndLastActivity()
    {
        TaskItem t;
        t.createdAt = at(10, 9);
        // With no steps the total is zero and the last activity is the creation time. With the two
        // steps below, the totals are 12 + 0 added and 3 + 5 deleted.
        QCOMPARE(t.totalChange(), (LineChange{0, 0}));
        QCOMPARE(t.lastActivity(), at(10, 9));

        Turn first = makeTurn(1);
        first.added = 12;
        first.deleted = 3;
        first.date = at(11, 8);
        Turn second = makeTurn(2);
        second.added = 0;
        second.deleted = 5;
        second.date = at(12, 17);
        t.turns = {first, second};
        QCOMPARE(t.totalChange(), (LineChange{12, 8}));
        // The last step in the list, not the latest date.
        t.turns = {second, first};
        QCOMPARE(t.lastActivity(), at(11, 8));
        // Inherited steps count too.
        t.forkedFrom = ForkInfo{QUuid::createUuid(), 1};
        // Step 1 is now inherited, yet its 12 added and 3 deleted lines remain in the sum, so
        // totalChange() must not be built on ownTurns().
        QCOMPARE(t.totalChange(), (LineChange{12, 8}));

        // The screens read both in QML.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The bindings start without a task and so hold -1 and the epoch. Setting the property
        // later makes them run again, which shows that QML can reach both values, and the fields
        // of LineChange, through the gadget.
        component.setData(R"(
            import QtQml
            QtObject {
                property var task
                property int added: task ? task.totalChange.added : -1
                property int deleted: task ? task.totalChange.deleted : -1
                property date last: task ? task.lastActivity : new Date(0)
            })",
                          QUrl());
        // Declared after the engine, so the view is destroyed before it. A compile error in the
        // QML gives a null object, and the check below then prints the reason.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setProperty("task", QVariant::fromValue(t));
        QCOMPARE(view->property("added").toInt(), 12);
        QCOMPARE(view->property("deleted").toInt(), 8);
        QCOMPARE(view->property("last").toDateTime().toUTC(), at(11, 8));
    }

    // The sources are tried in order: lastMessage, then the last step's summary, then its prompt.
    // Empty values are not treated alike. An empty lastMessage is passed over, while an empty
    // summary is shown as it is and hides the prompt "Faça X" until it is reset. Text made of
    // spaces counts as a message.
    void cardSummaryRules()
    {
        TaskItem t;
        t.lastMessage = QString();
        QCOMPARE(t.cardSummary(), QStringLiteral("Esperando o primeiro passo."));
        t.lastMessage = QStringLiteral("  ");
        QCOMPARE(t.cardSummary(), QStringLiteral("  "));
        t.lastMessage.reset();
        Turn step = makeTurn(1);
        step.summary = QString();
        step.prompt = QStringLiteral("Faça X");
        t.turns = {step};
        QCOMPARE(t.cardSummary(), QString());
        t.turns.last().summary.reset();
        QCOMPARE(t.cardSummary(), QStringLiteral("Faça X"));
    }

    void busyStatuses()
    {
        // The order of this list is part of the check, not only its content.
        QCOMPARE(allTaskStatuses(), QList<TaskStatus>({TaskStatus::running, TaskStatus::waiting,
                                                       TaskStatus::review, TaskStatus::idle}));
        QVERIFY(isBusy(TaskStatus::running) && isBusy(TaskStatus::waiting));
        QVERIFY(!isBusy(TaskStatus::review) && !isBusy(TaskStatus::idle));
        // Raw names are matched by exact case, so "Running" is not taken for "running".
        QVERIFY(!taskStatusFromRaw(QStringLiteral("Running")));
        const QSet<TaskStatus> busy{TaskStatus::running, TaskStatus::waiting, TaskStatus::running};
        QCOMPARE(busy.size(), 2);
    }

    void sideRecordsWriteExactlyTheirKeys()
    {
        QCOMPARE(JsonText::keys(PlanNote{}.toJson()), QStringList({"date", "id", "text"}));
        QCOMPARE(JsonText::keys(IssueRef{}.toJson()), QStringList({"number", "title", "url"}));
        QCOMPARE(JsonText::keys(ForkInfo{}.toJson()), QStringList({"taskID", "turnIndex"}));
        QCOMPARE(JsonText::keys(PipelineStage{}.toJson()), QStringList({"instruction", "profileID", "role"}));
        // No "advanced" key here: it is optional and unset in a default pipeline.
        QCOMPARE(JsonText::keys(Pipeline{}.toJson()), QStringList({"id", "index", "request", "stages"}));
        PlanNote a;
        // A copy shares the id and date, so only the changed text can make the two notes differ.
        PlanNote b = a;
        b.text = QStringLiteral("outro");
        QVERIFY(!(a == b));
    }

    // Read directly, a pipeline is strict: a wrong type or one incomplete stage refuses all of it.
    // Inside a task the same failure only leaves the pipeline field absent. A null advanced counts
    // as not given, while a text does not.
    void pipelineReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("advanced"); // -1 unreadable, 0 absent, 1 true, 2 false
        const QByteArray stage = "{'profileID':'" + kProject + "','role':'r','instruction':'i'}";
        // Left without its closing brace so that the rows can add the advanced key first.
        const QByteArray head = "{'id':'" + kId + "','index':1,'request':'q','stages':[" + stage + "," + stage + "]";
        QTest::newRow("no advanced") << QByteArray(head + "}") << 0;
        QTest::newRow("advanced null") << QByteArray(head + ",'advanced':null}") << 0;
        QTest::newRow("advanced true") << QByteArray(head + ",'advanced':true}") << 1;
        QTest::newRow("advanced false") << QByteArray(head + ",'advanced':false}") << 2;
        QTest::newRow("advanced text") << QByteArray(head + ",'advanced':'sim'}") << -1;
        QTest::newRow("stage without instruction")
            << QByteArray("{'id':'" + kId + "','index':0,'request':'q','stages':[" + stage
                          + ",{'profileID':'" + kProject + "','role':'r'}]}") << -1;
        QTest::newRow("index text") << QByteArray("{'id':'" + kId + "','index':'0','request':'q','stages':[]}") << -1;
    }
    void pipelineReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, advanced);
        const std::optional<Pipeline> p = Pipeline::fromJson(JsonText::parse(json));
        QCOMPARE(p.has_value(), advanced >= 0);
        // A refused pipeline has nothing more to compare, and going on would dereference an empty
        // optional.
        if (!p)
            return;
        QCOMPARE(p->advanced.has_value(), advanced > 0);
        // Presence is checked first, so a stored false stays distinct from an absent value: code 2
        // requires the optional to be set and to hold false.
        if (advanced > 0)
            QCOMPARE(*p->advanced, advanced == 1);
        QCOMPARE(*Pipeline::fromJson(p->toJson()), *p);
    }

    void pipelineStageLookupOutsideTheRange()
    {
        Pipeline p;
        p.stages = {{QUuid::createUuid(), QStringLiteral("a"), QStringLiteral("x")},
                    {QUuid::createUuid(), QStringLiteral("b"), QStringLiteral("y")}};
        // A fresh pipeline starts at index 0, so its first stage is the current one.
        QCOMPARE(p.currentStage()->role, QStringLiteral("a"));
        QCOMPARE(p.nextStage()->role, QStringLiteral("b"));
        p.index = 1;
        QVERIFY(!p.nextStage());
        // Plain index + 1 would give 0 here and return stage "a" as the next one. A negative index
        // must yield neither a current nor a next stage.
        p.index = -1;
        QVERIFY(!p.currentStage());
        QVERIFY(!p.nextStage());
        p.index = 7;
        QVERIFY(!p.currentStage());
        Pipeline other = p;
        other.index = 0;
        // Same id and stages, but another position: index takes part in the comparison, so moving
        // a pipeline on makes it unequal.
        QVERIFY(!(other == p));
    }
};

// The guiless main creates a QCoreApplication, which is enough for the QML engine above because
// the component uses only QtObject and shows no window.
QTEST_GUILESS_MAIN(TestTaskRecord)
#include "tst_taskrecord.moc"
