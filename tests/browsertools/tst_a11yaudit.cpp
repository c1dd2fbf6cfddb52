// The accessibility check without a page: how the page's answer is read
// (records in order, defaults for missing keys, anything else is no
// answer, texts cut), the summary an agent reads, and the tab's findings
// (kept until the next page, told only on a change).

#include "Browser/BrowserTab.h"
#include "BrowserTools/A11yAudit.h"
#include "support/FakeBrowserPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Feeds hand-made script results to A11yAudit and compares the findings and texts that come out,
// with no web engine started. The helpers below build the two ends of that path: answered() and
// record() make what a page would send, while issue() makes a finding already read, for the tests
// of the summary and of the tab. The last two tests put a BrowserTab on a fake page, which notes
// each call and replies through a function the test sets. The tests share no state, as each builds
// its own data, engine and tab. The metatype is needed because one test has a PageScriptResult as
// a data column.
Q_DECLARE_METATYPE(PageScriptResult)

namespace {

// A script that ran well: ok is true and the error is empty. Failed results are written out where
// they are used.
PageScriptResult answered(const QJsonValue &value)
{
    return PageScriptResult{true, value, QString()};
}

QJsonObject record(const QString &rule, const QString &severity, const QString &selector, const QString &message)
{
    return QJsonObject{{"rule", rule}, {"severity", severity}, {"selector", selector}, {"message", message}};
}

// The rule is the same for each finding, since the summary does not print it. The id is random, so
// two calls with the same texts still give different findings.
A11yIssue issue(const QString &severity, const QString &selector, const QString &message)
{
    A11yIssue found;
    found.id = QUuid::createUuid();
    found.rule = QStringLiteral("nome");
    found.severity = severity;
    found.selector = selector;
    found.message = message;
    return found;
}

} // namespace

