// Recorded flows replayed on the real web engine, off screen, against the
// browser tests' local site: a flow recorded from the person's own clicks
// and typing (a navigation in the middle, a password typed and never kept)
// replays to its expected end on a fresh page; a field that comes late is
// waited for and a click falls back to the recorded caption; a target that
// never comes fails after its time-out; a start page that fails or is
// refused stops the run with what happened; and the end checks (expected
// text, console errors) judge the page the flow ended on.

#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "BrowserTools/FlowRunner.h"
#include "BrowserTools/FlowStore.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

namespace {

FlowStep click(const QString &selector, const std::optional<QString> &text = std::nullopt)
{
    return FlowStep{QStringLiteral("click"), selector, std::nullopt, text, false};
}

FlowStep type(const QString &selector, const QString &value)
{
    return FlowStep{QStringLiteral("type"), selector, value, std::nullopt, false};
}

BrowserFlow flow(const QString &start, const QList<FlowStep> &steps, const std::optional<QString> &expect = std::nullopt)
{
    BrowserFlow f;
    f.name = QStringLiteral("Fluxo");
    f.startPath = start;
    f.steps = steps;
    f.expectText = expect;
    return f;
}

} // namespace

class FlowRunnerTest : public QObject
{
    Q_OBJECT

    WebFixture site;
    QTemporaryDir data;
    std::unique_ptr<WebEngineBrowser> engine;

