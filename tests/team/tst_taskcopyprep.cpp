// Readying a new task copy in a real repository and worktree: dependency
// links, the agent folder, the listed files (hostile links included), the
// env file block with the task's port, and what is kept out of commits.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include "Foundation/ShortId.h"
#include "Team/TeamCopyPreparation.h"
#include "Lifecycle/TaskCreation.h"
#include "Team/CopyEnvFile.h"
#include "Team/TaskCopyFiles.h"
#include "Team/TaskCopyPrep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Prepares task copies in real git repositories and worktrees, then checks the files on disk and
// what git would commit from them. The early cases call the copying and env file functions
// directly, with the Checkout fixture supplying a project, a worktree and a folder outside both.
// The last two go through the store: preparation and env file become jobs on its git queue, and a
// later job on that queue reads the result. Two rules run through the cases: nothing is written or
// read through a link that leaves its tree, and what preparation adds must not show up in git
// status.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)

using namespace StoreTest;

namespace {

// Gives a marker text for a file that cannot be opened, so a missing file is not mistaken for an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates missing parent folders and replaces old content. A failed QVERIFY here returns from this
// helper alone: the failure is recorded, but the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// exists() follows links and is false for one whose target is gone, so the link itself is asked
// about too; a dangling link in the copy still counts as present.
bool present(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A repository with a committed .gitignore, a task worktree of it (from the
// branch `from`, "main" unless given) and a folder outside both.
struct Checkout
{
    TempGitRepo repo;
    QTemporaryDir worktreeParent;
    QTemporaryDir outsideDir;
    QString worktree;
    QString outside;

    // Commits the ignore rules before adding the worktree, so the worktree has them from its first
    // checkout. Paths are made canonical because a temporary folder may itself be reached through
    // a link.
    explicit Checkout(const QByteArray &ignore = "node_modules/\n", const QString &from = QStringLiteral("main"))
    {
        repo.writeFile(QStringLiteral(".gitignore"), ignore);
        repo.commitAll(QStringLiteral("Regras"));
        outside = QFileInfo(outsideDir.path()).canonicalFilePath();
        // The folder must not exist yet, as git creates it. Its last part is also the value that
        // {tarefa} takes in env lines.
        worktree = QFileInfo(worktreeParent.path()).canonicalFilePath() + QStringLiteral("/tarefa-x");
        addWorktree(from);
    }

    // Creates the branch along with the worktree; git refuses a branch name that exists, so this
    // works once per repository.
    void addWorktree(const QString &from)
    {
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("varnel/tarefa"), worktree, from});
    }

    Project project() const
    {
        Project p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("demo");
        p.path = repo.path();
        return p;
    }

    // Read from the main repository because its worktrees share this one exclude file; a line
    // added for a copy applies to the project folder as well.
    QByteArray exclude() const { return readAll(repo.filePath(QStringLiteral(".git/info/exclude"))); }
    // Leaves out blank lines and comments, so the cases compare patterns and not the text git puts
    // there by default.
    QStringList excludeLines() const
    {
        QStringList out;
        for (const QByteArray &l : exclude().split('\n'))
            if (!l.isEmpty() && !l.startsWith('#'))
                out << QString::fromUtf8(l);
        return out;
    }
    // What the task's next step would hold: everything git would add.
    QString pending() const
    {
        // Listing untracked files one by one keeps a stray file from hiding behind its folder's
        // name. An empty result means there is nothing to commit.
        return repo.git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=all"),
                         QStringLiteral("--ignored=no")},
                        worktree);
    }
};

// The id is fixed so that text derived from it is the same on each run; a port of nullopt stands
// for a task that was given none.
TaskItem taskIn(const QString &worktree, std::optional<qint64> port)
{
    TaskItem t;
    t.id = QUuid(QStringLiteral("{ABCDEF12-3456-7890-ABCD-EF1234567890}"));
    t.worktree = worktree;
    t.port = port;
    return t;
}

} // namespace

class TaskCopyPrepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // Cases compare git status output exactly, and a global ignore rule or other setting of
        // the machine could change it.
        TempGitRepo::isolateGitConfiguration();
    }
    void init()
    {
        resetCase();
    }

    // ---- the three steps ----

    void prepareLinksDependenciesOnlyWhenShared_data()
    {
        // A std::optional can be a test column because its metatype is declared at the top; it
        // keeps "never set" apart from "off".
        QTest::addColumn<std::optional<bool>>("shareDeps");
        QTest::addColumn<bool>("linked");
        // A project that never chose is treated as sharing.
        QTest::newRow("unset") << std::optional<bool>() << true;
        QTest::newRow("on") << std::optional<bool>(true) << true;
        QTest::newRow("off") << std::optional<bool>(false) << false;
    }

    void prepareLinksDependenciesOnlyWhenShared()
    {
        QFETCH(std::optional<bool>, shareDeps);
        QFETCH(bool, linked);
        Checkout c;
        // Lies in the project folder and is ignored there, so the worktree does not get it from
        // git.
        writeAll(c.repo.filePath("node_modules/pacote/index.js"), "x");
        Project p = c.project();
        p.shareDeps = shareDeps;

        TaskCopyPrep::prepareCopy(p, c.worktree);

        QCOMPARE(QFileInfo(c.worktree + "/node_modules").isSymLink(), linked);
        // The project's rule "node_modules/" ends in a slash and matches folders alone; a link is
        // no folder to git, so without this extra line it would show up as a new file.
        QCOMPARE(c.excludeLines().contains("/node_modules"), linked);
        // The agent folder is made in every case and kept out of git.
        QVERIFY(QFileInfo(c.worktree + "/.varnel/rpc").isDir());
        QVERIFY(c.excludeLines().contains("/.varnel"));
        QCOMPARE(c.pending(), QString());
    }

    void listedFilesAreCopiedAndExcluded()
    {
        Checkout c;
        const QString main = c.repo.path();
        writeAll(main + "/config/dev.json", "{\"chave\":1}");
        ::chmod(QFile::encodeName(main + "/config/dev.json").constData(), 0600);
        writeAll(main + "/chaves/a.pem", "A");
        writeAll(main + "/chaves/sub/b.pem", "B");
        writeAll(main + "/ja-existe.txt", "do projeto");
        // The copy already has a file of this name with other content, which has to win over the
        // project's.
        writeAll(c.worktree + "/ja-existe.txt", "da tarefa");
        writeAll(main + "/raiz.txt", "r");
        // Exists in the project, so its absence from the copy later is due to its name and not to
        // a missing source.
        writeAll(main + "/a..b", "pontos");
        Project p = c.project();
        // Mixes entries that must be passed over (blank, comment, parent folder, missing file)
        // with good ones, to show that a bad entry does not end the run.
        p.copyFiles = QStringLiteral("\n# comentário\nconfig/dev.json\n  \n../fora.txt\nnao-existe.txt\n"
                                     "ja-existe.txt\nchaves\n/raiz.txt\na..b\n");

        TaskCopyPrep::prepareCopy(p, c.worktree);

        QCOMPARE(readAll(c.worktree + "/config/dev.json"), QByteArray("{\"chave\":1}"));
        // The source has mode 0600; the copy must not become readable to other users.
        QCOMPARE(QFileInfo(c.worktree + "/config/dev.json").permissions() & QFileDevice::ReadOther,
                 QFileDevice::Permissions());
        QCOMPARE(readAll(c.worktree + "/chaves/sub/b.pem"), QByteArray("B"));
        QCOMPARE(readAll(c.worktree + "/raiz.txt"), QByteArray("r")); // a leading "/" stays in the copy
        QCOMPARE(readAll(c.worktree + "/ja-existe.txt"), QByteArray("da tarefa")); // never overwritten
        QVERIFY(!present(c.worktree + "/nao-existe.txt"));
        // Two dots anywhere in a name are enough to leave the entry out, even where they are not a
        // step to the parent folder.
        QVERIFY(!present(c.worktree + "/a..b"));
        const QStringList lines = c.excludeLines();
        QVERIFY(lines.contains("/config/dev.json"));
        // A listed folder is excluded by one line for the folder, not by one for each file in it.
        QVERIFY(lines.contains("/chaves"));
        QVERIFY(lines.contains("/raiz.txt"));
        // Was not copied, so it must not be excluded: hiding it would keep the task's own work out
        // of its commits.
        QVERIFY(!lines.contains("/ja-existe.txt"));
        QVERIFY(!lines.contains("/nao-existe.txt"));
        // Only the task's own file shows up as a change.
        QCOMPARE(c.pending(), QStringLiteral("?? ja-existe.txt\n"));
    }

    void copiedNamesWithPatternCharactersAreExcludedLiterally()
    {
        Checkout c;
        writeAll(c.repo.filePath("chave[1].pem"), "k");
        writeAll(c.repo.filePath("chave1.pem"), "nao listado");
        // Has the name that "chave[1].pem" would match if git read the brackets as a character
        // set.
        writeAll(c.worktree + "/chave1.pem", "da tarefa");

        const QStringList copied =
            TaskCopyFiles::copyProjectFiles({"chave[1].pem"}, c.repo.path(), c.worktree);

        QCOMPARE(copied, QStringList{"chave[1].pem"});
        // The line in the file is /chave\[1].pem: the backslash makes the bracket literal.
        // Unescaped, the pattern would hide chave1.pem and miss the copied file.
        QVERIFY(c.excludeLines().contains("/chave\\[1].pem"));
        // The pattern names that one file, not every "chave?.pem".
        QCOMPARE(c.pending(), QStringLiteral("?? chave1.pem\n"));
    }

    void linksLeadingOutOfTheProjectAreNotFollowed()
    {
        Checkout c;
        const QString main = c.repo.path();
        writeAll(c.outside + "/segredo.txt", "fora");
        writeAll(c.outside + "/pasta/x.txt", "fora");
        writeAll(main + "/dentro.txt", "dentro");
        // QFile::link takes the target first and the link's own path second.
        QVERIFY(QFile::link(c.outside + "/segredo.txt", main + "/atalho-fora.txt"));
        QVERIFY(QFile::link(c.outside + "/pasta", main + "/pasta-fora"));
        QVERIFY(QFile::link(main + "/dentro.txt", main + "/atalho-dentro.txt"));
        writeAll(main + "/conf/ok.txt", "ok");
        QVERIFY(QFile::link(c.outside + "/segredo.txt", main + "/conf/vaza.txt"));
        // A link from the folder back to itself; a copy that followed it would descend without
        // end.
        QVERIFY(QFile::link(main + "/conf", main + "/conf/laco"));

        const QStringList copied = TaskCopyFiles::copyProjectFiles(
            {"atalho-fora.txt", "pasta-fora", "atalho-dentro.txt", "conf"}, main, c.worktree);

        // The result names the listed entries that were copied. "conf" is among them although two
        // things inside it were left out.
        QCOMPARE(copied, (QStringList{"atalho-dentro.txt", "conf"}));
        QVERIFY(!present(c.worktree + "/atalho-fora.txt"));
        QVERIFY(!present(c.worktree + "/pasta-fora"));
        // A link inside the project is taken for the file it leads to.
        QCOMPARE(readAll(c.worktree + "/atalho-dentro.txt"), QByteArray("dentro"));
        // The copy is a file of its own, so a change made by the task does not reach the project's
        // file.
        QVERIFY(!QFileInfo(c.worktree + "/atalho-dentro.txt").isSymLink());
        // Inside a copied folder: the plain file comes, the link out and the
        // link back to the folder itself do not.
        QCOMPARE(readAll(c.worktree + "/conf/ok.txt"), QByteArray("ok"));
        QVERIFY(!present(c.worktree + "/conf/vaza.txt"));
        QVERIFY(!present(c.worktree + "/conf/laco"));
    }

    void aLinkPlantedInTheCopyIsNeverWrittenThrough()
    {
        // A branch (an agent's earlier work) tracks "conf" and ".env.local"
        // as links to places outside; the project itself holds a real
        // folder and a real env file there.
        TempGitRepo repo;
        QTemporaryDir outsideDir, parent;
        const QString outside = QFileInfo(outsideDir.path()).canonicalFilePath();
        writeAll(outside + "/.keep", "");
        // Its content is the witness: a write through the link would change it.
        writeAll(outside + "/alvo.env", "ALVO=1\n");
        repo.git({"checkout", "-q", "-b", "hostil"});
        QVERIFY(QFile::link(outside, repo.filePath("conf")));
        QVERIFY(QFile::link(outside + "/alvo.env", repo.filePath(".env.local")));
        repo.commitAll("links");
        // Leaving the branch removes its links from the project folder. Otherwise the next write
        // to conf/dev.json would itself pass through the link and land outside.
        repo.git({"checkout", "-q", "main"});
        writeAll(repo.filePath("conf/dev.json"), "{}");
        const QString worktree = QFileInfo(parent.path()).canonicalFilePath() + "/tarefa";
        // Starts from the branch with the links, so the worktree has them in place before anything
        // is copied.
        repo.git({"worktree", "add", "-q", "-b", "varnel/t", worktree, "hostil"});
        QVERIFY(QFileInfo(worktree + "/conf").isSymLink());

        // "conf/dev.json" is an ordinary file in the project, but its folder in the copy is a
        // link, so the entry is refused and not reported as copied.
        QCOMPARE(TaskCopyFiles::copyProjectFiles({"conf/dev.json"}, repo.path(), worktree), QStringList());
        QVERIFY(!present(outside + "/dev.json"));

        Project p;
        p.path = repo.path();
        p.envLines = QStringLiteral("PORT={porta}");
        // Port and lines are both given, so the link is what makes this return false.
        QVERIFY(!CopyEnvFile::write(p, taskIn(worktree, 4100)));
        QCOMPARE(readAll(outside + "/alvo.env"), QByteArray("ALVO=1\n"));
        // The link is left as it was, neither followed nor replaced by a real file.
        QVERIFY(QFileInfo(worktree + "/.env.local").isSymLink());
    }

    void specialFilesAreSkipped()
    {
        Checkout c;
        // Opening a pipe for reading blocks until someone writes to it, so a copy that tried would
        // hang here instead of failing.
        QVERIFY(::mkfifo(QFile::encodeName(c.repo.filePath("cano")).constData(), 0600) == 0);
        writeAll(c.repo.filePath("pasta/normal.txt"), "n");
        // The same inside a folder, where the walk through its contents has to skip the pipe and
        // carry on.
        QVERIFY(::mkfifo(QFile::encodeName(c.repo.filePath("pasta/cano")).constData(), 0600) == 0);

        // Returns (a pipe is never opened for reading) and copies the rest.
        QCOMPARE(TaskCopyFiles::copyProjectFiles({"cano", "pasta"}, c.repo.path(), c.worktree), QStringList{"pasta"});
        QVERIFY(!present(c.worktree + "/cano"));
        QVERIFY(!present(c.worktree + "/pasta/cano"));
        QCOMPARE(readAll(c.worktree + "/pasta/normal.txt"), QByteArray("n"));
    }

    void aCopyGitWouldCommitAnywayIsRemoved()
    {
        // The project's own rule brings the file back in, above the
        // repository's exclude file: the key would go into the next step.
        Checkout c("!/segredo.json\n");
        writeAll(c.repo.filePath("segredo.json"), "{\"token\":\"abc\"}");
        writeAll(c.repo.filePath("local.json"), "{}");

        const QStringList copied =
            TaskCopyFiles::copyProjectFiles({"segredo.json", "local.json"}, c.repo.path(), c.worktree);

        // The removed file is not reported as copied; the other entry is unaffected.
        QCOMPARE(copied, QStringList{"local.json"});
        QVERIFY(!present(c.worktree + "/segredo.json"));
        // The removal concerns the copy; the project's own file must still be there.
        QCOMPARE(readAll(c.repo.filePath("segredo.json")), QByteArray("{\"token\":\"abc\"}"));
        QCOMPARE(c.pending(), QString());
    }

    // ---- the env file ----

    void envFileText_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("expected");
        // The heading written above the task's lines; it carries the short id passed to text().
        const QByteArray h = "# Varnel (cópia abcdef)";
        QTest::newRow("no file") << QByteArray() << QStringList{"PORT=4123"} << (h + "\nPORT=4123\n");
        // PORT is set anew, so its old line goes while A=1 stays. A file that ended in a newline
        // gets an empty line before the heading.
        QTest::newRow("replaces a key")
            << QByteArray("A=1\nPORT=3000\n") << QStringList{"PORT=4123", "B=abcdef"}
            << ("A=1\n\n" + h + "\nPORT=4123\nB=abcdef\n");
        // "PORT " with a space is a different key from "PORT", so the old line stays. The text had
        // no final newline, so one is added and no empty line appears.
        QTest::newRow("keys compared exactly")
            << QByteArray("PORT =3000") << QStringList{"PORT=4123"} << ("PORT =3000\n" + h + "\nPORT=4123\n");
        // The old PORT line is replaced, but the earlier heading is not a key and stays, so a
        // second write leaves two headings.
        QTest::newRow("second write")
            << (h + "\nPORT=4123\n") << QStringList{"PORT=4123"} << (h + "\n\n" + h + "\nPORT=4123\n");
        // Works on bytes throughout: decoding to a QString and back would turn \xff\xfe into
        // replacement characters.
        QTest::newRow("bytes that are no UTF-8 stay")
            << QByteArray("X=\xff\xfe\nPORT=1\n") << QStringList{"PORT=2"} << ("X=\xff\xfe\n\n" + h + "\nPORT=2\n");
        // Without "=" the whole line is the key, so SOLTA is taken out above and written again in
        // the block.
        QTest::newRow("line without =") << QByteArray("SOLTA\nOUTRA\n") << QStringList{"SOLTA"}
                                        << ("OUTRA\n\n" + h + "\nSOLTA\n");
    }

    void envFileText()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, expected);
        QCOMPARE(CopyEnvFile::text(existing, lines, QStringLiteral("abcdef")), expected);
    }

    void envFileNames_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected"); // empty: refused
        // Spaces and line ends around the name are trimmed first; if nothing is left, the default
        // name is used.
        QTest::newRow("blank") << "  \n" << ".env.local";
        QTest::newRow("own name") << " .env.dev " << ".env.dev";
        QTest::newRow("subfolder") << "web/.env" << "web/.env";
        QTest::newRow("leading slash") << "/.env" << ".env";
        QTest::newRow("parent") << "../fora.env" << "";
        // Refused as soon as a parent step appears, even after a folder inside the copy.
        QTest::newRow("parent inside") << "web/../../x" << "";
        // A control character within the name is refused, unlike the newline at the end of the
        // blank row.
        QTest::newRow("control") << "a\tb" << "";
    }

    void envFileNames()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        // fileParts gives the path split into its folders and name, or nullopt for a refused
        // setting; joining the parts allows a plain text comparison.
        const std::optional<QStringList> parts = CopyEnvFile::fileParts(setting);
        QCOMPARE(parts ? parts->join('/') : QString(), expected);
    }

    void envFileIsWrittenForATaskWithAPort()
    {
        Checkout c;
        Project p = c.project();
        // The comment line is dropped from the block, and {tarefa} is there twice to show that
        // each occurrence is replaced.
        p.envLines = QStringLiteral("PORT={porta}\n# nota\nNOME={tarefa}-{id}-{tarefa}\n");
        const TaskItem t = taskIn(c.worktree, 4123);

        QVERIFY(CopyEnvFile::write(p, t));

        const QString id = shortTaskId(t.id);
        QCOMPARE(readAll(c.worktree + "/.env.local"),
                 ("# Varnel (cópia " + id + ")\nPORT=4123\nNOME=tarefa-x-" + id + "-tarefa-x\n").toUtf8());
        // The file may hold keys, so neither the group nor others may read it.
        QCOMPARE(QFileInfo(c.worktree + "/.env.local").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QVERIFY(c.excludeLines().contains("/.env.local"));
        QCOMPARE(c.pending(), QString());
    }

    void envFileIsLeftAloneWhenNothingIsToBeWritten_data()
    {
        QTest::addColumn<std::optional<qint64>>("port");
        QTest::addColumn<QString>("envLines");
        QTest::addColumn<QString>("envFile");
        // One condition is missing in each row: the port, a usable line, a name inside the copy,
        // an existing folder.
        QTest::newRow("no port") << std::optional<qint64>() << "PORT={porta}" << "";
        QTest::newRow("no lines") << std::optional<qint64>(4100) << "# só nota\n\n" << "";
        QTest::newRow("name leaves the copy") << std::optional<qint64>(4100) << "PORT={porta}" << "../fora.env";
        // The folder is not created for the env file's sake; the check for "web" below confirms
        // it.
        QTest::newRow("folder the copy lacks") << std::optional<qint64>(4100) << "PORT={porta}" << "web/.env";
    }

    void envFileIsLeftAloneWhenNothingIsToBeWritten()
    {
        QFETCH(std::optional<qint64>, port);
        QFETCH(QString, envLines);
        QFETCH(QString, envFile);
        Checkout c;
        Project p = c.project();
        p.envLines = envLines;
        p.envFile = envFile;

        QVERIFY(!CopyEnvFile::write(p, taskIn(c.worktree, port)));

        QVERIFY(!present(c.worktree + "/.env.local"));
        QVERIFY(!present(c.worktree + "/web"));
        // Where "../fora.env" would land, one level above the worktree.
        QVERIFY(!present(QFileInfo(c.worktree).absolutePath() + "/fora.env"));
    }

    // An exclude line has no effect on a file git already tracks, so values written there would go
    // into the task's next commit; write() therefore refuses.
    void aTrackedEnvFileIsNotFilledWithTheTaskValues()
    {
        TempGitRepo repo;
        repo.writeFile(".env.local", "API=https://exemplo\n");
        repo.commitAll("env de exemplo");
        QTemporaryDir parent;
        const QString worktree = QFileInfo(parent.path()).canonicalFilePath() + "/tarefa";
        // No start point is given, so the branch begins at the current commit and the worktree has
        // the tracked env file.
        repo.git({"worktree", "add", "-q", "-b", "varnel/t", worktree});
        Project p;
        p.path = repo.path();
        p.envLines = QStringLiteral("SEGREDO=abc\nPORT={porta}");

        QVERIFY(!CopyEnvFile::write(p, taskIn(worktree, 4100)));

        QCOMPARE(readAll(worktree + "/.env.local"), QByteArray("API=https://exemplo\n"));
        QCOMPARE(repo.git({"status", "--porcelain"}, worktree), QString());
    }

    // ---- through the store's wiring ----

    void creationRunsPreparationAndEnvFileOnTheGitQueue()
    {
        Checkout c;
        writeAll(c.repo.filePath("config/dev.json"), "{}");
        Project p = c.project();
        p.copyFiles = QStringLiteral("config/dev.json");
        p.envLines = QStringLiteral("PORT={porta}");
        p.envFile = QStringLiteral(".env.dev");
        AppStore store;
        // Built on the store and declared after it, so it is destroyed first.
        TeamCopyPreparation copies(store);
        CopyPreparation::install(&copies);

        bool done = false;
        QByteArray env;
        // The lambda is kept in a named variable because the coroutine reaches its captures
        // through it at each resume; it has to outlive the whole run.
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            // This makes the job without doing the work; runGit below carries it out on the queue.
            auto prepare = CopyPreparation::current().preparation(p, c.worktree);
            co_await s->runGit(std::move(prepare));
            // Not awaited: the write is queued, and the order of the queue is what lets the next
            // job see the file.
            CopyPreparation::current().writeEnvironment(p, taskIn(c.worktree, 4555));
            // A job queued after the env file finds it written.
            auto look = [w = c.worktree] { return readAll(w + "/.env.dev"); };
            env = co_await s->runGit(std::move(look));
            done = true;
        };
        auto task = driver(&store);
        // Spins the event loop so the coroutine can resume. The limit is generous because real git
        // commands run behind it.
        QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
        // Compares the end alone, as the heading above it holds the task's id.
        QVERIFY(env.endsWith("PORT=4555\n"));
        QCOMPARE(readAll(c.worktree + "/config/dev.json"), QByteArray("{}"));
        QVERIFY(QFileInfo(c.worktree + "/.varnel/rpc").isDir());
        QCOMPARE(c.pending(), QString());
    }

    void aNewTaskGetsItsPreparedCopy()
    {
        // A bare repository fixture instead of Checkout, because here the creation itself has to
        // add the worktree.
        TempGitRepo repo;
        repo.writeFile(".gitignore", "node_modules/\n");
        repo.commitAll("Regras");
        writeAll(repo.filePath("node_modules/pacote/index.js"), "x");
        writeAll(repo.filePath("config/dev.json"), "{\"k\":1}");
        Project p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("demo");
        p.path = repo.path();
        p.copyFiles = QStringLiteral("config/dev.json");
        p.envLines = QStringLiteral("PORT={porta}\nCOMPOSE={id}");
        FakeTerminals terminals;
        AppStore store;
        // The project is registered with the store as well as passed to makeTask.
        store.catalog().setProjects({p});
        TeamCopyPreparation copies(store);
        CopyPreparation::install(&copies);

        std::optional<TaskItem> made;
        QByteArray env;
        bool done = false;
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            made = co_await TaskCreation::makeTask(s, p, QStringLiteral("Arruma o login"), AgentKind::shell,
                                                   std::nullopt, QString(), std::nullopt, std::nullopt, false);
            // Whatever the task's first step would run behind finds the file.
            auto look = [w = made->worktree] { return readAll(w + "/.env.local"); };
            // Goes through the same queue as the env file write, so it runs after it and needs no
            // wait of its own.
            env = co_await s->runGit(std::move(look));
            done = true;
        };
        auto task = driver(&store);
        QTRY_VERIFY_WITH_TIMEOUT(done, 120000);

        // Both are dereferenced below, so the test stops here if no task was made or it has no
        // port.
        QVERIFY(made && made->port);
        const QString w = made->worktree;
        QVERIFY(QFileInfo(w + "/node_modules").isSymLink());
        QVERIFY(QFileInfo(w + "/.varnel/rpc").isDir());
        QCOMPARE(readAll(w + "/config/dev.json"), QByteArray("{\"k\":1}"));
        // The port is chosen during creation, so the expected text is built from the task that
        // came back and not from a fixed number.
        QCOMPARE(env, ("# Varnel (cópia " + shortTaskId(made->id) + ")\nPORT=" + QString::number(*made->port)
                       + "\nCOMPOSE=" + shortTaskId(made->id) + "\n")
                          .toUtf8());
        // After all the steps together (link, agent folder, copied file, env file) git still sees
        // a clean worktree.
        QCOMPARE(repo.git({"status", "--porcelain", "--untracked-files=all"}, w), QString());
    }
};

// No display is needed; the core application supplies the event loop on which the store's
// coroutines resume.
QTEST_GUILESS_MAIN(TaskCopyPrepTest)
#include "tst_taskcopyprep.moc"
