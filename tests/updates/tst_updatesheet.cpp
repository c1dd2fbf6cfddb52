// The update sheet in each phase of the updater, and the sidebar's notice
// that opens it.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"
#include "support/UnreadTexts.h"

#include "Foundation/Paths.h"
#include "Update/UpdateSheetModel.h"
#include "Updates/ReleasePreparation.h"
#include "Updates/SourceBuild.h"
#include "Updates/Updater.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = Updater::Kind;

// UpdateSheet takes no properties here, so whatever it shows comes from Updater::shared(), which
// each test sets up itself. The Rectangle only gives it a themed background to be rendered on.
const QByteArray sheetQml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                            "Rectangle { color: Theme.windowBackground\n UpdateSheet {} }";
// The objectName lets the test reach the notice itself, and binding height to implicitHeight lets
// it take no room at all while there is nothing to offer.
const QByteArray noticeQml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                             "Rectangle { color: Theme.windowBackground\n"
                             " UpdateNotice { objectName: \"notice\"; width: 260; height: implicitHeight; y: 20 } }";

// The build is one above what Atualizacao::buildAtual() returns, so the offer stays ahead of the
// running program whatever build the test was compiled as. Notes are the only part that varies
// between tests.
Lancamento release(QStringList notes)
{
    Lancamento r;
    r.versao = u"2.4.0"_s;
    r.build = Atualizacao::buildAtual() + 1;
    r.url = u"https://baixar.varnel.dev/linux/Varnel-2.4.0.tar.gz"_s;
    r.tamanho = 152300000;
    r.notas = std::move(notes);
    return r;
}

// Fourteen full-sentence notes, numbered 1 to 14, are meant to overfill the list: phases() expects
// its height to stop at 150 instead of growing with them.
QStringList manyNotes()
{
    QStringList notes;
    for (int i = 1; i <= 14; ++i)
        notes << u"Nota %1: o terminal abre mais rápido e o painel lembra a última aba."_s.arg(i);
    return notes;
}

} // namespace

