// The issues sheet: which loaded issues a filter shows (case and accents
// ignored, numbers and label names searched, the filter used as typed),
// the loading, loaded, empty and failed states, and the real sheet over a
// scripted gh: the list, typing a filter, choosing an issue, closing it
// with Escape, and gh missing or failing.

#include "store/StoreTestEnv.h"
#include "support/FakeGh.h"
#include "support/ItemTree.h"
#include "support/ModelColumn.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Issues/IssuesSheetModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using GitHub::Issue;

namespace {

// Chosen so that each filter has a single reason to match: "12" is a number and the start of 120,
// "2024" is only in a title, "i18n" only in a label, and "Passos" only in a body. Two issues have
// no address and one has no labels.
QList<Issue> fixtureIssues()
{
    return {Issue{12, u"Botão de pagamento some no Safari"_s, u"Passos"_s, u"https://github.com/dona/loja/issues/12"_s,
                  {u"bug"_s, u"pagamento"_s}},
            Issue{7, u"Traduzir a tela de ajuda"_s, {}, u"https://github.com/dona/loja/issues/7"_s, {u"i18n"_s}},
            Issue{3, u"Atualizar dependências 2024"_s, {}, {}, {}},
            Issue{120, u"Relatório mensal em PDF"_s, {}, {}, {u"relatório"_s}}};
}

const QByteArray ghAnswer = R"([
 {"body":"Ao clicar em pagar, o botão some.\r\n\r\nAcontece sempre.","labels":[{"id":"LA_kwDOJ1","name":"bug","description":"Algo não funciona","color":"d73a4a"},{"id":"LA_kwDOJ2","name":"pagamento","description":"","color":"0e8a16"}],"number":12,"title":"Botão de pagamento some no Safari","url":"https:\/\/github.com/dona/loja/issues/12"},
 {"body":"","labels":[],"number":7,"title":"Traduzir a tela de ajuda para o inglês, o espanhol e o francês sem perder o tom","url":"https:\/\/github.com/dona/loja/issues/7"},
 {"body":"x","labels":[{"id":"LA_kwDOJ3","name":"dependências","description":"","color":"fbca04"}],"number":3,"title":"Atualizar dependências \u001b[31m2024","url":"https:\/\/github.com/dona/loja/issues/3"}
])";

// Builds a page whose root rectangle records the sheet's signals in plain properties, which the
// cases read back through rootObject(). The path goes into a QML string as it is, so it must hold
// no quotes or backslashes.
QByteArray sheetQml(const QString &repo)
{
    return (uR"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    property int pickedNumber: 0
    property string pickedUrl
    property int closes: 0
    IssuesSheet {
        id: sheet
        shown: true
        repo: "%1"
        onPicked: (number, title, url, body) => { parent.pickedNumber = number; parent.pickedUrl = url }
        onClosed: parent.closes += 1
    }
})"_s.arg(repo)).toUtf8();
}

const QSize sheetSize(760, 640);

// An item anywhere in the window (a sheet's content sits in its overlay),
// visible or not; null when there is none.
QQuickItem *named(ScreenTest &screen, const QString &name)
{
    // Returns the first match in tree order. Items come and go while the sheet loads or filters,
    // so callers look again on each poll instead of keeping the pointer.
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

} // namespace