    // A page the person is looking at: it runs and takes the mouse and keys
    // (a page nobody looks at and no flow drives idles).
    std::unique_ptr<BrowserTab> newTab()
    {
        auto tab = std::make_unique<BrowserTab>(QUuid::createUuid(), data.filePath(QStringLiteral("shots")),
                                                engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop));
        tab->setShown(true);
        return tab;
    }

    QUrl base() const { return site.url(QString()); }

    static FlowResult replay(const BrowserFlow &f, BrowserTab &tab, const QUrl &at)
    {
        return QCoro::waitFor(FlowRunner::run(f, &tab, at));
    }

    static QJsonValue value(BrowserTab &tab, const QString &body)
    {
        const PageScriptResult result = QCoro::waitFor(tab.call(body, {}, 10000));
        return result.value.value_or(QJsonValue(QJsonValue::Undefined));
    }

    // A click of the person's mouse in the middle of the element.
    static void clickOn(BrowserTab &tab, const QString &selector)
    {
        const QJsonObject box = value(tab, QStringLiteral("const r = document.querySelector('%1').getBoundingClientRect();"
                                                          "return {x: r.x + r.width / 2, y: r.y + r.height / 2}")
                                               .arg(selector))
                                    .toObject();
        auto *page = static_cast<WebPage *>(tab.page());
        // A page takes focus into its fields only while its view has it.
        page->item()->window()->requestActivate();
        page->item()->forceActiveFocus();
        QTest::mouseClick(page->item()->window(), Qt::LeftButton, {},
                          QPoint(qRound(box.value(QStringLiteral("x")).toDouble()),
                                 qRound(box.value(QStringLiteral("y")).toDouble())));
    }

    // The first click on a fresh page can come before the page takes the
    // mouse (its view is still being set up off screen): click a field until
    // it has the focus, then let go of it, so the clicks that count land.
    static bool readyForInput(BrowserTab &tab, const QString &selector, const QString &id)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            clickOn(tab, selector);
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 1000) {
                if (value(tab, QStringLiteral("return document.activeElement.id")) == QJsonValue(id)) {
                    value(tab, QStringLiteral("document.activeElement.blur(); return true"));
                    return true;
                }
                QTest::qWait(50);
            }
        }
        return false;
    }

    static void typeKeys(BrowserTab &tab, const QString &text)
    {
        auto *page = static_cast<WebPage *>(tab.page());
        // Keys go to the window's focused item: the page's view.
        page->item()->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(page->item()->window(), c.toLatin1());
    }

    static bool loadAndWait(BrowserTab &tab, const QUrl &url)
    {
        QSignalSpy finished(tab.page(), &BrowserPage::finished);
        tab.load(url);
        return finished.wait(20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(site.start(), qPrintable(site.failure()));
        QVERIFY(data.isValid());
        engine = std::make_unique<WebEngineBrowser>(data.filePath(QStringLiteral("engine")));
    }

    void cleanupTestCase() { engine.reset(); }

    void aRecordedFlowReplaysOnAFreshPage()
    {
        std::unique_ptr<BrowserTab> tab = newTab();
        QVERIFY(loadAndWait(*tab, site.url(QStringLiteral("flows/start.html?de=teste"))));
        QVERIFY(readyForInput(*tab, QStringLiteral("#email"), QStringLiteral("email")));
        tab->startRecording();
        clickOn(*tab, QStringLiteral("#email"));
        QTRY_COMPARE(value(*tab, QStringLiteral("return document.activeElement.id")), QJsonValue(QStringLiteral("email")));
        typeKeys(*tab, QStringLiteral("ana@x.com"));
        QTRY_COMPARE(value(*tab, QStringLiteral("return document.querySelector('#email').value")),
                     QJsonValue(QStringLiteral("ana@x.com")));
        clickOn(*tab, QStringLiteral("#senha"));
        QTRY_COMPARE(value(*tab, QStringLiteral("return document.activeElement.id")), QJsonValue(QStringLiteral("senha")));
        typeKeys(*tab, QStringLiteral("segredo1"));
        // A click on the filled password field shows no text of it.
        clickOn(*tab, QStringLiteral("#email"));
        clickOn(*tab, QStringLiteral("#senha"));
        QSignalSpy finished(tab->page(), &BrowserPage::finished);
        clickOn(*tab, QStringLiteral("#ir"));
        QVERIFY(finished.wait(20000));
        QTRY_COMPARE(value(*tab, QStringLiteral("return document.querySelector('#ola').textContent")),
                     QJsonValue(QStringLiteral("Olá, ana@x.com")));
        // The recorder goes on after the page changed.
        QTest::qWait(300);
        clickOn(*tab, QStringLiteral("button"));
        QTRY_VERIFY(tab->recording() && tab->recording()->size() >= 8);
        const QList<FlowStep> steps = tab->stopRecording();

        QStringList shapes;
        QJsonArray written;
        for (const FlowStep &step : steps) {
            shapes.append(step.kind + QLatin1Char(' ') + step.selector + (step.secret ? QStringLiteral(" secret") : QString()));
            written.append(FlowJson::step(step));
        }
        QCOMPARE(shapes.mid(0, 7), (QStringList{"click #email", "type #email", "click #senha", "type #senha secret",
                                                "click #email", "click #senha", "click #ir"}));
        QCOMPARE(steps.size(), 8);
        QVERIFY2(steps.at(7).selector.contains(QStringLiteral("button.acao")), qPrintable(steps.at(7).selector));
        QCOMPARE(steps.at(1).value, std::optional<QString>(QStringLiteral("ana@x.com")));
        QCOMPARE(steps.at(6).text, std::optional<QString>(QStringLiteral("Ir ao painel")));
        QCOMPARE(steps.at(7).text, std::optional<QString>(QStringLiteral("Mostrar")));
        QVERIFY(!QJsonDocument(written).toJson().contains("segredo1"));

        BrowserFlow recorded = flow(FlowStore::path(tab->recordStart()), steps, QStringLiteral("Pronto: ana@x.com"));
        QCOMPARE(recorded.startPath, QStringLiteral("/flows/start.html?de=teste"));
        tab.reset();

        std::unique_ptr<BrowserTab> fresh = newTab();
        const FlowResult result = replay(recorded, *fresh, base());
        QCOMPARE(result.message, QStringLiteral("8 passos ok"));
        QVERIFY(result.passed);
        QCOMPARE(result.name, QStringLiteral("Fluxo"));
        // The flow leaves the page where it ended, with what was typed.
        QCOMPARE(fresh->url()->path(), QStringLiteral("/flows/painel.html"));
        QCOMPARE(value(*fresh, QStringLiteral("return document.querySelector('#ola').textContent")),
                 QJsonValue(QStringLiteral("Olá, ana@x.com")));
    }

    void aLateFieldIsWaitedForAndAClickFallsBackToItsCaption()
    {
        std::unique_ptr<BrowserTab> tab = newTab();
        const FlowResult typed = replay(flow(QStringLiteral("/flows/tarde.html"), {type(QStringLiteral("#nome"), QStringLiteral("Ana"))},
                                             QStringLiteral("Nome: Ana")),
                                        *tab, base());
        QCOMPARE(typed.message, QStringLiteral("1 passo ok"));
        QVERIFY(typed.passed);

        const FlowResult clicked =
            replay(flow(QStringLiteral("/flows/tarde.html"), {click(QStringLiteral("#salvar-velho"), QStringLiteral("salvar agora"))},
                        QStringLiteral("Salvo")),
                   *tab, base());
        QCOMPARE(clicked.message, QStringLiteral("1 passo ok"));
    }

    void aTargetThatNeverComesFailsAfterItsTimeOut()
    {
        std::unique_ptr<BrowserTab> tab = newTab();
        QElapsedTimer clock;
        clock.start();
        const FlowResult bySelector =
            replay(flow(QStringLiteral("/flows/painel.html"), {click(QStringLiteral("button")), click(QStringLiteral("#nada"), QStringLiteral("  "))},
                        QStringLiteral("Pronto")),
                   *tab, base());
        QCOMPARE(bySelector.message, QStringLiteral("Passo 2: não achei #nada"));
        QVERIFY(!bySelector.passed);
        // Twenty searches, 0.2 s apart.
        QVERIFY2(clock.elapsed() >= 3800, qPrintable(QString::number(clock.elapsed())));

        const FlowResult byText =
            replay(flow(QStringLiteral("/flows/painel.html"), {click(QStringLiteral("#nada"), QStringLiteral("Sumido"))}), *tab, base());
        QCOMPARE(byText.message, QStringLiteral("Passo 1: não achei \"Sumido\""));
    }

    void aStartPageThatFailsOrIsRefusedStopsTheRun()
    {
        std::unique_ptr<BrowserTab> tab = newTab();
        const QList<FlowStep> steps{click(QStringLiteral("#ir"))};
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1/").arg(WebFixture::closedPort()));
        const FlowResult down = replay(flow(QStringLiteral("/flows/start.html"), steps), *tab, closed);
        QVERIFY(!down.passed);
        QCOMPARE(down.message, QStringLiteral("Nada respondendo nesse endereço. O site está rodando?"));

        // A page an agent drives opens only what its rule allows.
        tab->setAgentRule([](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });
        tab->setAgentDriving(true);
        const FlowResult refused = replay(flow(QStringLiteral("/flows/start.html"), steps), *tab, site.away(QString()));
        QVERIFY(!refused.passed);
        QVERIFY2(refused.message.startsWith(QStringLiteral("O navegador não abriu http://localhost:")), qPrintable(refused.message));
        QVERIFY(!tab->url() || tab->url()->host() != QLatin1String("localhost"));

        const FlowResult invalid = replay(flow(QStringLiteral("//[nada"), steps), *tab, base());
        QCOMPARE(invalid.message, QStringLiteral("Endereço inválido: //[nada"));
    }

    void theEndIsJudgedOnTheLastPage_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("message");
        QTest::newRow("a warning only") << "/flows/console.html" << QString() << true << "0 passos ok";
        QTest::newRow("blank expectation") << "/flows/console.html" << "   " << true << "0 passos ok";
        QTest::newRow("expected text") << "/flows/console.html" << " Olá\n" << true << "0 passos ok";
        QTest::newRow("letter case counts") << "/flows/console.html" << "olá" << false << "No fim não apareceu \"olá\"";
        QTest::newRow("a console error") << "/flows/console.html?erro" << QString() << false
                                         << QStringLiteral("Erro no console: ") + QString(160, QLatin1Char('E'));
    }

    void theEndIsJudgedOnTheLastPage()
    {
        QFETCH(QString, start);
        QFETCH(QString, expect);
        QFETCH(bool, passed);
        QFETCH(QString, message);
        std::unique_ptr<BrowserTab> tab = newTab();
        const FlowResult result =
            replay(flow(start, {}, expect.isNull() ? std::nullopt : std::optional<QString>(expect)), *tab, site.url(QStringLiteral("a/b")));
        QCOMPARE(result.message, message);
        QCOMPARE(result.passed, passed);
    }
};

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    FlowRunnerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_flowrunner.moc"
