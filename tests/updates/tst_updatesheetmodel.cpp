/*
 * Checks the texts, labels and flags that the update sheet's model derives from the updater, with
 * no QML or window involved. Each test builds its own Updater from quietSetup(), puts an
 * UpdateSheetModel over it, and reads the model after the updater's state has changed. That state
 * is mostly pushed in with showForTests() and showSourceForTests(), while the folder tests go
 * through the model and record what reaches rememberSource. The model holds a pointer to the
 * updater, so the updater is declared first and is destroyed last.
 */
#include "store/StoreTestEnv.h"

#include "Update/UpdateSheetModel.h"
#include "Updates/Updater.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

using Kind = Updater::Kind;

// The build is a fixed 240, ahead of the 231 that quietSetup() gives the running program, so
// expected texts can be written out in full.
Lancamento release(QStringList notes)
{
    Lancamento r;
    r.versao = QStringLiteral("2.4.0");
    r.build = 240;
    r.url = QStringLiteral("https://x/Varnel.tar.gz");
    r.tamanho = 152300000;
    r.notas = std::move(notes);
    return r;
}

Updater::Setup quietSetup()
{
    Updater::Setup setup;
    setup.running = BuildInfo::compiled();
    setup.running.version = QStringLiteral("2.3.1");
    setup.running.build = 231;
    // There is no server address, so a check for updates has nowhere to go and ends in a failure.
    // buttons() depends on that.
    setup.base = [] { return std::optional<QUrl>(); };
    setup.now = [] { return QDateTime::currentDateTimeUtc(); };
    return setup;
}

} // namespace

