// The comparison screen's model over two real task copies: its words, the
// first load and the file it picks, both modes, the picked file kept over
// a reload, a failed reload that keeps the last comparison, a first load
// that fails, a fork with only inherited steps that cannot be kept, and
// the screen's ways out.

#include "screens/CompareFixture.h"

#include "Compare/CompareModel.h"
#include "Compare/CompareTexts.h"
#include "Compare/CompareChoicesModel.h"
#include "Task/TaskScreenModel.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace CompareFixture;
using namespace Qt::StringLiterals;

namespace {

// Keeps the model's row order, so comparing with a list checks the sorting as well as the
// contents.
QStringList paths(const CompareFilesModel &files)
{
    QStringList out;
    for (int i = 0; i < files.rowCount(); ++i)
        out << files.data(files.index(i), CompareFilesModel::PathRole).toString();
    return out;
}

// True once a load has ended, well or badly: a failed first load leaves the area at "failed",
// which counts as loaded too. Cases that expect a failure can therefore use open() like the
// others.
bool loaded(const CompareModel &m)
{
    return !m.loading() && m.area() != u"loading";
}

} // namespace

// Each case gets a fresh Env with two tasks, a() run by Claude Code and b() by Codex. step() saves
// a step with the given files, where empty contents remove a file. The model loads by itself when
// the ids are set and again when a task changes in the store, so most cases change the store and
// wait for the model to catch up.
class CompareModelTest : public QObject
{
    Q_OBJECT

    Env env;

