// The install the updater expects is the one `cmake --install` makes: a
// tree with the programs in bin/ and build-info.json at its root carrying
// this build's id and number. An update from the loopback server to a newer
// build of the same tree replaces all of it.

#include "ReleaseFixture.h"
#include "support/BuildPaths.h"
#include "support/Prerequisites.h"

#include "Updates/InstallSwap.h"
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

} // namespace

class InstalledTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ReleaseKey::replaceForTests({}); }

    void updateReplacesTheInstalledTree()
    {
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram("cmake"));
        if (!QFileInfo(buildFolder() + "/bin/Varnel").isExecutable())
            QSKIP("the app is not built in this build folder");
        QTemporaryDir dir;
        const QString root = dir.filePath("opt/varnel");
        QVERIFY(install(root));
        const BuildInfo running = BuildInfo::compiled();
        const InstallFacts facts = Atualizacao::inspect(root + "/bin", running.id);
        QCOMPARE(facts.root.value_or(QString()), root);
        QVERIFY(facts.marker);
        QCOMPARE(facts.marker->id, running.id);
        QCOMPARE(facts.marker->build, running.build);
        QCOMPARE(facts.marker->version, running.version);
        QVERIFY(facts.marker->selfUpdating());
        QVERIFY(!Atualizacao::problemaDeLocal(facts));

        // The newer build: the same tree, numbered one more.
        const QString next = dir.filePath("next/Varnel");
        QVERIFY(install(next));
        BuildInfo newer = *BuildInfo::readTree(next);
        newer.build += 1;
        writeFile(next + "/build-info.json", newer.encode());
        const QByteArray archive = packTree(dir.filePath("next"));
        QVERIFY(!archive.isEmpty());

        TestKey key;
        ReleaseKey::replaceForTests(key.publicKey());
        ReleaseServer server;
        const Lancamento record = recordFor(archive, newer.build, server.url("Varnel.tar.gz"), key);
        server.publish(record, key);
        server.answer("/linux/Varnel.tar.gz", {200, archive});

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
        QTRY_VERIFY_WITH_TIMEOUT(quits == 1 || updater.phase().kind == Updater::Kind::failed, 120000);
        QCOMPARE(updater.failure(), QString());
        QCOMPARE(BuildInfo::readTree(root)->build, newer.build);
        for (const char *program : {"bin/Varnel", "bin/varnel-pty", "bin/varnel"})
            QVERIFY2(QFileInfo(root + "/" + program).isExecutable(), program);
        QVERIFY(QFileInfo::exists(root + "/share/applications/dev.varnel.Varnel.desktop"));
        QCOMPARE(relaunched, QStringList{root + "/bin/Varnel"});
        InstallSwap::removeLeftovers(root, running.id);
        QCOMPARE(QDir(dir.filePath("opt")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"varnel"});
    }
};

QTEST_GUILESS_MAIN(InstalledTreeTest)
#include "tst_installedtree.moc"
