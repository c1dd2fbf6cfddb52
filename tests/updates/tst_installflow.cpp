/*
 * Drives a real Updater, and InstallSwap beneath it, against temporary install trees and a local
 * release server, then checks both what is reported and what is left on disk. Tests of the whole
 * flow build a Rig, adjust it or the server's answers, and then run a check and an install through
 * it. Changes to the install tree must come before make(), because the tree is inspected there.
 * Checks and downloads run asynchronously, so their results are awaited with the QTRY macros. The
 * swap tests call InstallSwap directly on trees with small build numbers, and the number read back
 * tells which tree sits under which name.
 */
#include "ReleaseFixture.h"

#include "Updates/InstallSwap.h"
#include "Updates/ReleaseKey.h"
#include "Updates/ReleasePreparation.h"
#include "Updates/Updater.h"
#include "Update/UpdateSheetModel.h"

#include <QtTest>

#include <cerrno>

namespace {

using Kind = Updater::Kind;

// A running build installed in a private folder, a newer one packed and
// signed, a server, and an updater over them that never really quits.
struct Rig
{
    // Declared first, so it is destroyed last: the updater goes before the server, and the folder
    // is removed only after both are gone.
    QTemporaryDir dir;
    TestKey key;
    ReleaseServer server;
    QString root;
    qint64 running = BuildInfo::compiled().build;
    QByteArray archive;
    Lancamento record;
    QStringList relaunched;
    // Read through the captured this when the relaunch callback runs, so a test may change it even
    // after make().
    bool relaunchWorks = true;
    int quits = 0;
    int offsetSaves = 0;
    std::unique_ptr<Updater> updater;

    // Zero stands for one above the running build: if the running build is 240, the packed tree
    // and its record both say 241.
    explicit Rig(qint64 releaseBuild = 0)
    {
        // Puts the public half of this rig's key in force, so that what setArchive() signs is
        // accepted. cleanup() takes it out again after the test.
        ReleaseKey::replaceForTests(key.publicKey());
        root = dir.filePath("opt/varnel");
        makeTree(root, running);
        makeTree(dir.filePath("next/Varnel"), releaseBuild ? releaseBuild : running + 1);
        archive = packTree(dir.filePath("next"));
        setArchive(archive, releaseBuild ? releaseBuild : running + 1);
    }

    // Keeps the archive, the record and the server's answers in step. The build goes into the
    // record only, so passing one that differs from the build inside the bytes makes a correctly
    // signed release with the wrong contents.
    void setArchive(const QByteArray &bytes, qint64 build)
    {
        archive = bytes;
        record = recordFor(bytes, build, server.url("Varnel-next.tar.gz"), key);
        server.publish(record, key);
        server.answer("/linux/Varnel-next.tar.gz", {200, bytes});
    }

    // Copied into the setup by make(), so a change made after that has no effect on the updater
    // already built.
    int quitGraceMs = 15000;

    // One time limit serves both the check and a stalled download. The reference returned is good
    // until the next make(), which destroys the updater it refers to.
    Updater &make(int stallMs = 20000)
    {
        Updater::Setup setup;
        setup.running = BuildInfo::compiled();
        // The facts about the install are gathered here, once, from the bin folder. A test that
        // damages the marker or the tree has to do so before this call.
        setup.install = Atualizacao::inspect(root + "/bin", setup.running.id);
        const QUrl base = server.base();
        setup.base = [base] { return std::optional<QUrl>(base); };
        setup.now = [] { return QDateTime::currentDateTimeUtc(); };
        setup.checkTimeoutMs = stallMs;
        setup.downloadStallMs = stallMs;
        // The callbacks hold a pointer to the rig, so the rig must stay where it is and outlive
        // the updater. As the last member, the updater is destroyed first.
        setup.saveOffsets = [this] { ++offsetSaves; };
        // The coroutine awaits nothing, so it runs to its end without suspending and the captured
        // pointer is not used after the call has returned.
        setup.relaunch = [this](QString executable) -> QCoro::Task<bool> {
            relaunched.append(executable);
            co_return relaunchWorks;
        };
        setup.quit = [this] { ++quits; };
        setup.quitGraceMs = quitGraceMs;
        updater = std::make_unique<Updater>(std::move(setup));
        return *updater;
    }