// What the update sheet shows and offers in each state of the updater.
class UpdateSheetModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    // An empty expected text means the model shows nothing there. A null QString and an empty one
    // compare equal, so the model may return either.
    void states_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("upToDate");
        const QString latest = "Você está na versão mais nova.";
        const QString failed = Updater::checkFailed;
        QTest::newRow("never checked") << int(Kind::idle) << false << false << "" << "" << "" << "Procurar de novo" << true << "";
        QTest::newRow("up to date") << int(Kind::idle) << false << true << "" << "" << "" << "Procurar de novo" << true << latest;
        // The check time is set as in the row above, but a failed check must not claim that the
        // version is the newest: the notice takes the place of that line.
        QTest::newRow("check failed") << int(Kind::idle) << false << true << failed << "" << "" << "Procurar de novo" << true << "";
        QTest::newRow("release") << int(Kind::idle) << true << true << "" << "" << "" << "Baixar e instalar" << true << "";
        QTest::newRow("checking") << int(Kind::checking) << false << false << "" << "line" << "Procurando versão nova…" << "Procurar de novo" << false << "";
        // While busy with a release the button already carries the label it would have after a
        // failure, but it is disabled. The share of 0.437 is cut to 43 percent.
        QTest::newRow("downloading") << int(Kind::downloading) << true << true << "" << "progress" << "Baixando… 43%" << "Tentar de novo" << false << "";
        QTest::newRow("verifying") << int(Kind::verifying) << true << true << "" << "line" << "Conferindo a assinatura…" << "Tentar de novo" << false << "";
        QTest::newRow("relaunching") << int(Kind::relaunching) << true << true << "" << "line" << "Pronto. Reabrindo…" << "Tentar de novo" << false << "";
        QTest::newRow("failed") << int(Kind::failed) << true << true << "" << "failed" << "" << "Tentar de novo" << true << "";
    }
    void states()
    {
        QFETCH(int, phase);
        QFETCH(bool, offered);
        QFETCH(bool, checked);
        QFETCH(QString, notice);
        QFETCH(QString, status);
        QFETCH(QString, statusText);
        QFETCH(QString, primary);
        QFETCH(bool, enabled);
        QFETCH(QString, upToDate);
        Updater updater(quietSetup());
        UpdateSheetModel model(&updater, nullptr);
        // All rows get the same share, and only the failed phase gets a message. The table's flags
        // and its empty notice become absent optionals here, which is how the updater tells "never
        // checked" and "no notice" from real values.
        updater.showForTests({Kind(phase), 0.437, phase == int(Kind::failed) ? QStringLiteral("Deu ruim.") : QString(), {}},
                             offered ? std::optional(release({"Mais rápido."})) : std::nullopt,
                             checked ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt,
                             notice.isEmpty() ? std::nullopt : std::optional(notice));
        QCOMPARE(model.status(), status);
        QCOMPARE(model.statusText(), statusText);
        QCOMPARE(model.primaryLabel(), primary);
        QCOMPARE(model.primaryEnabled(), enabled);
        QCOMPARE(model.upToDate(), upToDate);
        QCOMPARE(model.checkNotice(), notice);
        QCOMPARE(model.installed(), QStringLiteral("2.3.1 (build 231)"));
        // The sidebar's card follows the offer alone: it is there in every phase with a release,
        // including the busy and failed ones, and absent otherwise.
        QCOMPARE(model.noticeShown(), offered);
        if (offered) {
            // Only the start is compared, so what follows the dot can be worded differently
            // without breaking this test.
            QVERIFY(model.offered().startsWith(QStringLiteral("2.4.0 (build 240) · ")));
            QCOMPARE(model.noticeTitle(), QStringLiteral("Versão 2.4.0 disponível"));
        }
        QCOMPARE(model.failure(), phase == int(Kind::failed) ? QStringLiteral("Deu ruim.") : QString());
    }

    // Percentages are cut, never rounded up: 0.999 gives 99.9 and reads 99, so 100% does not
    // appear before the end. A share that is not a number counts as 0, and 1.5 is held at 100.
    void downloadShare_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.437") << 0.437 << "Baixando… 43%";
        QTest::newRow("0.999") << 0.999 << "Baixando… 99%";
        QTest::newRow("none yet") << 0.0 << "Baixando… 0%";
        QTest::newRow("not a number") << qQNaN() << "Baixando… 0%";
        QTest::newRow("past the end") << 1.5 << "Baixando… 100%";
    }
    void downloadShare()
    {
        QFETCH(double, share);
        QFETCH(QString, text);
        QCOMPARE(UpdateSheetModel::downloadingText(share), text);
    }

    void notesFollowTheRelease()
    {
        // One model lives through both releases, so the second half also proves that the first
        // one's notes do not linger.
        Updater updater(quietSetup());
        UpdateSheetModel model(&updater, nullptr);
        updater.showForTests({}, release({"um", "dois"}), QDateTime::currentDateTimeUtc(), std::nullopt);
        QVERIFY(model.showsNotes());
        QCOMPARE(model.notes()->stringList(), QStringList({"um", "dois"}));
        // A release without notes shows neither notes nor the up-to-date line.
        updater.showForTests({}, release({}), QDateTime::currentDateTimeUtc(), std::nullopt);
        QVERIFY(!model.showsNotes());
        QCOMPARE(model.upToDate(), QString());
    }

    // A withdrawn release hides the sidebar's card, which fades out still
    // reading the title it had, never a blank one.
    void theNoticeFadesOutWithItsTitle()
    {
        Updater updater(quietSetup());
        UpdateSheetModel model(&updater, nullptr);
        QVERIFY(!model.noticeShown());
        updater.showForTests({}, release({}), QDateTime::currentDateTimeUtc(), std::nullopt);
        QVERIFY(model.noticeShown());
        QCOMPARE(model.noticeTitle(), QStringLiteral("Versão 2.4.0 disponível"));
        // The title is recorded at each changed signal, so a blank one that lasted only a moment
        // between two signals would be caught too, not just a wrong final value.
        QStringList seen;
        connect(&model, &UpdateSheetModel::changed, this, [&] { seen.append(model.noticeTitle()); });
        updater.showForTests({}, std::nullopt, QDateTime::currentDateTimeUtc(), std::nullopt);
        QVERIFY(!model.noticeShown());
        QCOMPARE(model.noticeTitle(), QStringLiteral("Versão 2.4.0 disponível"));
        // Without at least one recorded title the next check would pass on an empty list and prove
        // nothing.
        QVERIFY(!seen.isEmpty());
        QVERIFY(!seen.contains(QString()));
    }

    // A folder below the home folder is shortened to "~", and one elsewhere is shown whole.
    // Uncommitted changes add a suffix to the current commit and rule out the up-to-date line,
    // even when both commits are equal.
    void sourceRows_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("shownFolder");
        QTest::addColumn<QString>("shownInstalled");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("upToDate");
        const QString home = QDir::homePath();
        QTest::newRow("same commit, clean") << home + "/src/varnel" << "abcdef1234" << "abcdef1234" << false
                                            << "~/src/varnel" << "abcdef1234" << "abcdef1234" << true;
        QTest::newRow("same commit, changes") << home + "/src/varnel" << "abcdef1234" << "abcdef1234" << true
                                              << "~/src/varnel" << "abcdef1234" << "abcdef1234 + mudanças sem commit" << false;
        // An unknown installed commit is drawn as a dash, and a clean folder still gets the
        // up-to-date line.
        QTest::newRow("no installed commit") << "/srv/varnel" << "" << "abcdef1234" << false
                                             << "/srv/varnel" << "—" << "abcdef1234" << true;
        // With no commit to stand before it, the suffix appears alone and without a leading space.
        QTest::newRow("no commit, changes") << "/srv/varnel" << "abcdef1234" << "" << true
                                            << "/srv/varnel" << "abcdef1234" << "+ mudanças sem commit" << false;
    }
    void sourceRows()
    {
        QFETCH(QString, folder);
        QFETCH(QString, installed);
        QFETCH(QString, commit);
        QFETCH(bool, dirty);
        QFETCH(QString, shownFolder);
        QFETCH(QString, shownInstalled);
        QFETCH(QString, now);
        QFETCH(bool, upToDate);
        Updater::Setup setup = quietSetup();
        setup.sourcePath = folder;
        // The optional stays empty for an empty cell, so the updater sees no known commit rather
        // than a commit with a blank name.
        if (!installed.isEmpty())
            setup.installedCommit = installed;
        Updater updater(std::move(setup));
        UpdateSheetModel model(&updater, nullptr);
        // The three values are the commit, its subject and whether there are uncommitted changes.
        // The subject is left out in every row, which is why sourceSubject() must be empty below.
        updater.showSourceForTests({commit.isEmpty() ? std::nullopt : std::optional(commit), std::nullopt, dirty});
        QVERIFY(model.sourceMode());
        QCOMPARE(model.sourceFolder(), shownFolder);
        QCOMPARE(model.sourceInstalled(), shownInstalled);
        QCOMPARE(model.sourceNow(), now);
        QCOMPARE(model.sourceSubject(), QString());
        // Only the presence of the line is compared, not its wording.
        QCOMPARE(!model.sourceUpToDate().isEmpty(), upToDate);
        QCOMPARE(model.primaryLabel(), QStringLiteral("Atualizar agora"));
        QCOMPARE(model.failureHeading(), QStringLiteral("O build falhou. O app continua o mesmo."));
        QVERIFY(!model.showsLog());
        // The source state set above stays in place while the phase alone moves to failed. The log
        // then becomes available, and the up-to-date line goes away even for the rows that had it.
        updater.showForTests({Kind::failed, 0, QStringLiteral("erro"), {}}, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(model.showsLog());
        QCOMPARE(model.primaryLabel(), QStringLiteral("Tentar de novo"));
        QVERIFY(model.sourceUpToDate().isEmpty());
    }

    void elapsedWhileBuilding()
    {
        Updater::Setup setup = quietSetup();
        setup.sourcePath = QStringLiteral("/srv/varnel");
        Updater updater(std::move(setup));
        UpdateSheetModel model(&updater, nullptr);
        // A fixed start in UTC keeps the result free of the clock and the local time zone.
        // elapsed() is given the current moment by its caller, so no waiting is needed.
        const QDateTime started = QDateTime::fromMSecsSinceEpoch(1'000'000'000'000, QTimeZone::utc());
        updater.showForTests({Kind::building, 0, {}, started}, std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(model.status(), QStringLiteral("building"));
        // 65.4 seconds after the start reads 1:05, with the fraction dropped and the seconds
        // padded to two digits. A moment 5 seconds before the start, as after a clock change, is
        // held at 0:00 instead of going negative.
        QCOMPARE(model.elapsed(double(started.toMSecsSinceEpoch() + 65'400)), QStringLiteral("1:05"));
        QCOMPARE(model.elapsed(double(started.toMSecsSinceEpoch() - 5000)), QStringLiteral("0:00"));
    }

    void buttons()
    {
        Updater updater(quietSetup());
        UpdateSheetModel model(&updater, nullptr);
        // Opening the sheet on an updater that has never checked also starts a check. Its result
        // arrives through the event loop, so the comparison below retries instead of reading once.
        model.openSheet();
        QVERIFY(updater.showing());
        // No server address: the check fails, and says so.
        QTRY_COMPARE(model.checkNotice(), Updater::checkFailed);
        model.close();
        QVERIFY(!updater.showing());
        // Busy: the primary button does nothing.
        updater.showForTests({Kind::downloading, 0.2, {}, {}}, release({}), std::nullopt, std::nullopt);
        model.primary();
        QCOMPARE(updater.phase().kind, Kind::downloading);
        // At rest with a release: installs, here refused by the place.
        updater.showForTests({}, release({}), std::nullopt, std::nullopt);
        model.primary();
        QCOMPARE(updater.phase().kind, Kind::failed);
        // The reason shown is the updater's own locationProblem(), which has a value here because
        // a test program is not an installed app.
        QCOMPARE(model.failure(), *updater.locationProblem());
    }

    // The person's chosen source folder turns the sheet into the source
    // build's; a folder the agents could write is refused with the reason
    // and nothing changes.
    void choosingTheSourceFolder_data()
    {
        // Paths are relative to a temporary folder that exists only once the test runs, so "@" in
        // a notice stands for it until then. The folder is refused in both directions: lying
        // inside the data folder, or containing it as "." does.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("notice");
        const QString agents = "Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe.";
        QTest::newRow("own tree") << "home/varnel" << "";
        QTest::newRow("inside the data folder") << "data/worktrees/t1" << agents;
        QTest::newRow("the data folder itself") << "data" << agents;
        QTest::newRow("holding the data folder") << "." << agents;
        // The link's own path lies outside the data folder, so this row passes only if links are
        // resolved before the places are compared.
        QTest::newRow("link into the data folder") << "link" << agents;
        QTest::newRow("no build script") << "home/plain" << "A pasta @/home/plain não tem scripts/build-app.sh.";
        QTest::newRow("gone") << "home/gone" << "A pasta do código não existe mais. Escolha a pasta de novo.";
    }
    void choosingTheSourceFolder()
    {
        QFETCH(QString, where);
        QFETCH(QString, notice);
        QTemporaryDir root;
        // The temporary folder may itself be reached through a link. Using its real path keeps the
        // expected folder and notice equal to what comes back once links are resolved.
        const QString top = QDir(root.path()).canonicalPath();
        // All these folders get a build script, so a refusal among them is due to the place and
        // not to a missing script. "home/plain" is made below without one, and "home/gone" is not
        // made at all.
        for (const QString tree : {"home/varnel", "data/worktrees/t1", "data", "."}) {
            QVERIFY(QDir().mkpath(top + "/" + tree + "/scripts"));
            QFile script(top + "/" + tree + "/scripts/build-app.sh");
            QVERIFY(script.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir().mkpath(top + "/home/plain"));
        QVERIFY(QFile::link(top + "/data/worktrees/t1", top + "/link"));
        // The callback in the setup captures this list by reference, so it is declared before the
        // updater and outlives it.
        QStringList remembered;
        Updater::Setup setup = quietSetup();
        setup.dataRoot = top + "/data";
        setup.rememberSource = [&](QString folder) { remembered << folder; };
        Updater updater(std::move(setup));
        UpdateSheetModel model(&updater, nullptr);
        QVERIFY(!model.sourceMode());
        QVERIFY(model.canChooseFolder());
        QSignalSpy changed(&model, &UpdateSheetModel::changed);
        // Cleaning turns the "." row into the temporary folder itself, with no trailing "/.".
        const QString folder = QDir::cleanPath(top + "/" + where);
        model.takeFolder(folder);
        // The signal is due on a refusal as well, since the notice is new even though the folder
        // is not taken.
        QVERIFY(changed.count() > 0);
        QCOMPARE(model.folderNotice(), QString(notice).replace("@", top));
        QCOMPARE(model.sourceMode(), notice.isEmpty());
        // An accepted folder is remembered exactly once, and a refused one never reaches the
        // callback, so the next start would not pick it up.
        QCOMPARE(remembered, notice.isEmpty() ? QStringList{folder} : QStringList{});
        QCOMPARE(updater.sourcePath().value_or(QString()), notice.isEmpty() ? folder : QString());
        if (notice.isEmpty()) {
            QVERIFY(!updater.verificaSozinho());
            QCOMPARE(model.primaryLabel(), "Atualizar agora");
            QVERIFY(model.subtitle().startsWith("Compila o código"));
        }
    }

    // Choosing a source folder is undone from the sheet: the signed online
    // releases again, here and for the next start.
    void forgettingTheSourceFolder()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + "/src/scripts"));
        QFile script(root.path() + "/src/scripts/build-app.sh");
        QVERIFY(script.open(QIODevice::WriteOnly));
        QStringList remembered;
        Updater::Setup setup = quietSetup();
        setup.dataRoot = root.path() + "/data";
        // Automatic checks are allowed here so that the source folder is what turns them off:
        // verificaSozinho() must be false once the folder is taken and true again after it is
        // forgotten.
        setup.automaticAllowed = true;
        setup.rememberSource = [&](QString folder) { remembered << folder; };
        Updater updater(std::move(setup));
        UpdateSheetModel model(&updater, nullptr);
        QVERIFY(!model.canForgetFolder());
        model.takeFolder(root.path() + "/src");
        QVERIFY(model.sourceMode());
        QVERIFY(!updater.verificaSozinho());
        QVERIFY(model.canForgetFolder());
        model.forgetFolder();
        QVERIFY(!model.sourceMode());
        QVERIFY(!updater.sourcePath());
        QCOMPARE(model.folderNotice(), QString());
        // Forgetting goes through the same callback with an empty string, which overwrites the
        // remembered folder instead of leaving it for the next start.
        QCOMPARE(remembered, (QStringList{QDir::cleanPath(root.path() + "/src"), QString()}));
        QVERIFY(updater.verificaSozinho());
        QCOMPARE(model.primaryLabel(), "Procurar de novo");
        QVERIFY(model.subtitle().startsWith("Baixa a versão nova"));
    }

    // While an update runs the folder cannot change under it.
    void noFolderChangeWhileUpdating()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + "/src/scripts"));
        QFile script(root.path() + "/src/scripts/build-app.sh");
        QVERIFY(script.open(QIODevice::WriteOnly));
        Updater::Setup setup = quietSetup();
        setup.dataRoot = root.path() + "/data";
        Updater updater(std::move(setup));
        UpdateSheetModel model(&updater, nullptr);
        // The folder has its build script and lies outside the data root, so the running download
        // is the only ground for refusing it.
        updater.showForTests({Kind::downloading, 0.5, {}, {}}, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(!model.canChooseFolder());
        model.takeFolder(root.path() + "/src");
        QVERIFY(!model.sourceMode());
        QCOMPARE(model.folderNotice(), "Espere a atualização terminar para trocar a pasta do código.");
    }
};

// No window is made, so a plain core application is enough. It still supplies the event loop that
// buttons() needs for its retries.
QTEST_GUILESS_MAIN(UpdateSheetModelTest)
#include "tst_updatesheetmodel.moc"