    // A model over the pair, its lists under the tester, loaded.
    std::unique_ptr<CompareModel> open(const QUuid &a, const QUuid &b)
    {
        auto m = std::make_unique<CompareModel>(env.store.get());
        // The testers are children of the model and go away with it. While they live they check
        // its row signals, through reloads and mode switches too, and report a breach as a test
        // failure.
        new QAbstractItemModelTester(m->files(), QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        new QAbstractItemModelTester(m->leftColumn()->lines(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m.get());
        new QAbstractItemModelTester(m->betweenColumn()->lines(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        // The ids are set after the testers are attached, so the first fill of the lists is
        // watched as well.
        m->setTaskA(IdText::of(a));
        m->setTaskB(IdText::of(b));
        // Returns as soon as the load ends; the minute is just the limit. QVERIFY can't be used
        // here because it returns without a value, so a timeout throws instead.
        if (!QTest::qWaitFor([&] { return loaded(*m); }, 60000))
            throw std::runtime_error("the comparison never loaded");
        return m;
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void words_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        QTest::newRow("no step") << CompareTexts::steps(0) << u"0 passos"_s;
        QTest::newRow("one step") << CompareTexts::steps(1) << u"1 passo"_s;
        QTest::newRow("seven steps") << CompareTexts::steps(7) << u"7 passos"_s;
        // Zero files gets a sentence of its own, unlike zero steps, which keeps the number.
        QTest::newRow("no file") << CompareTexts::files(0) << u"Nenhuma diferença"_s;
        QTest::newRow("one file") << CompareTexts::files(1) << u"1 arquivo"_s;
        QTest::newRow("twelve files") << CompareTexts::files(12) << u"12 arquivos"_s;
        // The first argument stands for the first task, the second for the second.
        QTest::newRow("second only") << CompareTexts::whoChanged(false, true) << u"só a segunda mudou"_s;
        QTest::newRow("both") << CompareTexts::whoChanged(true, true) << u"as duas mudaram"_s;
        QTest::newRow("first only") << CompareTexts::whoChanged(true, false) << u"só a primeira mudou"_s;
        // The sign is U+2212, the true minus, not the hyphen on the keyboard. Expected texts must
        // use the same character.
        QTest::newRow("minus sign") << CompareTexts::minus(0) << u"\u22120"_s;
        QTest::newRow("file name") << CompareTexts::fileName(u"src/a b/x.txt"_s) << u"x.txt"_s;
        // With no path the caption still keeps the side's word and the separator.
        QTest::newRow("caption, none picked") << CompareTexts::sideCaption(false, {}) << u"Segunda · "_s;
        // An unknown base gives one space, not an empty string, so a check for empty text would
        // not recognise it.
        QTest::newRow("loading base") << CompareTexts::baseLine(std::nullopt) << u" "_s;
    }

    void words()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void firstLoadShowsBothSidesAndPicksTheFirstFile()
    {
        env.step(env.a(), {{u"src/login.cpp"_s, "validar()\n"}, {u"comum.txt"_s, "da primeira\n"}});
        env.step(env.b(), {{u"comum.txt"_s, "da segunda\n"}, {u"Novo.md"_s, "b\n"}});
        // What each change of the data showed: the files alone first (their
        // lines still coming, no totals yet), then the whole comparison.
        struct Seen
        {
            // Plain values copied at the moment of each signal. Reading the model after the load
            // would show its last state twice.
            bool partial;
            int rows;
            bool totals;
            bool pending;
        };
        QList<Seen> seen;
        // Made by hand and not with open(), because the signal has to be connected before the ids
        // start the load.
        auto m = std::make_unique<CompareModel>(env.store.get());
        connect(m.get(), &CompareModel::dataChanged, this, [&] {
            seen.append(Seen{m->partial(), m->files()->rowCount(), m->first()->hasTotals(),
                             m->rightColumn()->pending()});
        });
        m->setTaskA(IdText::of(env.a()));
        m->setTaskB(IdText::of(env.b()));
        QVERIFY(QTest::qWaitFor([&] { return loaded(*m); }, 60000));
        // Exactly two signals are expected, and the check also guards the two indexed reads below.
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].partial);
        // Three rows from four changes: comum.txt was changed by both tasks and is listed once.
        QCOMPARE(seen[0].rows, 3);
        QVERIFY(!seen[0].totals);
        QVERIFY(seen[0].pending);
        QVERIFY(!seen[1].partial);
        QVERIFY(seen[1].totals);
        QVERIFY(!seen[1].pending);

        QCOMPARE(m->area(), u"files"_s);
        // The base commit is shortened to its first seven characters.
        QCOMPARE(m->baseLine(), u"desde o mesmo commit do projeto ("_s + env.first.task.baseCommit.left(7) + u")"_s);
        // Capitals sort before small letters here, so "Novo.md" comes ahead of "comum.txt". That
        // order also decides which file is picked first.
        QCOMPARE(paths(*m->files()), (QStringList{u"Novo.md"_s, u"comum.txt"_s, u"src/login.cpp"_s}));
        QCOMPARE(m->selected(), u"Novo.md"_s);
        QCOMPARE(m->countText(), u"3 arquivos"_s);
        const CompareFilesModel &files = *m->files();
        QCOMPARE(files.data(files.index(0), CompareFilesModel::SubtitleRole).toString(), u"só a segunda mudou"_s);
        QCOMPARE(files.data(files.index(1), CompareFilesModel::SubtitleRole).toString(), u"as duas mudaram"_s);
        QVERIFY(files.data(files.index(0), CompareFilesModel::SelectedRole).toBool());

        // The picked file: only the second changed it.
        QVERIFY(!m->leftColumn()->hasDiff());
        QCOMPARE(m->leftColumn()->emptyText(), u"A primeira não mexeu neste arquivo"_s);
        QCOMPARE(m->leftColumn()->caption(), u"Primeira · Novo.md"_s);
        QVERIFY(m->rightColumn()->hasDiff());
        // Novo.md is new and one line long, so it adds one and deletes none.
        QCOMPARE(m->rightColumn()->addedText(), u"+1"_s);
        QCOMPARE(m->rightColumn()->deletedText(), u"\u22120"_s);

        // The cards: own steps and each side's totals.
        QCOMPARE(m->first()->stepsText(), u"1 passo"_s);
        QCOMPARE(m->first()->agent(), u"Claude Code"_s);
        QCOMPARE(m->second()->agent(), u"Codex"_s);
        QCOMPARE(m->first()->summary(), u"Troquei a validação do formulário de login."_s);
        QVERIFY(m->first()->hasTotals());
        // A side's total spans all its files, not just the picked one: one line in src/login.cpp
        // and one in comum.txt make +2.
        QCOMPARE(m->first()->addedText(), u"+2"_s);
        QCOMPARE(m->second()->addedText(), u"+2"_s);
        QVERIFY(m->first()->canKeep());

        // Another file, another column; the cascade starts again.
        const QDateTime before = m->shownAt();
        // The next check wants a strictly later time. Without the pause both times could fall in
        // the same millisecond.
        QTest::qWait(5);
        m->choose(u"comum.txt"_s);
        QVERIFY(m->shownAt() > before);
        // The key joins the mode and the path, so changing either one gives a new key.
        QCOMPARE(m->areaKey(), u"sides-comum.txt"_s);
        QVERIFY(m->leftColumn()->hasDiff());
        QVERIFY(m->rightColumn()->hasDiff());
        QCOMPARE(m->leftColumn()->lines()->rowCount(), int(m->leftColumn()->diff()->lines.size()));
    }

    void betweenModeListsOnlyWhatDiffers()
    {
        // Both make the same change to one file; each changes one of its own.
        env.step(env.a(), {{u"igual.txt"_s, "mesmo\n"}, {u"a.txt"_s, "a\n"}});
        env.step(env.b(), {{u"igual.txt"_s, "mesmo\n"}, {u"b.txt"_s, "b\n"}});
        auto m = open(env.a(), env.b());
        // In this mode each side is compared with the common base, so igual.txt is listed although
        // both copies ended up the same.
        QCOMPARE(paths(*m->files()), (QStringList{u"a.txt"_s, u"b.txt"_s, u"igual.txt"_s}));

        // Picked before the mode changes, so that the switch has to deal with a file its list
        // leaves out.
        m->choose(u"igual.txt"_s);
        m->setMode(u"between"_s);
        QCOMPARE(paths(*m->files()), (QStringList{u"a.txt"_s, u"b.txt"_s}));
        QCOMPARE(m->countText(), u"2 arquivos"_s);
        // The picked file stays picked, though it is not listed here.
        QCOMPARE(m->selected(), u"igual.txt"_s);
        QVERIFY(!m->betweenColumn()->hasDiff());
        QCOMPARE(m->betweenColumn()->emptyText(), u"Este arquivo está igual nas duas"_s);
        QCOMPARE(m->betweenColumn()->caption(), u"\u2212 como está na primeira   + como está na segunda"_s);

        m->choose(u"a.txt"_s);
        QVERIFY(m->betweenColumn()->hasDiff());
        // The direction is from the first to the second. a.txt exists in the first alone, so its
        // single line shows as deleted.
        QCOMPARE(m->betweenColumn()->deletedText(), u"\u22121"_s);
        QCOMPARE(m->areaKey(), u"between-a.txt"_s);

        m->setMode(u"sides"_s);
        QCOMPARE(m->files()->rowCount(), 3);
    }

    void twoTasksThatChangedNothingAreEqual()
    {
        auto m = open(env.a(), env.b());
        // With no file changed on either side there is nothing to pick, and the selection stays
        // empty.
        QCOMPARE(m->area(), u"empty"_s);
        QCOMPARE(m->selected(), QString());
        QCOMPARE(m->first()->stepsText(), u"0 passos"_s);
        QVERIFY(!m->first()->canKeep());
        QCOMPARE(m->first()->addedText(), u"+0"_s);
    }

    void thePickedFileSurvivesAReload()
    {
        env.step(env.a(), {{u"a.txt"_s, "a\n"}});
        env.step(env.b(), {{u"b.txt"_s, "b\n"}});
        auto m = open(env.a(), env.b());
        m->choose(u"b.txt"_s);

        // A new step of either task loads again; the file is still listed.
        env.step(env.a(), {{u"c.txt"_s, "c\n"}});
        // Both conditions matter: the file list arrives ahead of the rest of the comparison, so
        // the row count alone could be right while the load is still under way.
        QVERIFY(QTest::qWaitFor([&] { return m->files()->rowCount() == 3 && !m->loading(); }, 60000));
        QCOMPARE(m->selected(), u"b.txt"_s);
        QCOMPARE(m->first()->stepsText(), u"2 passos"_s);

        // Gone from both: the first file is picked.
        env.step(env.b(), {{u"b.txt"_s, QByteArray()}});
        QVERIFY(QTest::qWaitFor([&] { return m->files()->rowCount() == 2 && !m->loading(); }, 60000));
        QCOMPARE(m->selected(), u"a.txt"_s);
    }

    void aFailedReloadKeepsTheLastComparison()
    {
        env.step(env.a(), {{u"a.txt"_s, "a\n"}});
        auto m = open(env.a(), env.b());
        QCOMPARE(m->area(), u"files"_s);
        // A full copy of the data, so the comparison after the failure covers everything in it and
        // not just the listed paths.
        const std::optional<CompareData> good = m->data();
        // Read before breakHead() spoils it, since it is needed later to mend the task.
        const QString head = env.task(env.a()).turns.last().commit;

        env.breakHead(env.a());
        QVERIFY(QTest::qWaitFor([&] { return m->noticeShown(); }, 60000));
        QCOMPARE(m->area(), u"files"_s);
        QCOMPARE(m->data(), good);
        QCOMPARE(paths(*m->files()), QStringList{u"a.txt"_s});
        QCOMPARE(m->failureTitle(), u"Não deu pra atualizar a comparação"_s);
        // The message opens with the git command that failed and closes with the advice. What
        // stands between them is left unchecked.
        QVERIFY(m->failureMessage().startsWith(u"git merge-base"_s));
        QVERIFY(m->failureMessage().endsWith(u"Esta é a última comparação que deu certo; tente de novo."_s));

        // A good head again: the notice goes.
        env.store->update(env.a(), [head](TaskItem &t) { t.turns.last().commit = head; });
        QVERIFY(QTest::qWaitFor([&] { return !m->noticeShown() && !m->loading(); }, 60000));
        QCOMPARE(m->failureTitle(), QString());
    }

    void aFirstLoadThatFailsSaysWhy()
    {
        env.breakHead(env.b());
        auto m = open(env.a(), env.b());
        QCOMPARE(m->area(), u"failed"_s);
        // The base was not found, so its line stays at the single space it has while loading.
        QCOMPARE(m->baseLine(), u" "_s);
        QVERIFY(!m->first()->hasTotals());
        QCOMPARE(m->failureTitle(), u"Não deu pra comparar as duas tarefas"_s);
        // The notice belongs to a failure over a good comparison. Here there is none to keep, so
        // the failure takes the whole area.
        QVERIFY(!m->noticeShown());
        // Trying again runs the comparison again.
        m->retry();
        // The flag is already up when retry() returns. If it rose later, the wait below could end
        // at once on the old failure.
        QVERIFY(m->loading());
        QVERIFY(QTest::qWaitFor([&] { return !m->loading(); }, 60000));
        QCOMPARE(m->area(), u"failed"_s);
    }

    void aForkWithOnlyInheritedStepsCannotBeKept()
    {
        // Two steps, and the fork leaves after the first. The base is then step 1, and the step
        // the fork inherited doesn't count as its own.
        env.step(env.a(), {{u"a.txt"_s, "um\n"}});
        env.step(env.a(), {{u"a.txt"_s, "dois\n"}});
        const QUuid fork = env.forkOfFirst(1);
        auto m = open(env.a(), fork);
        QCOMPARE(m->baseLine(), u"desde o passo 1, onde a derivada começou"_s);
        QCOMPARE(m->first()->stepsText(), u"2 passos"_s);
        QCOMPARE(m->second()->stepsText(), u"0 passos"_s);
        QVERIFY(!m->second()->canKeep());
        QCOMPARE(m->second()->keepHelp(),
                 u"Esta tarefa ainda não salvou nenhum passo próprio: não há o que levar."_s);
        QCOMPARE(m->first()->keepHelp(), u"Leva esta versão pro projeto (merge ou PR)"_s);

        // Sides are numbered 0 and 1. Asking for a side that can't be kept is ignored, and no
        // delivery begins.
        m->keep(1);
        QCOMPARE(m->delivering(), QString());
        m->keep(0);
        QCOMPARE(m->delivering(), IdText::of(env.a()));
        m->endDelivering();
        QCOMPARE(m->delivering(), QString());

        // Its first own step makes it a task that can be kept.
        env.step(fork, {{u"f.txt"_s, "do fork\n"}});
        QVERIFY(QTest::qWaitFor([&] { return m->second()->canKeep(); }, 60000));
    }

    void waysOut()
    {
        ComparePair pair;
        pair.a = env.a();
        pair.b = env.b();
        // Stands for having arrived at the screen: without a pair set, close() would have nothing
        // to clear and the check would pass by itself.
        env.store->navigation().setComparing(pair);
        auto m = open(env.a(), env.b());
        m->close();
        QVERIFY(!env.store->navigation().comparing());

        // close() cleared the pair, so it is set again to give the second way out something to
        // leave.
        env.store->navigation().setComparing(pair);
        m->open(1);
        QVERIFY(!env.store->navigation().comparing());
        QCOMPARE(env.store->navigation().selectedTaskID(), std::optional<QUuid>(env.b()));
    }

    // The task menu's "Comparar com a original": the original first.
    void theMenuComparesAForkWithItsOriginal()
    {
        // The fork is made from step 1, so the original needs that step saved first.
        env.step(env.a(), {{u"a.txt"_s, "um\n"}});
        const QUuid fork = env.forkOfFirst(1);
        TaskScreenModel menu;
        menu.setTaskId(IdText::of(fork));
        QVERIFY(menu.originFound());
        menu.compareWithOriginal();
        const std::optional<ComparePair> pair = env.store->navigation().comparing();
        QVERIFY(pair);
        // The menu belongs to the fork, yet the original comes first, so the fork's own work is
        // what reads as added.
        QCOMPARE(pair->a, env.a());
        QCOMPARE(pair->b, fork);
    }

    // The task menu's "Comparar com…": the other task, labelled, opening
    // the comparison with the menu's task first.
    void theMenusChoicesOpenTheComparison()
    {
        CompareChoicesModel choices(env.store.get());
        QAbstractItemModelTester tester(&choices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        choices.setTaskId(IdText::of(env.a()));
        // The store has two tasks, and the menu's own task is not offered.
        QCOMPARE(choices.count(), 1);
        QCOMPARE(choices.data(choices.index(0), CompareChoicesModel::LabelRole).toString(),
                 u"Corrigir o login de outro jeito · Codex"_s);
        choices.choose(0);
        const std::optional<ComparePair> pair = env.store->navigation().comparing();
        QVERIFY(pair);
        QCOMPARE(pair->a, env.a());
        QCOMPARE(pair->b, env.b());
    }
};

QTEST_MAIN(CompareModelTest)
#include "tst_comparemodel.moc"
