// The phone's view of the store: which tasks it lists and in what order,
// the words of its labels and buttons, the length limits of its texts, and
// the JSON the page reads (compact, sorted keys, no nulls, seconds since
// 1970, upper-case ids).

#include "Phone/PhoneSnapshot.h"

#include "Foundation/IdText.h"
#include "Model/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 19), QTime(10, 0, 0, 250), Qt::UTC);

// Each call gives a project with an id of its own, and tasks are tied to projects by that id. A
// test that wants two projects to collide has to copy the id by hand, as firstProjectOfAnIdWins()
// does.
Project project(const QString &name)
{
    Project p;
    p.name = name;
    p.path = QStringLiteral("/tmp/") + name;
    return p;
}

// A larger minutesAgo means an older task: 10 gives 09:50:00.250 on the day of kNow. The task has
// no turns and no message, so a test adds those itself when the row should show them.
TaskItem task(const Project &p, const QString &title, TaskStatus status, int minutesAgo)
{
    TaskItem t;
    t.projectID = p.id;
    t.title = title;
    t.agent = AgentKind::claude;
    t.status = status;
    t.worktree = QStringLiteral("/tmp/w/") + title;
    t.createdAt = kNow.addSecs(-60 * minutesAgo);
    return t;
}

// The number of added lines repeats the index, so a step read back tells which turn it was built
// from: lastTwelveStepsNewestFirst() expects 30 for both in the first step.
Turn turn(qint64 index, const QDateTime &date, std::optional<QString> summary = std::nullopt)
{
    Turn t;
    t.index = index;
    t.kind = TurnKind::manual;
    t.date = date;
    t.summary = std::move(summary);
    t.added = index;
    t.deleted = 1;
    return t;
}

// Dated 30 seconds before kNow, so a decision that took the snapshot's time instead of its own
// would show a different since.
Decision decision(const QUuid &taskID, const QString &text, Decision::Kind kind)
{
    return Decision::make(taskID, text, kind, kNow.addSecs(-30));
}

// The two callbacks put the task's title into the words they return, so a row or a decision that
// got another task's agent name shows it at once. With since left empty, no start of running is
// known for any task.
PhoneStatus build(const QList<Project> &projects, const QList<TaskItem> &tasks, const QList<Decision> &decisions = {},
                  const QMap<QUuid, QDateTime> &since = {})
{
    return PhoneSnapshot::build(
        projects, tasks, decisions, kNow, since, [](const TaskItem &t) { return QStringLiteral("Agente de ") + t.title; },
        [](const TaskItem &t) { return QStringLiteral("atividade ") + t.title; });
}

QStringList titles(const PhoneStatus &s)
{
    QStringList out;
    for (const PhoneTaskRow &r : s.tasks)
        out.append(r.title);
    return out;
}

// For a plain letter one QChar is one visible character, so n is both the string's size and the
// count that the length limits work with.
QString repeated(int n, QChar c = QLatin1Char('a'))
{
    return QString(n, c);
}

} // namespace

