// Task copies whose .git no longer leads to their project's repository, on
// a real repository: a start names the file in the window with what to do,
// and doing what it says mends the copy.

#include "steps/StepsTestEnv.h"
#include "support/TempGitRepo.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Lifecycle/BrokenCopies.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The single test runs once per data row: it damages the copy's .git, checks the exact text
// reported at start, then runs the git command quoted in that text and checks that the copy works
// again. A fault in the wording of the advice therefore fails the test as much as a fault in the
// check.
class BrokenCopiesTest : public QObject
{
    Q_OBJECT

    static void write(const QString &path, const QByteArray &bytes)
    {
        // The QFile closes when this helper returns, which flushes the bytes, so git and the check
        // read the whole file afterwards.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void startNamesTheFileAndTheMend_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");   // $C the copy, $R the project, $O the other repository's folder
        QTest::addColumn<QStringList>("mend"); // git in the project; "move .git" first moves the copy's .git away
        // The folder in this row's text is the same literal that the test writes into .git for
        // "nowhere"; change both together.
        QTest::newRow("points nowhere")
            << "nowhere"
            << "O arquivo $C/.git da cópia da tarefa aponta para /tmp/projeto-movido/.git/worktrees/x, uma pasta que "
               "não existe, então o Varnel não roda o git nessa cópia"
            << QStringList{"worktree", "repair", "$C"};
        // "move .git" is not a git argument. The test turns it into a rename, and the remaining
        // words become "git worktree repair" followed by the copy's path.
        QTest::newRow("points into another repository")
            << "other"
            << "O arquivo $C/.git da cópia da tarefa aponta para $O, que não é uma pasta do repositório do projeto ($R)"
            << QStringList{"move .git", "worktree", "repair", "$C"};
        QTest::newRow("a folder of its own")
            << "folder"
            << "O $C/.git da cópia da tarefa não é mais o arquivo que o Varnel criou, que aponta para o repositório do "
               "projeto ($R)"
            << QStringList{"move .git", "worktree", "repair", "$C"};
    }

    void startNamesTheFileAndTheMend()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        QFETCH(QStringList, mend);

        TempGitRepo repo;
        TempGitRepo other;
        QTemporaryDir otherCopies;
        // The row's damage goes into both titles, so each row asks for copies with names of their
        // own.
        const Worktrees::Created broken = Worktrees::create(repo.path(), "Loja", "Quebrada " + damage);
        const Worktrees::Created sound = Worktrees::create(repo.path(), "Loja", "Inteira " + damage);
        QString otherAdmin;
        if (damage == "nowhere") {
            write(broken.path + "/.git", "gitdir: /tmp/projeto-movido/.git/worktrees/x\n");
        } else if (damage == "other") {
            // A real linked worktree makes git create .git/worktrees/copia in the other
            // repository, so the pointer leads to an existing folder that belongs to the wrong
            // project.
            other.git({"worktree", "add", "-q", "-b", "alheio", otherCopies.filePath("copia")});
            // canonicalFilePath() resolves links and gives an empty string for a missing path. The
            // same string is written into .git and expected in the message.
            otherAdmin = QFileInfo(other.path() + "/.git/worktrees/copia").canonicalFilePath();
            write(broken.path + "/.git", "gitdir: " + otherAdmin.toUtf8() + "\n");
        } else {
            // The pointer file has to go first, because git clone cannot create a folder where a
            // file stands. The bare clone then makes .git a complete repository of its own.
            QVERIFY(QFile::remove(broken.path + "/.git"));
            other.git({"clone", "-q", "--bare", repo.path(), broken.path + "/.git"});
        }

        AppStore store;
        Project project;
        project.name = "Loja";
        project.path = repo.path();
        store.catalog().setProjects({project});
        TaskItem a;
        a.projectID = project.id;
        a.title = "Quebrada";
        a.branch = broken.branch;
        a.worktree = broken.path;
        TaskItem b = a;
        // Copying a task copies its id too, so each copy needs a new one.
        b.id = QUuid::createUuid();
        b.title = "Inteira";
        b.branch = sound.branch;
        b.worktree = sound.path;
        // An archived task's copy is gone by design: never looked at.
        TaskItem c = a;
        // c keeps a's broken path, so a check that read archived tasks would add a second entry
        // and fail the count below.
        c.id = QUuid::createUuid();
        c.title = "Arquivada";
        c.archived = true;
        store.setTasks({a, b, c});
        // The older message serves twice: its change shows that the check has answered, and the
        // new text must follow it after a blank line instead of replacing it.
        store.navigation().reportError("Aviso de antes.");

        BrokenCopies::checkAtStart(store);
        // The wait runs the event loop for up to a minute and ends on any change, even a cleared
        // message, which then fails the comparison as an empty string.
        QTRY_VERIFY_WITH_TIMEOUT(store.navigation().errorMessage() != std::optional<QString>("Aviso de antes."), 60000);
        const QString message = store.navigation().errorMessage().value_or(QString());
        // The text is taken by value because replace() edits in place. $O becomes empty outside
        // the "other" row, where no text uses it.
        const auto fill = [&](QString text) {
            return text.replace("$C", broken.path).replace("$R", repo.path()).replace("$O", otherAdmin);
        };
        QVERIFY2(message.startsWith("Aviso de antes.\n\nTarefa \"Quebrada\": " + fill(said)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("O branch %1 e os passos já salvos continuam no repositório do projeto")
                                      .arg(broken.branch)),
                 qPrintable(message));
        // One entry only: the sound copy and the archived task add none.
        QCOMPARE(message.count("Tarefa \""), 1);

        // What the message says to do mends the copy.
        QStringList arguments;
        // For {"move .git", "worktree", "repair", "$C"} the old .git is moved into the temporary
        // folder and arguments ends as worktree, repair and the copy's path.
        for (const QString &argument : mend) {
            if (argument == "move .git")
                QVERIFY(QFile::rename(broken.path + "/.git", otherCopies.filePath("git-tirado")));
            else
                arguments.append(fill(argument));
        }
        // The joined words must stand in the message exactly, so the command run next is the one
        // the user is told to type.
        QVERIFY2(message.contains("\"git " + arguments.join(' ') + "\" na pasta do projeto"), qPrintable(message));
        try {
            // An error here does not decide the result; the two checks that follow do.
            Git::run(arguments, repo.path());
        } catch (const GitError &) {
            // git says the pointer was broken while it mends it.
        }
        QVERIFY(BrokenCopies::find({{"Quebrada", broken.path, broken.branch, repo.path()}}).isEmpty());
        // Run inside the copy, this needs a working pointer. A detached HEAD would print "HEAD",
        // so equality also shows that the copy is still on its own branch.
        QCOMPARE(Git::run({"rev-parse", "--abbrev-ref", "HEAD"}, broken.path).trimmed(), broken.branch);
        store.waitForWrites();
    }
};

QTEST_GUILESS_MAIN(BrokenCopiesTest)
#include "tst_brokencopies.moc"
