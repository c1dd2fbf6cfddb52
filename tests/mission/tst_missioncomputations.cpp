// What the Maestro screen computes from a mission: the merged log, the team's
// counts, when a member is done and how long it ran, its doing line and
// role, the mission's title and the plan's text.

#include "Mission/Mission.h"
#include "Mission/MissionRole.h"

#include <QTest>

// Builds tasks, turns, plan notes and events in memory, hands them to the functions of Mission and
// compares what comes back, down to the exact Portuguese wording. The helpers place everything in
// whole minutes after one fixed instant, and times and activity go in as arguments, so the
// expected values don't depend on the clock. A slot whose name ends in _data fills a table, and Qt
// Test then runs the slot of the same name once for each row. Columns that hold a std::optional
// need the metatypes declared here, ahead of their first use and outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<Mission::Role>)

namespace {

// Fixed and in UTC, so that adding minutes can't run into a time zone or daylight saving change.
const QDateTime kT0 = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
// The first six digits matter: the expected log lines open with them in lower case, "abcdef" for
// this task and "123456" for kOther. Changing either id means changing those texts too.
const QUuid kMember = QUuid::fromString(QStringLiteral("ABCDEF12-0000-0000-0000-000000000001"));
const QUuid kOther = QUuid::fromString(QStringLiteral("12345678-0000-0000-0000-000000000002"));

// Handed to Mission::log as the callback that names a task's agent. It tells tasks apart by id, so
// the two "criado com" lines show that the callback is asked about the right task.
QString agentName(const TaskItem &task)
{
    return task.id == kMember ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

// The defaults are what the log test expects for step 1: 2 files, 10 lines added and 3 deleted
// give "(+10 −3)". The id isn't set here, so a test that needs it reads it back from the turn.
Turn turn(qint64 index, int minutes, TurnKind kind = TurnKind::agent, qint64 files = 2, qint64 added = 10,
          qint64 deleted = 3)
{
    Turn t;
    t.index = index;
    t.date = kT0.addSecs(minutes * 60);
    t.kind = kind;
    t.files = files;
    t.added = added;
    t.deleted = deleted;
    return t;
}

// Starts as running, which counts as not done; tests about other states overwrite the status
// afterwards.
TaskItem member(const QUuid &id, const QString &title, int createdMinute)
{
    TaskItem t;
    t.id = id;
    t.title = title;
    t.createdAt = kT0.addSecs(createdMinute * 60);
    t.status = TaskStatus::running;
    return t;
}

PlanNote note(const QString &text, int minute)
{
    PlanNote n;
    n.text = text;
    n.date = kT0.addSecs(minute * 60);
    return n;
}

// The text opens with kMember's short id, as the derived lines do, and the id doubles as the verb
// so that two events with different ids differ in content too.
MissionEvent recordedAt(const QString &id, int minute, MissionEvent::Kind kind = MissionEvent::Kind::question)
{
    MissionEvent e;
    e.id = id;
    e.date = kT0.addSecs(minute * 60);
    e.kind = kind;
    e.taskID = kMember;
    e.text = QStringLiteral("abcdef ") + id;
    e.verb = id;
    return e;
}

// Reduces a log to its order, so that a failed comparison shows which event is out of place.
QStringList ids(const QList<MissionEvent> &events)
{
    QStringList out;
    for (const MissionEvent &e : events)
        out.append(e.id);
    return out;
}

// Event ids carry the UUID in upper case, while QUuid::toString writes lower case; without toUpper
// the expected ids would not match.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Each slot builds its own tasks and nothing is kept between them, so slots can be added, moved or
// run alone.
class TestMissionComputations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One log that covers the three sources at once: the Maestro's plan, what is derived from each
    // member and what was recorded. The minutes are chosen to produce ties, because the order
    // within a tie is part of what is checked.
    void logMergesDerivedAndRecordedEvents()
    {
        TaskItem maestro;
        maestro.maestroFlag = true;
        // Kept in a variable because the expected event id is made from the note's own id. The
        // blank lines and the padding around the heading are there to be dropped: "Plano: # Loja
        // nova" keeps the # but no outer blanks.
        const PlanNote plan = note(QStringLiteral("\n\n  # Loja nova  \nPassos"), 0);
        maestro.plan = QList<PlanNote>{plan};

        TaskItem first = member(kMember, QStringLiteral("Carrinho"), 1);
        const Turn step = turn(1, 5);
        // The manual turn at minute 6 and the restore at minute 7 have no place in the expected
        // list: they give no step event. The automatic one at minute 8 does, and its 5 and 5 lines
        // must not show because it touched 0 files.
        first.turns = {step, turn(2, 6, TurnKind::manual), turn(3, 7, TurnKind::restore),
                       turn(4, 8, TurnKind::auto_, 0, 5, 5)};
        first.deliveredAt = kT0.addSecs(9 * 60);
        first.prURL = QStringLiteral("https://example.com/pr/1");

        // A fork of step 1: that step is inherited, not its own.
        TaskItem second = member(kOther, QStringLiteral("Busca"), 2);
        // Turns up to the forked index belong to the parent. Here index 1 is left out of the log
        // even though it has a date of its own, minute 3, and index 2 is the first that counts.
        second.forkedFrom = ForkInfo{kMember, 1};
        // Step 2 falls on minute 8, the same as step 4 of the first member; the tie is settled by
        // the order of the team.
        second.turns = {turn(1, 3), turn(2, 8)};

        // Recorded at the same moment as the first step: after it.
        const QList<MissionEvent> recorded{recordedAt(QStringLiteral("r1"), 5), recordedAt(QStringLiteral("r2"), 5)};

        const QList<MissionEvent> log = Mission::log(maestro, {first, second}, recorded, 40, agentName);
        // By minute: plan 0, members created 1 and 2, step 5, r1 and r2 also 5, the two steps of
        // minute 8, delivery 9. Equal dates must keep the order derived first, then recorded, each
        // in the order given, so a sort that isn't stable could break this list.
        const QStringList expected{QStringLiteral("plan-") + idText(plan.id),
                                   QStringLiteral("created-") + idText(kMember),
                                   QStringLiteral("created-") + idText(kOther),
                                   QStringLiteral("turn-") + idText(step.id),
                                   QStringLiteral("r1"),
                                   QStringLiteral("r2"),
                                   QStringLiteral("turn-") + idText(first.turns.at(3).id),
                                   QStringLiteral("turn-") + idText(second.turns.at(1).id),
                                   QStringLiteral("delivered-") + idText(kMember)};
        QCOMPARE(ids(log), expected);

        const MissionEvent &planEvent = log.at(0);
        QCOMPARE(planEvent.kind, MissionEvent::Kind::plan);
        // A plan belongs to the Maestro and not to a member, so its event names no task.
        QVERIFY(!planEvent.taskID);
        QCOMPARE(planEvent.text, QStringLiteral("Plano: # Loja nova"));
        QCOMPARE(planEvent.verb, std::optional<QString>(QStringLiteral("atualizou o plano")));

        const MissionEvent &created = log.at(1);
        QCOMPARE(created.kind, MissionEvent::Kind::created);
        QCOMPARE(created.taskID, std::optional<QUuid>(kMember));
        // Text and verb are two wordings of one event: the text stands alone with short id and
        // title, while the verb leaves out who did it.
        QCOMPARE(created.text, QStringLiteral("abcdef criado com Claude Code: Carrinho"));
        QCOMPARE(created.verb, std::optional<QString>(QStringLiteral("entrou na equipe com Claude Code")));
        QCOMPARE(log.at(2).text, QStringLiteral("123456 criado com Codex: Busca"));

        const MissionEvent &finished = log.at(3);
        QCOMPARE(finished.kind, MissionEvent::Kind::finished);
        // The sign before the 3 is U+2212, the real minus, not the hyphen on the keyboard. Typing
        // a hyphen in either place makes the comparison fail.
        QCOMPARE(finished.text, QStringLiteral("abcdef terminou o passo 1 (+10 \u22123)"));
        QCOMPARE(finished.verb, std::optional<QString>(QStringLiteral("terminou o passo 1")));
        // The step carries its index, then files, added and deleted lines, as numbers beside the
        // text.
        QCOMPARE(finished.step, std::optional<MissionEvent::Step>(MissionEvent::Step{1, 2, 10, 3}));
        // No files changed: no line counts, whatever they say.
        QCOMPARE(log.at(6).text, QStringLiteral("abcdef terminou o passo 4 (sem mudanças)"));

        const MissionEvent &delivered = log.last();
        QCOMPARE(delivered.kind, MissionEvent::Kind::delivered);
        QCOMPARE(delivered.text, QStringLiteral("abcdef levado pro projeto (PR)"));
        QCOMPARE(delivered.verb, std::optional<QString>(QStringLiteral("foi levado pro projeto (PR)")));
    }

    void logKeepsTheNewest()
    {
        QList<MissionEvent> recorded;
        // 45 events against a limit of 40: the five oldest, "0" to "4", are dropped, so the log
        // starts at "5" and still ends at "44". The limit cuts from the old end and the order
        // stays oldest first.
        for (int n = 0; n < 45; ++n)
            recorded.append(recordedAt(QString::number(n), n));
        // A default TaskItem has no plan and the team is empty, so nothing is derived and the
        // recorded events are all there is to count.
        const QList<MissionEvent> log = Mission::log(TaskItem(), {}, recorded, 40, agentName);
        QCOMPARE(log.size(), 40);
        QCOMPARE(log.first().id, QStringLiteral("5"));
        QCOMPARE(log.last().id, QStringLiteral("44"));

        // Only what was recorded; nothing at all without it.
        QCOMPARE(Mission::log(TaskItem(), {}, recorded.mid(0, 3), 40, agentName), recorded.mid(0, 3));
        QVERIFY(Mission::log(TaskItem(), {}, {}, 40, agentName).isEmpty());
        // A limit of 0 means no events, not "no limit".
        QVERIFY(Mission::log(TaskItem(), {}, recorded, 0, agentName).isEmpty());
    }

    void logLines_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("planLine");
        QTest::addColumn<QString>("createdLine");
        // Exactly at the limit for a title; one more character is what makes the next row cut it.
        const QString sixty = QString(60, QLatin1Char('a'));
        QTest::newRow("first non-empty line") << "\n\nPrimeiro\nSegundo" << "x" << "Plano: Primeiro"
                                              << "abcdef criado com Claude Code: x";
        // The first line holds three blanks, so it counts as non-empty and is chosen; trimming
        // then leaves nothing. "Depois" is not looked at.
        QTest::newRow("first line of blanks") << "   \nDepois" << "x" << "Plano: " << "abcdef criado com Claude Code: x";
        QTest::newRow("empty note") << "" << "x" << "Plano: " << "abcdef criado com Claude Code: x";
        QTest::newRow("title of 60 stays whole") << "p" << sixty << "Plano: p"
                                                 << "abcdef criado com Claude Code: " + sixty;
        // The ellipsis counts towards the limit: 61 characters become 59 plus "…", which is 60
        // again.
        QTest::newRow("title of 61 is cut") << "p" << sixty + "b" << "Plano: p"
                                            << "abcdef criado com Claude Code: " + QString(59, QLatin1Char('a')) + "…";
        // Plan lines have a limit of 90, so 91 characters become 89 plus "…". The note goes in
        // decomposed, as 182 code units; a cut that counted units would keep fewer than half of
        // the letters and could part an "e" from its accent.
        QTest::newRow("accents count as one") << QString(91, QChar(0x00E9)) << "x"
                                              << "Plano: " + QString(89, QChar(0x00E9)) + "…"
                                              << "abcdef criado com Claude Code: x";
    }

