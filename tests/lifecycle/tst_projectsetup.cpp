// Adding folders as projects: which folders are too broad, what git state
// a folder is in, counting its files, preparing it, and the whole add.

#include "steps/StepsTestEnv.h"
#include "support/FakeProjectQuestions.h"

#include "Lifecycle/ProjectSetup.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace StepsTest;

namespace {

// Agrees to whatever is asked. The hook it is assigned to expects a coroutine, so even a constant
// answer has to be one. recordAndAnswer serves the tests that also check what was asked.
QCoro::Task<bool> yes(QString, bool, int)
{
    co_return true;
}

struct Asked
{
    QString folder;
    bool alreadyRepo = false;
    int files = -1;
};
// Kept at file level because recordAndAnswer is a plain function with nothing captured. init()
// empties the list and sets the answer back to no, so counts such as asked.size() start from 0 in
// each test.
QList<Asked> asked;
bool answer = false;

// Records what the dialog would show and gives the chosen answer.
QCoro::Task<bool> recordAndAnswer(QString folder, bool alreadyRepo, int files)
{
    asked.append({folder, alreadyRepo, files});
    co_return answer;
}

// Lets a plain test function follow a coroutine: the flag turns true once the awaited task has
// finished, and add() polls it. A task that ends in an exception leaves the flag false, so the
// wait in add() runs out and the test fails.
QCoro::Task<void> run(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// Opening a QFile does not create folders, so the parents are made first;
// app/node_modules/x/index.js needs three of them. The file is closed when f goes out of scope, so
// the bytes are written before a later git command looks for them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

class ProjectSetupTest : public QObject
{
    Q_OBJECT

private:
    // With no onConfirmPrepare set, a folder that needs a yes is refused; the plain folder in
    // addingProjects relies on that.
    FakeProjectQuestions questions;

    // Runs one whole add while the event loop keeps turning. A QVERIFY that fails here marks the
    // test as failed but returns only from this helper, so the caller's next lines still run.
    void add(AppStore &store, const QString &path)
    {
        bool done = false;
        run(ProjectSetup::addProject(&store, path), &done);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        questions.onConfirmPrepare = {};
        asked.clear();
        answer = false;
    }

    // The rows come in pairs around the limit: /tmp is too broad, /tmp/meu-app is not, so being
    // inside a broad folder does not count against a project. "/etc/." and home + "/projeto/.."
    // must be reduced to the folder they mean before they are compared.
    void broadFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("broad");
        const QString home = QDir::homePath();
        QTest::newRow("root") << "/" << true;
        QTest::newRow("usr") << "/usr" << true;
        QTest::newRow("etc with a dot") << "/etc/." << true;
        QTest::newRow("home folder") << home << true;
        QTest::newRow("home with parent step") << home + "/projeto/.." << true;
        QTest::newRow("all homes") << "/home" << true;
        QTest::newRow("tmp") << "/tmp" << true;
        QTest::newRow("documents")
            << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) << true;
        QTest::newRow("a project in documents")
            << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/meu-app" << false;
        QTest::newRow("a folder in tmp") << "/tmp/meu-app" << false;
    }

