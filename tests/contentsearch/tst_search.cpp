// The content search over tasks: which texts of a task become documents,
// the best hit per step, the ranking, the caps and the dropping of repeated
// snippets, and a cancelled search.

#include "ContentSearch/ContentSearch.h"

#include <QtTest>

using namespace ContentSearch;

namespace {

QDateTime at(int day)
{
    return QDateTime(QDate(2026, 12, day), QTime(9, 0), Qt::UTC);
}

// The number fills the first group of the id, so task 1 starts with "00000001". `ids` shows just
// the last digit of that group, so keep task numbers below 10.
QUuid taskId(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

Turn turn(qint64 index, int day)
{
    Turn t;
    t.index = index;
    t.date = at(day);
    return t;
}

// Unless a test passes `day`, its documents share one date, and the order then rests on score and
// id alone.
Doc doc(int task, std::optional<qint64> step, Field field, const QString &text, int day = 1)
{
    Doc d;
    d.taskID = taskId(task);
    d.turnIndex = step;
    d.field = field;
    d.text = text;
    d.date = at(day);
    return d;
}

// Writes each hit as task:step:field, with -1 for no step. Thus "1:2:5" is task 1, step 2, raw
// field 5. The list keeps the order of the hits, so comparing it checks the ranking too.
QStringList ids(const QList<Hit> &hits)
{
    QStringList out;
    for (const Hit &h : hits)
        out.append(h.id().section(QLatin1Char('-'), 0, 0).right(1) + QLatin1Char(':')
                   + (h.turnIndex ? QString::number(*h.turnIndex) : QStringLiteral("-1")) + QLatin1Char(':')
                   + QString::number(int(h.field)));
    return out;
}

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void docsOfATask()
    {
        TaskItem task;
        task.id = taskId(1);
        task.createdAt = at(1);
        Turn a = turn(1, 2);
        a.aiTitle = u"  Corrige o login "_qs;
        a.prompt = u"conserte o login"_qs;
        // A summary of nothing but blanks must give no document; the same goes for the flows of
        // this step, which are set but hold an empty list.
        a.summary = u" \n\t "_qs;
        a.review = StepReview{u"Codex"_qs, u"parece bom"_qs, at(2)};
        TestResult tests;
        tests.passed = false;
        tests.command = u"make test"_qs;
        tests.tail = u"1 falha\n"_qs;
        a.tests = tests;
        a.flows = QList<FlowResult>{};
        Turn b = turn(2, 3);
        b.flows = QList<FlowResult>{{u"entrar"_qs, true, u"ok"_qs}, {u"sair"_qs, false, u"botão sumiu"_qs}};
        task.turns = {a, b};
        task.lastMessage = u"  Pronto.  "_qs;

        const QList<Doc> out = docs({task});
        // Four documents come from the first step, one from the second, and one from the last
        // message.
        QCOMPARE(out.size(), 6);
        QCOMPARE(out.at(0).field, Field::title);
        QCOMPARE(out.at(0).text, u"Corrige o login"_qs);
        QCOMPARE(out.at(1).field, Field::prompt);
        QCOMPARE(out.at(2).field, Field::review);
        // A review is searched with its author in front, so a query for the reviewer's name finds
        // it as well.
        QCOMPARE(out.at(2).text, u"Codex: parece bom"_qs);
        QCOMPARE(out.at(3).field, Field::tests);
        // The outcome, the command and the trimmed tail form one text, so the word for failure can
        // be searched too.
        QCOMPARE(out.at(3).text, u"falhou make test\n1 falha"_qs);
        QCOMPARE(out.at(4).field, Field::flows);
        QCOMPARE(out.at(4).text, u"entrar passou ok\nsair falhou botão sumiu"_qs);
        QCOMPARE(out.at(4).turnIndex, std::optional<qint64>(2));
        QCOMPARE(out.at(4).date, at(3));
        QCOMPARE(out.at(5).field, Field::reply);
        QCOMPARE(out.at(5).text, u"Pronto."_qs);
        QCOMPARE(out.at(5).turnIndex, std::nullopt);
        // The reply belongs to no step and takes the date of the latest one, day 3, not the task's
        // creation on day 1.
        QCOMPARE(out.at(5).date, at(3));
    }

    void replyOfATaskWithoutSteps()
    {
        TaskItem task;
        // With no steps to take a date from, the reply falls back to the creation date. The task's
        // own title and pending prompt must not become documents.
        task.createdAt = at(4);
        task.lastMessage = u"oi"_qs;
        task.title = u"não vira documento"_qs;
        task.pendingPrompt = u"nem isso"_qs;
        const QList<Doc> out = docs({task});
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().date, at(4));
    }

