// The cleanup sheet over real folders: what it lists and measures, what a
// deletion removes and what it never touches (anything outside the app's
// task-copies folder, the copies of live tasks), the Portuguese message
// when a copy stays, and the real sheet driven by clicks.

#include "steps/StepsTestEnv.h"
#include "Store/Navigation.h"
#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Cleanup/CleanupModel.h"
#include "Foundation/Paths.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString copies() { return Paths::worktrees(); }

QStringList titles(const CleanupModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.data(m.index(r), CleanupModel::TitleRole).toString());
    return out;
}

QString sizeAt(const CleanupModel &m, int row) { return m.data(m.index(row), CleanupModel::SizeTextRole).toString(); }

// Stands in for du: remembers where it ran, on which thread, and how many
// ran at once. Shared with the measurements still queued when a test ends.
struct Measurer : std::enable_shared_from_this<Measurer>
{
    QMutex mutex;
    QStringList paths;
    bool offMainThread = true;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostAtOnce{0};
    QSet<QString> failing;

    CleanupModel::Measure measure(QThread *main)
    {
        return [self = shared_from_this(), main](const QString &path) { return self->run(path, main); };
    }

    std::optional<qint64> run(const QString &path, QThread *main)
    {
        {
            const int now = ++inFlight;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            {
                QMutexLocker lock(&mutex);
                paths.append(path);
                if (QThread::currentThread() == main)
                    offMainThread = false;
            }
            QThread::msleep(5);
            --inFlight;
            if (failing.contains(QFileInfo(path).fileName()))
                return std::nullopt;
            return path == Paths::worktrees() ? 5000 : 1200;
        }
    }
};

// The visible items with this name, rows of lists included.
QList<QQuickItem *> named(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

} // namespace

class CleanupTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;

    bool waitForSizes(CleanupModel &m)
    {
        return QTest::qWaitFor(
            [&] {
                for (int r = 0; r < m.rowCount(); ++r)
                    if (sizeAt(m, r) == u"…"_s)
                        return false;
                return !m.totalText().isEmpty();
            },
            20000);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void textsOfSizesAndTheDeleteButton_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << u"Apagar 0 cópias"_s;
        QTest::newRow("one") << 1 << u"Apagar 1 cópia"_s;
        QTest::newRow("three") << 3 << u"Apagar 3 cópias"_s;
    }

    void textsOfSizesAndTheDeleteButton()
    {
        QFETCH(int, count);
        QFETCH(QString, label);
        QCOMPARE(CleanupModel::deleteLabel(count), label);
        // Decimal units, written the Brazilian way whatever the user's locale.
        QCOMPARE(CleanupModel::sizeText(1200), u"1,2 MB"_s);
        QCOMPARE(CleanupModel::sizeText(0), u"0 bytes"_s);
    }

    // Every row starts ticked; sizes arrive later, off the main thread, one
    // at a time, the whole folder first; a failed one keeps "…" while the
    // rows after it still get theirs.
    void listsTicksAndMeasuresOffTheMainThread()
    {
        writeFile(copies() + u"/loja/a/arquivo.txt"_s, "a");
        writeFile(copies() + u"/loja/b/arquivo.txt"_s, "b");
        writeFile(copies() + u"/loja/c/arquivo.txt"_s, "c");
        auto du = std::make_shared<Measurer>();
        du->failing = {u"b"_s};
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.reload();
        QCOMPARE(m.rowCount(), 3);
        QVERIFY(!m.loading());
        QCOMPARE(m.selectedCount(), 3);
        QVERIFY(m.canDelete());
        QCOMPARE(m.deleteLabel(), u"Apagar 3 cópias"_s);
        for (int r = 0; r < 3; ++r) {
            QVERIFY(m.data(m.index(r), CleanupModel::CheckedRole).toBool());
            QVERIFY(m.data(m.index(r), CleanupModel::TitleRole).toString().endsWith(u" (sem tarefa)"_s));
        }
        QVERIFY(QTest::qWaitFor([&] { return du->paths.size() == 4; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return m.totalText() == u"Cópias no disco: 5,1 MB"_s; }, 20000));
        QCOMPARE(du->paths.first(), Paths::worktrees());
        QVERIFY(du->offMainThread);
        QCOMPARE(du->mostAtOnce.load(), 1);
        const int a = int(titles(m).indexOf(u"loja/a (sem tarefa)"_s));
        const int b = int(titles(m).indexOf(u"loja/b (sem tarefa)"_s));
        const int c = int(titles(m).indexOf(u"loja/c (sem tarefa)"_s));
        QVERIFY(QTest::qWaitFor([&] { return sizeAt(m, a) != u"…"_s && sizeAt(m, c) != u"…"_s; }, 20000));
        QCOMPARE(sizeAt(m, b), u"…"_s);
        QCOMPARE(sizeAt(m, a), u"1,2 MB"_s);

        // Unticking everything disables the button; one tick, the singular.
        for (int r = 0; r < 3; ++r)
            m.setChecked(r, false);
        QVERIFY(!m.canDelete());
        m.setChecked(1, true);
        QCOMPARE(m.deleteLabel(), u"Apagar 1 cópia"_s);
        QVERIFY(m.canDelete());
    }

    void nothingLeftShowsTheEmptyState()
    {
        auto du = std::make_shared<Measurer>();
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        m.reload();
        QVERIFY(m.empty());
        QVERIFY(!m.canDelete());
        QCOMPARE(m.deleteLabel(), u"Apagar 0 cópias"_s);
        QVERIFY(QTest::qWaitFor([&] { return !m.totalText().isEmpty(); }, 20000));
    }

    // The real du, through the sheet's own default.
    void realSizesOfRealFolders()
    {
        writeFile(copies() + u"/loja/grande/dados.bin"_s, QByteArray(300 * 1024, 'x'));
        CleanupModel m(store.get(), &Cleanup::size);
        m.reload();
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(waitForSizes(m));
        QVERIFY2(sizeAt(m, 0).endsWith(u" kB"_s), qPrintable(sizeAt(m, 0)));
    }

    // Deleting removes the ticked copies and nothing else: a link inside a
    // copy is removed, never followed; an entry that is itself a link loses
    // only the link; an unticked copy stays; the rest come back ticked.
    void deletesOnlyInsideTheCopiesFolder()
    {
        QTemporaryDir outside;
        writeFile(outside.filePath(u"precioso.txt"_s), "do usuário\n");
        writeFile(copies() + u"/loja/solta/a.txt"_s, "a");
        QVERIFY(QFile::link(outside.path(), copies() + u"/loja/solta/link-pra-fora"_s));
        QVERIFY(QFile::link(outside.path(), copies() + u"/loja/atalho"_s));
        writeFile(copies() + u"/loja/fica/a.txt"_s, "a");

        auto du = std::make_shared<Measurer>();
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.reload();
        QCOMPARE(m.rowCount(), 3);
        const int keep = int(titles(m).indexOf(u"loja/fica (sem tarefa)"_s));
        QVERIFY(keep >= 0);
        m.setChecked(keep, false);
        QVERIFY(m.branches());
        m.deleteSelected();
        QVERIFY(m.working());
        QVERIFY(!m.canDelete());
        QVERIFY(QTest::qWaitFor([&] { return !m.working() && m.rowCount() == 1; }, 30000));
        QCOMPARE(titles(m), QStringList{u"loja/fica (sem tarefa)"_s});
        QVERIFY(m.data(m.index(0), CleanupModel::CheckedRole).toBool());
        QVERIFY(m.errorText().isEmpty());
        QVERIFY(!QFileInfo::exists(copies() + u"/loja/solta"_s));
        QVERIFY(!QFileInfo(copies() + u"/loja/atalho"_s).isSymLink());
        QVERIFY(QFileInfo::exists(outside.filePath(u"precioso.txt"_s)));
        QVERIFY(QFileInfo::exists(copies() + u"/loja/fica/a.txt"_s));
    }

    // A project folder that is a link to elsewhere: what lies under it
    // resolves outside the copies folder, so it is refused, kept, and the
    // sheet says in Portuguese which copy stayed and what to do.
    void aCopyResolvingOutsideIsRefusedAndNamed()
    {
        QTemporaryDir outside;
        writeFile(outside.filePath(u"trabalho/codigo.txt"_s), "do usuário\n");
        QDir().mkpath(copies());
        QVERIFY(QFile::link(outside.path(), copies() + u"/de-fora"_s));
        // And an archived task whose stored copy is a folder elsewhere.
        writeFile(outside.filePath(u"projeto/main.c"_s), "int main;\n");
        TaskItem archived = makeTask(project.id, u"antiga"_s);
        archived.archived = true;
        archived.worktree = outside.filePath(u"projeto"_s);
        store->setTasks({archived});

        auto du = std::make_shared<Measurer>();
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        m.reload();
        QCOMPARE(titles(m), (QStringList{u"antiga"_s, u"de-fora/trabalho (sem tarefa)"_s}));
        m.deleteSelected();
        QVERIFY(QTest::qWaitFor([&] { return !m.working() && !m.errorText().isEmpty(); }, 30000));
        QVERIFY(QFileInfo::exists(outside.filePath(u"trabalho/codigo.txt"_s)));
        QVERIFY(QFileInfo::exists(outside.filePath(u"projeto/main.c"_s)));
        QVERIFY2(m.errorText().startsWith(
                     u"Não deu pra apagar as cópias antiga, de-fora/trabalho (sem tarefa)."_s),
                 qPrintable(m.errorText()));
        QVERIFY(m.errorText().contains(u"tente de novo"_s));
    }

    // The copy of a live task is never listed, also when the task's stored
    // path reaches the data folder through a link.
    void aLiveTaskCopyIsNeverListed()
    {
        writeFile(copies() + u"/loja/viva/a.txt"_s, "a");
        QTemporaryDir links;
        const QString alias = links.filePath(u"dados"_s);
        QVERIFY(QFile::link(home(), alias));
        TaskItem live = makeTask(project.id, u"viva"_s, TaskStatus::running);
        live.worktree = alias + u"/worktrees/loja/viva"_s;
        QVERIFY(QFileInfo::exists(live.worktree));
        store->setTasks({live});

        auto du = std::make_shared<Measurer>();
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        m.reload();
        QVERIFY(m.empty());
        QVERIFY(QFileInfo::exists(copies() + u"/loja/viva/a.txt"_s));
    }

    // A folder that holds a live task's copy deeper inside is no leftover:
    // deleting it would take the live copy with it.
    void aFolderHoldingALiveCopyIsNeverListed()
    {
        writeFile(copies() + u"/loja/pasta/viva/a.txt"_s, "a");
        writeFile(copies() + u"/loja/solta/a.txt"_s, "a");
        TaskItem live = makeTask(project.id, u"viva"_s, TaskStatus::running);
        live.worktree = copies() + u"/loja/pasta/viva"_s;
        store->setTasks({live});

        auto du = std::make_shared<Measurer>();
        CleanupModel m(store.get(), du->measure(QThread::currentThread()));
        m.reload();
        QCOMPARE(titles(m), QStringList{u"loja/solta (sem tarefa)"_s});
    }

    // Through the sheet with a real task copy: what the copy held beyond its
    // last step is kept, the merged branch goes only when asked, and a sheet
    // closed while the deletion runs does not stop it.
    void deletingWithOrWithoutTheMergedBranch_data()
    {
        QTest::addColumn<bool>("branches");
        QTest::newRow("branches ticked") << true;
        QTest::newRow("branches unticked") << false;
    }

    void deletingWithOrWithoutTheMergedBranch()
    {
        QFETCH(bool, branches);
        StepsTest::TaskCopy copy = StepsTest::TaskCopy::make(u"arquivada"_s);
        Project p = project;
        p.path = copy.repo->path();
        store->catalog().setProjects({p});
        TaskItem archived = copy.task;
        archived.projectID = p.id;
        archived.archived = true;
        store->setTasks({archived});
        copy.write(u"novo.txt"_s, "trabalho ainda sem passo\n");

        auto du = std::make_shared<Measurer>();
        auto m = std::make_unique<CleanupModel>(store.get(), du->measure(QThread::currentThread()));
        m->reload();
        QCOMPARE(titles(*m), QStringList{u"arquivada"_s});
        m->setBranches(branches);
        m->deleteSelected();
        m.reset(); // Escape while it runs
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(archived.worktree); }, 60000));
        store->gitQueue().pool()->waitForDone();
        const QString branchList = copy.repo->git({u"branch"_s, u"--list"_s});
        QCOMPARE(branchList.contains(archived.branch.mid(7)), !branches);
        QVERIFY(copy.repo->git({u"for-each-ref"_s, u"refs/varnel/"_s})
                    .contains(archived.id.toString(QUuid::WithoutBraces).toLower()));
    }

    // A sheet closed while a size is on its way: the late result lands on
    // nothing.
    void closingWhileMeasuringIsSafe()
    {
        writeFile(copies() + u"/loja/a/a.txt"_s, "a");
        auto du = std::make_shared<Measurer>();
        auto m = std::make_unique<CleanupModel>(store.get(), du->measure(QThread::currentThread()));
        m->reload();
        m.reset();
        QTest::qWait(50);
        QVERIFY(true);
    }

    void theSheet()
    {
        writeFile(copies() + u"/loja/primeira/a.txt"_s, "a");
        writeFile(copies() + u"/loja/segunda/a.txt"_s, "a");
        store->navigation().setShowingCleanup(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Cleanup/CleanupPane.qml"_s), {520, 520}));
        QQuickItem *button = screen.item(u"cleanupDelete"_s);
        QVERIFY(button);
        QVERIFY(screen.waitUntil([&] { return button->property("text").toString() == u"Apagar 2 cópias"_s; },
                                 u"both rows ticked"_s));
        QVERIFY(screen.waitUntil(
            [&] {
                auto *total = screen.item(u"cleanupTotal"_s);
                return total && total->property("text").toString().startsWith(u"Cópias no disco: "_s);
            },
            u"the total size"_s, 20000));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"cleanup"_s, u"two-copies"_s));

        // Untick one row by clicking it: the singular label.
        QList<QQuickItem *> rows;
        QVERIFY(screen.waitUntil(
            [&] {
                rows = named(screen, u"cleanupRow"_s);
                return rows.size() == 2;
            },
            u"two rows"_s));
        QVERIFY(screen.click(rows.first()));
        QVERIFY(screen.waitUntil([&] { return button->property("text").toString() == u"Apagar 1 cópia"_s; },
                                 u"one row ticked"_s));
        QVERIFY(screen.click(u"cleanupDelete"_s));
        QVERIFY(screen.waitUntil(
            [&] { return named(screen, u"cleanupRow"_s).size() == 1; },
            u"one copy left"_s, 30000));
        QVERIFY(screen.waitUntil([&] { return button->property("text").toString() == u"Apagar 1 cópia"_s; },
                                 u"the rest ticked again"_s));

        // Escape ends the sheet.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().showingCleanup(); }, u"the sheet to close"_s));
    }

    // A folder's name is shown as it is in its row and tooltip, never read
    // as markup.
    void folderNamesShowAsPlainText()
    {
        writeFile(copies() + u"/loja/<b>negrito/a.txt"_s, "a");
        store->navigation().setShowingCleanup(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Cleanup/CleanupPane.qml"_s), {520, 520}));
        QList<QQuickItem *> rows;
        QVERIFY(screen.waitUntil([&] { return (rows = named(screen, u"cleanupRow"_s)).size() == 1; }, u"the row"_s));
        QVERIFY(screen.hover(rows.first()));
        const QString path = copies() + u"/loja/<b>negrito"_s;
        QList<QQuickItem *> texts;
        QVERIFY(screen.waitUntil(
            [&] {
                texts.clear();
                for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                    if (item->isVisible() && item->property("text").toString().contains(u"<b>negrito"_s)
                        && item->property("textFormat").isValid())
                        texts.append(item);
                const bool title = std::any_of(texts.cbegin(), texts.cend(), [](QQuickItem *t) {
                    return t->property("text").toString() == u"loja/<b>negrito (sem tarefa)"_s;
                });
                const bool tip = std::any_of(texts.cbegin(), texts.cend(), [&path](QQuickItem *t) {
                    return t->property("text").toString() == path;
                });
                return title && tip;
            },
            u"the title and the tooltip"_s));
        for (QQuickItem *text : texts)
            QCOMPARE(text->property("textFormat").toInt(), 0); // Text.PlainText
    }

    void theEmptySheetAndClose()
    {
        store->navigation().setShowingCleanup(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Cleanup/CleanupPane.qml"_s), {520, 520}));
        QVERIFY(screen.item(u"cleanupNothing"_s));
        QVERIFY(!screen.item(u"cleanupDelete"_s)->isEnabled());
        QVERIFY(screen.render(u"cleanup"_s, u"empty"_s));
        QVERIFY(screen.click(u"sheetCloseButton_cleanup"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().showingCleanup(); }, u"the sheet to close"_s));
    }
};

QTEST_MAIN(CleanupTest)
#include "tst_cleanup.moc"
