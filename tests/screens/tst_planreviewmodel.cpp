// The plan review's rules: which decision it shows, its header and help
// texts, the plan box's height, the rich text of a plan line, the plan's
// rows, and what its buttons send to the store.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"

#include "PlanReview/PlanBlockListModel.h"
#include "PlanReview/PlanInline.h"
#include "PlanReview/PlanReviewModel.h"
#include "Team/PlanAnswer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Joins the copies with the separator between them and none at the end, so five copies joined by a
// newline give five lines and no blank sixth. With an empty separator it builds one longer run, as
// the accents row of boxHeight_data() does.
QString repeated(const QString &line, int times, const QString &separator)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines.append(line);
    return lines.join(separator);
}

// One answer as the handler set up in init() received it. A feedback without a value means that
// none was sent, which is not the same as an empty text.
struct PlanAnswer
{
    QUuid decision;
    bool approve = false;
    std::optional<QString> feedback;
};

} // namespace

// Each test runs between init() and cleanup() with its own store, holding one project and one
// waiting task. PlanReviewModel is built without arguments here, so the shared store has to be in
// place before a test creates one.
class PlanReviewModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    TaskItem task;
    // Emptied by init(), so the sizes the tests compare count only their own answers.
    QList<PlanAnswer> answers;

    // Puts a new approval into the store and returns it, so a test can compare its id later.
    // Without a task id it belongs to the task made by init(); without a plan it is an ordinary
    // approval.
    Decision raise(const std::optional<QString> &plan, const std::optional<QUuid> &taskID = std::nullopt)
    {
        Decision d = Decision::make(taskID.value_or(task.id), u"Plano pronto pra revisar"_s,
                                    Decision::Kind::approval, store->now());
        d.plan = plan;
        // New decisions go to the front of the list.
        store->live().setDecisions(QList<Decision>{d} + store->live().decisions());
        return d;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        const Project project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        task = makeTask(project.id, u"Corrigir o login"_s, TaskStatus::waiting);
        store->setTasks({task});
        answers.clear();
        // Answers given through the model end here. The handler notes the answer and then takes
        // the decision off the list, which is why a model stops showing a plan once it was
        // answered. It edits a copy and sets the list back in one call.
        servePlanAnswers(*store, [this](const Decision &d, bool approve, const std::optional<QString> &fb) {
            answers.append({d.id, approve, fb});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        });
    }

    void cleanup()
    {
        // The handler reaches the store through this test object, so it is taken away while the
        // store still exists. The shared pointer is cleared before the store is destroyed, so it
        // does not point at a dead one.
        servePlanAnswers(*store, nullptr);
        AppStore::setShared(nullptr);
        store.reset();
    }

    // The heights fit 18 per row plus 24, held between 70 and 300. Three rows give 78, five give
    // 114 and ten give 204; two rows would give 60 and forty would give 744, so those land on the
    // bounds. A blank line counts as a row, as "three lines" shows.
    void boxHeight_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("height");
        QTest::newRow("empty") << QString() << 70;
        QTest::newRow("two lines stay at the least") << u"a\nb"_s << 70;
        QTest::newRow("three lines") << u"a\n\nb"_s << 78;
        // A single line that wraps: 150 characters fill two rows of 74 and need a third, hence the
        // same 78 as three short lines.
        QTest::newRow("150 characters") << QString(150, u'x') << 78;
        QTest::newRow("74 is one row") << repeated(QString(74, u'x'), 5, u"\n"_s) << 114;
        QTest::newRow("75 is two rows") << repeated(QString(75, u'x'), 5, u"\n"_s) << 204;
        QTest::newRow("accents count once") << repeated(repeated(u"e\u0301"_s, 74, QString()), 5, u"\n"_s) << 114;
        // The ten words joined by CR LF count as one line that fits a single row, so the height
        // stays at the minimum. The next row joins the same words by LF alone and gets ten rows.
        QTest::newRow("crlf does not split") << repeated(u"abc"_s, 10, u"\r\n"_s) << 70;
        QTest::newRow("lf splits") << repeated(u"abc"_s, 10, u"\n"_s) << 204;
        QTest::newRow("40 lines at most") << repeated(u"passo"_s, 40, u"\n"_s) << 300;
    }

    void boxHeight()
    {
        QFETCH(QString, plan);
        QFETCH(int, height);
        QCOMPARE(PlanReviewModel::boxHeight(plan), height);
    }

    // The markup column holds only the inner text; inlineMarkup() adds the surrounding span to
    // every row.
    void inlineMarkup_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("markup");
        QTest::newRow("plain") << u"Ler  o código"_s << u"Ler  o código"_s;
        QTest::newRow("tags are text") << u"<b>x</b> & <img src=x>"_s
                                       << u"&lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=x&gt;"_s;
        QTest::newRow("strong and emphasis") << u"**forte** e *leve* e __outro__ e _mais_"_s
                                             << u"<b>forte</b> e <i>leve</i> e <b>outro</b> e <i>mais</i>"_s;
        QTest::newRow("nested") << u"**mude *só* isto**"_s << u"<b>mude <i>só</i> isto</b>"_s;
        QTest::newRow("struck") << u"~~velho~~"_s << u"<s>velho</s>"_s;
        QTest::newRow("code span is literal") << u"rode `make **all** <x>`"_s
                                              << u"rode <code>make **all** &lt;x&gt;</code>"_s;
        // The words are underlined and the destination is dropped, so no address and no anchor
        // reaches the rich text. An image is treated the same way, with its description as the
        // words.
        QTest::newRow("link keeps its words") << u"veja [a doc](https://exemplo.com/x?a=1)"_s
                                              << u"veja <u>a doc</u>"_s;
        QTest::newRow("image keeps its description") << u"![tela](http://exemplo.com/t.png)"_s << u"<u>tela</u>"_s;
        // Underscores between letters are not markers, unlike those of "_mais_" above, which stand
        // at the edges of a word.
        QTest::newRow("snake_case stays") << u"mude user_id_field"_s << u"mude user_id_field"_s;
        // A marker without its closing partner is kept as typed, the two asterisks and the
        // backtick alike.
        QTest::newRow("unclosed markers stay") << u"**sem fim e `sem fim"_s << u"**sem fim e `sem fim"_s;
        QTest::newRow("spaced asterisks stay") << u"2 * 3 * 4"_s << u"2 * 3 * 4"_s;
        QTest::newRow("escaped marker") << u"\\*literal\\*"_s << u"*literal*"_s;
        // The escape character turns into the replacement character, and the "[8m" behind it stays
        // as ordinary visible text.
        QTest::newRow("control characters") << u"a\u001b[8mb"_s << u"a\uFFFD[8mb"_s;
    }

    void inlineMarkup()
    {
        QFETCH(QString, line);
        QFETCH(QString, markup);
        // Rich text folds runs of spaces by default. The pre-wrap style keeps them, such as the
        // two spaces in "Ler  o código".
        QCOMPARE(PlanInline::markup(line), u"<span style=\"white-space:pre-wrap\">"_s + markup + u"</span>"_s);
    }

    void approveHelp_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("alone");
        QTest::newRow("ordinary task") << u"plain"_s << false;
        QTest::newRow("profile edits alone") << u"edits"_s << true;
        QTest::newRow("maestro's subagent") << u"subagent"_s << true;
        QTest::newRow("subagent with the team setting off") << u"subagent-off"_s << false;
        QTest::newRow("task gone") << u"gone"_s << false;
    }

    void approveHelp()
    {
        QFETCH(QString, setup);
        QFETCH(bool, alone);
        // A copy, so giving it a profile or a parent below leaves the task in the store as it was.
        // approveHelp() judges this copy, or no task at all in the "gone" row.
        std::optional<TaskItem> subject = task;
        // On in every row but one. The ordinary task has it on too and still gets the usual text,
        // so the setting alone is not enough: the task must also be a maestro's subagent.
        store->settings().setTeamActsAlone(setup != u"subagent-off"_s);
        if (setup == u"edits"_s) {
            AgentProfile profile;
            profile.autonomy = Autonomy::edits;
            store->catalog().setProfiles({profile});
            subject->profileID = profile.id;
        } else if (setup.startsWith(u"subagent"_s)) {
            // Both subagent rows come through here, since "subagent-off" starts with the same
            // word; they differ only in the setting above. The maestro is added to the store
            // because the subject carries nothing of it but its id.
            TaskItem maestro = makeTask(task.projectID, u"Maestro"_s, TaskStatus::idle);
            maestro.maestroFlag = true;
            store->editTasks([&](QList<TaskItem> &ts) { ts.append(maestro); });
            subject->parentID = maestro.id;
        } else if (setup == u"gone"_s) {
            subject.reset();
        }
        QCOMPARE(PlanReviewModel::approveHelp(*store, subject),
                 alone ? u"O agente sai do modo plano e edita sem perguntar, como no perfil dele"_s
                       : u"O agente sai do modo plano e segue pedindo permissão pra editar, como de costume"_s);
    }

    void blockRows()
    {
        PlanBlockListModel rows;
        // Attached before the first setPlan(), so it checks the signals of each change and not
        // just the rows left at the end.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Seven lines become five rows: the heading, the gap, the numbered step, the nested bullet
        // and the code. The two fence lines get no row of their own.
        rows.setPlan(u"# Plano\n\n1. Ler\n    - ver **isto**\n```\n  x\n```"_s);
        QCOMPARE(rows.rowCount(), 5);
        const auto role = [&](int row, int r) { return rows.data(rows.index(row), r); };
        QCOMPARE(role(0, PlanBlockListModel::KindRole).toString(), u"heading"_s);
        QCOMPARE(role(1, PlanBlockListModel::KindRole).toString(), u"gap"_s);
        QCOMPARE(role(2, PlanBlockListModel::NumberRole).toString(), u"1."_s);
        QCOMPARE(role(3, PlanBlockListModel::IndentRole).toInt(), 28);
        QVERIFY(role(3, PlanBlockListModel::MarkupRole).toString().contains(u"<b>isto</b>"_s));
        // Code keeps its two leading spaces and is handed out as plain text; its markup is empty,
        // so a view has to read TextRole for this kind of row.
        QCOMPARE(role(4, PlanBlockListModel::TextRole).toString(), u"  x"_s);
        QCOMPARE(role(4, PlanBlockListModel::MarkupRole).toString(), QString());
        // Created after the first setPlan(), so it counts from here on. Setting an equal plan
        // again must not reset the model, which would make a view rebuild its rows for nothing.
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        rows.setPlan(u"# Plano\n\n1. Ler\n    - ver **isto**\n```\n  x\n```"_s);
        QCOMPARE(resets.count(), 0);
        rows.setPlan(QString());
        QCOMPARE(rows.rowCount(), 0);
    }

    void showsTheFirstDecisionWhenItHasAPlan()
    {
        PlanReviewModel model;
        QVERIFY(!model.shown());
        raise(std::nullopt); // an ordinary approval
        QVERIFY(!model.shown());
        const Decision plan = raise(u"# Plano\n1. Ler"_s);
        QVERIFY(model.shown());
        // The id is handed out as text in upper case without braces, so a comparison with a plain
        // toString() would fail.
        QCOMPARE(model.decisionId(), plan.id.toString(QUuid::WithoutBraces).toUpper());
        // The plan was raised last and stands in front; the ordinary approval behind it is the one
        // more.
        QCOMPARE(model.more(), 1);
        QCOMPARE(model.moreText(), u"+1"_s);
        QCOMPARE(model.plan(), u"# Plano\n1. Ler"_s);
        QCOMPARE(model.blocks()->rowCount(), 2);
        QCOMPARE(model.subtitle(), u"Claude Code · Corrigir o login"_s);
        QVERIFY(model.taskFound());
        // A newer ordinary decision takes the island's place.
        raise(std::nullopt);
        // The plan is still waiting in the list, but only the decision in front counts.
        QVERIFY(!model.shown());
    }

    void badgeAndOpen()
    {
        PlanReviewModel model;
        raise(std::nullopt);
        raise(std::nullopt);
        raise(u"1. a"_s);
        QCOMPARE(model.moreText(), u"+2"_s);
        // Nothing is selected yet, so the button to open the task is offered. It goes away only
        // while the plan's own task is the selected one, and comes back when another task is
        // chosen.
        QVERIFY(model.openShown());
        store->navigation().setSelectedTaskID(task.id);
        QVERIFY(!model.openShown());
        TaskItem other = makeTask(task.projectID, u"Outra"_s, TaskStatus::idle);
        store->editTasks([&](QList<TaskItem> &ts) { ts.append(other); });
        store->navigation().setSelectedTaskID(other.id);
        QVERIFY(model.openShown());
        model.openTask();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
    }

    void taskGone()
    {
        PlanReviewModel model;
        // A fresh id matches no task in the store. The plan is still shown, with an empty
        // subtitle, and can still be answered.
        raise(u"1. a"_s, QUuid::createUuid());
        QVERIFY(model.shown());
        QVERIFY(!model.taskFound());
        QCOMPARE(model.subtitle(), QString());
        model.approve();
        QCOMPARE(answers.size(), 1);
    }

    void changesAndBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("request") << u"sem mexer no banco"_s << true;
        QTest::newRow("blank") << u" \n\t "_s << false;
        QTest::newRow("nothing") << QString() << false;
    }

    void changesAndBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        PlanReviewModel model;
        const Decision plan = raise(u"1. a"_s);
        model.askChanges();
        QVERIFY(model.asking());
        model.setFeedback(typed);
        QCOMPARE(model.canSend(), sent);
        // Called even when canSend() is false: the method itself has to refuse a blank text,
        // whatever the button's state.
        model.sendChanges();
        QCOMPARE(answers.size(), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(answers[0].decision, plan.id);
            QVERIFY(!answers[0].approve);
            QCOMPARE(answers[0].feedback, std::optional<QString>(typed));
            QVERIFY(!model.shown());
        }
    }

    void approveSendsNoFeedback()
    {
        PlanReviewModel model;
        const Decision plan = raise(u"1. a"_s);
        model.askChanges();
        model.setFeedback(u"algo"_s);
        model.approve();
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers[0].approve);
        // The typed request is dropped on approval: the answer has no feedback value at all,
        // rather than an empty text.
        QCOMPARE(answers[0].feedback, std::optional<QString>());
    }

    void fieldStateBelongsToTheDecision()
    {
        PlanReviewModel model;
        raise(u"1. a"_s);
        model.askChanges();
        model.setFeedback(u"faz em duas etapas"_s);
        // Closing the field keeps what was typed, so asking again brings the same words back for
        // the same decision.
        model.cancel();
        QVERIFY(!model.asking());
        model.askChanges();
        QCOMPARE(model.feedback(), u"faz em duas etapas"_s);
        // The agent's revised plan is a new decision: the field starts closed and empty.
        model.sendChanges();
        // The handler has taken the first decision away, so this one arrives with a new id and
        // must not inherit the sent text.
        raise(u"1. a\n2. b"_s);
        QVERIFY(model.shown());
        QVERIFY(!model.asking());
        QCOMPARE(model.feedback(), QString());
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// .moc file has to be included below because a class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(PlanReviewModelTest)
#include "tst_planreviewmodel.moc"