    void forkKeepsOwnStepsButDatesReplyByAll()
    {
        TaskItem task;
        Turn inherited = turn(1, 2);
        inherited.prompt = u"herdado"_qs;
        Turn own = turn(2, 3);
        own.prompt = u"próprio"_qs;
        Turn last = turn(3, 5);
        task.turns = {inherited, own, last};
        // The optional has to be filled before `turnIndex` can be set through it. With 1 as the
        // fork point, step 1 counts as inherited and its prompt is left out.
        task.forkedFrom = ForkInfo{};
        task.forkedFrom->turnIndex = 1;
        task.lastMessage = u"fim"_qs;
        const QList<Doc> out = docs({task});
        QCOMPARE(out.size(), 2);
        QCOMPARE(out.at(0).text, u"próprio"_qs);
        // The last step has no text and so gives no document, yet its day 5 still dates the reply.
        QCOMPARE(out.at(1).date, at(5));
    }

    void oneHitPerStep()
    {
        // Title and prompt of one step: the title's higher score stays; its
        // tests and flows tie: the tests (earlier) stay.
        const QList<Hit> hits = search(u"login"_qs,
                                       {doc(1, 1, Field::prompt, u"o login"_qs), doc(1, 1, Field::title, u"o login"_qs),
                                        doc(1, 2, Field::tests, u"um login"_qs), doc(1, 2, Field::flows, u"um login"_qs)},
                                       24, 3);
        // In step 1 the title scores 40 + 10 = 50 and the prompt 32 + 10 = 42. In step 2 both
        // texts score 12 + 10 = 22, so the field order decides.
        QCOMPARE(ids(hits), (QStringList{u"1:1:0"_qs, u"1:2:5"_qs}));
    }

    void replyAndTranscriptShareOneHit()
    {
        // Both texts have no step, so they compete for one place. The reply scores 18 + 10 = 28
        // and the transcript 8 + 10 = 18, so the reply stays.
        const QList<Hit> tie = search(u"login"_qs,
                                      {doc(1, std::nullopt, Field::reply, u"x login"_qs),
                                       doc(1, std::nullopt, Field::transcript, u"x login"_qs)},
                                      24, 3);
        QCOMPARE(ids(tie), QStringList{u"1:-1:4"_qs});
        // The transcript holds the phrase and gets 8 + 30 + 10 = 48. The reply has both words
        // apart and gets 28, so here the transcript wins.
        const QList<Hit> better = search(u"login falha"_qs,
                                         {doc(1, std::nullopt, Field::reply, u"falha e login"_qs),
                                          doc(1, std::nullopt, Field::transcript, u"o login falha"_qs)},
                                         24, 3);
        QCOMPARE(ids(better), QStringList{u"1:-1:7"_qs});
    }

    void orderByScoreDateThenId()
    {
        // The title scores 50, the prompts 42 and the reply 28. Among the prompts, day 3 puts task
        // 2 ahead. The rest tie and are ordered by their ids as text, not by step number.
        const QList<Hit> hits = search(u"login"_qs,
                                       {doc(1, 1, Field::prompt, u"login um"_qs, 1), doc(1, 10, Field::prompt, u"login dez"_qs, 1),
                                        doc(1, 2, Field::prompt, u"login dois"_qs, 1), doc(1, std::nullopt, Field::reply, u"a login"_qs, 1),
                                        doc(2, 1, Field::prompt, u"login"_qs, 3), doc(3, 1, Field::title, u"login"_qs, 1)},
                                       24, 9);
        // The title first; then the newer task; then task 1's steps by id,
        // "10" between "1" and "2"; the reply scores less.
        QCOMPARE(ids(hits), (QStringList{u"3:1:0"_qs, u"2:1:1"_qs, u"1:1:1"_qs, u"1:10:1"_qs, u"1:2:1"_qs, u"1:-1:4"_qs}));
        const QList<Hit> equal = search(u"login"_qs,
                                  {doc(1, 0, Field::prompt, u"login zero"_qs), doc(1, std::nullopt, Field::prompt, u"login"_qs)},
                                  24, 9);
        // "-1" sorts before "0".
        QCOMPARE(ids(equal), (QStringList{u"1:-1:1"_qs, u"1:0:1"_qs}));
    }

