// The accessibility panel under a browser page: its count text and tone,
// its rows, when the findings can go to an agent and what goes, one send at
// a time, closing, a check the page did not answer; and on the real panel,
// the findings, the empty result and the silent page, pictured dark and
// light, with the send and close buttons clicked.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserNotes.h"
#include "support/FakeBrowserPage.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "BrowserAudit/A11yPanelModel.h"
#include "BrowserTools/A11yAudit.h"
#include "Foundation/IdText.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

// Each finding gets a fresh id and the same rule, so a case varies just the severity, selector and
// message. In these tests "erro" counts as an error and "aviso" as a warning.
A11yIssue finding(const QString &severity, const QString &selector, const QString &message)
{
    A11yIssue issue;
    issue.id = QUuid::createUuid();
    issue.rule = QStringLiteral("nome");
    issue.severity = severity;
    issue.selector = selector;
    issue.message = message;
    return issue;
}

// The order matters: cases read row 0 as the error with a selector and row 1 as a warning about
// the whole page, whose selector is empty. The third has a long selector, to fill its row in the
// picture. Together they count as "3 problemas · 1 erro".
QList<A11yIssue> threeFindings()
{
    return {finding("erro", "#logo", "Imagem sem texto alternativo (alt)."),
            finding("aviso", "", "A página não tem <title>."),
            finding("aviso", "main > section.produtos.destaque > div.cartao.grande > span.preco-antigo-riscado",
                    "tabindex positivo muda a ordem do Tab.")};
}

} // namespace