// Every test works on the one Updater::shared(), because that is the instance the QML reads. State
// left by one test is therefore seen by the next, and each test begins by setting the phase,
// offer, check time and notice together through showForTests().
class UpdateSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }
    // QtTest calls this after every test function and every data row, also when a QVERIFY returned
    // early. Some tests end with the sheet still open, and without this the next one would start
    // with it showing.
    void cleanup() { Updater::shared().setShowing(false); }

    // The phase travels as an int and is cast back to Kind in phases(). The row names are also
    // handed to screen.render() as the picture's name, which is why they hold no spaces.
    void phases_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("offer");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("shows");
        // offer: 0 none, 1 with notes, 2 without notes, 3 many notes
        QTest::newRow("never-checked") << int(Kind::idle) << 0 << false << "" << "Procurar de novo";
        QTest::newRow("up-to-date") << int(Kind::idle) << 0 << true << "" << "Você está na versão mais nova.";
        // A check time is set here as well, as in the row above, yet the text looked for is the
        // failure notice and not the up-to-date line.
        QTest::newRow("check-failed") << int(Kind::idle) << 0 << true << Updater::checkFailed << Updater::checkFailed;
        QTest::newRow("release") << int(Kind::idle) << 1 << true << "" << "Baixar e instalar";
        QTest::newRow("release-no-notes") << int(Kind::idle) << 2 << true << "" << "Baixar e instalar";
        QTest::newRow("many-notes") << int(Kind::idle) << 3 << true << "" << "Baixar e instalar";
        QTest::newRow("checking") << int(Kind::checking) << 0 << false << "" << "Procurando versão nova…";
        // The share passed in is 0.437, so 43.7 percent must read as 43: the figure is cut, not
        // rounded up to 44.
        QTest::newRow("downloading") << int(Kind::downloading) << 1 << true << "" << "Baixando… 43%";
        QTest::newRow("verifying") << int(Kind::verifying) << 1 << true << "" << "Conferindo a assinatura…";
        QTest::newRow("relaunching") << int(Kind::relaunching) << 1 << true << "" << "Pronto. Reabrindo…";
        QTest::newRow("failed") << int(Kind::failed) << 1 << true << "" << ReleasePreparation::badSignature;
    }
    void phases()
    {
        QFETCH(int, phase);
        QFETCH(int, offer);
        QFETCH(bool, checked);
        QFETCH(QString, notice);
        QFETCH(QString, shows);
        Updater &updater = Updater::shared();
        std::optional<Lancamento> offered;
        // Offer 0 leaves the optional empty, which means no release. Offer 2 is different: a
        // release is there, but its list of notes is empty.
        if (offer)
            offered = release(offer == 1 ? QStringList{u"Mais rápido."_s, u"O painel lembra a aba."_s}
                              : offer == 2 ? QStringList{} : manyNotes());
        // The share of 0.437 goes to every phase, though only the downloading row expects to read
        // it. Only the failed phase gets a message. An empty notice in the table becomes nullopt,
        // so "no notice" is not passed on as a blank one.
        updater.showForTests({Kind(phase), 0.437, phase == int(Kind::failed) ? ReleasePreparation::badSignature : QString(), {}},
                             offered, checked ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt,
                             notice.isEmpty() ? std::nullopt : std::optional(notice));
        // Showing is switched on before the QML loads, so this covers a sheet that is already due
        // when the window appears. thePaneIsMadeOnTheFirstShowing() covers the other order.
        updater.setShowing(true);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {640, 620}));
        // The primary button appearing is the sign that the pane has been made. The lookups below
        // use their items without a null check and depend on this wait.
        QVERIFY(screen.waitUntil([&] { return screen.item(u"updatePrimary"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.allControlsNamed());
        // Every message of the phase is read out, not only seen.
        const QStringList unread = unreadTexts(screen.window()->contentItem());
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
        QQuickItem *primary = screen.item(u"updatePrimary"_s);
        const bool busy = updater.busy();
        QCOMPARE(primary->isEnabled(), !busy);
        bool found = false;
        // The expected text sits in a different item from phase to phase, so all items are
        // searched by their text. Hidden items are passed over, since they may hold a message that
        // nobody sees. An item without a text property yields an empty string, which matches no
        // row.
        for (QQuickItem *item : screen.rootObject()->findChildren<QQuickItem *>()) {
            if (item->isVisible() && item->property("text").toString() == shows)
                found = true;
        }
        QVERIFY2(found, qPrintable(shows));
        if (offer == 3) {
            QQuickItem *notes = screen.item(u"updateNotes"_s);
            QCOMPARE(notes->height(), 150.0);
        }
        QVERIFY(screen.render(u"update"_s, QString::fromLatin1(QTest::currentDataTag())));
        // Return does nothing while busy; "Fechar" always closes.
        if (busy) {
            QVERIFY(screen.key(Qt::Key_Return));
            QCOMPARE(int(updater.phase().kind), phase);
        }
        QVERIFY(screen.click(u"updateClose"_s));
        QVERIFY(screen.waitUntil([&] { return !updater.showing(); }, u"the sheet closing"_s));
    }

    // The pane is not made while the sheet was never shown (most starts
    // never show it); the first showing makes it, and it is kept for the
    // next one.
    void thePaneIsMadeOnTheFirstShowing()
    {
        Updater &updater = Updater::shared();
        // A release is on offer but the sheet is not showing, so an offer alone must not make the
        // pane.
        updater.showForTests({}, release({u"Mais rápido."_s}), QDateTime::currentDateTimeUtc(), std::nullopt);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {640, 620}));
        // A frame is let through first, so that the missing button below means the pane was not
        // made, not merely that it was looked for too early.
        QVERIFY(screen.nextFrame());
        // The button is looked up afresh on each call, so the same lambda answers whether the pane
        // exists and, at the end, whether it is still the same object.
        const auto pane = [&] { return screen.rootObject()->findChild<QQuickItem *>(u"updatePrimary"_s); };
        QVERIFY(!pane());

        updater.setShowing(true);
        QVERIFY(screen.waitUntil([&] { return pane() && pane()->isVisible(); }, u"the sheet"_s));
        // This pointer is used after the sheet has closed and opened again, which holds only
        // because the pane is hidden on closing and not destroyed.
        QQuickItem *made = pane();
        QCOMPARE(made->property("text").toString(), u"Baixar e instalar"_s);
        QVERIFY(made->width() > 0);
        QVERIFY(screen.click(u"updateClose"_s));
        QVERIFY(screen.waitUntil([&] { return !updater.showing() && !made->isVisible(); }, u"the sheet closing"_s));

        updater.setShowing(true);
        QVERIFY(screen.waitUntil([&] { return made->isVisible(); }, u"the sheet again"_s));
        // The same address shows that the second showing reused the pane and did not build
        // another.
        QCOMPARE(pane(), made);
    }

    void installRefusedWhereTheAppCannotReplaceItself()
    {
        Updater &updater = Updater::shared();
        // The default phase with a release on offer is the state in which the primary button reads
        // "Baixar e instalar", so the click below asks for a real install.
        updater.showForTests({}, release({u"Mais rápido."_s}), QDateTime::currentDateTimeUtc(), std::nullopt);
        updater.setShowing(true);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {640, 620}));
        QVERIFY(screen.waitUntil([&] { return screen.item(u"updatePrimary"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.click(u"updatePrimary"_s));
        // A test program is no install tree: the sheet says so and nothing
        // is downloaded.
        QVERIFY(screen.waitUntil([&] { return updater.phase().kind == Kind::failed; }, u"the refusal"_s));
        QCOMPARE(screen.item(u"updateFailure"_s)->property("text").toString(), *updater.locationProblem());
        QCOMPARE(screen.item(u"updatePrimary"_s)->property("text").toString(), u"Tentar de novo"_s);
        QVERIFY(screen.render(u"update"_s, u"refused"_s));
    }

    void noticeOpensTheSheet()
    {
        Updater &updater = Updater::shared();
        // A download is under way but no release is set, and the notice must have no height: it
        // follows the offer, not the phase.
        updater.showForTests({Kind::downloading, 0.1, {}, {}}, std::nullopt, std::nullopt, std::nullopt);
        ScreenTest screen;
        QVERIFY(screen.loadText(noticeQml, {300, 120}));
        QQuickItem *notice = screen.rootObject()->findChild<QQuickItem *>(u"notice"_s);
        QVERIFY(notice);
        QCOMPARE(notice->implicitHeight(), 0.0);
        updater.showForTests({Kind::downloading, 0.1, {}, {}}, release({}), std::nullopt, std::nullopt);
        // The notice fades in, so the test waits for full opacity before rendering; an earlier
        // picture would catch it half faded.
        QVERIFY(screen.waitUntil([&] { return notice->opacity() == 1.0; }, u"the notice"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"updatenotice"_s, u"shown"_s));
        // While a download runs, a click only shows the sheet.
        QQuickItem *card = screen.item(u"updateNoticeCard"_s);
        QVERIFY(card->height() > 30);
        QVERIFY(screen.click(u"updateNoticeCard"_s));
        QVERIFY(updater.showing());
        QCOMPARE(updater.phase().kind, Kind::downloading);
    }

    // "Escolher a pasta do código…": a folder the agents work in is refused
    // with the reason; the person's own tree turns the sheet into the
    // source build's.
    void choosingTheSourceFolder()
    {
        // This test leaves the shared updater with a source folder, where the primary button reads
        // "Atualizar agora". QtTest runs slots in the order they are declared, so it has to stay
        // last: the tests above expect the labels of online releases.
        Updater &updater = Updater::shared();
        updater.showForTests({}, std::nullopt, QDateTime::currentDateTimeUtc(), std::nullopt);
        QTemporaryDir own;
        // The refused folder lies below Paths::root(). Both folders get the same build script, so
        // their place is the only thing that tells them apart.
        const QString agents = Paths::root() + u"/worktrees/t1"_s;
        for (const QString &tree : {own.path(), agents}) {
            QVERIFY(QDir().mkpath(tree + u"/scripts"_s));
            QFile script(tree + u"/scripts/build-app.sh"_s);
            QVERIFY(script.open(QIODevice::WriteOnly));
        }
        // Being static, the answer can be read by the chooser's coroutine without a capture, and
        // changing it between clicks changes what the next click picks.
        static QString answer;
        UpdateSheetModel::setChooserForTests([]() -> QCoro::Task<std::optional<QString>> { co_return answer; });
        updater.setShowing(true);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {640, 620}));
        QVERIFY(screen.waitUntil([&] { return screen.item(u"updateChooseFolder"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.allControlsNamed());
        QCOMPARE(screen.item(u"updateChooseFolder"_s)->property("text").toString(), u"Escolher a pasta do código…"_s);

        answer = agents;
        QVERIFY(screen.click(u"updateChooseFolder"_s));
        QQuickItem *notice = screen.item(u"updateFolderNotice"_s);
        QVERIFY(screen.waitUntil([&] { return notice->isVisible(); }, u"the refusal"_s));
        QCOMPARE(notice->property("text").toString(),
                 u"Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe."_s);
        // A refusal must leave no trace, neither in the running updater nor in the settings that
        // the next start would read.
        QVERIFY(!updater.sourcePath());
        QVERIFY(QSettings().value(SourceBuild::settingKey).toString().isEmpty());
        QVERIFY(screen.render(u"update"_s, u"folder-refused"_s));

        answer = own.path();
        QVERIFY(screen.click(u"updateChooseFolder"_s));
        QVERIFY(screen.waitUntil([&] { return updater.sourcePath().has_value(); }, u"the source build"_s));
        // The folder being set and the old refusal disappearing are waited for separately, since
        // the item may still be visible just after the updater has changed.
        QVERIFY(screen.waitUntil([&] { return !notice->isVisible(); }, u"the refusal going"_s));
        QCOMPARE(QSettings().value(SourceBuild::settingKey).toString(), QDir::cleanPath(own.path()));
        QCOMPARE(screen.item(u"updatePrimary"_s)->property("text").toString(), u"Atualizar agora"_s);
        QVERIFY(screen.item(u"updateSourceNow"_s)->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"update"_s, u"folder-chosen"_s));
        // The chooser is set on the class and not on one sheet, so it is taken off again when the
        // test is done.
        UpdateSheetModel::setChooserForTests({});
    }
};

QTEST_MAIN(UpdateSheetTest)
#include "tst_updatesheet.moc"
