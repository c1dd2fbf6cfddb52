// The day's report: which tasks a calendar day lists (a step of its own
// that day, delivered that day, created that day) in the user's time zone,
// the day's steps, lines and tokens, the pending and delivered ones, the
// totals per agent (which never wrap around), the plain text that is
// copied, and the day's tokens read from a Claude transcript and from the
// Codex log kept on a task's record.

#include "costs/CostFixtures.h"
#include "store/StoreTestEnv.h"
#include "support/TempGitRepo.h"

#include "Costs/CostReader.h"
#include "Reports/DailyReport.h"
#include "Reports/DailyText.h"
#include "Steps/TaskChanges.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

const QTimeZone saoPaulo(QByteArrayLiteral("America/Sao_Paulo"));
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// 18 December 2026 at a wall time in São Paulo.
QDateTime sp(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), saoPaulo);
}

Turn step(qint64 index, const QDateTime &date, qint64 added = 1, qint64 deleted = 0)
{
    Turn t;
    t.index = index;
    t.date = date;
    t.added = added;
    t.deleted = deleted;
    t.commit = QString(40, u'a');
    return t;
}

} // namespace

class DailyReportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Project project;
    AgentProfile claude;

    TaskItem task(const QString &title, const QDateTime &created, QList<Turn> turns = {})
    {
        TaskItem t;
        t.id = QUuid::createUuid();
        t.projectID = project.id;
        t.title = title;
        t.createdAt = created;
        t.turns = std::move(turns);
        t.profileID = claude.id;
        return t;
    }

    DailyReport report(const QList<TaskItem> &tasks, const DailyReports::DayTokens &tokens = {})
    {
        store->setTasks(tasks);
        return DailyReports::build(*store, sp(18, 12), tokens, saoPaulo);
    }

    static QStringList titles(const QList<DailyReport::Entry> &entries)
    {
        QStringList list;
        for (const DailyReport::Entry &e : entries)
            list.append(e.title);
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The logs' days are this computer's days: make them São Paulo's.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        StoreTest::isolateProcess();
    }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        project = Project();
        project.name = u"loja"_s;
        project.path = StoreTest::home();
        store->catalog().setProjects({project});
        claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude"_s;
        store->catalog().setProfiles({claude});
    }

    void cleanup() { store.reset(); }

    void whichTasksTheDayLists()
    {
        const QDateTime old = sp(10, 9);
        TaskItem stepped = task(u"com passos"_s, old, {step(1, sp(17, 22)), step(2, sp(18, 9), 5, 2), step(3, sp(18, 23, 30), 1, 1)});
        TaskItem created = task(u"criada hoje"_s, sp(18, 8));
        TaskItem delivered = task(u"levada hoje"_s, old, {step(1, sp(16, 9))});
        delivered.deliveredAt = sp(18, 15);
        TaskItem deliveredBefore = task(u"levada antes"_s, old, {step(1, sp(18, 10))});
        deliveredBefore.deliveredAt = sp(17, 15);
        TaskItem quiet = task(u"parada"_s, old, {step(1, sp(17, 10))});
        TaskItem maestro = task(u"Maestro"_s, sp(18, 8), {step(1, sp(18, 9))});
        maestro.maestroFlag = true;
        TaskItem demo = task(u"demo"_s, sp(18, 8), {step(1, sp(18, 9))});
        demo.demo = true;
        TaskItem archived = task(u"arquivada"_s, old, {step(1, sp(18, 11))});
        archived.archived = true;
        // A fork made on another day whose steps today are inherited only.
        TaskItem fork = task(u"fork"_s, old, {step(1, sp(18, 9)), step(2, sp(18, 10))});
        fork.forkedFrom = ForkInfo{stepped.id, 2};
        TaskItem orphan = task(u"sem projeto"_s, old, {step(1, sp(18, 7))});
        orphan.projectID = QUuid::createUuid();

        const DailyReport r = report({stepped, created, delivered, deliveredBefore, quiet, maestro, demo, archived, fork, orphan});
        // Most steps first; the store's order among equals.
        QCOMPARE(titles(r.entries), (QStringList{u"com passos"_s, u"levada antes"_s, u"arquivada"_s, u"sem projeto"_s,
                                                 u"criada hoje"_s, u"levada hoje"_s}));
        const DailyReport::Entry &first = r.entries[0];
        // 23:30 in São Paulo is already the next day in UTC; it counts today.
        QCOMPARE(first.steps, 2);
        QCOMPARE(first.added, 6);
        QCOMPARE(first.deleted, 3);
        QCOMPARE(first.project, u"loja"_s);
        QCOMPARE(first.agent, u"Claude"_s);
        QVERIFY(!r.entries[1].delivered);
        QCOMPARE(r.entries[3].project, QString());
        QCOMPARE(r.entries[4].steps, 0);
        QVERIFY(r.entries[5].delivered);
        QCOMPARE(titles(r.delivered()), (QStringList{u"levada hoje"_s}));
    }

    // A task's lines are git's net change of its branch, the same count the
    // deliver sheet shows: a line written and undone is no change, and so
    // is a rewind to the start, whatever the steps' own counts say.
    void linesAreTheNetChange_data()
    {
        QTest::addColumn<QString>("story");
        QTest::addColumn<qint64>("added");
        QTest::addColumn<qint64>("deleted");
        QTest::newRow("a write, then an undo") << u"undo"_s << qint64(0) << qint64(0);
        QTest::newRow("a rewind to the first step") << u"rewind"_s << qint64(0) << qint64(0);
        QTest::newRow("two writes of one file") << u"grow"_s << qint64(3) << qint64(0);
    }

    void linesAreTheNetChange()
    {
        QFETCH(QString, story);
        QFETCH(qint64, added);
        QFETCH(qint64, deleted);
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile(u"a.txt"_s, "um\n");
        const QString base = repo.commitAll(u"base"_s);
        QList<Turn> turns;
        auto save = [&](const QByteArray &content, qint64 plus, qint64 minus) {
            repo.writeFile(u"a.txt"_s, content);
            turns.append(step(turns.size() + 1, sp(18, 9 + int(turns.size())), plus, minus));
            turns.last().commit = repo.commitAll(u"passo"_s);
        };
        if (story == u"undo"_s) {
            save("um\ndois\ntres\n", 2, 0);
            save("um\n", 0, 2);
        } else if (story == u"rewind"_s) {
            save("um\n" + QByteArray("x\n").repeated(10), 10, 0);
            // The rewind writes the first state back as a step of its own.
            save("um\n", 0, 10);
        } else {
            save("um\ndois\n", 1, 0);
            save("um\ndois\ntres\nquatro\n", 3, 1);
        }
        TaskItem t = task(u"com git"_s, sp(10, 9), turns);
        t.worktree = repo.path();
        t.baseCommit = base;
        store->setTasks({t});

        TaskChanges &changes = TaskChanges::of(*store);
        QSignalSpy counted(&changes, &TaskChanges::counted);
        QVERIFY(!changes.known(t));
        QVERIFY(counted.wait(10000));
        QCOMPARE(changes.known(t), (std::optional<TaskChange>{TaskChange{added > 0 ? 1 : 0, added, deleted}}));
        const DailyReport r = DailyReports::build(*store, sp(18, 12), {}, saoPaulo);
        QCOMPARE(r.entries.size(), 1);
        QCOMPARE(r.entries[0].added, added);
        QCOMPARE(r.entries[0].deleted, deleted);
    }

    // The day's lines are the day's own net change, not the task's whole:
    // counted by git from the step before the day's first to the day's
    // last, so a task at work on several days shows each day what that day
    // changed, and a line written and undone within the day is none.
    void linesAreTheDaysNetChange()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile(u"a.txt"_s, "um\n");
        const QString base = repo.commitAll(u"base"_s);
        QList<Turn> turns;
        auto save = [&](const QDateTime &when, const QByteArray &content, qint64 plus, qint64 minus) {
            repo.writeFile(u"a.txt"_s, content);
            turns.append(step(turns.size() + 1, when, plus, minus));
            turns.last().commit = repo.commitAll(u"passo"_s);
        };
        // The 17th: two lines. The 18th: one line written and taken out
        // again, and one more. The 19th: nothing.
        save(sp(17, 9), "um\ndois\ntres\n", 2, 0);
        save(sp(18, 9), "um\ndois\ntres\nx\n", 1, 0);
        save(sp(18, 10), "um\ndois\ntres\n", 0, 1);
        save(sp(18, 11), "um\ndois\ntres\nquatro\n", 1, 0);
        save(sp(19, 9), "um\ndois\ntres\nquatro\ncinco\n", 1, 0);
        TaskItem t = task(u"três dias"_s, sp(17, 8), turns);
        t.worktree = repo.path();
        t.baseCommit = base;
        store->setTasks({t});

        TaskChanges &changes = TaskChanges::of(*store);
        const auto lines = [&](int day) {
            const DailyReport r = DailyReports::build(*store, sp(day, 12), {}, saoPaulo);
            return r.entries.isEmpty() ? std::pair<qint64, qint64>{-1, -1}
                                       : std::pair<qint64, qint64>{r.entries[0].added, r.entries[0].deleted};
        };
        for (const int day : {17, 18, 19})
            (void)lines(day); // starts the counts
        QTRY_COMPARE_WITH_TIMEOUT(lines(18), (std::pair<qint64, qint64>{1, 0}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(lines(17), (std::pair<qint64, qint64>{2, 0}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(lines(19), (std::pair<qint64, qint64>{1, 0}), 20000);
        // The task's whole change stays what the other views show.
        QTRY_COMPARE_WITH_TIMEOUT(changes.known(t), (std::optional<TaskChange>{TaskChange{1, 4, 0}}), 20000);
    }

    // A task taken to the project today reads as such on screen; one at
    // work again since reads as at work. Its copied line gives its status
    // and then that it was taken to the project.
    void aDeliveredTaskReadsDelivered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("review") << int(TaskStatus::review) << u"No projeto"_s
                                << u"- levada (loja · Claude): +1 −0, pronto pra revisar, levada pro projeto"_s;
        QTest::newRow("idle") << int(TaskStatus::idle) << u"No projeto"_s
                              << u"- levada (loja · Claude): +1 −0, parado, levada pro projeto"_s;
        QTest::newRow("running again") << int(TaskStatus::running) << u"Trabalhando"_s
                                       << u"- levada (loja · Claude): +1 −0, trabalhando, levada pro projeto"_s;
    }

    void aDeliveredTaskReadsDelivered()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, line);
        TaskItem delivered = task(u"levada"_s, sp(10, 9), {step(1, sp(18, 9))});
        delivered.deliveredAt = sp(18, 15);
        delivered.status = TaskStatus(status);
        const DailyReport r = report({delivered});
        QCOMPARE(r.entries.size(), 1);
        QCOMPARE(DailyText::statusText(r.entries[0]), text);
        QVERIFY2(DailyText::plainText(r).split(u'\n').contains(line), qPrintable(DailyText::plainText(r)));
    }

    void theDayFollowsTheTimeZone()
    {
        // 23:30 on the 18th in São Paulo is 03:30 on the 19th in Berlin.
        store->setTasks({task(u"tarde"_s, sp(1, 9), {step(1, sp(18, 23, 30))})});
        QCOMPARE(DailyReports::build(*store, sp(18, 12), {}, saoPaulo).entries.size(), 1);
        QCOMPARE(DailyReports::build(*store, sp(18, 12), {}, berlin).entries.size(), 0);
        QCOMPARE(DailyReports::build(*store, sp(19, 12), {}, berlin).entries.size(), 1);
    }

    void pendingLeavesOutDeliveredRunningAndIdle_data()
    {
        QTest::addColumn<TaskStatus>("status");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("pending");
        QTest::newRow("waiting") << TaskStatus::waiting << false << true;
        QTest::newRow("review") << TaskStatus::review << false << true;
        QTest::newRow("running") << TaskStatus::running << false << false;
        QTest::newRow("idle") << TaskStatus::idle << false << false;
        QTest::newRow("review but delivered") << TaskStatus::review << true << false;
    }

    void pendingLeavesOutDeliveredRunningAndIdle()
    {
        QFETCH(TaskStatus, status);
        QFETCH(bool, delivered);
        QFETCH(bool, pending);
        TaskItem t = task(u"t"_s, sp(18, 8));
        t.status = status;
        if (delivered)
            t.deliveredAt = sp(18, 9);
        QCOMPARE(report({t}).pending().size(), pending ? 1 : 0);
    }

    void tokensAreTheDaysOwn()
    {
        TaskItem older = task(u"antiga"_s, sp(10, 9), {step(1, sp(18, 9))});
        older.tokens = 900000; // mostly spent on earlier days
        TaskItem counted = task(u"contada"_s, sp(10, 9), {step(1, sp(18, 9))});
        counted.tokens = 800000;
        TaskItem fresh = task(u"nova"_s, sp(18, 8));
        fresh.tokens = 532;
        const DailyReport r = report({older, counted, fresh}, {{counted.id, 1200}});
        QCOMPARE(r.entries[0].tokens, std::nullopt);
        QCOMPARE(r.entries[1].tokens, std::optional<qint64>(1200));
        QCOMPARE(r.entries[2].tokens, std::optional<qint64>(532));
        QCOMPARE(r.tokens(), 1732);
    }

    void tokenTotalsSaturate()
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        TaskItem a = task(u"a"_s, sp(18, 8));
        a.tokens = top;
        TaskItem b = task(u"b"_s, sp(18, 9));
        b.tokens = top - 1;
        const DailyReport r = report({a, b}, {{b.id, top}});
        QCOMPARE(r.tokens(), top);
        QCOMPARE(r.agents().size(), 1);
        QCOMPARE(r.agents().first().tokens, top);
    }

    void agentTotalsGroupByExactName()
    {
        AgentProfile other = AgentProfile::ofKind(AgentKind::claude);
        other.name = u"Claude"_s; // same name, another account
        AgentProfile lower = AgentProfile::ofKind(AgentKind::claude);
        lower.name = u"claude"_s;
        store->catalog().setProfiles({claude, other, lower});
        TaskItem a = task(u"a"_s, sp(18, 8), {step(1, sp(18, 9)), step(2, sp(18, 10))});
        a.tokens = 10;
        TaskItem b = task(u"b"_s, sp(18, 8), {step(1, sp(18, 9))});
        b.profileID = other.id;
        TaskItem c = task(u"c"_s, sp(18, 8));
        c.profileID = lower.id;
        c.tokens = 5;
        const QList<DailyReport::AgentTotal> agents = report({a, b, c}).agents();
        QCOMPARE(agents.size(), 2);
        QCOMPARE(agents[0], (DailyReport::AgentTotal{u"Claude"_s, 2, 3, 10}));
        QCOMPARE(agents[1], (DailyReport::AgentTotal{u"claude"_s, 1, 0, 5}));
    }

    void dayText()
    {
        QCOMPARE(DailyText::dayText(sp(18, 12), saoPaulo), u"sexta-feira, 18 de dezembro"_s);
        QCOMPARE(DailyText::dayText(sp(18, 23, 30), berlin), u"sábado, 19 de dezembro"_s);
    }

    void tiles_data()
    {
        QTest::addColumn<qint64>("tokens");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("column");
        QTest::newRow("none") << qint64(0) << u"–"_s << u"–"_s;
        QTest::newRow("few") << qint64(532) << u"532"_s << u"532 tokens"_s;
        QTest::newRow("thousands") << qint64(12500) << u"13 mil"_s << u"13 mil tokens"_s;
        QTest::newRow("millions") << qint64(1234567) << u"1,2 mi"_s << u"1,2 mi tokens"_s;
    }

    void tiles()
    {
        QFETCH(qint64, tokens);
        QFETCH(QString, tile);
        QFETCH(QString, column);
        QCOMPARE(DailyText::tokensTile(tokens), tile);
        QCOMPARE(DailyText::tokensColumn(tokens), column);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("shape");
        QTest::newRow("empty") << u"Resumo do dia — sexta-feira, 18 de dezembro\n0 passos · 0 tarefas · 0 levadas pro projeto"_s << 0;
        QTest::newRow("one of each")
            << u"Resumo do dia — sexta-feira, 18 de dezembro\n"
               "1 passo · 1 tarefa · 1 levada pro projeto · 532 tokens\n\n"
               "Por agente\n- Claude: 1 tarefa, 1 passo, 532 tokens\n\n"
               "Tarefas\n- Login <b> & \"aspas\" ( · Claude): +3 −1, pronto pra revisar, levada pro projeto, PR https://github.com/o/r/pull/7"_s
            << 1;
        QTest::newRow("pending and plural")
            << u"Resumo do dia — sexta-feira, 18 de dezembro\n"
               "2 passos · 2 tarefas · 0 levadas pro projeto · 1,2 mi tokens\n\n"
               "Por agente\n- Claude: 2 tarefas, 2 passos, 1,2 mi tokens\n\n"
               "Tarefas\n- a (loja · Claude): +1 −0, precisa de você\n- b (loja · Claude): +1 −0, trabalhando\n\n"
               "Ficou pendente\n- a (Claude): precisa de você"_s
            << 2;
    }

    void plainText()
    {
        QFETCH(QString, expected);
        QFETCH(int, shape);
        QList<TaskItem> tasks;
        if (shape == 1) {
            TaskItem t = task(u"Login <b> & \"aspas\""_s, sp(18, 8), {step(1, sp(18, 9), 3, 1)});
            t.projectID = QUuid::createUuid();
            t.status = TaskStatus::review;
            t.deliveredAt = sp(18, 10);
            t.prURL = u"https://github.com/o/r/pull/7"_s;
            t.tokens = 532;
            tasks = {t};
            QCOMPARE(DailyText::subtitle(report(tasks).entries[0]), u"Claude"_s);
        } else if (shape == 2) {
            TaskItem a = task(u"a"_s, sp(18, 8), {step(1, sp(18, 9))});
            a.status = TaskStatus::waiting;
            a.tokens = 1234000;
            TaskItem b = task(u"b"_s, sp(18, 8), {step(1, sp(18, 10))});
            b.status = TaskStatus::running;
            b.tokens = 567;
            tasks = {a, b};
        }
        QCOMPARE(DailyText::plainText(report(tasks), saoPaulo), expected);
    }

    void dayTokensFromATranscript()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"session.jsonl"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two answers before midnight in São Paulo, one after, one repeated
        // line of the same message, and a user line.
        const auto line = [](const char *type, const char *id, const char *when, int in, int out) {
            const QJsonObject usage{{u"input_tokens"_s, in}, {u"output_tokens"_s, out},
                                    {u"cache_read_input_tokens"_s, 999}};
            // Each content block of one answer is a line of its own with the
            // answer's usage; the message and its request count once.
            const QJsonObject entry{{u"type"_s, QLatin1String(type)}, {u"timestamp"_s, QLatin1String(when)},
                                    {u"requestId"_s, u"req_"_s + QLatin1String(id)},
                                    {u"message"_s, QJsonObject{{u"id"_s, QLatin1String(id)}, {u"usage"_s, usage}}}};
            return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
        };
        const auto answer = [&](const char *id, const char *when, int in, int out) {
            return line("assistant", id, when, in, out);
        };
        file.write(answer("m1", "2026-12-18T02:50:00.000Z", 100, 20)); // 23:50 on the 17th
        file.write(answer("m2", "2026-12-18T03:10:00.000Z", 40, 2));   // 00:10 on the 18th
        file.write(answer("m2", "2026-12-18T03:10:00.100Z", 40, 2));
        file.write(line("user", "u1", "2026-12-18T12:00:00.000Z", 5, 0));
        file.write(answer("m3", "2026-12-18T20:00:00.000Z", 7, 1));
        file.write(answer("m4", "2026-12-19T03:00:00.000Z", 1000, 1)); // 00:00 on the 19th
        file.close();

        const QDateTime from = DailyReports::dayStart(sp(18, 12), saoPaulo);
        const QDateTime to = DailyReports::nextDayStart(sp(18, 12), saoPaulo);
        QCOMPARE(from, sp(18, 0));
        QCOMPARE(to, sp(19, 0));
        const QUuid missing = QUuid::createUuid();
        const QUuid read = QUuid::createUuid();
        const DailyReports::DayTokens today = DailyReports::readDayTokens(
            {{missing, dir.filePath(u"missing.jsonl"_s), AgentKind::claude}, {read, path, AgentKind::claude}}, from, to);
        // The unreadable log has no count (the task's own total stands in
        // when it was made that day); the other counts the day's answers.
        QCOMPARE(today, (DailyReports::DayTokens{{read, 50}}));
        const DailyReports::DayTokens later = DailyReports::readDayTokens({{read, path, AgentKind::claude}},
                                                                          sp(20, 0), sp(21, 0));
        QCOMPARE(later, (DailyReports::DayTokens{{read, 0}}));
    }

    // A Codex task whose terminal is gone (an archived task, after a
    // restart): the day's tokens come from the log kept on its record, while
    // that still lies in its Codex home.
    void dayTokensOfACodexTaskFromItsRecord()
    {
        QTemporaryDir root;
        const QByteArray bytes = CostFixtures::file(u"codex-two-turns.jsonl"_s);
        QVERIFY(!bytes.isEmpty());
        const QString log = root.filePath(u"codex/sessions/2026/12/16/rollout-a.jsonl"_s);
        const QString outside = root.filePath(u"elsewhere/rollout-b.jsonl"_s);
        const QString planted = root.filePath(u"codex/sessions/2026/12/16/rollout-b.jsonl"_s);
        for (const QString &path : {log, outside}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        QVERIFY(QFile::link(outside, planted));
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        codex.configDir = root.filePath(u"codex"_s);
        store->catalog().setProfiles({claude, codex});
        const auto codexTask = [&](const QString &title, const QString &path) {
            TaskItem t = task(title, sp(16, 8));
            t.agent = AgentKind::codex;
            t.profileID = codex.id;
            t.archived = true;
            t.codexLog = path;
            return t;
        };
        const TaskItem own = codexTask(u"codex"_s, log);
        const TaskItem linked = codexTask(u"codex com link"_s, planted);
        store->setTasks({own, linked});

        const DailyReport day = DailyReports::build(*store, sp(16, 12), {}, saoPaulo);
        QCOMPARE(day.entries.size(), 2);
        const DailyReports::DayTokens tokens = DailyReports::readDayTokens(
            DailyReports::tokenSources(*store, day), DailyReports::dayStart(sp(16, 12), saoPaulo),
            DailyReports::nextDayStart(sp(16, 12), saoPaulo));
        qint64 expected = 0;
        for (const UsageEntry &e : CostReader::parseCodex(bytes, QDateTime()))
            expected += e.kinds.shown();
        QVERIFY(expected > 0);
        QCOMPARE(tokens, (DailyReports::DayTokens{{own.id, expected}}));
    }
};

QTEST_MAIN(DailyReportTest)
#include "tst_dailyreport.moc"