// The first cases drive IssuesSheetModel alone, handing it a result through finish(). The others
// load the QML sheet over a temporary repository and a FakeGh, and wait for items by name because
// the load ends later.
class IssuesSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    void filterShows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("empty shows all") << "" << QStringList{"12", "7", "3", "120"};
        QTest::newRow("capitals without accents") << "BOTAO" << QStringList{"12"};
        QTest::newRow("accents in the filter") << "relatório" << QStringList{"120"};
        QTest::newRow("label only") << "i18n" << QStringList{"7"};
        QTest::newRow("label with accent, typed plain") << "RELATORIO" << QStringList{"120"};
        QTest::newRow("digits: number and title") << "12" << QStringList{"12", "120"};
        QTest::newRow("digits in a title") << "2024" << QStringList{"3"};
        // The title holds "ajuda" but not the two blanks after it, so a filter that was trimmed
        // would wrongly find issue 7.
        QTest::newRow("not trimmed") << "ajuda  " << QStringList{};
        QTest::newRow("inner blank kept") << "de ajuda" << QStringList{"7"};
        QTest::newRow("body not searched") << "Passos" << QStringList{};
        QTest::newRow("nothing") << "kubernetes" << QStringList{};
    }

    void filterShows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, numbers);
        IssuesSheetModel sheet;
        // Attached while the model is still empty, so it watches the rows being filled in and
        // filtered and checks the signals the model sends for them.
        QAbstractItemModelTester tester(&sheet);
        sheet.finish(fixtureIssues(), QString());
        sheet.setFilter(filter);
        QCOMPARE(column(sheet, "number"), numbers);
        // Once loading is over, the empty text shows exactly when no row is left.
        QCOMPARE(sheet.emptyShown(), numbers.isEmpty());
    }

    void statesOfOneOpening()
    {
        IssuesSheetModel sheet;
        QAbstractItemModelTester tester(&sheet);
        // Loading: no rows, no empty text, no error.
        QVERIFY(sheet.loading());
        QVERIFY(!sheet.emptyShown());
        QCOMPARE(sheet.count(), 0);
        // A filter set during loading is kept and applied when the issues arrive, which is why the
        // empty text shows right after finish().
        sheet.setFilter(u"x"_s);
        QVERIFY(!sheet.emptyShown());

        sheet.finish(fixtureIssues(), QString());
        QVERIFY(!sheet.loading());
        QVERIFY(sheet.emptyShown()); // "x" matches nothing
        sheet.setFilter(QString());
        QCOMPARE(column(sheet, "numberText"), (QStringList{"#12", "#7", "#3", "#120"}));
        QCOMPARE(column(sheet, "labelsText"), (QStringList{"bug · pagamento", "i18n", "", "relatório"}));

        QSignalSpy picked(&sheet, &IssuesSheetModel::picked);
        // The index is a row of the list, not an issue number: row 1 holds issue 7. The signal
        // carries the address as its third argument.
        sheet.pick(1);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().at(0).toLongLong(), 7);
        QCOMPARE(picked.first().at(2).toString(), u"https://github.com/dona/loja/issues/7"_s);
        // Past the last of the four rows, so nothing is picked and the count stays at 1.
        sheet.pick(9);
        QCOMPARE(picked.size(), 1);

        // A failed load shows its error and no empty text.
        IssuesSheetModel failed;
        failed.finish({}, u"Instale o GitHub CLI (sudo apt install gh) e rode gh auth login."_s);
        QVERIFY(!failed.loading());
        QVERIFY(!failed.emptyShown());
        QCOMPARE(failed.count(), 0);
    }

    void listsPicksAndCloses()
    {
        TempGitRepo repo;
        FakeGh gh;
        // The answer is scripted before the page loads, because the sheet is shown from the start.
        gh.answer(ghAnswer);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml(repo.path()), sheetSize));
        // Rows are numbered from 0, so the third row being there means the whole answer has
        // arrived.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"issueRow_2"_s); },
                                 u"the three issues"_s));
        QCOMPARE(gh.folder(), repo.path());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"issues"_s, u"list"_s));

        // Typing narrows the list.
        QVERIFY(screen.click(u"issuesFilter"_s));
        QVERIFY(screen.type(u"PAGAMENTO"_s));
        // Rows are renumbered as the list narrows. Waiting for row 1 to go makes sure that the
        // click on row 0 lands on the filtered list, where issue 12 is the only match.
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"issueRow_1"_s); },
                                 u"the list narrowed to one"_s));
        QVERIFY(screen.click(u"issueRow_0"_s));
        QCOMPARE(screen.rootObject()->property("pickedNumber").toInt(), 12);
        QCOMPARE(screen.rootObject()->property("pickedUrl").toString(), u"https://github.com/dona/loja/issues/12"_s);
        // A pick closes the sheet by itself, and the closed signal is counted once.
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("closes").toInt() == 1; },
                                 u"the sheet closed after the pick"_s));
    }

    void escapeClosesWithoutAPick()
    {
        TempGitRepo repo;
        FakeGh gh;
        gh.answer("[]");
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml(repo.path()), sheetSize));
        // The item can exist while hidden, so finding it is not enough; it must be visible as
        // well.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"issuesEmpty"_s) && named(screen, u"issuesEmpty"_s)->isVisible(); },
                                 u"the empty text"_s));
        QVERIFY(screen.render(u"issues"_s, u"empty"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("closes").toInt() == 1; },
                                 u"the sheet closed"_s));
        // 0 is the starting value in sheetQml(), so it shows that no pick was sent.
        QCOMPARE(screen.rootObject()->property("pickedNumber").toInt(), 0);
    }

    void failuresShowWhatToDo_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("render");
        QTest::newRow("gh missing") << true << QByteArray() << u"Instale o GitHub CLI (sudo apt install gh) e rode gh auth login."_s << u"gh-missing"_s;
        // The error is shown as gh wrote it, with the inner line break kept and the one at the end
        // dropped.
        QTest::newRow("gh fails") << false << QByteArray("HTTP 401: Bad credentials (https://api.github.com/graphql)\nTry authenticating with:  gh auth login\n")
                                  << u"HTTP 401: Bad credentials (https://api.github.com/graphql)\nTry authenticating with:  gh auth login"_s
                                  << u"gh-fails"_s;
    }

    void failuresShowWhatToDo()
    {
        QFETCH(bool, missing);
        QFETCH(QByteArray, err);
        QFETCH(QString, shown);
        QFETCH(QString, render);
        TempGitRepo repo;
        FakeGh gh;
        gh.answer({}, err, 1);
        // Exit code 1 is scripted for both rows. Removing gh makes the start itself fail, and that
        // has its own message with the install hint.
        if (missing)
            gh.remove();
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml(repo.path()), sheetSize));
        QQuickItem *error = nullptr;
        QVERIFY(screen.waitUntil([&] {
            // Looked up afresh on each poll and kept in the outer variable, so the check below
            // reads the very item that was seen visible.
            error = named(screen, u"issuesError"_s);
            return error && error->isVisible();
        }, u"the error text"_s));
        QCOMPARE(error->property("text").toString(), shown);
        QVERIFY(!named(screen, u"issuesEmpty"_s)->isVisible());
        QVERIFY(screen.render(u"issues"_s, render));
    }
};

QTEST_MAIN(IssuesSheetTest)
#include "tst_issuessheet.moc"