    // Checks, then installs, and waits for the phase to settle.
    void checkAndInstall()
    {
        // An updater made earlier is kept, so a test can first connect to its signals or choose
        // its time limits. Otherwise one is made with the defaults.
        Updater &u = updater ? *updater : make();
        u.verificar(false);
        // When this fails it returns from this helper only, and the calling test goes on. That is
        // why callers compare the phase, the failure text or the installed build themselves
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!u.busy(), 30000);
        QVERIFY(u.disponivel());
        u.instalarOnline();
        // Reaching the relaunching phase is not enough to count as settled, since the relaunch
        // callback can still report failure. The wait ends at a failure, or once quit has been
        // asked for as well.
        QTRY_VERIFY_WITH_TIMEOUT(u.phase().kind == Kind::failed || (u.phase().kind == Kind::relaunching && quits == 1), 60000);
    }

    // Dereferenced without a check, so the tree at root must have readable build information when
    // this is called.
    qint64 installedBuild() const { return BuildInfo::readTree(root)->build; }

    // Nothing of a download is left beside the install.
    bool nothingLeftBeside() const
    {
        // Hidden entries have to be listed, because the preparation folder's name begins with a
        // dot and would otherwise go unnoticed.
        const QStringList names = QDir(dir.filePath("opt")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return names == QStringList{"varnel"};
    }
};

} // namespace

