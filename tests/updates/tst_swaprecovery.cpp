// An update interrupted at its worst moment still leaves an install: a
// process killed (SIGKILL) between the steps of the swap, then a start that
// finishes it; and a new build that never comes up, after which the
// relaunch helper puts the old tree back and starts it. A journal the swap
// did not write moves nothing.

#include "ReleaseFixture.h"
#include "support/TempGitRepo.h"

#include "Updates/InstallSwap.h"
#include "Updates/Updater.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString id = BuildInfo::compiled().id;

std::optional<qint64> buildAt(const QString &folder)
{
    const std::optional<BuildInfo> info = BuildInfo::readTree(folder);
    return info ? std::optional(info->build) : std::nullopt;
}

std::optional<std::pair<qint64, qint64>> folderId(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::pair<qint64, qint64>(qint64(st.st_dev), qint64(st.st_ino));
}

// A journal as the swap writes it, naming any folder.
QByteArray journalNaming(const QString &folder, const std::pair<qint64, qint64> &id)
{
    return "{\"novo\": \"" + folder.toUtf8() + "\", \"dispositivo\": \"" + QByteArray::number(id.first)
        + "\", \"inode\": \"" + QByteArray::number(id.second) + "\"}\n";
}

} // namespace

class SwapRecoveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killDuringTheSwap_data()
    {
        QTest::addColumn<bool>("exchange");
        QTest::addColumn<int>("killedAfter");
        QTest::addColumn<qint64>("installedAfterKill");
        QTest::addColumn<qint64>("installedAfterStart");
        // 0: none at the install's name.
        QTest::newRow("exchange: journal written") << true << 1 << qint64(1) << qint64(1);
        QTest::newRow("exchange: trees exchanged") << true << 2 << qint64(2) << qint64(2);
        QTest::newRow("two renames: between them") << false << 2 << qint64(0) << qint64(2);
        QTest::newRow("two renames: both done") << false << 3 << qint64(2) << qint64(2);
    }
    void killDuringTheSwap()
    {
        QFETCH(bool, exchange);
        QFETCH(int, killedAfter);
        QFETCH(qint64, installedAfterKill);
        QFETCH(qint64, installedAfterStart);
        QTemporaryDir dir;
        const QString a = dir.filePath("lib/varnel");
        const QString n = dir.filePath("lib/.varnel-atualizacao-X/novo/Varnel");
        makeTree(a, 1);
        makeTree(n, 2);
        writeFile(dir.filePath("lib/outro/dados"), "meu");
        // The swap in a process of its own, killed at that step as a power
        // cut or kill -9 would.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            InstallSwap::Steps steps = InstallSwap::Steps::system();
            if (!exchange)
                steps.exchange = [](const QString &, const QString &) { return EINVAL; };
            steps.after = [killedAfter](int step) {
                if (step == killedAfter)
                    ::raise(SIGKILL);
            };
            InstallSwap::swap(a, n, id, steps);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(buildAt(a).value_or(0), installedAfterKill);

        // The next start.
        const bool pending = InstallSwap::resume(a, id);
        QCOMPARE(buildAt(a).value_or(0), installedAfterStart);
        QCOMPARE(pending, installedAfterStart == 2);
        if (pending) {
            // The old tree is kept until the new build has shown its window.
            QCOMPARE(buildAt(InstallSwap::backupOf(a)).value_or(0), 1);
            InstallSwap::removeLeftovers(a, id);
            QCOMPARE(buildAt(InstallSwap::backupOf(a)).value_or(0), 1);
            InstallSwap::confirm(a, id);
        } else {
            InstallSwap::removeLeftovers(a, id);
        }
        QCOMPARE(buildAt(a).value_or(0), installedAfterStart);
        QCOMPARE(readFile(dir.filePath("lib/outro/dados")), "meu");
        QCOMPARE(QDir(dir.filePath("lib")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"outro", "varnel"}));
    }

    // A journal planted beside the install, naming a real repository of
    // the person's by its own device and inode: the start that reads it
    // moves nothing, keeps the journal aside and tells the person.
    void plantedJournalMovesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("installed");
        QTest::newRow("a repository where it is") << "own" << true;
        QTest::newRow("a repository, with the install missing") << "own" << false;
        QTest::newRow("a repository under the new tree's name") << "novo" << true;
    }
    void plantedJournalMovesNothing()
    {
        QFETCH(QString, where);
        QFETCH(bool, installed);
        QTemporaryDir dir;
        const QString a = dir.filePath("lib/varnel");
        makeTree(a, 1);
        if (!installed)
            QVERIFY(QDir(a).removeRecursively());
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile("segredo.txt", "meu");
        const QString commit = repo.commitAll("segredo");
        QString folder = repo.path();
        if (where == "novo") {
            // Somebody put the repository under the name the swap uses.
            folder = InstallSwap::freshOf(a);
            QVERIFY(QDir().rename(repo.path(), folder));
        }
        const std::optional<std::pair<qint64, qint64>> before = folderId(folder);
        QVERIFY(before);
        const QByteArray planted = journalNaming(folder, *before);
        writeFile(InstallSwap::journalOf(a), planted);

        Updater::Setup setup;
        setup.running = BuildInfo::compiled();
        setup.install.root = a;
        QStringList told;
        setup.warn = [&told](QString sentence) { told.append(sentence); };
        Updater updater(setup);
        updater.resumeInstall();
        QThreadPool::globalInstance()->waitForDone();

        // The repository is where it was, whole.
        QCOMPARE(folderId(folder), before);
        QCOMPARE(readFile(folder + "/segredo.txt"), "meu");
        QCOMPARE(repo.git({"rev-parse", "HEAD"}, folder).trimmed(), commit);
        QVERIFY(!QFileInfo::exists(InstallSwap::backupOf(a)));
        QCOMPARE(buildAt(a).value_or(0), installed ? 1 : 0);
        // The journal is kept aside, under a name no start reads.
        QVERIFY(!QFileInfo::exists(InstallSwap::journalOf(a)));
        const QStringList aside =
            QDir(dir.filePath("lib")).entryList({"varnel.troca-recusada-*.json"}, QDir::Files | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(dir.filePath("lib/" + aside.first())), planted);
        // The person hears of it, with where the journal went.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(InstallSwap::journalOf(a)));
        QVERIFY(told.first().contains(aside.first()));
        // A later start finds nothing to act on.
        QVERIFY(!InstallSwap::resume(a, BuildInfo::compiled().id));
        QCOMPARE(folderId(folder), before);
    }

    // The relaunch helper, for real: it waits for the old process, starts
    // the new app, and when that ends without its window having confirmed
    // the swap, the old tree goes back and starts instead.
    void newBuildThatNeverComesUp_data()
    {
        QTest::addColumn<bool>("confirms");
        QTest::newRow("the new app crashes at start") << false;
        QTest::newRow("the new app shows its window") << true;
    }
    void newBuildThatNeverComesUp()
    {
        QFETCH(bool, confirms);
        QTemporaryDir dir;
        const QString a = dir.filePath("lib/varnel");
        const QString n = dir.filePath("lib/.varnel-atualizacao-X/novo/Varnel");
        const QString started = dir.filePath("started");
        makeTree(a, 1);
        makeTree(n, 2);
        const auto program = [&](qint64 build, const QByteArray &then) {
            return "#!/bin/sh\necho " + QByteArray::number(build) + " >> '" + started.toUtf8() + "'\n" + then;
        };
        const QFileDevice::Permissions exe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        writeFile(a + "/bin/Varnel", program(1, ""), exe);
        // The new build ends at once, or first does what its window does.
        writeFile(n + "/bin/Varnel",
                  program(2, confirms ? "rm -f '" + InstallSwap::journalOf(a).toUtf8() + "'\n" : "exit 1\n"), exe);
        QVERIFY(InstallSwap::swap(a, n, id).swapped);
        QProcess old;
        old.start("/bin/sh", {"-c", "read line"});
        QVERIFY(old.waitForStarted());
        bool arranged = false;
        const auto run = [&]() -> QCoro::Task<void> {
            arranged = co_await Updater::relaunchAfter(old.processId(), a + "/bin/Varnel", a);
        };
        QCoro::Task<void> job = run();
        QTRY_VERIFY(arranged);
        old.write("fim\n");
        old.closeWriteChannel();
        QVERIFY(old.waitForFinished());
        const QByteArray expected = confirms ? "2\n" : "2\n1\n";
        QTRY_COMPARE_WITH_TIMEOUT(readFile(started), expected, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(InstallSwap::journalOf(a)), 10000);
        QCOMPARE(buildAt(a).value_or(0), confirms ? 2 : 1);
        if (!confirms) {
            // What the failed build left goes with the next start's clearing.
            QCOMPARE(buildAt(a + ".falhou").value_or(0), 2);
            InstallSwap::removeLeftovers(a, id);
            QVERIFY(!QFileInfo::exists(a + ".falhou"));
        }
    }
};

QTEST_GUILESS_MAIN(SwapRecoveryTest)
#include "tst_swaprecovery.moc"
