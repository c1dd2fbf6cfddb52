// The install the updater expects is the one `cmake --install` makes: the
// app's own tree, <prefix>/lib/varnel, with the programs in its bin/, the
// libraries they load in its lib/ (found through their relative run path) and
// build-info.json carrying this build's id and number, and links to the
// programs in the prefix's bin/. The prefix is the person's (~/.local,
// /usr/local): an update replaces the app's tree and nothing else in it,
// whether it succeeds, fails, or the next start clears what it left.

#include "ReleaseFixture.h"
#include "support/BuildPaths.h"
#include "support/Prerequisites.h"

#include "Updates/InstallSwap.h"
#include "Updates/InstallTree.h"
#include "Updates/ReleaseKey.h"
#include "Updates/Updater.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

QString buildFolder()
{
    return QDir::cleanPath(QFileInfo(BuildPaths::ptyProgram()).absoluteDir().filePath(QStringLiteral("..")));
}

bool install(const QString &prefix)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStandardPaths::findExecutable("cmake"), {"--install", buildFolder(), "--prefix", prefix});
    return cmake.waitForFinished(180000) && cmake.exitCode() == 0;
}

// What the person had in the prefix before the app came.
const QStringList theirs = {"bin/outro-programa", "lib/outro/dados.bin", "share/keyrings/login.keyring",
                            "share/applications/outro.desktop", "lib/.escondido"};

void putTheirs(const QString &prefix)
{
    for (const QString &file : theirs)
        writeFile(prefix + "/" + file, "de outro: " + file.toUtf8());
}

// Every file of theirs still there, unchanged.
bool theirsSurvive(const QString &prefix)
{
    for (const QString &file : theirs) {
        if (readFile(prefix + "/" + file) != "de outro: " + file.toUtf8())
            return false;
    }
    return true;
}

// Where the loader finds each of the app's libraries for the program, as
// the program's run path leads it (the loader only lists them, nothing runs).
QHash<QString, QString> loadedLibraries(const QString &program)
{
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_TRACE_LOADED_OBJECTS", "1");
    environment.remove("LD_LIBRARY_PATH");
    loader.setProcessEnvironment(environment);
    loader.start(program, {});
    if (!loader.waitForFinished(60000) || loader.exitCode() != 0)
        return {};
    QHash<QString, QString> found;
    for (const QByteArray &line : loader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 3 && parts.at(1) == "=>" && InstallTree::libraries().contains(QString::fromUtf8(parts.at(0))))
            found.insert(QString::fromUtf8(parts.at(0)), QFileInfo(QString::fromUtf8(parts.at(2))).canonicalFilePath());
    }
    return found;
}

// The tree's programs load the tree's own libraries, wherever the build is.
bool loadsItsOwnLibraries(const QString &root)
{
    QHash<QString, QString> expected;
    for (const QString &library : InstallTree::libraries()) {
        const QFileInfo file(root + "/lib/" + library);
        if (!file.isFile() || file.isSymLink())
            return false;
        expected.insert(library, file.canonicalFilePath());
    }
    return loadedLibraries(root + "/bin/Varnel") == expected;
}

} // namespace

class InstalledTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ReleaseKey::replaceForTests({}); }

    void updateReplacesOnlyTheAppsTree()
    {
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram("cmake"));
        if (!QFileInfo(buildFolder() + "/bin/Varnel").isExecutable())
            QSKIP("the app is not built in this build folder");
        QTemporaryDir dir;
        const QString prefix = dir.filePath("home/.local");
        putTheirs(prefix);
        QVERIFY(install(prefix));
        const QString root = prefix + "/" + InstallTree::inPrefix;
        // The marker is in the app's tree, never at the prefix's root.
        QVERIFY(!QFileInfo::exists(prefix + "/build-info.json"));
        for (const char *program : {"Varnel", "varnel-pty", "varnel"}) {
            const QFileInfo link(prefix + "/bin/" + program);
            QVERIFY2(link.isSymLink() && link.canonicalFilePath() == QFileInfo(root + "/bin/" + program).canonicalFilePath(),
                     program);
        }
        const BuildInfo running = BuildInfo::compiled();
        const InstallFacts facts = Atualizacao::inspect(root + "/bin", running.id);
        QCOMPARE(facts.root.value_or(QString()), root);
        QVERIFY(facts.marker);
        QCOMPARE(facts.marker->id, running.id);
        QCOMPARE(facts.marker->build, running.build);
        QCOMPARE(facts.marker->version, running.version);
        QVERIFY(facts.marker->selfUpdating());
        QCOMPARE(facts.foreign.value_or(QString()), QString());
        QVERIFY(!Atualizacao::problemaDeLocal(facts));
        QVERIFY(loadsItsOwnLibraries(root));
        // The prefix itself, as an earlier layout took it, is refused.
        writeFile(prefix + "/build-info.json", running.encode());
        const InstallFacts wholePrefix = Atualizacao::inspect(prefix + "/bin", running.id);
        QVERIFY(Atualizacao::problemaDeLocal(wholePrefix).value_or(QString()).contains("tem outras coisas além do Varnel"));
        QFile::remove(prefix + "/build-info.json");

        // The newer build: the same tree, numbered one more.
        const QString next = dir.filePath("next");
        QVERIFY(install(next));
        QVERIFY(QDir().mkpath(dir.filePath("release")));
        QVERIFY(QDir().rename(next + "/" + InstallTree::inPrefix, dir.filePath("release/Varnel")));
        BuildInfo newer = *BuildInfo::readTree(dir.filePath("release/Varnel"));
        newer.build += 1;
        writeFile(dir.filePath("release/Varnel/build-info.json"), newer.encode());
        const QByteArray archive = packTree(dir.filePath("release"));
        QVERIFY(!archive.isEmpty());

        TestKey key;
        ReleaseKey::replaceForTests(key.publicKey());
        ReleaseServer server;
        const Lancamento record = recordFor(archive, newer.build, server.url("Varnel.tar.gz"), key);
        server.publish(record, key);
        // First the download breaks off.
        server.answer("/linux/Varnel.tar.gz", {200, archive, -1, archive.size() / 2});

        QStringList relaunched;
        int quits = 0;
        Updater::Setup setup;
        setup.running = running;
        setup.install = facts;
        const QUrl base = server.base();
        setup.base = [base] { return std::optional<QUrl>(base); };
        setup.now = [] { return QDateTime::currentDateTimeUtc(); };
        setup.relaunch = [&relaunched](QString executable) -> QCoro::Task<bool> {
            relaunched << executable;
            co_return true;
        };
        setup.quit = [&quits] { ++quits; };
        Updater updater(std::move(setup));
        updater.verificar(false);
        QTRY_VERIFY_WITH_TIMEOUT(updater.disponivel().has_value(), 30000);
        updater.instalarOnline();
        QTRY_VERIFY_WITH_TIMEOUT(updater.phase().kind == Updater::Kind::failed, 120000);
        QCOMPARE(BuildInfo::readTree(root)->build, running.build);
        QVERIFY(theirsSurvive(prefix));

        // Then it goes through.
        server.answer("/linux/Varnel.tar.gz", {200, archive});
        updater.instalarOnline();
        QTRY_VERIFY_WITH_TIMEOUT(quits == 1 || updater.phase().kind == Updater::Kind::failed, 120000);
        QCOMPARE(updater.failure(), QString());
        QCOMPARE(BuildInfo::readTree(root)->build, newer.build);
        for (const char *program : {"bin/Varnel", "bin/varnel-pty", "bin/varnel"}) {
            QVERIFY2(QFileInfo(root + "/" + program).isExecutable(), program);
            QVERIFY2(QFileInfo(prefix + "/" + program).isExecutable(), program);
        }
        QVERIFY(QFileInfo(root + "/bin/varnel-picture").isExecutable());
        // The new tree's libraries came with it, and its app loads them.
        QVERIFY(loadsItsOwnLibraries(root));
        QVERIFY(QFileInfo(InstallSwap::backupOf(root) + "/lib/" + InstallTree::libraries().constFirst()).isFile());
        QVERIFY(QFileInfo::exists(prefix + "/share/applications/dev.varnel.Varnel.desktop"));
        QCOMPARE(relaunched, QStringList{root + "/bin/Varnel"});
        QVERIFY(theirsSurvive(prefix));

        // The next start, then its first window.
        QVERIFY(InstallSwap::resume(root, running.id));
        InstallSwap::removeLeftovers(root, running.id);
        QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(root))->build, running.build);
        InstallSwap::confirm(root, running.id);
        QVERIFY(theirsSurvive(prefix));
        QCOMPARE(QDir(prefix + "/lib").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{".escondido", "outro", "varnel"}));
        QCOMPARE(BuildInfo::readTree(root)->build, newer.build);
    }
};

QTEST_GUILESS_MAIN(InstalledTreeTest)
#include "tst_installedtree.moc"