    void logLines()
    {
        // This local hides the note() helper, which is why the call below is written ::note.
        QFETCH(QString, note);
        QFETCH(QString, title);
        QFETCH(QString, planLine);
        QFETCH(QString, createdLine);
        TaskItem maestro;
        // Decomposed accents: each "é" is two code units but one character.
        maestro.plan = QList<PlanNote>{::note(note.normalized(QString::NormalizationForm_D), 0)};
        const QList<MissionEvent> log =
            Mission::log(maestro, {member(kMember, title, 1)}, {}, 40, agentName);
        // Comes before the at() calls on purpose: a failed QCOMPARE leaves the slot, so a shorter
        // log is reported instead of being read past its end.
        QCOMPARE(log.size(), 2);
        // Composed again before comparing, because the expected text in the table is in composed
        // form and QString compares code units.
        QCOMPARE(log.at(0).text.normalized(QString::NormalizationForm_C), planLine);
        QCOMPARE(log.at(1).text, createdLine);
    }

    // Delivery makes a member done whatever its status, and so does review. Idle counts only with
    // a step of its own, since a task that never started is idle as well; running and waiting are
    // not done even with steps behind them.
    void progressAndDone_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ownStep");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("done");
        QTest::newRow("idle without steps") << "idle" << false << false << false;
        QTest::newRow("idle with a step") << "idle" << true << false << true;
        QTest::newRow("review") << "review" << false << false << true;
        QTest::newRow("running") << "running" << true << false << false;
        QTest::newRow("waiting") << "waiting" << true << false << false;
        QTest::newRow("running but delivered") << "running" << false << true << true;
    }

    void progressAndDone()
    {
        QFETCH(QString, status);
        QFETCH(bool, ownStep);
        QFETCH(bool, delivered);
        QFETCH(bool, done);
        TaskItem task = member(kMember, QStringLiteral("x"), 0);
        // The result is dereferenced without a check, so rows may use only status names that
        // taskStatusFromRaw knows.
        task.status = *taskStatusFromRaw(status);
        if (ownStep)
            task.turns = {turn(1, 1)};
        if (delivered)
            task.deliveredAt = kT0;
        QCOMPARE(Mission::isDone(task), done);
    }

    void teamCounts()
    {
        QList<TaskItem> team;
        // All five start as running, and the lines below change some of them; member 0 is left as
        // it is.
        for (int i = 0; i < 5; ++i)
            team.append(member(QUuid::createUuid(), QStringLiteral("x"), 0));
        team[1].status = TaskStatus::running;
        team[2].status = TaskStatus::waiting;
        team[3].status = TaskStatus::review;
        team[4].status = TaskStatus::idle;
        team[4].turns = {turn(1, 1)};
        // Members 0 and 1 are running and 2 is waiting. Members 3 and 4 are done, one by review
        // and one by being idle with a step. That is 2 + 1 + 2 = 5 in all.
        QCOMPARE(Mission::progress(team), (Mission::Progress{2, 5, 2, 1}));
        // An empty team gives zeros, not an error.
        QCOMPARE(Mission::progress({}), (Mission::Progress{0, 0, 0, 0}));
    }

    void missionStart()
    {
        TaskItem maestro;
        // An hour before everything else, so it would win if the Maestro's own creation counted.
        // It doesn't: without a plan or a team there is no start at all.
        maestro.createdAt = kT0.addSecs(-3600);
        QVERIFY(!Mission::start(maestro, {}));
        maestro.plan = QList<PlanNote>{note(QStringLiteral("p"), 10)};
        // The start is the earlier of the plan note and the member's creation. With the note at
        // minute 10, a member from minute 20 leaves it at 600 seconds and one from minute 5 moves
        // it to 300.
        QCOMPARE(Mission::start(maestro, {member(kMember, QStringLiteral("x"), 20)}), std::optional(kT0.addSecs(600)));
        QCOMPARE(Mission::start(maestro, {member(kMember, QStringLiteral("x"), 5)}), std::optional(kT0.addSecs(300)));
    }

    void duration_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("createdMinute");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<double>("seconds");
        // The last step is at minute 30, now is minute 60.
        QTest::newRow("review stops at its last step") << "review" << 0 << true << 1800.0;
        QTest::newRow("idle stops at its last step") << "idle" << 0 << true << 1800.0;
        // Idle without steps is not done, so it has no last step to stop at and is measured up to
        // now: 60 minutes, 3600 seconds.
        QTest::newRow("idle without steps runs on") << "idle" << 0 << false << 3600.0;
        QTest::newRow("running runs on") << "running" << 0 << true << 3600.0;
        // Created at minute 90 with now at 60, the plain difference would be -1800 seconds; the
        // result is held at zero.
        QTest::newRow("created after now") << "running" << 90 << false << 0.0;
    }

    void duration()
    {
        QFETCH(QString, status);
        QFETCH(int, createdMinute);
        QFETCH(bool, steps);
        QFETCH(double, seconds);
        TaskItem task = member(kMember, QStringLiteral("x"), createdMinute);
        task.status = *taskStatusFromRaw(status);
        // Two steps, so that the first one at minute 10 would give 600 seconds if it were taken by
        // mistake in place of the last.
        if (steps)
            task.turns = {turn(1, 10), turn(2, 30)};
        // Now is an argument, minute 60 here. QCOMPARE allows doubles a small relative error,
        // which at an expected 0.0 leaves no slack.
        QCOMPARE(Mission::duration(task, kT0.addSecs(3600)), seconds);
    }

    void doing_data()
    {
        QTest::addColumn<QString>("status");
        // Optional because an absent activity and an empty one differ: for a waiting task the
        // first gives "Esperando você", the second an empty line.
        QTest::addColumn<std::optional<QString>>("activity");
        QTest::addColumn<std::optional<QString>>("lastMessage");
        QTest::addColumn<bool>("ownStep");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("line");
        const std::optional<QString> none;
        // The activity is shown as it came, double blank and trailing blank included, unlike the
        // last message, which is tidied.
        QTest::newRow("running with activity") << "running" << std::optional<QString>("Lendo  x ") << none << false
                                               << false << "Lendo  x ";
        QTest::newRow("running") << "running" << none << none << false << false << "Trabalhando";
        QTest::newRow("waiting") << "waiting" << none << none << false << false << "Esperando você";
        QTest::newRow("waiting, empty activity") << "waiting" << std::optional<QString>("") << none << false << false
                                                 << "";
        // The task also has a last message, "feito", and delivery wins over it.
        QTest::newRow("delivered") << "review" << none << std::optional<QString>("feito") << true << true
                                   << "Levado pro projeto";
        // Line breaks become single blanks and the ends are trimmed, so the message fits on one
        // line.
        QTest::newRow("last message on one line") << "review" << none << std::optional<QString>("  Pronto.\nTestes ok\n ")
                                                  << true << false << "Pronto. Testes ok";
        // 141 characters become 139 plus "…", 140 in all.
        QTest::newRow("long message cut to 140")
            << "idle" << none << std::optional<QString>(QString(141, QLatin1Char('m'))) << true << false
            << QString(139, QLatin1Char('m')) + "…";
        // Once trimmed, a message of blanks is as good as none, so the line falls back to the
        // fixed texts: "Parado" when the task has steps of its own, "Ainda não começou" when it
        // has none.
        QTest::newRow("blank message, own steps") << "idle" << none << std::optional<QString>("  \n ") << true << false
                                                  << "Parado";
        QTest::newRow("not started") << "idle" << none << none << false << false << "Ainda não começou";
    }

    void doing()
    {
        QFETCH(QString, status);
        QFETCH(std::optional<QString>, activity);
        QFETCH(std::optional<QString>, lastMessage);
        QFETCH(bool, ownStep);
        QFETCH(bool, delivered);
        QFETCH(QString, line);
        TaskItem task = member(kMember, QStringLiteral("x"), 0);
        task.status = *taskStatusFromRaw(status);
        task.lastMessage = lastMessage;
        if (ownStep)
            task.turns = {turn(1, 1)};
        if (delivered)
            task.deliveredAt = kT0;
        QCOMPARE(Mission::doing(task, activity), line);
    }

    void roleOfAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Mission::Role>>("role");
        const std::optional<Mission::Role> none;
        // Read together with the next row: "corrigir" settles the role before "testes" is
        // considered, while "escrever" is weak and gives way to it.
        QTest::newRow("corrigir testes") << "Corrigir testes" << std::optional(Mission::Role::build);
        QTest::newRow("escrever testes") << "escrever testes" << std::optional(Mission::Role::test);
        QTest::newRow("atualizar README") << "atualizar README" << std::optional(Mission::Role::build);
        QTest::newRow("revisão do PR") << "Revisão do PR" << std::optional(Mission::Role::review);
        // Tokens without a letter give no role, and none is different from falling back to build.
        QTest::newRow("digits and punctuation") << "123 -- 4.5!" << none;
        QTest::newRow("planejar") << "Planejar a migração" << std::optional(Mission::Role::plan);
        // The cedilla is folded away before matching. A weak word still decides when no stronger
        // one follows, as "login" does not.
        QTest::newRow("faça folds to a weak stem") << "Faça o login" << std::optional(Mission::Role::build);
        QTest::newRow("weak word then a strong one") << "criar testes de carga" << std::optional(Mission::Role::test);
        // Words end at punctuation as well as at blanks, so "e2e" is matched on its own and
        // decides.
        QTest::newRow("joined by punctuation") << "e2e/auditoria" << std::optional(Mission::Role::test);
        QTest::newRow("nothing matches") << "Olá mundo" << none;
    }

    void roleOfAText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Mission::Role>, role);
        QCOMPARE(Mission::roleIn(text), role);
    }

    void roleLabels()
    {
        QCOMPARE(Mission::roleLabel(Mission::Role::plan), QStringLiteral("Planeja"));
        QCOMPARE(Mission::roleLabel(Mission::Role::build), QStringLiteral("Implementa"));
        QCOMPARE(Mission::roleLabel(Mission::Role::test), QStringLiteral("Testa"));
        QCOMPARE(Mission::roleLabel(Mission::Role::review), QStringLiteral("Revisa"));
    }

    void roleFromTitleAndRequest()
    {
        // "Revise" in here would read as a review if the footer were searched, which is what the
        // rows below rely on.
        const QString footer = QStringLiteral("(Tarefa delegada pelo Maestro do Varnel, projeto loja. Revise tudo.)");
        // The title decides first.
        QCOMPARE(Mission::role(QStringLiteral("Testar login"), QStringLiteral("revisar")), std::optional(Mission::Role::test));
        // The title says nothing, so the request is asked, and its role comes from the text before
        // the footer.
        QCOMPARE(Mission::role(QStringLiteral("Login"), QStringLiteral("Revisar o login\n\n") + footer),
                 std::optional(Mission::Role::review));
        // The footer's own words never count.
        QCOMPARE(Mission::role(QStringLiteral("Login"), QStringLiteral("Olá\n\n") + footer), std::nullopt);
        // A request that is nothing but the footer leaves no text to search.
        QCOMPARE(Mission::role(QStringLiteral("Login"), footer), std::nullopt);
        QCOMPARE(Mission::role(QStringLiteral("Login"), std::nullopt), std::nullopt);
        // Only the first 400 characters of the request.
        QCOMPARE(Mission::role(QStringLiteral("Login"), QString(400, QLatin1Char('x')) + QStringLiteral(" testar")),
                 std::nullopt);
        // 393 characters plus the 7 of " testar" make exactly 400, so the word is still seen
        // whole. With 400 in front of it, in the case above, it lies fully outside.
        QCOMPARE(Mission::role(QStringLiteral("Login"), QString(393, QLatin1Char('x')) + QStringLiteral(" testar")),
                 std::optional(Mission::Role::test));
    }

    // Adds one source at a time to the same task, each overriding the one before, so the steps
    // depend on their order. The stage of the pipeline comes first, then the title, then the
    // initial prompt, then the prompt of the first own turn.
    void roleOfATask()
    {
        TaskItem task = member(kMember, QStringLiteral("Login"), 0);
        QCOMPARE(Mission::roleOf(task), std::nullopt);

        Turn inherited = turn(1, 1);
        inherited.prompt = QStringLiteral("planejar");
        Turn own = turn(2, 2);
        own.prompt = QStringLiteral("revisar");
        task.turns = {inherited, own};
        // Without a fork both turns are the task's own, so the first prompt decides.
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::plan));
        // Now the turn of index 1 is inherited, and turn 2 becomes the first own one: "revisar"
        // replaces "planejar".
        task.forkedFrom = ForkInfo{kOther, 1};
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::review));
        // From here on the turns' prompts are no longer asked.
        task.initialPrompt = QStringLiteral("testar");
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::test));

        Pipeline pipeline;
        pipeline.stages = {PipelineStage{}, PipelineStage{}};
        pipeline.stages[0].role = QStringLiteral("Planejar");
        pipeline.stages[1].role = QStringLiteral("Nada");
        pipeline.index = 0;
        task.pipeline = pipeline;
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::plan));
        // A stage role that says nothing falls back to the title and request.
        task.pipeline->index = 1;
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::test));
        // Two stages have the indexes 0 and 1, so 2 is one past the end; it must be treated as
        // having no stage and not be read.
        task.pipeline->index = 2;
        QCOMPARE(Mission::roleOf(task), std::optional(Mission::Role::test));
    }

    void title_data()
    {
        QTest::addColumn<bool>("withIssue");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<std::optional<QString>>("title");
        const QStringList none;
        QTest::newRow("issue first") << true << QStringList{"Pedido"} << none
                                     << std::optional<QString>("#42 Carrinho some");
        // Prompts are searched from the newest back. The last one opens with [Varnel] and is
        // skipped; the one before gives its first line, trimmed.
        QTest::newRow("newest own prompt") << false << QStringList{"Antigo", "  Novo pedido \nDetalhes", "[Varnel] Atualização"}
                                           << none << std::optional<QString>("Novo pedido");
        QTest::newRow("skips blanks and tags") << false << QStringList{"Primeiro", "<system>x</system>", "   "} << none
                                               << std::optional<QString>("Primeiro");
        QTest::newRow("long prompt cut to 90") << false << QStringList{QString(91, QLatin1Char('p'))} << none
                                               << std::optional<QString>(QString(89, QLatin1Char('p')) + "…");
        // The \\n in these notes is a backslash and an n, which must become line breaks before a
        // heading can be found at the start of a line. The closing ## stays because text follows
        // it directly.
        QTest::newRow("plan heading") << false << QStringList{"[Varnel] x"}
                                      << QStringList{"Sem título", "intro\\n## Plano da loja ##x\\nmais"}
                                      << std::optional<QString>("Plano da loja ##x");
        // A prompt that opens with "<" is skipped and a note without a heading is no title, so the
        // result is empty and not a fallback text.
        QTest::newRow("nothing") << false << QStringList{"<x>"} << QStringList{"texto"} << std::optional<QString>();
    }

    void title()
    {
        QFETCH(bool, withIssue);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, notes);
        QFETCH(std::optional<QString>, title);
        std::optional<IssueRef> issue;
        if (withIssue)
            issue = IssueRef{42, QStringLiteral("Carrinho some"), QStringLiteral("https://example.com/42")};
        // Stays unset when a row has no notes, so those rows pass "no plan" and not an empty list.
        std::optional<QList<PlanNote>> plan;
        if (!notes.isEmpty()) {
            plan = QList<PlanNote>();
            for (const QString &text : notes)
                plan->append(note(text, 0));
        }
        QCOMPARE(Mission::title(issue, prompts, plan), title);
    }

    void planMarkdown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markdown");
        // Written-out \n sequences turn into line breaks, and the outer blanks go.
        QTest::newRow("escapes and trimming") << "  1. a\\n2. b  " << "1. a\n2. b";
        // A real line break shows that the text already has its layout, so the two items on the
        // first line are left together.
        QTest::newRow("line breaks kept") << "1. a 2. b\nc" << "1. a 2. b\nc";
        // A break goes before one or two digits followed by "." or ")", and replaces all the
        // blanks there, two of them before "2)".
        QTest::newRow("one-line list split") << "1. Ler o código  2) Mudar 10. Testar" << "1. Ler o código\n2) Mudar\n10. Testar";
        QTest::newRow("not a list at the start") << "Passos: 1. a 2. b" << "Passos: 1. a 2. b";
        QTest::newRow("three digits are no item") << "1. a 100. b" << "1. a 100. b";
        // U+0662 is the Arabic-Indic digit two. It counts as a digit for the split and is kept as
        // written.
        QTest::newRow("unicode digits") << QString::fromUtf8("1. a \u0662. b") << QString::fromUtf8("1. a\n\u0662. b");
    }

    void planMarkdown()
    {
        QFETCH(QString, text);
        QFETCH(QString, markdown);
        QCOMPARE(Mission::planMarkdown(text), markdown);
    }

    void countTexts()
    {
        // Singular or plural follows the total, not the number done: 0 of 1 is "item", 0 of 0 is
        // "itens".
        QCOMPARE(Mission::todoText(TodoProgress{0, 1}), QStringLiteral("0 de 1 item"));
        QCOMPARE(Mission::todoText(TodoProgress{0, 0}), QStringLiteral("0 de 0 itens"));
        QCOMPARE(Mission::todoText(TodoProgress{2, 5}), QStringLiteral("2 de 5 itens"));
        QCOMPARE(Mission::stepSummary(0), QStringLiteral("Sem mudanças"));
        QCOMPARE(Mission::stepSummary(1), QStringLiteral("Mudou 1 arquivo"));
        QCOMPARE(Mission::stepSummary(2), QStringLiteral("Mudou 2 arquivos"));
        // No thousands separator, whatever the locale.
        QCOMPARE(Mission::stepSummary(1234), QStringLiteral("Mudou 1234 arquivos"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestMissionComputations)
#include "tst_missioncomputations.moc"
