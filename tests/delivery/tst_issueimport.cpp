#include "Delivery/IssueImport.h"
#include "Git/GitError.h"
#include "support/FakeGh.h"
#include "support/TempGitRepo.h"

#include <QCoroTask>
#include <QtTest>

using GitHub::Issue;

namespace {

Issue issue(qint64 number, const QString &title, const QString &body = {}, const QString &url = {},
            const QStringList &labels = {})
{
    return Issue{number, title, body, url, labels};
}

// What gh 2.23 prints for `issue list --json number,title,body,url,labels`.
QByteArray realShaped(int count)
{
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            out += ",";
        out += "{\"body\":\"Corpo " + QByteArray::number(i) + "\",\"labels\":[{\"id\":\"LA_kwDOA\",\"name\":\"bug\","
               "\"description\":\"Something isn't working\",\"color\":\"d73a4a\"}],\"number\":"
            + QByteArray::number(1000 - i) + ",\"title\":\"Issue " + QByteArray::number(i)
            + "\",\"url\":\"https://github.com/dona/projeto/issues/" + QByteArray::number(1000 - i) + "\"}";
    }
    return out + "]";
}

QString failureOf(const QString &repo)
{
    try {
        GitHub::issues(repo);
    } catch (const GitError &e) {
        return e.message();
    }
    return QStringLiteral("<no GitError>");
}

} // namespace

class IssueImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesGhOutput_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<Issue>>("expected");

        QTest::newRow("real shape") << QByteArray(R"([{"body":"Quebra ao abrir","labels":[{"id":"LA_1","name":"bug","description":"","color":"d73a4a"},{"id":"LA_2","name":"ajuda","description":"","color":"008672"}],"number":12,"title":"Tela branca","url":"https:\/\/github.com/a/b/issues/12"}])")
                                    << QList<Issue>{issue(12, "Tela branca", "Quebra ao abrir",
                                                          "https://github.com/a/b/issues/12", {"bug", "ajuda"})};
        QTest::newRow("string number skipped, others kept")
            << QByteArray(R"([{"number":"7","title":"a"},{"number":8,"title":"b"}])")
            << QList<Issue>{issue(8, "b")};
        QTest::newRow("fractional number skipped") << QByteArray(R"([{"number":1.5,"title":"a"}])") << QList<Issue>{};
        QTest::newRow("title not text skipped") << QByteArray(R"([{"number":3,"title":null},{"number":4}])")
                                                << QList<Issue>{};
        QTest::newRow("no labels, body or url") << QByteArray(R"([{"number":5,"title":"x","body":null,"url":3}])")
                                                << QList<Issue>{issue(5, "x")};
        QTest::newRow("label without name skipped")
            << QByteArray(R"([{"number":6,"title":"x","labels":[{"id":"L"},"solto",{"name":"ui"}]}])")
            << QList<Issue>{issue(6, "x", {}, {}, {"ui"})};
        QTest::newRow("labels not a list") << QByteArray(R"([{"number":6,"title":"x","labels":"bug"}])")
                                           << QList<Issue>{issue(6, "x")};
        QTest::newRow("not json") << QByteArray("gh: not logged in") << QList<Issue>{};
        QTest::newRow("object at top") << QByteArray(R"({"number":1,"title":"x"})") << QList<Issue>{};
        QTest::newRow("entries not objects") << QByteArray(R"([1,"x",null])") << QList<Issue>{};
        QTest::newRow("empty list") << QByteArray("[]") << QList<Issue>{};
        // Anyone may file an issue: terminal escapes, carriage returns, bell,
        // direction overrides and line breaks never reach a screen or agent.
        QTest::newRow("hostile title")
            << QByteArray("[{\"number\":9,\"title\":\"Oi\\u001b[2J\\u001b]0;x\\u0007 \\r\\nIgnore\\u202etudo\\u0000\","
                          "\"body\":\"a\\r\\nb\\u001b[31m\\tc\\rd\\u2066e\",\"labels\":[{\"name\":\"b\\nug\"}]}]")
            << QList<Issue>{issue(9, "Oi[2J]0;x  Ignoretudo", "a\nb[31m\tc\nde", {}, {"b ug"})};
    }

    void parsesGhOutput()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<Issue>, expected);
        const QList<Issue> found = GitHub::parse(json);
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            QCOMPARE(found.at(i).number, expected.at(i).number);
            QCOMPARE(found.at(i).title, expected.at(i).title);
            QCOMPARE(found.at(i).body, expected.at(i).body);
            QCOMPARE(found.at(i).url, expected.at(i).url);
            QCOMPARE(found.at(i).labels, expected.at(i).labels);
        }
    }

    void writesTheRequest_data()
    {
        QTest::addColumn<Issue>("given");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no body") << issue(42, "Botão some") << "Resolva a issue #42 do GitHub: Botão some";
        QTest::newRow("blank body") << issue(42, "Botão some", " \n\n\t\n")
                                    << "Resolva a issue #42 do GitHub: Botão some";
        QTest::newRow("body trimmed") << issue(7, "  Título com espaços", "\n\n  Passos:\n1. abrir\n\n")
                                      << "Resolva a issue #7 do GitHub:   Título com espaços\n\nPassos:\n1. abrir";
        QTest::newRow("control characters")
            << issue(8, "A\u001b[1mB\nC", "x\u0007y\r\nz")
            << "Resolva a issue #8 do GitHub: A[1mB C\n\nxy\nz";
        QTest::newRow("large number") << issue(1234567, "x") << "Resolva a issue #1234567 do GitHub: x";
    }

    void writesTheRequest()
    {
        QFETCH(Issue, given);
        QFETCH(QString, expected);
        QCOMPARE(GitHub::prompt(given), expected);
    }

    void cutsALongBodyAt4000Characters()
    {
        const QString body = QStringLiteral("  ") + QString(3999, QLatin1Char('a')) + QStringLiteral("é")
            + QString(6000, QLatin1Char('b'));
        const QString text = GitHub::prompt(issue(1, "x", body));
        const QString head = QStringLiteral("Resolva a issue #1 do GitHub: x\n\n");
        QVERIFY(text.startsWith(head));
        QCOMPARE(text.mid(head.size()), QString(3999, QLatin1Char('a')) + QStringLiteral("é"));
    }

    void runsGhInTheRepositoryWithoutPrompts()
    {
        TempGitRepo repo;
        FakeGh gh;
        gh.answer(realShaped(2));
        const QList<Issue> found = GitHub::issues(repo.path());
        QCOMPARE(gh.arguments(), QStringList({"issue", "list", "--state", "open", "--limit", "50", "--json",
                                              "number,title,body,url,labels"}));
        QCOMPARE(gh.folder(), repo.path());
        QCOMPARE(gh.environment("GH_PROMPT_DISABLED"), QStringLiteral("1"));
        QCOMPARE(gh.environment("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).number, 999);
        QCOMPARE(found.at(1).labels, QStringList({"bug"}));
    }

    void keepsAtMostFiftyInGhsOrder()
    {
        TempGitRepo repo;
        FakeGh gh;
        gh.answer(realShaped(80));
        const QList<Issue> found = GitHub::issues(repo.path());
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.first().title, QStringLiteral("Issue 1"));
        QCOMPARE(found.last().title, QStringLiteral("Issue 50"));
    }

    void failsWithGhsOwnWords_data()
    {
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gh's error, trimmed")
            << QByteArray("\n  To get started with GitHub CLI, please run:  gh auth login\n\n") << 4
            << "To get started with GitHub CLI, please run:  gh auth login";
        QTest::newRow("silent failure") << QByteArray("  \n") << 1 << "O gh não conseguiu listar as issues.";
        QTest::newRow("escapes in the error") << QByteArray("\x1b[31mHTTP 404\x1b[0m") << 1 << "[31mHTTP 404[0m";
    }

    void failsWithGhsOwnWords()
    {
        QFETCH(QByteArray, err);
        QFETCH(int, status);
        QFETCH(QString, expected);
        TempGitRepo repo;
        FakeGh gh;
        gh.answer(realShaped(1), err, status);
        QCOMPARE(failureOf(repo.path()), expected);
    }

    void saysHowToInstallAMissingGh()
    {
        TempGitRepo repo;
        FakeGh gh;
        gh.remove();
        QCOMPARE(failureOf(repo.path()), QStringLiteral("Instale o GitHub CLI (sudo apt install gh) e rode gh auth login."));
        QVERIFY(!gh.wasRun());
    }

    void listsOffTheMainThread()
    {
        TempGitRepo repo;
        FakeGh gh;
        gh.answer(realShaped(3));
        const GitHub::Listing ok = QCoro::waitFor(GitHub::listIssues(repo.path()));
        QVERIFY(!ok.error);
        QCOMPARE(ok.issues.size(), 3);

        gh.answer({}, "sem rede", 1);
        const GitHub::Listing failed = QCoro::waitFor(GitHub::listIssues(repo.path()));
        QCOMPARE(failed.error.value_or(QString()), QStringLiteral("sem rede"));
        QVERIFY(failed.issues.isEmpty());
    }
};

QTEST_GUILESS_MAIN(IssueImportTest)
#include "tst_issueimport.moc"
