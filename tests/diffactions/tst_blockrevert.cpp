// Undoing one block of a step in a real task copy through the store: the
// copy's state before and after is kept as steps (so the undo can itself be
// undone), the patch file is private and gone afterwards, and the undo is
// refused while the agent works, skipped where no step can keep it, and
// reported without any change when it no longer fits.

#include "diffactions/DiffActionsTestEnv.h"
#include "Store/Navigation.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/BlockRevert.h"
#include "DiffActions/FullDiff.h"
#include "Git/Git.h"
#include "Steps/StepDiffs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace DiffActionsTest;

namespace {

const QByteArray agentVersion = "um\nDOIS\ntres\nquatro\ncinco\nseis\nsete\noito\nNOVE\n";
const QByteArray firstUndone = "um\ndois\ntres\nquatro\ncinco\nseis\nsete\noito\nNOVE\n";

FileDoc docOf(StoreWithCopy &s, const Turn &turn, const QString &path)
{
    const QList<FileDiff> files = await(StepDiffs::loadDiff(s.store.get(), s.task(), turn, false));
    for (const FileDiff &f : files) {
        if (f.path == path)
            return *await(FullDiff::loadFileDoc(s.store.get(), s.task(), turn, false, f));
    }
    throw std::runtime_error("no such file in the step");
}

} // namespace

class BlockRevertTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir privateTemp;

    // A task whose agent changed two blocks of a.txt in its first step.
    StoreWithCopy agentChanged()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("a.txt"), "um\ndois\ntres\nquatro\ncinco\nseis\nsete\noito\nnove\n");
        s.copy.git({QStringLiteral("add"), QStringLiteral("a.txt")});
        s.copy.git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("a")});
        s.store->update(s.id(), [&](TaskItem &t) { t.baseCommit = s.copy.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed(); });
        s.copy.write(QStringLiteral("a.txt"), agentVersion);
        s.agentStep(QStringLiteral("muda a.txt"));
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        StepsTest::isolateProcess();
        // The patch files land in a temporary folder of this test alone.
        QVERIFY(privateTemp.isValid());
        qputenv("TMPDIR", privateTemp.path().toUtf8());
    }

    void cleanup() { Git::setProgram({}); }

    void undoIsKeptBetweenStepsAndCanBeUndone()
    {
        StoreWithCopy s = agentChanged();
        const Turn step = s.turns().last();
        const FileDoc doc = docOf(s, step, QStringLiteral("a.txt"));
        QVERIFY(BlockRevert::canRevert(s.task(), doc.doc, true));
        QCOMPARE(BlockPatch::rangeLabel(doc.doc, 0), QStringLiteral("linha 2"));
        // The user edited another file since the step.
        s.copy.write(QStringLiteral("notas.txt"), "meu rascunho\n");

        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 0);
        s.settle();
        QVERIFY2(!s.store->navigation().errorMessage(), qPrintable(s.store->navigation().errorMessage().value_or(QString())));
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), firstUndone);
        QCOMPARE(s.copy.read(QStringLiteral("notas.txt")), QByteArray("meu rascunho\n"));

        const QList<Turn> turns = s.turns();
        QCOMPARE(turns.size(), 3);
        QCOMPARE(turns[1].kind, TurnKind::manual);
        QCOMPARE(turns[1].summary, QStringLiteral("Antes de desfazer um trecho de a.txt"));
        QCOMPARE(turns[2].kind, TurnKind::manual);
        QCOMPARE(turns[2].summary, QStringLiteral("Desfez um trecho de a.txt (linha 2)"));
        QVERIFY(!turns[2].prompt);

        // The undo's own step shows the undone block; undoing it brings the
        // agent's version back, again as a step.
        const FileDoc undo = docOf(s, turns[2], QStringLiteral("a.txt"));
        QCOMPARE(undo.doc.blocks().size(), 1);
        BlockRevert::revertBlock(*s.store, s.id(), undo.doc, 0);
        s.settle();
        QVERIFY(!s.store->navigation().errorMessage());
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), agentVersion);
        QCOMPARE(s.turns().size(), 4);
        QCOMPARE(s.turns().last().summary, QStringLiteral("Desfez um trecho de a.txt (linha 2)"));
    }

    // The patch file is readable by this user alone while git reads it and
    // is gone afterwards, also when git refuses it.
    void patchFileIsPrivateAndRemoved()
    {
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        const QString log = privateTemp.filePath(QStringLiteral("modes.log"));
        const QString wrapper = privateTemp.filePath(QStringLiteral("git-wrapper.sh"));
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in *.patch) stat -c '%a %n' \"$a\" >> '%1';; esac; done\n"
                                    "exec /usr/bin/git \"$@\"\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Git::setProgram(wrapper);

        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 1);
        s.settle();
        QVERIFY(!s.store->navigation().errorMessage());
        // The same block again no longer fits: git refuses.
        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 1);
        s.settle();
        QVERIFY(s.store->navigation().errorMessage());

        QFile modes(log);
        QVERIFY(modes.open(QIODevice::ReadOnly));
        const QList<QByteArray> seen = modes.readAll().trimmed().split('\n');
        QCOMPARE(seen.size(), 2);
        for (const QByteArray &line : seen) {
            QVERIFY2(line.startsWith("600 "), line.constData());
            const QString path = QString::fromUtf8(line.mid(4));
            QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("varnel-trecho-")));
            QVERIFY(QFileInfo(path).path() == QDir::tempPath());
            QVERIFY(!QFile::exists(path));
        }
    }

    void refusedWhileTheAgentWorks_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("running") << int(TaskStatus::running);
        QTest::newRow("waiting for an answer") << int(TaskStatus::waiting);
    }

    void refusedWhileTheAgentWorks()
    {
        QFETCH(int, status);
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        s.store->update(s.id(), [&](TaskItem &t) { t.status = TaskStatus(status); });

        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 0);
        s.settle();
        QCOMPARE(s.store->navigation().errorMessage(),
                 QStringLiteral("Não dá pra desfazer esse trecho de a.txt enquanto o agente trabalha nesta tarefa. "
                                "Espere ele terminar e tente de novo."));
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), agentVersion);
        QCOMPARE(s.turns().size(), 1);
    }

    void notOfferedWithoutSteps_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::newRow("maestro") << true;
        QTest::newRow("demo") << false;
    }

    void notOfferedWithoutSteps()
    {
        QFETCH(bool, maestro);
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        s.store->update(s.id(), [&](TaskItem &t) {
            if (maestro)
                t.maestroFlag = true;
            else
                t.demo = true;
        });
        QVERIFY(!BlockRevert::offeredFor(s.task()));
        QVERIFY(!BlockRevert::canRevert(s.task(), doc.doc, true));

        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 0);
        s.settle();
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), agentVersion);
        QCOMPARE(s.turns().size(), 1);
        QVERIFY(!s.store->navigation().errorMessage());
    }

    void offeredOnlyOnTheWholeFileDocument()
    {
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        QVERIFY(!BlockRevert::canRevert(s.task(), doc.doc, false));
        QVERIFY(!BlockRevert::canRevert(s.task(), DiffDoc(), true));
    }

    // The file changed after the step: the exact alert, no step, the copy
    // as it was.
    void staleBlockIsReported()
    {
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        const QByteArray edited = "um\nDOIS!\ntres\nquatro\ncinco\nseis\nsete\noito\nNOVE\n";
        s.copy.write(QStringLiteral("a.txt"), edited);

        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 0);
        s.settle();
        QVERIFY(s.store->navigation().errorMessage());
        QVERIFY2(s.store->navigation().errorMessage()->startsWith(
                     QStringLiteral("Não deu pra desfazer esse trecho de a.txt. O arquivo pode ter mudado depois deste "
                                    "passo.\n\ngit apply: ")),
                 qPrintable(*s.store->navigation().errorMessage()));
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), edited);
        // The user's edit was kept as a step before anything was tried;
        // no step of an undo followed.
        QCOMPARE(s.turns().size(), 2);
        QCOMPARE(s.turns().last().summary, QStringLiteral("Antes de desfazer um trecho de a.txt"));
    }

    void goneTaskOrBadBlockDoNothing()
    {
        StoreWithCopy s = agentChanged();
        const FileDoc doc = docOf(s, s.turns().last(), QStringLiteral("a.txt"));
        BlockRevert::revertBlock(*s.store, QUuid::createUuid(), doc.doc, 0);
        BlockRevert::revertBlock(*s.store, s.id(), doc.doc, 7);
        s.settle();
        QCOMPARE(s.copy.read(QStringLiteral("a.txt")), agentVersion);
        QCOMPARE(s.turns().size(), 1);
        QVERIFY(!s.store->navigation().errorMessage());
    }
};

QTEST_GUILESS_MAIN(BlockRevertTest)
#include "tst_blockrevert.moc"