// The tests make their records in memory and hand them to PhoneSnapshot, without a store. Where a
// test has a function of the same name ending in _data, Qt Test runs the test once for each row
// that function adds, and QFETCH reads the columns by name and type, so both sides must change
// together.
class SnapshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Projects keep the order they are given in. Inside a project the maestro comes first, then
    // waiting, running, review and idle, and idle tasks go from newest to oldest. The input list
    // is shuffled, so a build that kept its order would fail.
    void order()
    {
        const Project first = project(QStringLiteral("um"));
        const Project second = project(QStringLiteral("dois"));
        TaskItem waiting = task(first, QStringLiteral("esperando"), TaskStatus::waiting, 50);
        TaskItem running = task(first, QStringLiteral("rodando"), TaskStatus::running, 5);
        TaskItem maestro = task(first, QStringLiteral("regente"), TaskStatus::idle, 90);
        // The flag outweighs both status and age: this task is idle and 90 minutes old, yet it
        // comes first, and its row says "Maestro" instead of "regente".
        maestro.maestroFlag = true;
        TaskItem review = task(first, QStringLiteral("revisar"), TaskStatus::review, 1);
        // The older idle task also stands before the newer one in the input, so the expected order
        // can come from createdAt but not from the list.
        TaskItem older = task(first, QStringLiteral("parado velho"), TaskStatus::idle, 100);
        TaskItem newer = task(first, QStringLiteral("parado novo"), TaskStatus::idle, 10);
        TaskItem other = task(second, QStringLiteral("outro"), TaskStatus::waiting, 1);
        // This project is never passed to build(). The task must still be listed, after those of
        // the known projects and under the stand-by name "Projeto", though it is the newest one
        // waiting.
        TaskItem lost = task(project(QStringLiteral("sumido")), QStringLiteral("perdido"), TaskStatus::waiting, 0);
        TaskItem archived = task(first, QStringLiteral("arquivada"), TaskStatus::waiting, 0);
        archived.archived = true;
        const PhoneStatus s = build({first, second},
                                    {lost, other, older, newer, review, running, waiting, maestro, archived});
        QCOMPARE(titles(s), (QStringList{QStringLiteral("Maestro"), QStringLiteral("esperando"),
                                         QStringLiteral("rodando"), QStringLiteral("revisar"),
                                         QStringLiteral("parado novo"), QStringLiteral("parado velho"),
                                         QStringLiteral("outro"), QStringLiteral("perdido")}));
        QCOMPARE(s.tasks.last().project, QStringLiteral("Projeto"));
        QCOMPARE(s.tasks.first().project, QStringLiteral("um"));
        QVERIFY(s.tasks.first().maestro);
        QCOMPARE(s.now, kNow);
    }

    // The list stops at 80 rows, and the cut comes after sorting. Task t80 is 80 minutes old, the
    // oldest of the 81, so it is the one left out.
    void eightyRows()
    {
        const Project p = project(QStringLiteral("p"));
        QList<TaskItem> tasks;
        for (int i = 0; i < 81; ++i)
            tasks.append(task(p, QStringLiteral("t%1").arg(i), TaskStatus::idle, i));
        const PhoneStatus s = build({p}, tasks);
        QCOMPARE(s.tasks.size(), 80);
        QVERIFY(!titles(s).contains(QStringLiteral("t80")));
    }

    // Two projects share an id, and the first one gives both the name and the place. The list is
    // a, c, b: if the last one won, the row would say "repetido" and stand after c. Task a is
    // older than c and comes second in the input, so nothing but its project's place can put it
    // first.
    void firstProjectOfAnIdWins()
    {
        Project a = project(QStringLiteral("primeiro"));
        Project b = project(QStringLiteral("repetido"));
        b.id = a.id;
        const Project c = project(QStringLiteral("terceiro"));
        const TaskItem inC = task(c, QStringLiteral("c"), TaskStatus::idle, 0);
        const TaskItem inA = task(a, QStringLiteral("a"), TaskStatus::idle, 10);
        const PhoneStatus s = build({a, c, b}, {inC, inA});
        QCOMPARE(titles(s), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(s.tasks.first().project, QStringLiteral("primeiro"));
    }

    // A question is shown even when its task has no row. An archived task still gives its title,
    // agent and project, a task of an unknown project gives an empty project name, and an unknown
    // task id gets general words. The decisions stay in the order they were passed.
    void decisionOwners()
    {
        const Project p = project(QStringLiteral("proj"));
        TaskItem archived = task(p, QStringLiteral("velha"), TaskStatus::waiting, 3);
        archived.archived = true;
        const TaskItem orphan = task(project(QStringLiteral("x")), QStringLiteral("orfã"), TaskStatus::waiting, 3);
        const Decision ofArchived = decision(archived.id, QStringLiteral("rodar?"), Decision::Kind::permission);
        const Decision ofOrphan = decision(orphan.id, QStringLiteral("rodar?"), Decision::Kind::permission);
        const Decision ofNobody = decision(QUuid::createUuid(), QStringLiteral("rodar?"), Decision::Kind::permission);
        const PhoneStatus s = build({p}, {archived, orphan}, {ofArchived, ofOrphan, ofNobody});
        QCOMPARE(s.decisions.size(), 3);
        QCOMPARE(s.decisions[0].task, QStringLiteral("velha"));
        QCOMPARE(s.decisions[0].agent, QStringLiteral("Agente de velha"));
        QCOMPARE(s.decisions[0].project, QStringLiteral("proj"));
        // Unlike a task row, which falls back to "Projeto", a decision leaves the project name
        // empty when it is not known.
        QCOMPARE(s.decisions[1].project, QString());
        QCOMPARE(s.decisions[1].task, QStringLiteral("orfã"));
        QCOMPARE(s.decisions[2].task, QStringLiteral("Tarefa"));
        QCOMPARE(s.decisions[2].agent, QStringLiteral("Agente"));
        QCOMPARE(s.decisions[2].project, QString());
        QCOMPARE(titles(s), QStringList{QStringLiteral("orfã")});
    }

    // Kinds travel as int, so the enum needs no metatype to be a column, and the test turns them
    // back with Decision::Kind(kind).
    void decisionWords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<QString>("phoneKind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("approve");
        QTest::addColumn<QString>("deny");
        const QString prefix = QStringLiteral("Claude needs your permission to use ");
        QTest::newRow("permission prefix") << int(Decision::Kind::permission) << prefix + QStringLiteral("Bash") << false
                                           << "permission" << "Quer usar Bash" << "Aprovar" << "Negar";
        // The prefix is recognised only with its final space. Without it there is no tool name to
        // show, so the text goes through unchanged.
        QTest::newRow("prefix without its space") << int(Decision::Kind::permission) << prefix.trimmed() << false
                                                  << "permission" << prefix.trimmed() << "Aprovar" << "Negar";
        QTest::newRow("trust") << int(Decision::Kind::trust) << "/home/u/proj" << false << "trust"
                               << "Confiar nesta pasta? /home/u/proj" << "Confiar" << "Não";
        QTest::newRow("budget") << int(Decision::Kind::budget) << "Passou do orçamento" << false << "budget"
                                << "Passou do orçamento" << "Continuar" << "Parar";
        // Having a plan decides the kind and the buttons: the same budget decision becomes "plan",
        // with "Aprovar o plano" and "Pedir mudanças" in place of "Continuar" and "Parar".
        QTest::newRow("budget with a plan") << int(Decision::Kind::budget) << "Plano" << true << "plan" << "Plano"
                                            << "Aprovar o plano" << "Pedir mudanças";
        QTest::newRow("approval") << int(Decision::Kind::approval) << "Editar" << false << "approval" << "Editar"
                                  << "Aprovar" << "Negar";
        QTest::newRow("browse") << int(Decision::Kind::browse) << "Abrir site" << false << "browse" << "Abrir site"
                                << "Aprovar" << "Negar";
    }

    // No project or task is passed, so kind, text and labels can come from the decision alone.
    void decisionWords()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, plan);
        QFETCH(QString, phoneKind);
        QFETCH(QString, shown);
        QFETCH(QString, approve);
        QFETCH(QString, deny);
        Decision d = decision(QUuid::createUuid(), text, Decision::Kind(kind));
        if (plan)
            d.plan = QStringLiteral("1. ler\n2. escrever");
        const PhoneStatus s = build({}, {}, {d});
        const PhoneDecision &p = s.decisions.first();
        QCOMPARE(p.kind, phoneKind);
        QCOMPARE(p.text, shown);
        QCOMPARE(p.approveLabel, approve);
        QCOMPARE(p.denyLabel, deny);
        QCOMPARE(p.since, d.date);
        // None of the rows sets a detail, so the one found in the plan row is the plan's own text.
        QCOMPARE(p.detail.has_value(), plan);
    }

    // A long detail keeps its start and its end: the tail of a long
    // command is where a dangerous part would hide.
    void detailLimits_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        // The limit is 600 characters for a detail and 8000 for a plan, counted after the outer
        // spaces are trimmed. A length of -1 stands for no detail at all.
        QTest::newRow("600 whole") << repeated(600) << false << 600 << false;
        // Different letters at the two ends make the checks mean something: the cut text has to
        // begin with "a" and end with "z", so keeping one end twice would fail.
        QTest::newRow("601 cut") << repeated(300) + repeated(301, QLatin1Char('z')) << false << 600 << true;
        QTest::newRow("spaces only") << QStringLiteral("   \n ") << false << -1 << false;
        QTest::newRow("padded 600") << QStringLiteral("  ") + repeated(600) + QStringLiteral("\n") << false << 600
                                    << false;
        QTest::newRow("plan 8000 whole") << repeated(8000) << true << 8000 << false;
        QTest::newRow("plan 8001 cut") << repeated(8001) << true << 8000 << true;
        // The combining accent joins the last é. The string holds 601 UTF-16 units but 600 visible
        // characters, so it must stay whole.
        QTest::newRow("accents count once") << QString(600, QChar(0x00E9)) + QStringLiteral("\u0301") << false << 600
                                            << false;
    }

    void detailLimits()
    {
        QFETCH(QString, detail);
        QFETCH(bool, plan);
        QFETCH(int, length);
        QFETCH(bool, cut);
        Decision d = decision(QUuid::createUuid(), QStringLiteral("Rodar"), Decision::Kind::permission);
        if (plan)
            d.plan = detail;
        else
            d.detail = detail;
        const PhoneDecision p = build({}, {}, {d}).decisions.first();
        QCOMPARE(p.detailCut, cut);
        if (length < 0) {
            QVERIFY(!p.detail);
            return;
        }
        QVERIFY(p.detail);
        // Length is counted in graphemes, as the limit is. For the cut rows the mark of the cut is
        // part of the count: 601 characters come back as 600 with the "…" included.
        QCOMPARE(TextRules::graphemeCount(*p.detail), length);
        if (cut) {
            // The shown text was trimmed before it was cut, so its ends are compared with the
            // trimmed original.
            const QString trimmed = detail.trimmed();
            QVERIFY(p.detail->contains(QStringLiteral("…")));
            QVERIFY(p.detail->endsWith(trimmed.right(10)));
            QVERIFY(p.detail->startsWith(trimmed.left(10)));
        }
    }

    void lastMessage_data()
    {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<QString>>("shown");
        using O = std::optional<QString>;
        QTest::newRow("none") << O() << O() << O();
        // The mark takes one place of the 280: 281 characters become 279 and "…".
        QTest::newRow("281 cut") << O(repeated(281)) << O() << O(repeated(279) + QStringLiteral("…"));
        QTest::newRow("280 whole") << O(repeated(280)) << O() << O(repeated(280));
        // The message is chosen because it is set, and trimmed afterwards. A blank one therefore
        // leaves the row without text and does not fall back to the step's summary.
        QTest::newRow("blank message hides the summary") << O(QStringLiteral(" \n")) << O(QStringLiteral("resumo")) << O();
        QTest::newRow("summary when no message") << O() << O(QStringLiteral(" resumo ")) << O(QStringLiteral("resumo"));
    }

    void lastMessage()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<QString>, shown);
        const Project p = project(QStringLiteral("p"));
        TaskItem t = task(p, QStringLiteral("t"), TaskStatus::review, 10);
        t.lastMessage = message;
        if (summary)
            t.turns = {turn(1, kNow.addSecs(-100), summary)};
        const PhoneTaskRow row = build({p}, {t}).tasks.first();
        QCOMPARE(row.lastMessage, shown);
        // A row without a message leaves the key out of the JSON instead of writing a null.
        QCOMPARE(row.toJson().contains(QStringLiteral("lastMessage")), shown.has_value());
    }

    void runningSince_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("shown");
        QTest::newRow("running known") << int(TaskStatus::running) << true << true;
        QTest::newRow("running unknown") << int(TaskStatus::running) << false << false;
        // A start time that is still in the map for a task that is no longer running must not
        // reach the row.
        QTest::newRow("waiting known") << int(TaskStatus::waiting) << true << false;
    }

    void runningSince()
    {
        QFETCH(int, status);
        QFETCH(bool, known);
        QFETCH(bool, shown);
        const Project p = project(QStringLiteral("p"));
        const TaskItem t = task(p, QStringLiteral("t"), TaskStatus(status), 10);
        QMap<QUuid, QDateTime> since;
        if (known)
            since.insert(t.id, kNow.addSecs(-75));
        const PhoneTaskRow row = build({p}, {t}, {}, since).tasks.first();
        QCOMPARE(row.runningSince.has_value(), shown);
        QCOMPARE(row.toJson().contains(QStringLiteral("runningSince")), shown);
        // The wire carries seconds as a number with a fraction, so 75 seconds earlier is a plain
        // subtraction of 75.
        if (shown)
            QCOMPARE(row.toJson().value(QStringLiteral("runningSince")).toDouble(), PhoneJson::seconds(kNow) - 75);
    }

    // Both turns came with the fork, since turnIndex is 2, so the task has no steps of its own.
    // They still count for the rest: the date and the last message come from turn 2, not from
    // createdAt, which lies an hour back.
    void forkWithOnlyInheritedSteps()
    {
        const Project p = project(QStringLiteral("p"));
        TaskItem t = task(p, QStringLiteral("garfo"), TaskStatus::idle, 60);
        t.turns = {turn(1, kNow.addSecs(-1000)), turn(2, kNow.addSecs(-500), QStringLiteral("herdado"))};
        t.forkedFrom = ForkInfo{};
        t.forkedFrom->turnIndex = 2;
        const PhoneTaskRow row = build({p}, {t}).tasks.first();
        QCOMPARE(row.steps, 0);
        QCOMPARE(row.updated, kNow.addSecs(-500));
        QCOMPARE(row.lastMessage, std::optional<QString>(QStringLiteral("herdado")));
        QVERIFY(PhoneSnapshot::steps(t, 12).isEmpty());
    }

    // Turn i is dated i seconds after the first mark, so turn 30 falls at -600 + 30 = -570. The
    // last twelve of 30 run from 30 down to 19, and asking for 40 gives the 30 there are.
    void lastTwelveStepsNewestFirst()
    {
        const Project p = project(QStringLiteral("p"));
        TaskItem t = task(p, QStringLiteral("t"), TaskStatus::idle, 600);
        for (int i = 1; i <= 30; ++i)
            t.turns.append(turn(i, kNow.addSecs(-600 + i)));
        const QList<PhoneStep> steps = PhoneSnapshot::steps(t, 12);
        QCOMPARE(steps.size(), 12);
        QCOMPARE(steps.first().index, 30);
        QCOMPARE(steps.last().index, 19);
        // These turns have no summary, so the title comes from their kind, manual.
        QCOMPARE(steps.first().title, QStringLiteral("Passo salvo à mão"));
        QCOMPARE(steps.first().added, 30);
        QCOMPARE(steps.first().date, kNow.addSecs(-570));
        QCOMPARE(PhoneSnapshot::steps(t, 40).size(), 30);
    }

    // The text is trimmed first, blank text becomes no text, and the "…" counts towards the limit:
    // "abcdef" with limit 5 keeps four letters and the mark.
    void cut_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<std::optional<QString>>("expected");
        using O = std::optional<QString>;
        QTest::newRow("none") << O() << 5 << O();
        QTest::newRow("blank") << O(QStringLiteral(" \t\n")) << 5 << O();
        QTest::newRow("fits") << O(QStringLiteral(" abcde ")) << 5 << O(QStringLiteral("abcde"));
        QTest::newRow("one over") << O(QStringLiteral("abcdef")) << 5 << O(QStringLiteral("abcd…"));
        // A thumb with a skin tone is two code points and four UTF-16 units but one visible
        // character, so three of them fit a limit of 3. The next row must drop whole thumbs and
        // never leave half of one before the mark.
        QTest::newRow("emoji count once") << O(QStringLiteral("👍🏽👍🏽👍🏽")) << 3 << O(QStringLiteral("👍🏽👍🏽👍🏽"));
        QTest::newRow("emoji cut whole") << O(QStringLiteral("👍🏽👍🏽👍🏽👍🏽")) << 3 << O(QStringLiteral("👍🏽👍🏽…"));
        // With room for one character the mark takes it, and no letter is left.
        QTest::newRow("limit one") << O(QStringLiteral("ab")) << 1 << O(QStringLiteral("…"));
    }

    void cut()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, limit);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(PhoneSnapshot::cut(text, limit), expected);
    }

    void labelsAndKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("running") << int(TaskStatus::running) << "Trabalhando";
        QTest::newRow("waiting") << int(TaskStatus::waiting) << "Precisa de você";
        QTest::newRow("review") << int(TaskStatus::review) << "Pronto pra revisar";
        QTest::newRow("idle") << int(TaskStatus::idle) << "Parado";
    }

    void labelsAndKinds()
    {
        QFETCH(int, status);
        QFETCH(QString, label);
        const Project p = project(QStringLiteral("p"));
        TaskItem t = task(p, QStringLiteral("t"), TaskStatus(status), 1);
        t.agent = AgentKind::opencode;
        // row() is called directly here, so the names are the arguments as given. The agentKind
        // key comes from the task itself: "opencode" beside the label "OpenCode".
        const PhoneTaskRow row = PhoneSnapshot::row(t, QStringLiteral("p"), QStringLiteral("OpenCode"),
                                                    QStringLiteral("act"), std::nullopt);
        QCOMPARE(row.statusLabel, label);
        QCOMPARE(row.agentKind, QStringLiteral("opencode"));
        QCOMPARE(row.toJson().value(QStringLiteral("status")).toString(), rawText(TaskStatus(status)));
    }

    // The wire form: what the page parses.
    void json()
    {
        const Project p = project(QStringLiteral("proj"));
        TaskItem t = task(p, QStringLiteral("tarefa"), TaskStatus::running, 0);
        // A quarter and a half of a second are exact in binary, so the numbers print as .25 and .5
        // and the bytes can be compared as text.
        t.createdAt = QDateTime::fromMSecsSinceEpoch(1766138400250, Qt::UTC);
        Decision d = decision(t.id, QStringLiteral("<b>oi</b>"), Decision::Kind::permission);
        d.date = QDateTime::fromMSecsSinceEpoch(1766138400500, Qt::UTC);
        const PhoneStatus s = build({p}, {t}, {d});
        const QByteArray bytes = QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact);
        // QJsonObject keeps its keys sorted, so "decisions" opens the document and "agent" opens
        // each decision.
        QVERIFY(bytes.startsWith("{\"decisions\":[{\"agent\":"));
        QVERIFY(!bytes.contains("null"));
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains("\"since\":1766138400.5"));
        QVERIFY(bytes.contains("\"updated\":1766138400.25"));
        QVERIFY(bytes.contains("\"id\":\"" + IdText::of(t.id).toUtf8() + "\""));
        QVERIFY(bytes.contains("\"projectID\":\"" + IdText::of(p.id).toUtf8() + "\""));
        // The key is left out while it is false, so the page has to read its absence as not cut.
        QVERIFY(!bytes.contains("detailCut"));
        const QJsonObject row = s.toJson().value(QStringLiteral("tasks")).toArray().first().toObject();
        // The exact key list guards the optional keys as well: this task is running but has no
        // known start and no message, so runningSince and lastMessage must be absent.
        QCOMPARE(row.keys(), (QStringList{"activity", "agent", "agentKind", "id", "maestro", "project", "projectID",
                                           "status", "statusLabel", "steps", "title", "updated"}));
        // Reading the JSON back must give an equal value, milliseconds included, so a new field
        // needs its place in both directions and in the comparison.
        QCOMPARE(PhoneStatus::fromJson(s.toJson()), std::optional<PhoneStatus>(s));
    }

    void recordsReadBack()
    {
        const Project p = project(QStringLiteral("p"));
        TaskItem t = task(p, QStringLiteral("t"), TaskStatus::running, 3);
        t.lastMessage = QStringLiteral("feito");
        t.turns = {turn(1, kNow.addSecs(-10))};
        PhoneTaskDetail detail{PhoneSnapshot::row(t, QStringLiteral("p"), QStringLiteral("Claude Code"), QStringLiteral("a"),
                                                  kNow.addSecs(-40)),
                               QStringLiteral("resposta"), PhoneSnapshot::steps(t, 12), false};
        QCOMPARE(PhoneTaskDetail::fromJson(detail.toJson()), std::optional<PhoneTaskDetail>(detail));
        const PhoneOK ok{true, std::nullopt};
        QCOMPARE(QJsonDocument(ok.toJson()).toJson(QJsonDocument::Compact), QByteArray("{\"ok\":true}"));
        QCOMPARE(PhoneOK::fromJson(PhoneOK{true, QStringLiteral("Mensagem enviada.")}.toJson())->text,
                 std::optional<QString>(QStringLiteral("Mensagem enviada.")));
        // canMessage is required when reading. Without it the whole detail is refused, not filled
        // in with false, although false is the value that was written.
        QJsonObject missing = detail.toJson();
        missing.remove(QStringLiteral("canMessage"));
        QVERIFY(!PhoneTaskDetail::fromJson(missing));
    }
};

// Nothing here draws, so a plain QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(SnapshotTest)
#include "tst_snapshot.moc"