    void repeatedSnippetsOfATaskAppearOnce()
    {
        // Both steps of task 1 give the same snippet, and the newer one, from day 2, ranks first
        // and stays. Task 2 keeps its equal snippet because repeats are dropped within a task
        // only.
        const QList<Hit> hits = search(u"login"_qs,
                                       {doc(1, 1, Field::prompt, u"o login"_qs, 2), doc(1, 2, Field::prompt, u"o login"_qs, 1),
                                        doc(2, 1, Field::prompt, u"o login"_qs, 1)},
                                       24, 3);
        QCOMPARE(ids(hits), (QStringList{u"1:1:1"_qs, u"2:1:1"_qs}));
    }

    void capsPerTaskAndInTotal()
    {
        QList<Doc> all;
        // Steps 1 to 4 get days 9 down to 6, so the lower step ranks first at equal score. The
        // number in the text keeps the snippets different; equal ones would be dropped as repeats
        // before the cap could be seen.
        for (int step = 1; step <= 4; ++step)
            all.append(doc(1, step, Field::prompt, u"login %1"_qs.arg(step), 10 - step));
        all.append(doc(2, 1, Field::summary, u"login"_qs, 1));
        all.append(doc(3, 1, Field::summary, u"login"_qs, 1));
        const QList<Hit> capped = search(u"login"_qs, all, 24, 3);
        QCOMPARE(ids(capped), (QStringList{u"1:1:1"_qs, u"1:2:1"_qs, u"1:3:1"_qs, u"2:1:2"_qs, u"3:1:2"_qs}));
        // The cap per task comes before the total. Cutting to four first would keep steps 1 to 4
        // of task 1 and then lose one, leaving three hits; instead the fourth place goes to task
        // 2.
        const QList<Hit> limited = search(u"login"_qs, all, 4, 3);
        QCOMPARE(ids(limited), (QStringList{u"1:1:1"_qs, u"1:2:1"_qs, u"1:3:1"_qs, u"2:1:2"_qs}));
    }

    void everyWordMustOccur()
    {
        // Task 2 has one of the two words and drops out entirely; there is no lower score for a
        // partial match.
        const QList<Hit> hits = search(u"login SAFARI"_qs,
                                       {doc(1, 1, Field::prompt, u"login no safári"_qs), doc(2, 1, Field::prompt, u"login"_qs)},
                                       24, 3);
        QCOMPARE(ids(hits), QStringList{u"1:1:1"_qs});
        QVERIFY(search(u" \n "_qs, {doc(1, 1, Field::prompt, u"login"_qs)}, 24, 3).isEmpty());
    }

    void cancelledSearchFindsNothing()
    {
        std::atomic<bool> cancelled{true};
        // The flag is already set when the search starts, so the result is empty although the text
        // matches. The same call with the flag cleared shows that nothing else held the hit back.
        QVERIFY(search(u"login"_qs, {doc(1, 1, Field::prompt, u"login"_qs)}, 24, 3, &cancelled).isEmpty());
        cancelled = false;
        QCOMPARE(search(u"login"_qs, {doc(1, 1, Field::prompt, u"login"_qs)}, 24, 3, &cancelled).size(), 1);
    }

    void snippetIsPlainText()
    {
        // A text that looks like markup stays text: the snippet carries it
        // as written, for the view to show escaped.
        const QList<Hit> hits =
            search(u"img"_qs, {doc(1, 1, Field::prompt, u"<b>oi</b> <img src=x onerror=alert(1)>"_qs)}, 24, 3);
        QCOMPARE(hits.size(), 1);
        // `text()` joins the parts before, in and after the match. The text is short enough to
        // need no ellipsis, so it must come back unchanged, angle brackets included.
        QCOMPARE(hits.first().snippet.text(), u"<b>oi</b> <img src=x onerror=alert(1)>"_qs);
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "tst_search.moc"