// The model cases drive an A11yPanelModel directly; the panel cases load the real QML over the
// same tab. In both, findings are put straight into the tab or come from a check answered by the
// fake page, and sends end up in the fake notes, where they can be counted, held back or made to
// fail.
class A11yPanelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<BrowserTab> tab;
    // Set again by each init() and never deleted here. Cases use it to script the answer of a
    // check and to play page events.
    FakeBrowserPage *page = nullptr;
    std::unique_ptr<FakeBrowserNotes> notes;
    std::unique_ptr<A11yAudits> audits;
    // Lives as long as the test object, so the cases share one folder, which is removed at the
    // end.
    QTemporaryDir shots;
    const QUuid task = QUuid::createUuid();

    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent, so a negated check accepts either.
    bool shownItem(ScreenTest &screen, const QString &name)
    {
        auto *found = screen.rootObject()->findChild<QQuickItem *>(name);
        return found && found->isVisible();
    }

    // The tab must be in the root context before the text is loaded, because the panel's binding
    // reads auditTab while it is being created. The height of 194 is the 170 of the panel plus a
    // margin of 12 above and below. An empty taskId gives the panel of the general browser.
    bool loadPanel(ScreenTest &screen, const QString &taskId)
    {
        screen.engine()->rootContext()->setContextProperty(QStringLiteral("auditTab"), tab.get());
        return screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                              "Rectangle { color: Theme.panel\n"
                                              "BrowserA11yPanel { objectName: \"panel\"; x: 12; y: 12;"
                                              " width: parent.width - 24; height: 170; tab: auditTab;"
                                              " taskId: \"%1\" } }")
                                   .arg(taskId)
                                   .toUtf8(),
                               {640, 194});
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // The store is shared before the tab is built, and the engine comes before the tab because it
    // makes the tab's page.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        engine = std::make_unique<FakeBrowserEngine>();
        tab = std::make_unique<BrowserTab>(task, shots.filePath("shots"), engine->makePage(task, BrowserDevice::desktop));
        // Read right after makePage, while the last page of the engine is still the one given to
        // the tab.
        page = engine->pages.last();
        notes = std::make_unique<FakeBrowserNotes>();
        audits = std::make_unique<A11yAudits>();
        PageAudits::install(audits.get());
    }

    // Takes things down in the reverse order of init(). A case may already have reset the tab;
    // resetting an empty pointer again does nothing.
    void cleanup()
    {
        audits.reset();
        notes.reset();
        tab.reset();
        engine.reset();
        // The shared pointer is cleared before the store dies, so nothing can reach a deleted
        // store through it.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // ---- The model ----

    void countText_data()
    {
        // The count includes the errors: 3 with 1 error means two warnings besides it. The error
        // part is left out at zero, and each of the two words takes its own singular, as in "1
        // problema · 1 erro".
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "nenhum problema";
        QTest::newRow("one warning") << 1 << 0 << "1 problema";
        QTest::newRow("three, one error") << 3 << 1 << "3 problemas · 1 erro";
        QTest::newRow("two errors") << 2 << 2 << "2 problemas · 2 erros";
        QTest::newRow("one error") << 1 << 1 << "1 problema · 1 erro";
    }
    void countText()
    {
        QFETCH(int, count);
        QFETCH(int, errors);
        QFETCH(QString, text);
        QCOMPARE(A11yPanelModel::countText(count, errors), text);
    }

    void rowsFollowTheTab()
    {
        A11yPanelModel model;
        // Watches the model's signals for the whole case and fails it if rows change without the
        // proper notifications. Declared after the model, so it goes first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTab(tab.get());
        model.setTaskId(IdText::of(task));
        QVERIFY(!model.shown());
        QVERIFY(!model.canSend());

        tab->setA11y(threeFindings());
        QVERIFY(model.shown());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.countText(), QString("3 problemas · 1 erro"));
        QCOMPARE(model.tone(), QString("error"));
        QVERIFY(model.canSend());
        QCOMPARE(model.note(), QString());
        const QModelIndex first = model.index(0);
        QCOMPARE(first.data(A11yPanelModel::MessageRole).toString(), QString("Imagem sem texto alternativo (alt)."));
        QCOMPARE(first.data(A11yPanelModel::SelectorRole).toString(), QString("#logo"));
        QCOMPARE(first.data(A11yPanelModel::ErrorRole).toBool(), true);
        QCOMPARE(first.data(A11yPanelModel::SymbolRole).toString(), QString("xmark.octagon.fill"));
        const QModelIndex second = model.index(1);
        QCOMPARE(second.data(A11yPanelModel::ErrorRole).toBool(), false);
        QCOMPARE(second.data(A11yPanelModel::SymbolRole).toString(), QString("exclamationmark.triangle.fill"));
        QCOMPARE(second.data(A11yPanelModel::SelectorRole).toString(), QString());

        // Without an error among the findings, the tone drops from error to warning.
        tab->setA11y(QList<A11yIssue>{finding("aviso", "p", "x")});
        QCOMPARE(model.countText(), QString("1 problema"));
        QCOMPARE(model.tone(), QString("warning"));

        // An empty list is a result, unlike no list at all: the panel stays up with its note and
        // the ok tone, but there is nothing to send.
        tab->setA11y(QList<A11yIssue>{});
        QVERIFY(model.shown());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.countText(), QString("nenhum problema"));
        QCOMPARE(model.tone(), QString("ok"));
        QVERIFY(!model.canSend());
        QCOMPARE(model.note(),
                 QString("Nada encontrado: imagens, nomes de botões, rótulos, contraste e títulos parecem ok."));

        // A new page clears the findings, and the panel goes.
        tab->setA11y(threeFindings());
        Q_EMIT page->committed();
        QVERIFY(!model.shown());
        QCOMPARE(model.rowCount(), 0);
        // A closed tab leaves nothing to show.
        tab->setA11y(threeFindings());
        // The model outlives the tab here and must notice that it is gone, not read through a
        // stale pointer.
        tab.reset();
        QVERIFY(!model.shown());
    }

    void theGeneralBrowserSendsNothing()
    {
        A11yPanelModel model;
        model.setTab(tab.get());
        tab->setA11y(threeFindings());
        QVERIFY(!model.canSend());
        // Calls send() directly, past any disabled button: the model itself must refuse when it
        // has no task.
        model.send();
        QVERIFY(notes->notes.isEmpty());
        // Text that is not an id counts as no task.
        model.setTaskId(QStringLiteral("não é um id"));
        QVERIFY(!model.canSend());
    }

    // The findings shown at the tap go, summarised (30 of 31), once at a
    // time; the panel keeps them.
    void sendingGoesOnceThroughTheNotes()
    {
        A11yPanelModel model;
        model.setTab(tab.get());
        model.setTaskId(IdText::of(task));
        QList<A11yIssue> many;
        for (int i = 1; i <= 31; ++i)
            many.append(finding("aviso", "p", QString("Achado %1.").arg(i)));
        tab->setA11y(many);
        // The fake keeps the answer back, so the model stays in its sending state until release().
        notes->held = true;
        QSignalSpy sending(&model, &A11yPanelModel::sendingChanged);
        model.send();
        QVERIFY(model.sending());
        // Ignored, since the first send is still pending; the count of notes below stays at 1.
        model.send();
        QCOMPARE(notes->notes.size(), 1);
        const FakeBrowserNotes::Note note = notes->notes.first();
        QCOMPARE(note.tab.data(), tab.get());
        QCOMPARE(note.to, task);
        QVERIFY(!note.includeSelection);
        QCOMPARE(note.request, "Corrija estes problemas de acessibilidade da página:\n" + A11yAudit::summary(many));
        // One line break ends the heading and 29 separate the thirty findings, which makes 30.
        // Listing the thirty-first would make it 31.
        QCOMPARE(note.request.count('\n'), 30);
        notes->release();
        QTRY_VERIFY(!model.sending());
        // One change to sending and one back; the ignored second send adds none.
        QCOMPARE(sending.count(), 2);
        QCOMPARE(model.rowCount(), 31);
        // A failed send only gives the button back.
        notes->held = false;
        notes->answer = false;
        model.send();
        QTRY_VERIFY(!model.sending());
        // The fake records the failed send too, so this proves that the button worked again after
        // the first one.
        QCOMPARE(notes->notes.size(), 2);
        QVERIFY(model.shown());
    }

    void closingLetsGoOfTheFindings()
    {
        A11yPanelModel model;
        model.setTab(tab.get());
        tab->setA11y(threeFindings());
        model.close();
        QVERIFY(!tab->a11y());
        QVERIFY(!model.shown());
        // Closing again with nothing left to show is harmless.
        model.close();
        QVERIFY(!model.shown());
    }

    // The panel's own check: findings go into the tab; a page that does not
    // answer shows so, until the panel closes or the page moves on.
    void aCheckThatGetsNoAnswerSaysSo()
    {
        A11yPanelModel model;
        model.setTab(tab.get());
        // Stands in for the script's result in the page: success, the findings as JSON, and no
        // error text.
        page->answer = [](const FakeBrowserPage::Call &) {
            return PageScriptResult{true, QJsonArray{QJsonObject{{"rule", "titulo"}, {"severity", "aviso"},
                                                                 {"selector", ""}, {"message", "A página não tem <title>."}}},
                                    QString()};
        };
        model.check();
        // The check finishes later, through the event loop, hence the wait.
        QTRY_VERIFY(tab->a11y());
        QCOMPARE(tab->a11y()->size(), 1);
        QCOMPARE(model.rowCount(), 1);

        page->answer = [](const FakeBrowserPage::Call &) { return PageScriptResult{false, std::nullopt, "tempo esgotado"}; };
        model.check();
        QTRY_VERIFY(model.noAnswer());
        // The failed check also drops the finding of the previous one, so old results are not
        // shown as if they were current.
        QVERIFY(!tab->a11y());
        QVERIFY(model.shown());
        QCOMPARE(model.rowCount(), 0);
        // The count stays empty instead of saying "nenhum problema", which would pass silence off
        // as a good result.
        QCOMPARE(model.countText(), QString());
        QCOMPARE(model.note(), QString("A página não respondeu."));
        model.close();
        QVERIFY(!model.shown());

        // The failing answer is still in place, so this brings the message back for the page to
        // clear by moving on.
        model.check();
        QTRY_VERIFY(model.noAnswer());
        page->finishAt(QUrl("http://localhost:3000/outra"));
        QVERIFY(!model.shown());
    }

    // ---- The real panel ----

    void thePanelWithFindings()
    {
        tab->setA11y(threeFindings());
        ScreenTest screen;
        QVERIFY(loadPanel(screen, IdText::of(task)));
        QQuickItem *count = screen.item(QStringLiteral("a11yCount"));
        QVERIFY(count);
        QCOMPARE(count->property("text").toString(), QString("3 problemas · 1 erro"));
        // The list creates its rows when it is laid out, so they can be counted only after a
        // frame.
        QVERIFY(screen.nextFrame());
        QQuickItem *list = screen.item(QStringLiteral("a11yRows"));
        QVERIFY(list);
        int rows = 0;
        // The content item can hold children other than rows, so they are picked by name, and
        // hidden ones are skipped.
        for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems())
            rows += row->objectName() == QLatin1String("a11yRow") && row->isVisible();
        QCOMPARE(rows, 3);
        QVERIFY(!shownItem(screen, QStringLiteral("a11yNote")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("a11ypanel"), QStringLiteral("findings")));

        // Holding the answer keeps the progress on screen long enough to be seen and clicked.
        notes->held = true;
        QVERIFY(screen.click(QStringLiteral("a11ySend")));
        QCOMPARE(notes->notes.size(), 1);
        QVERIFY(screen.waitUntil([&] { return shownItem(screen, QStringLiteral("a11ySending")); },
                                 QStringLiteral("the progress in the send button")));
        QVERIFY(screen.click(QStringLiteral("a11ySend")));
        QCOMPARE(notes->notes.size(), 1);
        notes->release();
        QVERIFY(screen.waitUntil([&] { return !shownItem(screen, QStringLiteral("a11ySending")); },
                                 QStringLiteral("the send button back")));

        QVERIFY(screen.click(QStringLiteral("a11yClose")));
        QVERIFY(!tab->a11y());
        auto *panel = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("panel"));
        // Hiding may take some frames, so the panel is waited for, while the tab's findings are
        // gone at once.
        QVERIFY(screen.waitUntil([&] { return !panel->isVisible(); }, QStringLiteral("the panel gone")));
        // A later check shows it again.
        tab->setA11y(threeFindings());
        // Full opacity as well as visibility: the panel must have finished appearing.
        QVERIFY(screen.waitUntil([&] { return panel->isVisible() && panel->opacity() == 1.0; },
                                 QStringLiteral("the panel back")));
    }

    // With an empty task id the findings and the close button are there, but no send button, as
    // there is no agent to send to.
    void thePanelOfTheGeneralBrowser()
    {
        tab->setA11y(threeFindings());
        ScreenTest screen;
        QVERIFY(loadPanel(screen, QString()));
        QVERIFY(screen.item(QStringLiteral("a11yClose")));
        QVERIFY(!shownItem(screen, QStringLiteral("a11ySend")));
    }

    void thePanelWithNothingFound()
    {
        tab->setA11y(QList<A11yIssue>{});
        ScreenTest screen;
        QVERIFY(loadPanel(screen, IdText::of(task)));
        QQuickItem *note = screen.item(QStringLiteral("a11yNote"));
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(),
                 QString("Nada encontrado: imagens, nomes de botões, rótulos, contraste e títulos parecem ok."));
        QCOMPARE(screen.item(QStringLiteral("a11yCount"))->property("text").toString(), QString("nenhum problema"));
        QVERIFY(!shownItem(screen, QStringLiteral("a11ySend")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("a11ypanel"), QStringLiteral("empty")));
    }

    void thePanelOfASilentPage()
    {
        ScreenTest screen;
        QVERIFY(loadPanel(screen, IdText::of(task)));
        auto *panel = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("panel"));
        QVERIFY(panel);
        // Nothing has been checked yet, so the panel exists but is hidden.
        QVERIFY(!panel->isVisible());
        page->answer = [](const FakeBrowserPage::Call &) { return PageScriptResult{false, std::nullopt, "tempo esgotado"}; };
        // The panel's own model is used, so that the check goes through the bindings of the real
        // QML.
        auto *model = panel->property("model").value<A11yPanelModel *>();
        QVERIFY(model);
        model->check();
        // Waits for full opacity, so that the picture below does not catch the panel half faded
        // in.
        QVERIFY(screen.waitUntil([&] { return panel->isVisible() && panel->opacity() == 1.0; },
                                 QStringLiteral("the panel")));
        QCOMPARE(screen.item(QStringLiteral("a11yNote"))->property("text").toString(),
                 QString("A página não respondeu."));
        QVERIFY(!shownItem(screen, QStringLiteral("a11ySend")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("a11ypanel"), QStringLiteral("no-answer")));
    }
};

QTEST_MAIN(A11yPanelTest)
#include "tst_a11ypanel.moc"
