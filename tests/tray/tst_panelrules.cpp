// The tray panel's rules: list order and membership, the decision rows'
// question and words, the task rows' meta line and todo bar, and the plan
// usage lines, including numbers that are not numbers.

#include "store/StoreTestEnv.h"
#include "Tray/PanelRules.h"

#include <QtTest>

#include <limits>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Stands in for the present time wherever the rules take one, so ages and resets never depend on
// the real clock.
const QDateTime base(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC);

// Reduces a list to its titles, so that a comparison checks membership and order together.
QStringList titles(const QList<TaskItem> &tasks)
{
    QStringList out;
    for (const TaskItem &t : tasks)
        out.append(t.title);
    return out;
}

// createdMinute counts from base, so a larger number is a newer task.
TaskItem at(const QUuid &project, const QString &title, TaskStatus status, int createdMinute)
{
    TaskItem t = makeTask(project, title, status);
    t.createdAt = base.addSecs(60 * createdMinute);
    return t;
}

// Without resetsAt the window has a usage but no known end, which usageLines treats as a case of
// its own.
UsageWindow window(double used, std::optional<QDateTime> resetsAt)
{
    UsageWindow w;
    w.usedPercent = used;
    w.resetsAt = resetsAt;
    return w;
}

} // namespace

class PanelRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Waiting tasks come first by age (minutes 2 and 9), then running ones by age (1 and 5),
    // although r-velho is older than both waiting ones. The idle task is in neither group. No
    // projects are passed, and tasks of an unknown project are listed all the same.
    void activeWaitingFirstThenOldest()
    {
        const QUuid p = QUuid::createUuid();
        const QList<TaskItem> tasks{at(p, u"r-novo"_s, TaskStatus::running, 5),
                                    at(p, u"r-velho"_s, TaskStatus::running, 1),
                                    at(p, u"w-depois"_s, TaskStatus::waiting, 9),
                                    at(p, u"idle"_s, TaskStatus::idle, 0),
                                    at(p, u"w-antes"_s, TaskStatus::waiting, 2)};
        const PanelRules::Lists lists = PanelRules::lists(tasks, {});
        QCOMPARE(titles(lists.active), (QStringList{u"w-antes"_s, u"w-depois"_s, u"r-velho"_s, u"r-novo"_s}));
        QCOMPARE(lists.running, 2);
        QCOMPARE(lists.waiting, 2);
    }

    // Newest activity first: the last step's date, else the creation date.
    void readyByLastActivityOutsideClosedProjects()
    {
        Project open = makeProject(u"aberto"_s);
        Project closed = makeProject(u"fechado"_s);
        closed.closed = true;
        // Created first, at minute 0, but its step is dated minute 60, which puts it ahead of the
        // task created at minute 30.
        TaskItem stepped = at(open.id, u"passo-recente"_s, TaskStatus::review, 0);
        Turn turn = makeTurn(1, 1, 0);
        turn.date = base.addSecs(3600);
        stepped.turns = {turn};
        TaskItem plain = at(open.id, u"sem-passos"_s, TaskStatus::review, 30);
        // At minute 50 this would come second if it were listed, so the expected titles show that
        // a closed project's tasks are left out.
        TaskItem ofClosed = at(closed.id, u"do-fechado"_s, TaskStatus::review, 50);
        // Its project is in no list. Only a project known to be closed hides a task, so this one
        // stays, last at minute 10.
        TaskItem orphan = at(QUuid::createUuid(), u"sem-projeto"_s, TaskStatus::review, 10);
        TaskItem archived = at(open.id, u"arquivada"_s, TaskStatus::review, 59);
        archived.archived = true;
        TaskItem sample = at(open.id, u"amostra"_s, TaskStatus::review, 58);
        sample.demo = true;
        // The input order differs from the expected one, so a list that was merely filtered and
        // never sorted would fail.
        const PanelRules::Lists lists =
            PanelRules::lists({plain, ofClosed, stepped, orphan, archived, sample}, {open, closed});
        QCOMPARE(titles(lists.ready), (QStringList{u"passo-recente"_s, u"sem-passos"_s, u"sem-projeto"_s}));
        QVERIFY(lists.active.isEmpty());
    }

    void overflowTexts()
    {
        QCOMPARE(PanelRules::moreDecisions(1), u"+1 esperando"_s);
        // The noun does not follow the number here: 1 gives "tarefas" too.
        QCOMPARE(PanelRules::moreActive(1), u"+1 tarefas"_s);
        QCOMPARE(PanelRules::moreReady(2), u"+2 prontas"_s);
        QCOMPARE(PanelRules::markAllHelp(5), u"Marcar as 5 como revisadas"_s);
    }

    void question_data()
    {
        // The kind travels as an int and is cast back to Decision::Kind in question().
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("deny");
        QTest::addColumn<QString>("approve");
        const int permission = int(Decision::Kind::permission);
        // Only the fixed opening of the sentence is translated; what follows it, here the tool's
        // name, is kept as it came.
        QTest::newRow("claude prefix") << permission << u"Claude needs your permission to use Bash"_s
                                       << u"Quer usar Bash"_s << u"Negar"_s << u"Permitir"_s;
        // The opening is matched with its case, so this text passes through unchanged while the
        // two button words stay the same.
        QTest::newRow("lower-case c unchanged") << permission << u"claude needs your permission to use Bash"_s
                                                << u"claude needs your permission to use Bash"_s << u"Negar"_s
                                                << u"Permitir"_s;
        // A trust decision shows a fixed question and ignores its own text.
        QTest::newRow("trust") << int(Decision::Kind::trust) << u"Do you trust the files?"_s
                               << u"Confiar nesta pasta?"_s << u"Não"_s << u"Confiar"_s;
        QTest::newRow("budget") << int(Decision::Kind::budget) << u"Passou do orçamento"_s
                                << u"Passou do orçamento"_s << u"Parar"_s << u"Continuar"_s;
        // The opening is replaced for this kind too, even with no name after it, which leaves the
        // trailing space in place.
        QTest::newRow("approval") << int(Decision::Kind::approval) << u"Claude needs your permission to use "_s
                                  << u"Quer usar "_s << u"Negar"_s << u"Permitir"_s;
        QTest::newRow("browse") << int(Decision::Kind::browse) << u"Abrir example.com?"_s
                                << u"Abrir example.com?"_s << u"Negar"_s << u"Permitir"_s;
    }

    void question()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Decision d = Decision::make(QUuid::createUuid(), text, Decision::Kind(kind), base);
        QTEST(PanelRules::question(d), "shown");
        QTEST(PanelRules::denyWord(d.kind), "deny");
        QTEST(PanelRules::approveWord(d.kind), "approve");
    }

    void shortDetail_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short stays") << u"npm test"_s << 88 << u"npm test"_s;
        QTest::newRow("exactly max") << u"abcdefghij"_s << 10 << u"abcdefghij"_s;
        // Eleven characters must fit in ten. The ellipsis takes one, and the other nine are split
        // into four from the start and five from the end.
        QTest::newRow("start and end") << u"abcdefghijk"_s << 10 << u"abcd\u2026ghijk"_s;
        // A line break becomes a space, so the detail stays on one row.
        QTest::newRow("lines flattened") << u"a\nb"_s << 88 << u"a b"_s;
        QTest::newRow("empty") << QString() << 88 << QString();
    }

    void shortDetail()
    {
        QFETCH(QString, detail);
        QFETCH(int, max);
        QTEST(PanelRules::shortDetail(detail, max), "shown");
    }

    // The flag puts the project's name in place of the task's own title. An empty project name is
    // not treated apart: the separator and its space remain.
    void taskTitle()
    {
        TaskItem t = makeTask(QUuid::createUuid(), u"Corrigir o login"_s);
        QCOMPARE(PanelRules::taskTitle(t, u"loja"_s), u"Corrigir o login"_s);
        t.maestroFlag = true;
        QCOMPARE(PanelRules::taskTitle(t, u"loja"_s), u"Maestro · loja"_s);
        QCOMPARE(PanelRules::taskTitle(t, QString()), u"Maestro · "_s);
    }

    void meta_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("runningFor"); // -1: no running-since entry
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("stripe");
        const int running = int(TaskStatus::running);
        const int review = int(TaskStatus::review);
        QTest::newRow("idle") << int(TaskStatus::idle) << 0 << 0 << -1 << QStringList{u"Claude Code"_s} << u"text4"_s;
        QTest::newRow("waiting") << int(TaskStatus::waiting) << 0 << 0 << -1
                                 << QStringList{u"Claude Code"_s, u"esperando você"_s} << u"amber"_s;
        // The age runs from base to a now that is 7200 seconds later, hence 2h. A change of zero
        // lines adds no part.
        QTest::newRow("review no change") << review << 0 << 0 << -1 << QStringList{u"Claude Code"_s, u"2h"_s}
                                          << u"green"_s;
        // The change stands before the age, and its minus is the sign U+2212 and not a hyphen.
        QTest::newRow("review with change") << review << 12 << 3 << -1
                                            << QStringList{u"Claude Code"_s, u"+12 \u22123"_s, u"2h"_s} << u"green"_s;
        // A running task shows how long it has been running, not its age of two hours. Whole
        // minutes are cut, not rounded: 90 seconds give 1m.
        QTest::newRow("running 90 s") << running << 0 << 0 << 90 << QStringList{u"Claude Code"_s, u"1m"_s}
                                      << u"blue"_s;
        // With no known start the time is left out; it does not fall back on the creation date.
        QTest::newRow("running without start") << running << 0 << 0 << -1 << QStringList{u"Claude Code"_s}
                                               << u"blue"_s;
    }

    void meta()
    {
        QFETCH(int, status);
        QFETCH(int, added);
        QFETCH(int, deleted);
        QFETCH(int, runningFor);
        TaskItem t = makeTask(QUuid::createUuid(), u"t"_s, TaskStatus(status));
        t.createdAt = base;
        // A step is added only when lines changed. It carries the same date as the task's
        // creation, so the age is 2h with or without it.
        if (added + deleted > 0) {
            Turn turn = makeTurn(1, added, deleted);
            turn.date = base;
            t.turns = {turn};
        }
        const QDateTime now = base.addSecs(7200);
        std::optional<QDateTime> since;
        // A runningFor of -1 leaves since empty, which is different from 0, a task that has just
        // started.
        if (runningFor >= 0)
            since = now.addSecs(-runningFor);
        QTEST(PanelRules::taskMeta(t, u"Claude Code"_s, since, now, t.totalChange()), "parts");
        QTEST(PanelRules::stripeColor(t.status), "stripe");
    }

    void todoFill_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fill");
        // The bar is 26 wide with a smallest fill of 3, so no progress still shows a dot.
        QTest::newRow("0 of 4: the dot") << qint64(0) << qint64(4) << 3.0;
        // 2 / 4 of 26 is 13, above the smallest fill and used as it is.
        QTest::newRow("2 of 4") << qint64(2) << qint64(4) << 13.0;
        QTest::newRow("4 of 4: full") << qint64(4) << qint64(4) << 26.0;
        QTest::newRow("0 of 0: the dot, no division") << qint64(0) << qint64(0) << 3.0;
        // Without a positive total there is no share to work out, so the dot is shown however many
        // are done.
        QTest::newRow("3 of 0") << qint64(3) << qint64(0) << 3.0;
        // 9 / 4 of 26 would be 58.5; the fill is held at the full width.
        QTest::newRow("more done than total: full") << qint64(9) << qint64(4) << 26.0;
        QTest::newRow("negative total") << qint64(1) << qint64(-2) << 3.0;
    }

    void todoFill()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QTEST(PanelRules::todoFill(done, total, 26, 3), "fill");
    }

    // A width of zero or one that is not a number gives 0 and not the dot, as does a dot size that
    // is not a number, so no NaN reaches the drawing.
    void todoFillBadSizes()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(PanelRules::todoFill(1, 2, nan, 3), 0.0);
        QCOMPARE(PanelRules::todoFill(1, 2, 0, 3), 0.0);
        QCOMPARE(PanelRules::todoFill(0, 2, 26, nan), 0.0);
        QCOMPARE(PanelRules::todoText(2, 5), u"2/5"_s);
    }

    void percent_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("high");
        // The warning goes by the number itself and not by the rounded text: 84.5 reads 85% but is
        // still below 85.
        QTest::newRow("84.5 rounds up, stays plain") << 84.5 << u"85%"_s << false;
        QTest::newRow("85 is high") << 85.0 << u"85%"_s << true;
        // Use above the limit is shown as it is, not held at 100.
        QTest::newRow("104") << 104.2 << u"104%"_s << true;
        QTest::newRow("0") << 0.0 << u"0%"_s << false;
        // Neither NaN nor infinity has a percentage to print; both give a dash, and infinity does
        // not count as high.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"—"_s << false;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"—"_s << false;
    }

    void percent()
    {
        QFETCH(double, used);
        UsageInfo info;
        info.shortWindow = window(used, base.addSecs(3600));
        const QList<PanelRules::UsageLine> lines = PanelRules::usageLines(info, base);
        QCOMPARE(lines.size(), 1);
        QTEST(lines[0].percent, "text");
        QTEST(lines[0].high, "high");
        // A reading that is no number keeps its line, as the size above shows, but leaves used
        // empty so nobody draws a bar from it.
        QCOMPARE(lines[0].used.has_value(), std::isfinite(used));
    }

    void usageLines_data()
    {
        QTest::addColumn<bool>("hasInfo");
        QTest::addColumn<int>("shortResetIn"); // seconds; 0: no window; -1: window without reset
        QTest::addColumn<int>("weekResetIn");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("resets");
        QTest::newRow("no reading") << false << 0 << 0 << QStringList() << QStringList();
        // 4 * 3600 + 720 is 15120 seconds, which is 4h 12m. Only the two largest units are shown,
        // as with days and hours below.
        QTest::newRow("five hours only") << true << 4 * 3600 + 720 << 0 << QStringList{u"5 h"_s}
                                         << QStringList{u"4h 12m"_s};
        QTest::newRow("week only") << true << 0 << 2 * 86400 + 3 * 3600 << QStringList{u"semana"_s}
                                   << QStringList{u"2d 3h"_s};
        // Thirty seconds left read 1m, so a window that is still open never shows zero minutes
        // here.
        QTest::newRow("both") << true << 30 << 35 * 60 << QStringList{u"5 h"_s, u"semana"_s}
                              << QStringList{u"1m"_s, u"35m"_s};
        // A reading without a reset time is not named after its window: it becomes one general
        // line, "uso", with nothing in the reset text.
        QTest::newRow("no reset: worst") << true << -1 << 0 << QStringList{u"uso"_s} << QStringList{QString()};
        // A reset already past makes the reading stale, so the line goes away altogether.
        QTest::newRow("expired: nothing") << true << -3600 << 0 << QStringList() << QStringList();
    }

    void usageLines()
    {
        QFETCH(bool, hasInfo);
        QFETCH(int, shortResetIn);
        QFETCH(int, weekResetIn);
        std::optional<UsageInfo> info;
        if (hasInfo) {
            info = UsageInfo();
            // Checked before the general case, where -1 would mean a reset one second ago and so
            // an expired window.
            if (shortResetIn == -1)
                info->shortWindow = window(40, std::nullopt);
            else if (shortResetIn != 0)
                info->shortWindow = window(40, base.addSecs(shortResetIn));
            if (weekResetIn != 0)
                info->week = window(20, base.addSecs(weekResetIn));
        }
        QStringList titles, resets;
        for (const PanelRules::UsageLine &line : PanelRules::usageLines(info, base)) {
            titles.append(line.title);
            resets.append(line.reset);
            // The marker is optional; where there is one it is a share of the bar and must stay
            // between 0 and 1.
            if (line.marker)
                QVERIFY(*line.marker >= 0 && *line.marker <= 1);
        }
        QTEST(titles, "titles");
        QTEST(resets, "resets");
    }

    void usageHelp()
    {
        QCOMPARE(PanelRules::usageHelp(std::nullopt, base), u"Sem leitura do uso ainda"_s);
        UsageInfo info;
        info.shortWindow = window(42.4, base.addSecs(600));
        QCOMPARE(PanelRules::usageHelp(info, base), u"42% em 5 h"_s);
        UsageInfo expired;
        expired.shortWindow = window(42.4, base.addSecs(-600));
        // An expired reading gives the same words as having none, so an old percentage is not
        // passed off as current.
        QCOMPARE(PanelRules::usageHelp(expired, base), u"Sem leitura do uso ainda"_s);
    }
};

QTEST_GUILESS_MAIN(PanelRulesTest)
#include "tst_panelrules.moc"