// Checking for a release, downloading, verifying and swapping it in,
// against a release server on loopback.
class InstallFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, even a failed one, so a rig's
    // key does not carry over into the next.
    void cleanup() { ReleaseKey::replaceForTests({}); }

    void checkAnnouncesANewerBuild()
    {
        Rig rig;
        Updater &u = rig.make();
        // Attached before the first check, so the single announcement expected further down covers
        // both checks together.
        QSignalSpy announced(&u, &Updater::disponivelChanged);
        u.verificar(false);
        // Compared without waiting: verificar() must have entered the checking phase by the time
        // it returns.
        QCOMPARE(u.phase().kind, Kind::checking);
        QTRY_COMPARE_WITH_TIMEOUT(u.phase().kind, Kind::idle, 30000);
        QVERIFY(u.disponivel());
        QCOMPARE(*u.disponivel(), rig.record);
        QVERIFY(u.ultimaVerificacao());
        QVERIFY(!u.avisoVerificacao());
        QCOMPARE(rig.server.userAgent(), Atualizacao::userAgent().toUtf8());
        // The same record again tells no one.
        u.verificar(true);
        // Proves the second check really went out. Without it, an updater that ignored the call
        // would also show just one announcement.
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requests("/linux/ultima.json"), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requests("/linux/ultima.json.sig"), 2, 30000);
        // The server counts a request before the updater has dealt with the answer, so a wrong
        // second announcement gets a moment to arrive.
        QTest::qWait(50);
        QCOMPARE(announced.count(), 1);
        // A record of the running build withdraws the announcement.
        Lancamento same = rig.record;
        // A build equal to the running one is not newer, so the offer must go. The changed record
        // is published with the rig's key again, because its old signature covers other bytes.
        same.build = rig.running;
        rig.server.publish(same, rig.key);
        u.verificar(true);
        QTRY_VERIFY_WITH_TIMEOUT(!u.disponivel(), 30000);
    }

    void failedChecks_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("record signed by another key") << "other-key";
        QTest::newRow("signature damaged") << "bad-signature";
        QTest::newRow("no signature") << "no-signature";
        QTest::newRow("status 204") << "204";
        // This row sends the genuine record bytes along with the status, so the status has to be
        // what refuses it. The 204 row sends an empty body.
        QTest::newRow("status 304") << "304";
        QTest::newRow("not a record") << "garbage";
        // The body is the record followed by recordLimit spaces, which puts it over the limit by
        // exactly the length of the record.
        QTest::newRow("record too large") << "huge";
    }
    void failedChecks()
    {
        QFETCH(QString, fault);
        Rig rig;
        Updater &u = rig.make();
        const QByteArray bytes = rig.record.encode();
        // A second complete key pair: its signatures are well formed, but they do not match the
        // key the rig put in force.
        const TestKey other;
        if (fault == "other-key")
            rig.server.publish(rig.record, other);
        else if (fault == "bad-signature")
            rig.server.answer("/linux/ultima.json.sig", {200, "AAAA" + rig.key.sign(bytes).mid(4)});
        else if (fault == "no-signature")
            rig.server.answer("/linux/ultima.json.sig", {404, "nada"});
        else if (fault == "204" || fault == "304")
            rig.server.answer("/linux/ultima.json", {fault.toInt(), fault == "204" ? QByteArray() : bytes});
        else if (fault == "garbage")
            rig.server.answer("/linux/ultima.json", {200, "<html>oi</html>"});
        else if (fault == "huge")
            rig.server.answer("/linux/ultima.json", {200, bytes + QByteArray(Updater::recordLimit, ' ')});
        u.verificar(false);
        QTRY_COMPARE_WITH_TIMEOUT(u.phase().kind, Kind::idle, 30000);
        QVERIFY(!u.disponivel());
        // A missing notice becomes an empty string here, so the comparison fails with a readable
        // message instead of dereferencing an empty optional.
        QCOMPARE(u.avisoVerificacao().value_or(QString()), Updater::checkFailed);
        // A check that failed still counts as a check and records its time.
        QVERIFY(u.ultimaVerificacao());
        // A silent check fails without a word.
        u.verificar(true);
        // First the old notice must be cleared, then the pause lets the silent check run into the
        // same fault, and the notice must still be absent.
        QTRY_VERIFY_WITH_TIMEOUT(!u.avisoVerificacao(), 30000);
        QTest::qWait(300);
        QVERIFY(!u.avisoVerificacao());
    }

    void automaticChecksEverySixHours()
    {
        Rig rig;
        QDateTime clock = QDateTime::currentDateTimeUtc();
        // No install facts and no relaunch or quit callbacks are given, since this test only
        // checks and never installs.
        Updater::Setup setup;
        setup.running = BuildInfo::compiled();
        const QUrl base = rig.server.base();
        setup.base = [base] { return std::optional<QUrl>(base); };
        // Time is whatever the test last put into the variable. It is captured by reference and
        // declared before the updater, so it outlives it.
        setup.now = [&clock] { return clock; };
        Updater u(std::move(setup));
        u.verificarDeVezEmQuando();
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requests("/linux/ultima.json"), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(u.ultimaVerificacao().has_value(), 30000);
        const QDateTime checked = *u.ultimaVerificacao();
        // One minute short of the interval, counted from the time the updater itself noted.
        clock = checked.addSecs(Updater::checkInterval - 60);
        u.verificarDeVezEmQuando();
        // A clock set back gives a negative elapsed time, here minus 3600 seconds, and that must
        // not start a check either.
        clock = checked.addSecs(-3600);
        u.verificarDeVezEmQuando();
        QTest::qWait(200);
        // Still the one request from the start: the pause above gives a wrongly sent request time
        // to reach the server and be counted.
        QCOMPARE(rig.server.requests("/linux/ultima.json"), 1);
        // The limit is inclusive: exactly checkInterval seconds after the last check is late
        // enough.
        clock = checked.addSecs(Updater::checkInterval);
        u.verificarDeVezEmQuando();
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.requests("/linux/ultima.json"), 2, 30000);
    }

    void environmentTurnsAutomaticChecksOff_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("tests") << QByteArray("VARNEL_TESTS") << QByteArray("") << false;
        // Here the variable merely being set is what counts, so an empty value turns checks off
        // too. VARNEL_DEMO differs: \"1\" turns them off and \"true\" does not.
        QTest::newRow("other data folder, even empty") << QByteArray("VARNEL_HOME") << QByteArray("") << false;
        QTest::newRow("demo") << QByteArray("VARNEL_DEMO") << QByteArray("1") << false;
        QTest::newRow("demo with another word") << QByteArray("VARNEL_DEMO") << QByteArray("true") << true;
        QTest::newRow("background") << QByteArray("VARNEL_BACKGROUND") << QByteArray("1") << false;
    }
    void environmentTurnsAutomaticChecksOff()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, allowed);
        const QByteArrayList all = {"VARNEL_TESTS", "VARNEL_HOME", "VARNEL_DEMO", "VARNEL_BACKGROUND"};
        // An unset variable and an empty one are kept apart, because qgetenv() returns an empty
        // array for both and putting back an empty one would change the meaning.
        QHash<QByteArray, std::optional<QByteArray>> saved;
        for (const QByteArray &n : all) {
            saved[n] = qEnvironmentVariableIsSet(n.constData()) ? std::optional(qgetenv(n.constData())) : std::nullopt;
            qunsetenv(n.constData());
        }
        qputenv(name.constData(), value);
        // The answer is held until the environment has been restored. A failing QCOMPARE returns
        // at once and would leave the changed variables to the tests that follow.
        const bool got = Updater::automaticAllowedByEnvironment();
        for (const QByteArray &n : all) {
            if (saved[n])
                qputenv(n.constData(), *saved[n]);
            else
                qunsetenv(n.constData());
        }
        QCOMPARE(got, allowed);
    }

    void installReplacesTheTreeAndRelaunches()
    {
        Rig rig;
        Updater &u = rig.make();
        // Repeats of the same kind in a row are folded into one, so several signals within one
        // phase, such as during a download, do not alter the expected list.
        QList<Kind> phases;
        connect(&u, &Updater::phaseChanged, &u, [&] {
            if (phases.isEmpty() || phases.last() != u.phase().kind)
                phases.append(u.phase().kind);
        });
        rig.checkAndInstall();
        QCOMPARE(u.failure(), QString());
        QCOMPARE(phases, (QList<Kind>{Kind::checking, Kind::idle, Kind::downloading, Kind::verifying, Kind::relaunching}));
        QCOMPARE(rig.installedBuild(), rig.running + 1);
        // A file other than the marker is read as well, so a swap that changed only the build
        // information would not pass.
        QCOMPARE(readFile(rig.root + "/share/varnel/notes.txt"), "build " + QByteArray::number(rig.running + 1) + "\n");
        QVERIFY(QFileInfo(rig.root + "/bin/Varnel").isExecutable());
        // The app's libraries come with the tree they belong to.
        for (const QString &library : InstallTree::libraries())
            QCOMPARE(readFile(rig.root + "/lib/" + library), "build " + QByteArray::number(rig.running + 1) + "\n");
        // The path is the one the app had before. The swap put the new tree under the old name, so
        // the same path now starts the new build.
        QCOMPARE(rig.relaunched, QStringList{rig.root + "/bin/Varnel"});
        QCOMPARE(rig.offsetSaves, 1);
        // The old tree waits beside it until the new app has shown its
        // window; a start before that keeps it.
        const QString id = BuildInfo::compiled().id;
        QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(rig.root))->build, rig.running);
        InstallSwap::removeLeftovers(rig.root, id);
        QVERIFY(InstallSwap::resume(rig.root, id));
        QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(rig.root))->build, rig.running);
        // Then it goes, with the preparation folder.
        InstallSwap::confirm(rig.root, id);
        QVERIFY(rig.nothingLeftBeside());
        QCOMPARE(rig.installedBuild(), rig.running + 1);
    }

    void preparationFolderIsPrivate()
    {
        QTemporaryDir dir;
        const QString folder = InstallSwap::makePreparationFolder(dir.filePath("varnel"));
        QVERIFY(!folder.isEmpty());
        // The folder shares its parent with the tree, so moving a tree from one to the other is
        // normally a rename within a single file system.
        QCOMPARE(QFileInfo(folder).absolutePath(), dir.path());
        // Qt keeps permissions as hex digits: owner 0x7000, user 0x0700, group 0x0070, others
        // 0x0007. The mask drops the owner digit, and what remains must be 0x0700, so neither
        // group nor others have any access.
        QCOMPARE(QFile(folder).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY(QFileInfo(folder).fileName().startsWith(".varnel-atualizacao-"));
    }

    void failedInstallsLeaveTheTreeAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString signature = ReleasePreparation::badSignature;
        QTest::newRow("archive signed by another key") << "other-key" << signature;
        // Too many bytes count as a wrong archive, while too few count as a failed download, hence
        // the different messages in the rows below.
        QTest::newRow("archive larger than announced") << "larger" << signature;
        QTest::newRow("announced length larger") << "announced-larger" << signature;
        QTest::newRow("truncated download") << "truncated" << Updater::downloadFailed;
        QTest::newRow("server never ends") << "stall" << Updater::downloadFailed;
        QTest::newRow("status 404") << "404" << Updater::downloadFailed;
        QTest::newRow("another build inside") << "wrong-build" << ReleasePreparation::wrongRelease;
        QTest::newRow("another app inside") << "wrong-id" << ReleasePreparation::wrongRelease;
        QTest::newRow("app without its library inside") << "no-library" << ReleasePreparation::wrongRelease;
        QTest::newRow("app with a link for its library inside") << "library-link" << ReleasePreparation::wrongRelease;
        QTest::newRow("name with dot dot") << "dotdot" << ReleasePreparation::badArchive;
        QTest::newRow("absolute name") << "absolute" << ReleasePreparation::badArchive;
        QTest::newRow("link leaving the tree") << "link-out" << ReleasePreparation::badArchive;
        QTest::newRow("not an archive") << "not-tar" << ReleasePreparation::badArchive;
        QTest::newRow("not a web address") << "bad-url" << Updater::downloadFailed;
    }
    void failedInstallsLeaveTheTreeAlone()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Rig rig;
        const QString next = "/linux/Varnel-next.tar.gz";
        const qint64 build = rig.running + 1;
        // Python source placed before each crafted entry. It adds a proper Varnel folder, so the
        // entry that follows is the one thing wrong with the archive.
        const QString tree = "d = tarfile.TarInfo('Varnel'); d.type = tarfile.DIRTYPE; t.addfile(d)\n";
        if (fault == "other-key") {
            // Just the archive's signature is replaced. The record around it is signed with the
            // right key, so the check succeeds and the fault shows up during the install.
            const TestKey other;
            rig.record.assinatura = QString::fromLatin1(other.sign(rig.archive));
            rig.server.publish(rig.record, rig.key);
        } else if (fault == "larger") {
            rig.server.answer(next, {200, rig.archive + QByteArray(4096, 'x')});
        } else if (fault == "announced-larger") {
            rig.server.answer(next, {200, rig.archive + "x", -1, -1, rig.archive.size()});
        } else if (fault == "truncated") {
            rig.server.answer(next, {200, rig.archive, -1, rig.archive.size() / 2});
        } else if (fault == "stall") {
            rig.server.answer(next, {200, rig.archive, -1, -1, rig.archive.size() / 2});
        } else if (fault == "404") {
            rig.server.answer(next, {404, "nada"});
        } else if (fault == "wrong-build" || fault == "wrong-id") {
            // The tree from the constructor is cleared away first, so the new archive holds the
            // altered one alone. For wrong-build with a running build of 240, the record says 241
            // and the tree inside says 242.
            QDir(rig.dir.filePath("next")).removeRecursively();
            makeTree(rig.dir.filePath("next/Varnel"), fault == "wrong-build" ? build + 1 : build,
                     fault == "wrong-id" ? "org.other.App" : BuildInfo::compiled().id);
            rig.setArchive(packTree(rig.dir.filePath("next")), build);
        } else if (fault == "no-library" || fault == "library-link") {
            const QString library = rig.dir.filePath("next/Varnel/lib/") + InstallTree::libraries().constFirst();
            // Checked, because if the fixture had no such file the row would pass through without
            // testing a missing library.
            QVERIFY(QFile::remove(library));
            if (fault == "library-link")
                QVERIFY(QFile::link(InstallTree::libraries().constLast(), library));
            rig.setArchive(packTree(rig.dir.filePath("next")), build);
        } else if (fault == "dotdot") {
            // The name begins with the expected top folder and climbs out afterwards, so looking
            // at the start of the name would not be enough. The size of 2 matches the two bytes
            // supplied.
            rig.setArchive(craftedArchive(tree + "i = tarfile.TarInfo('Varnel/../../fora'); i.size = 2\n"
                                                 "t.addfile(i, io.BytesIO(b'oi'))"), build);
        } else if (fault == "absolute") {
            rig.setArchive(craftedArchive(tree + "i = tarfile.TarInfo('/tmp/fora-varnel'); i.size = 2\n"
                                                 "t.addfile(i, io.BytesIO(b'oi'))"), build);
        } else if (fault == "link-out") {
            rig.setArchive(craftedArchive(tree + "i = tarfile.TarInfo('Varnel/etc'); i.type = tarfile.SYMTYPE\n"
                                                 "i.linkname = '/etc'; t.addfile(i)"), build);
        } else if (fault == "not-tar") {
            // These bytes are recorded and signed like a real archive, so the signature holds and
            // it is the unpacking that has to fail.
            rig.setArchive(QByteArray(5000, 'z'), build);
        } else if (fault == "bad-url") {
            rig.record.url = "file:///etc/passwd";
            // The record has to be signed and published again, since the server still holds the
            // one with the former address.
            rig.server.publish(rig.record, rig.key);
        }
        // The stalled download should give up quickly. Other rows keep the long limit, so a slow
        // machine does not turn their expected message into a download failure.
        rig.make(fault == "stall" ? 500 : 20000);
        rig.checkAndInstall();
        Updater &u = *rig.updater;
        QCOMPARE(u.phase().kind, Kind::failed);
        QCOMPARE(u.failure(), message);
        QCOMPARE(rig.installedBuild(), rig.running);
        QCOMPARE(readFile(rig.root + "/share/varnel/notes.txt"), "build " + QByteArray::number(rig.running) + "\n");
        QVERIFY(rig.relaunched.isEmpty());
        QCOMPARE(rig.quits, 0);
        QVERIFY(rig.nothingLeftBeside());
        // The two names the crafted archives try to write outside the tree must not exist.
        QVERIFY(!QFileInfo::exists(rig.dir.filePath("fora")));
        QVERIFY(!QFileInfo::exists("/tmp/fora-varnel"));
        // "Tentar de novo" downloads again.
        rig.server.answer(next, {200, rig.archive});
        // These rows spoiled the server's answer alone, so their record fits the good archive now
        // served. In the remaining rows the record or the archive itself is at fault, and another
        // try would fail again.
        if (fault == "larger" || fault == "truncated" || fault == "stall" || fault == "404"
            || fault == "announced-larger") {
            u.instalarOnline();
            // Relies on instalarOnline() leaving the failed phase before it returns. Otherwise
            // this wait would end at once on the previous failure.
            QTRY_VERIFY_WITH_TIMEOUT(rig.quits == 1 || u.phase().kind == Kind::failed, 60000);
            QCOMPARE(u.failure(), QString());
            QCOMPARE(rig.installedBuild(), build);
        }
    }

    void installOnlyWhereTheAppMayReplaceItself()
    {
        Rig rig;
        // Valid JSON with none of the marker's fields. It is written before make(), which is when
        // the tree gets inspected.
        writeFile(rig.root + "/build-info.json", "{}");
        Updater &u = rig.make();
        u.verificar(false);
        QTRY_VERIFY_WITH_TIMEOUT(u.disponivel().has_value(), 30000);
        u.instalarOnline();
        // Compared without waiting: the refusal comes within the call itself, and the request
        // count below confirms that no download was started.
        QCOMPARE(u.phase().kind, Kind::failed);
        QVERIFY(u.failure().contains("não tem a marca de instalação"));
        QCOMPARE(rig.server.requests("/linux/Varnel-next.tar.gz"), 0);
    }

    void relaunchThatCannotStartPutsTheOldTreeBack()
    {
        Rig rig;
        rig.relaunchWorks = false;
        rig.checkAndInstall();
        Updater &u = *rig.updater;
        QCOMPARE(u.phase().kind, Kind::failed);
        QVERIFY(u.failure().startsWith("Não consegui reabrir o app: "));
        // The relaunch is tried after the swap, so finding the running build here means the trees
        // were changed back. Quit is not asked for, as nothing would reopen the app.
        QCOMPARE(rig.installedBuild(), rig.running);
        QCOMPARE(rig.quits, 0);
    }

    void appKeptOpenIsToldAbout()
    {
        Rig rig;
        // Short enough that the grace time may run out while checkAndInstall() is still waiting.
        // That does no harm, because it accepts the failed phase as well.
        rig.quitGraceMs = 300;
        rig.checkAndInstall();
        Updater &u = *rig.updater;
        // Asked to quit, and still here: the person learns why nothing
        // reopened, and the new tree waits in place.
        QTRY_COMPARE_WITH_TIMEOUT(u.phase().kind, Kind::failed, 10000);
        QCOMPARE(u.failure(), Updater::stillOpen);
        QCOMPARE(rig.installedBuild(), rig.running + 1);
        // The sheet does not claim the app stayed the same.
        UpdateSheetModel sheet(&u, nullptr);
        QVERIFY(u.swapped());
        QVERIFY(!sheet.failureHeading().contains("continua o mesmo"));
        QCOMPARE(sheet.primaryLabel(), QStringLiteral("Tentar de novo"));
        // "Tentar de novo" only asks to quit again: the tree this app was
        // started from, now at the backup name, is the way back and stays.
        const int downloads = rig.server.requests("/linux/Varnel-next.tar.gz");
        sheet.primary();
        QCOMPARE(u.phase().kind, Kind::relaunching);
        // The first request to quit came from the install and the second from the button. The
        // counts below show no new download and no second relaunch arranged.
        QTRY_COMPARE(rig.quits, 2);
        QCOMPARE(rig.server.requests("/linux/Varnel-next.tar.gz"), downloads);
        QCOMPARE(rig.relaunched.size(), 1);
        QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(rig.root))->build, rig.running);
        QCOMPARE(rig.installedBuild(), rig.running + 1);
    }

    void relaunchWaitsForTheOldProcess()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath("started");
        // The space in the name checks that the path reaches the new process as one word.
        const QString program = dir.filePath("new app");
        writeFile(program, "#!/bin/sh\necho \"$$\" > '" + marker.toUtf8() + "'\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess old;
        // The shell blocks in read until it gets a line, so the test decides exactly when the old
        // process ends.
        old.start("/bin/sh", {"-c", "read line"});
        QVERIFY(old.waitForStarted());
        bool arranged = false;
        // The closure has a name because a coroutine lambda keeps its captures in the closure and
        // not in its own frame. A temporary one would be gone when the coroutine resumes after
        // co_await.
        const auto run = [&]() -> QCoro::Task<void> {
            arranged = co_await Updater::relaunchAfter(old.processId(), program);
        };
        QCoro::Task<void> job = run();
        QTRY_VERIFY(arranged);
        // Not while the old process lives.
        QTest::qWait(600);
        QVERIFY(!QFileInfo::exists(marker));
        old.write("fim\n");
        old.closeWriteChannel();
        // Waiting also reaps the child, so its process id does not linger as a zombie that still
        // looks alive.
        QVERIFY(old.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
    }

    void swapFailingMidwayRestoresTheOldTree_data()
    {
        QTest::addColumn<int>("exchangeError");
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<bool>("restoreWorks");
        // No call has the number 0, so no rename is made to fail here. An I/O error from the
        // exchange must end the swap, without falling back to renames.
        QTest::newRow("exchanging the trees") << EIO << 0 << true;
        // Where the file system cannot exchange: two renames.
        QTest::newRow("moving the old tree aside") << EINVAL << 1 << true;
        QTest::newRow("moving the new tree in") << EINVAL << 2 << true;
        // Traced through the fake rename: call 1 moves the old tree aside, call 2 fails to bring
        // the new one in, and call 3, the attempt to put the old one back, fails too because 3 is
        // greater than 2.
        QTest::newRow("moving in, then putting back") << EINVAL << 2 << false;
    }
    void swapFailingMidwayRestoresTheOldTree()
    {
        QFETCH(int, exchangeError);
        QFETCH(int, failingCall);
        QFETCH(bool, restoreWorks);
        QTemporaryDir dir;
        const QString id = BuildInfo::compiled().id;
        const QString a = dir.filePath("varnel");
        const QString n = dir.filePath(".varnel-atualizacao-X/novo/Varnel");
        makeTree(a, 1);
        makeTree(n, 2);
        int calls = 0;
        // Starts from the real steps and replaces two of them, so anything else the swap does
        // still happens on disk.
        InstallSwap::Steps steps = InstallSwap::Steps::system();
        steps.exchange = [&](const QString &, const QString &) { return exchangeError; };
        steps.rename = [&](const QString &from, const QString &to) {
            ++calls;
            if (calls == failingCall || (!restoreWorks && calls > failingCall))
                return false;
            return InstallSwap::systemRename(from, to);
        };
        const InstallSwap::Outcome outcome = InstallSwap::swap(a, n, id, steps);
        QVERIFY(!outcome.swapped);
        if (restoreWorks) {
            QCOMPARE(BuildInfo::readTree(a)->build, 1);
            QVERIFY(!QFileInfo::exists(InstallSwap::backupOf(a)));
            QVERIFY(!QFileInfo::exists(InstallSwap::journalOf(a)));
            // With failingCall 0 or 1 nothing has moved yet. With 2 the old tree was already aside
            // and had to be returned, and the message must say so.
            QVERIFY(outcome.message.contains(failingCall < 2 ? "Nada foi trocado." : "posto de volta"));
        } else {
            // Never half replaced: the old tree is whole, under the backup
            // name the sentence gives, and the next start puts one in place.
            QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(a))->build, 1);
            QVERIFY(outcome.message.contains(InstallSwap::backupOf(a)));
            QVERIFY(InstallSwap::resume(a, id));
            // The installed name was left empty, and resume() finishes the swap with the new tree,
            // build 2, rather than returning to build 1.
            QCOMPARE(BuildInfo::readTree(a)->build, 2);
        }
    }

    void swapTouchesOnlyMarkedTrees_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("installed tree without marker") << "no-marker";
        QTest::newRow("installed tree of another app") << "other-id";
        QTest::newRow("something else under the backup name") << "foreign-backup";
        QTest::newRow("new tree inside the installed one") << "nested";
        QTest::newRow("installed tree holding other programs") << "foreign";
        QTest::newRow("installed tree holding another library") << "foreign-library";
        QTest::newRow("installed tree with a link for its library") << "library-link";
        QTest::newRow("backup holding other programs") << "foreign-backup-tree";
    }
    void swapTouchesOnlyMarkedTrees()
    {
        QFETCH(QString, layout);
        QTemporaryDir dir;
        const QString id = BuildInfo::compiled().id;
        const QString a = dir.filePath("varnel");
        QString n = dir.filePath("novo/Varnel");
        makeTree(a, 1, layout == "other-id" ? "org.other.App" : id);
        if (layout == "no-marker")
            QFile::remove(a + "/build-info.json");
        if (layout == "foreign-backup")
            writeFile(InstallSwap::backupOf(a) + "/precioso.txt", "meu");
        // Only the path is set here. The tree is made further down, once the installed tree around
        // it exists.
        if (layout == "nested")
            n = a + "/novo/Varnel";
        if (layout == "foreign")
            writeFile(a + "/bin/outro-programa", "meu");
        if (layout == "foreign-library")
            writeFile(a + "/lib/libplantada.so", "meu");
        const QString library = a + "/lib/" + InstallTree::libraries().constFirst();
        if (layout == "library-link") {
            QFile::remove(library);
            QVERIFY(QFile::link(InstallTree::libraries().constLast(), library));
        }
        if (layout == "foreign-backup-tree") {
            // This backup has a valid marker and one file that is not the app's. The marker alone
            // must not be enough to let it be deleted.
            makeTree(InstallSwap::backupOf(a), 0);
            writeFile(InstallSwap::backupOf(a) + "/share/keyrings/login.keyring", "meu");
        }
        makeTree(n, 2);
        const InstallSwap::Outcome outcome = InstallSwap::swap(a, n, id);
        QVERIFY(!outcome.swapped);
        // The notes file is read instead of the build information, because one layout removes the
        // marker altogether.
        QCOMPARE(readFile(a + "/share/varnel/notes.txt"), "build 1\n");
        if (layout == "foreign-backup")
            QCOMPARE(readFile(InstallSwap::backupOf(a) + "/precioso.txt"), "meu");
        if (layout == "foreign") {
            QVERIFY(outcome.message.contains("tem outras coisas além do Varnel (bin/outro-programa)"));
            QCOMPARE(readFile(a + "/bin/outro-programa"), "meu");
        }
        if (layout == "foreign-library") {
            QVERIFY(outcome.message.contains("tem outras coisas além do Varnel (lib/libplantada.so)"));
            QCOMPARE(readFile(a + "/lib/libplantada.so"), "meu");
        }
        if (layout == "library-link")
            QVERIFY(outcome.message.contains("(lib/" + InstallTree::libraries().constFirst() + ")"));
        // Clearing leftovers away never takes what is not the app's.
        InstallSwap::removeLeftovers(a, id);
        if (layout == "foreign-backup-tree")
            QCOMPARE(readFile(InstallSwap::backupOf(a) + "/share/keyrings/login.keyring"), "meu");
    }

    void leftoverBackupIsClearedBeforeTheSwap()
    {
        QTemporaryDir dir;
        const QString id = BuildInfo::compiled().id;
        // A space and quotes in the name show that the paths survive every step of the swap
        // unchanged.
        const QString a = dir.filePath("my 'varnel'");
        makeTree(a, 1);
        makeTree(InstallSwap::backupOf(a), 0);
        makeTree(dir.filePath("n/Varnel"), 2);
        QVERIFY(InstallSwap::swap(a, dir.filePath("n/Varnel"), id).swapped);
        QCOMPARE(BuildInfo::readTree(a)->build, 2);
        // The stale backup was build 0. Finding build 1 here shows it was removed and the tree
        // just replaced took its name.
        QCOMPARE(BuildInfo::readTree(InstallSwap::backupOf(a))->build, 1);
    }
};

// Supplies a main() with a QCoreApplication, so there is an event loop but no display is needed.
// The include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(InstallFlowTest)
#include "tst_installflow.moc"