class A11yAuditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsBecomeFindingsInThePagesOrder()
    {
        // The warning comes before the error on purpose: an order by severity would swap the two
        // and fail the checks by position.
        const QJsonArray records{record("idioma", "aviso", "", "A página não diz o idioma (<html lang=\"pt-BR\">)."),
                                 record("imagem", "erro", "#logo", "Imagem sem texto alternativo (alt).")};
        const std::optional<QList<A11yIssue>> found = A11yAudit::issues(answered(records));
        QVERIFY(found);
        QCOMPARE(found->size(), 2);
        QCOMPARE(found->at(0).rule, QString("idioma"));
        QCOMPARE(found->at(1).severity, QString("erro"));
        QCOMPARE(found->at(1).selector, QString("#logo"));
        QCOMPARE(found->at(1).message, QString("Imagem sem texto alternativo (alt)."));
        QVERIFY(found->at(1).isError());
        QVERIFY(!found->at(0).isError());
        // Every reading makes new ids.
        QVERIFY(!found->at(0).id.isNull());
        QVERIFY(found->at(0).id != found->at(1).id);
        // Reading the same records twice gives other ids, so an id cannot match a finding of one
        // check with that of the next.
        QVERIFY(A11yAudit::issues(answered(records))->at(0).id != found->at(0).id);
    }

    void missingOrOddKeysTakeTheirDefaults()
    {
        // A value of the wrong type counts as a missing key: the number 3 gives an empty rule, and
        // true gives the severity "aviso". Even the empty record stays in the list as a finding.
        const QJsonArray records{QJsonObject{}, QJsonObject{{"rule", 3}, {"severity", true}, {"message", "x"}}};
        const std::optional<QList<A11yIssue>> found = A11yAudit::issues(answered(records));
        QVERIFY(found);
        QCOMPARE(found->size(), 2);
        QCOMPARE(found->at(0).rule, QString());
        QCOMPARE(found->at(0).severity, QString("aviso"));
        QCOMPARE(found->at(0).selector, QString());
        QCOMPARE(found->at(0).message, QString());
        QCOMPARE(found->at(1).rule, QString());
        QCOMPARE(found->at(1).severity, QString("aviso"));
        QCOMPARE(found->at(1).message, QString("x"));
    }

    void anythingElseIsNoAnswer_data()
    {
        QTest::addColumn<PageScriptResult>("result");
        QJsonArray tooMany;
        // The bound is inclusive, so this makes maxIssues + 1 records, one over the limit. Such a
        // list is refused whole, not shortened.
        for (int i = 0; i <= A11yAudit::maxIssues; ++i)
            tooMany.append(record("imagem", "erro", "img", "Imagem sem texto alternativo (alt)."));
        QTest::newRow("the script failed") << PageScriptResult{false, std::nullopt, "tempo esgotado"};
        QTest::newRow("nothing returned") << PageScriptResult{true, std::nullopt, QString()};
        QTest::newRow("a text") << answered(QJsonValue("ok"));
        QTest::newRow("a record alone") << answered(record("id", "aviso", "", "x"));
        // One entry that is not an object refuses the whole list, the good record before it
        // included.
        QTest::newRow("a list with a text") << answered(QJsonArray{record("id", "aviso", "", "x"), "y"});
        QTest::newRow("more findings than the script gives") << answered(tooMany);
    }
    void anythingElseIsNoAnswer()
    {
        QFETCH(PageScriptResult, result);
        QVERIFY(!A11yAudit::issues(result));
    }

    void anEmptyListIsACheckThatFoundNothing()
    {
        // An empty list and no answer are different results: the optional is set here, which lets
        // a caller tell a page without findings from a check that failed.
        const std::optional<QList<A11yIssue>> found = A11yAudit::issues(answered(QJsonArray{}));
        QVERIFY(found);
        QVERIFY(found->isEmpty());
    }

    void aPagesLongTextsAreCut()
    {
        // Long enough to pass both limits: the selector has 5001 characters with its #, and the
        // message a few more.
        const QString longId = QString(5000, u'a');
        const std::optional<QList<A11yIssue>> found = A11yAudit::issues(
            answered(QJsonArray{record("id", "aviso", "#" + longId, "id repetido: #" + longId + " (2 vezes).")}));
        QVERIFY(found);
        QCOMPARE(found->at(0).message.size(), A11yAudit::maxMessage);
        QCOMPARE(found->at(0).selector.size(), A11yAudit::maxSelector);
        // A cut never splits a character written as two code units.
        const QString emoji = QString(A11yAudit::maxMessage - 1, u'a') + QString::fromUtf8("\U0001F600");
        const std::optional<QList<A11yIssue>> cut = A11yAudit::issues(answered(QJsonArray{record("x", "aviso", "", emoji)}));
        QCOMPARE(cut->at(0).message, QString(A11yAudit::maxMessage - 1, u'a'));
    }

    void theSummary()
    {
        QCOMPARE(A11yAudit::summary({}), QString("Nenhum problema de acessibilidade encontrado."));
        // The selector follows in brackets only when there is one: the second finding has none,
        // and its line ends with the message.
        QCOMPARE(A11yAudit::summary({issue("erro", "#logo", "Imagem sem texto alternativo (alt)."),
                                     issue("aviso", "", "A página não tem <title>.")}),
                 QString("[erro] Imagem sem texto alternativo (alt). (#logo)\n[aviso] A página não tem <title>."));
        QList<A11yIssue> many;
        // One finding more than the summary shows: of 31, the first 30 get a line each, and the
        // last is left out with no line to say so.
        for (int i = 1; i <= 31; ++i)
            many.append(issue("aviso", "p", QString("Achado %1.").arg(i)));
        const QStringList lines = A11yAudit::summary(many).split('\n');
        QCOMPARE(lines.size(), 30);
        QCOMPARE(lines.first(), QString("[aviso] Achado 1. (p)"));
        QCOMPARE(lines.last(), QString("[aviso] Achado 30. (p)"));
        A11yAudits audits;
        QCOMPARE(audits.summary(many), A11yAudit::summary(many));
    }

    void aTabKeepsItsFindingsUntilTheNextPage()
    {
        FakeBrowserEngine engine;
        QTemporaryDir shots;
        BrowserTab tab(QUuid::createUuid(), shots.filePath("shots"), engine.makePage(QUuid(), BrowserDevice::desktop));
        // The tab was given the page itself; this pointer lets the test emit the page's signals
        // and is used only while the tab lives.
        FakeBrowserPage *page = engine.pages.last();
        QVERIFY(!tab.a11y());
        QSignalSpy changed(&tab, &BrowserTab::a11yChanged);
        const QList<A11yIssue> findings{issue("erro", "#logo", "Imagem sem texto alternativo (alt).")};
        tab.setA11y(findings);
        // The same findings again are no change, so the count stays at 1.
        tab.setA11y(findings);
        QCOMPARE(changed.count(), 1);
        // Going from findings to an empty list is a change, and the tab keeps the empty list as a
        // result of its own, distinct from having none.
        tab.setA11y(QList<A11yIssue>{});
        QCOMPARE(changed.count(), 2);
        QVERIFY(tab.a11y() && tab.a11y()->isEmpty());
        tab.setA11y(findings);
        // The fourth signal: three came from the calls to setA11y that changed something, and this
        // one from dropping the findings as a new page commits.
        Q_EMIT page->committed();
        QVERIFY(!tab.a11y());
        QCOMPARE(changed.count(), 4);
        // Nothing is left to drop, so a second commit stays silent.
        Q_EMIT page->committed();
        QCOMPARE(changed.count(), 4);
    }

    // The check runs the script in the page, with no arguments and a time
    // limit; a page that does not answer in time gives nothing.
    void aCheckRunsInThePage()
    {
        FakeBrowserEngine engine;
        QTemporaryDir shots;
        BrowserTab tab(QUuid::createUuid(), shots.filePath("shots"), engine.makePage(QUuid(), BrowserDevice::desktop));
        FakeBrowserPage *page = engine.pages.last();
        // The fake page calls this in place of running the script, and keeps the call's body,
        // arguments and time limit for the checks below.
        page->answer = [](const FakeBrowserPage::Call &) {
            return answered(QJsonArray{record("titulo", "aviso", "", "A página não tem <title>.")});
        };
        std::optional<QList<A11yIssue>> found = QCoro::waitFor(A11yAudit::run(&tab));
        QVERIFY(found);
        QCOMPARE(found->size(), 1);
        QCOMPARE(page->calls.size(), 1);
        QCOMPARE(page->calls[0].body, A11yAudit::script());
        QVERIFY(page->calls[0].arguments.isEmpty());
        QCOMPARE(page->calls[0].timeoutMs, A11yAudit::timeoutMs);
        // The check stores nothing itself.
        QVERIFY(!tab.a11y());

        page->answer = [](const FakeBrowserPage::Call &) { return PageScriptResult{false, std::nullopt, "tempo esgotado"}; };
        QVERIFY(!QCoro::waitFor(A11yAudit::run(&tab)));
        // A null tab is allowed and gives no answer, as does the closed tab below.
        QVERIFY(!QCoro::waitFor(A11yAudit::run(nullptr)));
        tab.close();
        QVERIFY(!QCoro::waitFor(A11yAudit::run(&tab)));
    }
};


// A core application without a GUI is enough here, since the pages are fakes; QCoro::waitFor still
// needs its event loop.
QTEST_GUILESS_MAIN(A11yAuditTest)
#include "tst_a11yaudit.moc"
