// The update sheet of a build that rebuilds itself from the person's source
// folder: the folder's rows, the live build line, and a failed build with
// its log.

#include "ReleaseFixture.h"
#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Updates/SourceBuild.h"
#include "Updates/Updater.h"

#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = Updater::Kind;

const QByteArray sheetQml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                            "Rectangle { color: Theme.windowBackground\n UpdateSheet {} }";

} // namespace

class UpdateSheetSourceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir source;

private Q_SLOTS:
    // The folder goes into the settings before Updater::shared() is first called, because the two
    // checks that follow expect that updater to have picked it up. With a source folder it must
    // not look for releases on its own.
    void initTestCase()
    {
        StoreTest::isolateProcess();
        // The script has to exist for the folder to count as a source tree, but it is not run: the
        // phases are set directly and no test clicks the primary button.
        writeFile(source.filePath("scripts/build-app.sh"), "#!/bin/sh\nexit 1\n");
        QSettings().setValue(SourceBuild::settingKey, source.path());
        QVERIFY(Updater::shared().sourcePath());
        QVERIFY(!Updater::shared().verificaSozinho());
    }

    void phases_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("primary");
        // phases() falls back to the same commit when none is installed, so the expected text and
        // the folder's state agree either way.
        const QString commit = Updater::shared().installedCommit().value_or(u"abcdef1234"_s);
        QTest::newRow("same-commit") << int(Kind::idle) << false
                                     << "Você já está na versão do código. Dá pra compilar de novo mesmo assim."
                                     << "Atualizar agora";
        QTest::newRow("changes") << int(Kind::idle) << true << commit + " + mudanças sem commit" << "Atualizar agora";
        QTest::newRow("building") << int(Kind::building) << true << "[412/980] Compilando Core/Updates/Updater.cpp"
                                  << "Tentar de novo";
        QTest::newRow("failed") << int(Kind::failed) << true << "Ver o log completo" << "Tentar de novo";
    }
    void phases()
    {
        QFETCH(int, phase);
        QFETCH(bool, dirty);
        QFETCH(QString, shows);
        QFETCH(QString, primary);
        Updater &updater = Updater::shared();
        updater.showSourceForTests({updater.installedCommit().value_or(u"abcdef1234"_s), u"Consertar o login"_s, dirty});
        // The start lies 65 seconds back, so the building row should read 1:05 or slightly more.
        // Only the failed row has a message, of two lines like a real build's output.
        updater.showForTests({Kind(phase), 0, phase == int(Kind::failed) ? u"ld: erro ao ligar\ncollect2: error"_s : QString(),
                              QDateTime::currentDateTimeUtc().addSecs(-65)},
                             std::nullopt, std::nullopt, std::nullopt);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {640, 560}));
        // The sheet is loaded closed and then shown, so its pane is made only now and the wait
        // below is needed before any item is used.
        updater.setShowing(true);
        QVERIFY(screen.waitUntil([&] { return screen.item(u"updatePrimary"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.allControlsNamed());
        QCOMPARE(screen.item(u"updatePrimary"_s)->property("text").toString(), primary);
        if (phase == int(Kind::building)) {
            // Comparing up to "1:0" accepts 1:05 to 1:09, which leaves a slow machine almost five
            // seconds between setting the start and reading the line.
            QVERIFY(screen.item(u"updateBuilding"_s)->property("text").toString().startsWith(u"Compilando  1:0"_s));
            QCOMPARE(screen.item(u"updateLastLine"_s)->property("text").toString(), updater.lastLine());
        } else {
            bool found = false;
            for (QQuickItem *item : screen.rootObject()->findChildren<QQuickItem *>()) {
                if (item->isVisible() && item->property("text").toString() == shows)
                    found = true;
            }
            QVERIFY2(found, qPrintable(shows));
        }
        QVERIFY(screen.render(u"updatesource"_s, QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(screen.click(u"updateClose"_s));
        // This class has no cleanup step, so closing here is what lets the next row begin with the
        // sheet hidden.
        QVERIFY(screen.waitUntil([&] { return !updater.showing(); }, u"the sheet closing"_s));
    }
};

QTEST_MAIN(UpdateSheetSourceTest)
#include "tst_updatesheetsource.moc"