    void broadFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, broad);
        QCOMPARE(ProjectSetup::isTooBroad(path), broad);
    }

    void inspectAndPrepare()
    {
        QTemporaryDir dir;
        // Symbolic links are resolved here because the path is later compared as text with the top
        // folder that prepare() and inspect() report.
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        QCOMPARE(ProjectSetup::inspect(folder).kind, ProjectSetup::Kind::notRepo);
        writeFile(folder + QStringLiteral("/app/main.py"), "print(1)\n");
        writeFile(folder + QStringLiteral("/app/node_modules/x/index.js"), "x\n");
        // Two files exist but one is counted: what lies under node_modules is left out.
        QCOMPARE(ProjectSetup::fileCount(folder, 100), 1);

        // An empty identity: the fallback identity still commits.
        const QString top = ProjectSetup::prepare(folder);
        QCOMPARE(top, folder);
        // Comes after prepare(), so that the commit above is made under the git configuration the
        // process had before this call.
        TempGitRepo::isolateGitConfiguration();
        QFile ignore(folder + QStringLiteral("/.gitignore"));
        QVERIFY(ignore.open(QIODevice::ReadOnly));
        const QByteArray text = ignore.readAll();
        QCOMPARE(text, ProjectSetup::defaultIgnore.toUtf8());
        // The comparison above would still pass if the default text were changed by accident,
        // since both sides would change. The fixed number of lines makes such a change show.
        QCOMPARE(text.count('\n'), 19);
        // Inspecting a subfolder finds the repository above it: app is ready, and its top is the
        // folder that was prepared.
        const ProjectSetup::State state = ProjectSetup::inspect(folder + QStringLiteral("/app"));
        QCOMPARE(state.kind, ProjectSetup::Kind::ready);
        QCOMPARE(state.top, folder);
        // Serves as a way to run git; the commands below are pointed at the prepared folder, not
        // at this empty repository.
        TempGitRepo probe(TempGitRepo::Start::Empty);
        QCOMPARE(probe.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}, folder).trimmed(),
                 ProjectSetup::firstCommitMessage);
        QCOMPARE(probe.git({QStringLiteral("branch"), QStringLiteral("--show-current")}, folder).trimmed(),
                 QStringLiteral("main"));
        const QString tracked = probe.git({QStringLiteral("ls-files")}, folder);
        QVERIFY(tracked.contains(QStringLiteral("app/main.py")));
        QVERIFY(!tracked.contains(QStringLiteral("node_modules")));
    }

    // An ignore file the user already has must survive: prepare() commits, which moves the state
    // from noCommits to ready, but leaves the four bytes as they were.
    void repositoryWithoutCommitsKeepsItsIgnoreFile()
    {
        TempGitRepo repo(TempGitRepo::Start::Empty);
        repo.writeFile(QStringLiteral(".gitignore"), "meu\n");
        repo.writeFile(QStringLiteral("a.txt"), "a\n");
        QCOMPARE(ProjectSetup::inspect(repo.path()).kind, ProjectSetup::Kind::noCommits);
        QCOMPARE(ProjectSetup::prepare(repo.path()), repo.path());
        QFile ignore(repo.filePath(QStringLiteral(".gitignore")));
        QVERIFY(ignore.open(QIODevice::ReadOnly));
        QCOMPARE(ignore.readAll(), QByteArray("meu\n"));
        QCOMPARE(ProjectSetup::inspect(repo.path()).kind, ProjectSetup::Kind::ready);
    }

    void countStopsAtTheLimit()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 30; ++i)
            writeFile(dir.path() + QStringLiteral("/f%1").arg(i), "x");
        // With 30 files and a limit of 10 the result is 10, so a result equal to the limit means
        // "at least that many". A folder that does not exist counts 0.
        QCOMPARE(ProjectSetup::fileCount(dir.path(), 10), 10);
        QCOMPARE(ProjectSetup::fileCount(dir.path() + QStringLiteral("/nada"), 10), 0);
        // The hint about waiting is present at 20000 files and absent at 19999. The two calls also
        // differ in the first argument.
        QVERIFY(ProjectSetup::confirmText(false, 20000).endsWith(QStringLiteral("pode levar um tempinho.")));
        QVERIFY(!ProjectSetup::confirmText(true, 19999).contains(QStringLiteral("tempinho")));
        QCOMPARE(ProjectSetup::confirmTitle(QStringLiteral("/x/meu app"), false),
                 QStringLiteral("Preparar \"meu app\" pro Varnel?"));
    }

    // The steps share one store and build on each other; the number of projects goes 1, 1, 1, 2, 2
    // over the five adds.
    void addingProjects()
    {
        AppStore store;
        TempGitRepo repo;
        QDir().mkpath(repo.filePath(QStringLiteral("sub")));
        // A subfolder is given, but the project recorded is the top of its repository.
        add(store, repo.filePath(QStringLiteral("sub")));
        QCOMPARE(store.catalog().projects().size(), 1);
        QCOMPARE(store.catalog().projects()[0].path, repo.path());
        QCOMPARE(store.catalog().projects()[0].name, QFileInfo(repo.path()).fileName());
        QCOMPARE(store.catalog().selectedProjectID(), std::optional<QUuid>(store.catalog().projects()[0].id));

        // The same repository again, closed meanwhile: reopened, not added.
        QList<Project> projects = store.catalog().projects();
        projects[0].closed = true;
        store.catalog().setProjects(projects);
        // The selection is cleared so that the check after the next add proves the reopened
        // project was selected again.
        store.catalog().setSelectedProjectID(std::nullopt);
        add(store, repo.path());
        QCOMPARE(store.catalog().projects().size(), 1);
        QVERIFY(!store.catalog().projects()[0].isClosed());
        QCOMPARE(store.catalog().selectedProjectID(), std::optional<QUuid>(store.catalog().projects()[0].id));

        // A plain folder: refused without a yes, prepared with one.
        QTemporaryDir plain;
        add(store, plain.path());
        QCOMPARE(store.catalog().projects().size(), 1);
        // Still no repository: the question comes before anything is written to the folder.
        QVERIFY(ProjectSetup::inspect(plain.path()).kind == ProjectSetup::Kind::notRepo);
        questions.onConfirmPrepare = yes;
        add(store, plain.path());
        QCOMPARE(store.catalog().projects().size(), 2);
        QVERIFY(!store.live().creating());

        // Too broad: a message, nothing changes.
        add(store, QDir::homePath());
        QVERIFY(store.navigation().errorMessage());
        // Just the fixed beginning is compared; the text after the parenthesis is left open.
        QVERIFY(store.navigation().errorMessage()->startsWith(QStringLiteral("Essa pasta é ampla demais pra virar um projeto (")));
        QCOMPARE(store.catalog().projects().size(), 2);
    }

    void repositoryWithoutCommitsIsAskedThenCommitted()
    {
        AppStore store;
        TempGitRepo repo(TempGitRepo::Start::Empty);
        repo.writeFile(QStringLiteral("a.txt"), "a\n");
        repo.writeFile(QStringLiteral("src/b.txt"), "b\n");
        questions.onConfirmPrepare = recordAndAnswer;

        // Cancelled: nothing changes, on disk or in the store.
        add(store, repo.path());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].folder, repo.path());
        QVERIFY(asked[0].alreadyRepo);
        // a.txt and src/b.txt make 2, so the contents of .git are not counted.
        QCOMPARE(asked[0].files, 2);
        QVERIFY(store.catalog().projects().isEmpty());
        QCOMPARE(ProjectSetup::inspect(repo.path()).kind, ProjectSetup::Kind::noCommits);
        QVERIFY(!QFileInfo::exists(repo.filePath(QStringLiteral(".gitignore"))));

        answer = true;
        add(store, repo.path());
        // Asked a second time: an earlier no is not remembered.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(store.catalog().projects().size(), 1);
        QCOMPARE(store.catalog().projects()[0].path, repo.path());
        QCOMPARE(store.catalog().projects()[0].name, QFileInfo(repo.path()).fileName());
        QCOMPARE(store.catalog().selectedProjectID(), std::optional<QUuid>(store.catalog().projects()[0].id));
        QVERIFY(!store.live().creating());
        QVERIFY(!store.navigation().errorMessage());
        QCOMPARE(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
                 ProjectSetup::firstCommitMessage);
        const QString tracked = repo.git({QStringLiteral("ls-files")});
        QVERIFY(tracked.contains(QStringLiteral("src/b.txt")));
        // The default ignore file is written before the commit and is part of it.
        QVERIFY(tracked.contains(QStringLiteral(".gitignore")));

        // Ready now: added again without a question, and not twice.
        add(store, repo.path());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(store.catalog().projects().size(), 1);
    }

    void failedPreparationIsReported()
    {
        AppStore store;
        QTemporaryDir dir;
        // A broken .git file: git can neither read nor make a repository here.
        writeFile(dir.path() + QStringLiteral("/.git"), "lixo\n");
        writeFile(dir.path() + QStringLiteral("/a.txt"), "a\n");
        questions.onConfirmPrepare = recordAndAnswer;
        answer = true;
        add(store, dir.path());
        QCOMPARE(asked.size(), 1);
        // A .git that git cannot read is treated as no repository, so the question is the one for
        // a plain folder. The count of 1 is a.txt alone.
        QVERIFY(!asked[0].alreadyRepo);
        QCOMPARE(asked[0].files, 1);
        QVERIFY(store.navigation().errorMessage());
        // The message holds a sentence, a blank line and then the git command that failed. What
        // follows the command is not compared.
        QVERIFY2(store.navigation().errorMessage()->startsWith(QStringLiteral("Não consegui preparar a pasta.\n\ngit init")),
                 qPrintable(*store.navigation().errorMessage()));
        // The busy mark has to be cleared on the failure path too.
        QVERIFY(!store.live().creating());
        QVERIFY(store.catalog().projects().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProjectSetupTest)
#include "tst_projectsetup.moc"
