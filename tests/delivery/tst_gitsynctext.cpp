// The text rules of the remote sync: count output, web addresses of remotes,
// the page to open, the sentence for a status and the advice for a failure.

#include "Delivery/GitSync.h"

#include <QTest>

using namespace Qt::StringLiterals;
using GitSync::Status;

namespace {

Status status(int ahead, int behind, std::optional<QString> web = u"https://github.com/ana/loja"_s,
              const QString &upstream = u"origin/main"_s)
{
    return Status{u"main"_s, upstream, u"origin"_s, ahead, behind, std::move(web)};
}

} // namespace

class TestGitSyncText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsAreTwoWholeNumbers_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("ahead"); // -1: no counts
        QTest::addColumn<int>("behind");
        QTest::newRow("tab and newline") << u"3\t0\n"_s << 3 << 0;
        QTest::newRow("spaces") << u"  12 7 "_s << 12 << 7;
        QTest::newRow("one number") << u"3\n"_s << -1 << 0;
        QTest::newRow("empty") << QString() << -1 << 0;
        QTest::newRow("not a number") << u"x\t1"_s << -1 << 0;
        QTest::newRow("signed") << u"-1\t2"_s << -1 << 0;
        QTest::newRow("three") << u"1 2 3"_s << -1 << 0;
        QTest::newRow("too big") << u"99999999999999 1"_s << -1 << 0;
    }
    void countsAreTwoWholeNumbers()
    {
        QFETCH(QString, output);
        QFETCH(int, ahead);
        QFETCH(int, behind);
        const auto counts = GitSync::parseCounts(output);
        if (ahead < 0) {
            QVERIFY(!counts);
            return;
        }
        QVERIFY(counts);
        QCOMPARE(counts->ahead, ahead);
        QCOMPARE(counts->behind, behind);
    }

    void chipShowsEachSide_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");
        QTest::addColumn<QString>("chip");
        QTest::newRow("ahead") << 2 << 0 << u"↑2"_s;
        QTest::newRow("behind") << 0 << 3 << u"↓3"_s;
        QTest::newRow("both") << 2 << 3 << u"↑2 ↓3"_s;
        QTest::newRow("in step") << 0 << 0 << QString();
    }
    void chipShowsEachSide()
    {
        QFETCH(int, ahead);
        QFETCH(int, behind);
        QFETCH(QString, chip);
        QCOMPARE(status(ahead, behind).chip(), chip);
    }

    void webAddressOfARemote_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("web"); // empty: none
        QTest::newRow("scp form") << u"git@github.com:ana/loja.git"_s << u"https://github.com/ana/loja"_s;
        QTest::newRow("ssh with port and slash") << u"ssh://git@github.com:22/ana/loja.git/"_s
                                                 << u"https://github.com/ana/loja"_s;
        QTest::newRow("credentials dropped") << u"https://ana:s3gredo@github.com/ana/loja.git"_s
                                             << u"https://github.com/ana/loja"_s;
        QTest::newRow("capital scheme, host lowered, path kept") << u"HTTPS://GitLab.Example.com/Ana/Loja"_s
                                                                 << u"https://gitlab.example.com/Ana/Loja"_s;
        QTest::newRow("git scheme") << u"git://127.0.0.1:9418/ana/loja.git"_s << u"https://127.0.0.1/ana/loja"_s;
        QTest::newRow("capital suffix kept") << u"https://github.com/ana/loja.GIT"_s
                                             << u"https://github.com/ana/loja.GIT"_s;
        QTest::newRow("double suffix loses one") << u"https://github.com/ana/loja.git.git"_s
                                                 << u"https://github.com/ana/loja.git"_s;
        QTest::newRow("accented path") << u"git@gitlab.example.com:ana/lição.git"_s
                                       << u"https://gitlab.example.com/ana/lição"_s;
        QTest::newRow("file address") << u"file:///srv/git/loja.git"_s << QString();
        QTest::newRow("absolute folder") << u"/srv/git/loja.git"_s << QString();
        QTest::newRow("relative folder") << u"../loja.git"_s << QString();
        QTest::newRow("dotless scp host") << u"servidor:ana/loja.git"_s << QString();
        QTest::newRow("root path only") << u"https://github.com/"_s << QString();
        QTest::newRow("other scheme") << u"ftp://example.com/ana/loja"_s << QString();
        QTest::newRow("javascript") << u"javascript://example.com/%0aalert(1)"_s << QString();
        QTest::newRow("blank") << u"  \n"_s << QString();
        QTest::newRow("space in host") << u"https://git hub.com/ana/loja"_s << QString();
    }
    void webAddressOfARemote()
    {
        QFETCH(QString, remote);
        QFETCH(QString, web);
        const auto found = GitSync::webURL(remote);
        if (web.isEmpty())
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
        else
            QCOMPARE(found.value_or(u"(none)"_s), web);
    }

    void ownerAndRepositoryOnGitHubOnly_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("owner"); // empty: none
        QTest::addColumn<QString>("repo");
        QTest::newRow("github") << u"git@github.com:ana/loja.git"_s << u"ana"_s << u"loja"_s;
        QTest::newRow("owner only") << u"https://github.com/ana"_s << QString() << QString();
        QTest::newRow("other host") << u"https://gitlab.com/ana/loja"_s << QString() << QString();
        QTest::newRow("look-alike host") << u"https://github.com.example.org/ana/loja"_s << QString() << QString();
    }
    void ownerAndRepositoryOnGitHubOnly()
    {
        QFETCH(QString, remote);
        QFETCH(QString, owner);
        QFETCH(QString, repo);
        const auto found = GitSync::ownerRepo(remote);
        if (owner.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->owner, owner);
        QCOMPARE(found->repo, repo);
    }

    void pageToOpen_data()
    {
        QTest::addColumn<QString>("web"); // empty: none
        QTest::addColumn<QString>("upstream");
        QTest::addColumn<QString>("page"); // empty: none
        QTest::newRow("github branch tree") << u"https://github.com/ana/loja"_s << u"origin/feature/x"_s
                                            << u"https://github.com/ana/loja/tree/feature/x"_s;
        QTest::newRow("spaces encoded") << u"https://github.com/ana/loja"_s << u"origin/nova ideia"_s
                                        << u"https://github.com/ana/loja/tree/nova%20ideia"_s;
        QTest::newRow("upstream on another remote uses the branch")
            << u"https://github.com/ana/loja"_s << u"upstream/dev"_s << u"https://github.com/ana/loja/tree/main"_s;
        QTest::newRow("other host opens the page") << u"https://gitlab.example.com/ana/loja"_s << u"origin/x"_s
                                                   << u"https://gitlab.example.com/ana/loja"_s;
        QTest::newRow("accented branch") << u"https://github.com/ana/loja"_s << u"origin/lição"_s
                                         << u"https://github.com/ana/loja/tree/li%C3%A7%C3%A3o"_s;
        QTest::newRow("no web") << QString() << u"origin/main"_s << QString();
    }
    void pageToOpen()
    {
        QFETCH(QString, web);
        QFETCH(QString, upstream);
        QFETCH(QString, page);
        const auto url = GitSync::pageURL(status(1, 0, web.isEmpty() ? std::nullopt : std::optional(web), upstream));
        if (page.isEmpty()) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        QCOMPARE(url->toString(QUrl::FullyEncoded), page);
        QCOMPARE(url->scheme(), u"https"_s);
    }

    void sentenceForAStatus_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");
        QTest::addColumn<bool>("github");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("in step") << 0 << 0 << true << u"Seu main está igualzinho ao do GitHub."_s;
        QTest::newRow("one ahead") << 1 << 0 << true << u"Seu main tem 1 commit que ainda não está no GitHub."_s;
        QTest::newRow("two ahead, remote name") << 2 << 0 << false
                                                << u"Seu main tem 2 commits que ainda não estão no origin."_s;
        QTest::newRow("behind") << 0 << 1 << true << u"O GitHub tem 1 commit em main que você ainda não puxou."_s;
        QTest::newRow("diverged")
            << 1 << 3 << false
            << u"Seu main e o do origin andaram cada um pro seu lado: você tem 1 commit que não está lá, e lá tem "
               "3 commits que você não tem. Puxe primeiro (se não der pra só avançar, junte no terminal) e depois "
               "envie."_s;
    }
    void sentenceForAStatus()
    {
        QFETCH(int, ahead);
        QFETCH(int, behind);
        QFETCH(bool, github);
        QFETCH(QString, sentence);
        const auto web = github ? std::optional(u"https://github.com/ana/loja"_s)
                                : std::optional(u"https://gitlab.example.com/ana/loja"_s);
        QCOMPARE(GitSync::explain(status(ahead, behind, web)), sentence);
    }

    void adviceForAFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("pushing");
        QTest::addColumn<QString>("advice");
        const QString rejected = u" ! [rejected]        main -> main (fetch first)\nerror: failed to push some refs"_s;
        QTest::newRow("push rejected") << rejected << true
                                       << u"O remoto tem commits que você ainda não tem. Puxe antes de enviar."_s;
        QTest::newRow("same text on pull") << rejected << false << u"Não deu pra puxar."_s;
        QTest::newRow("pull diverged")
            << u"fatal: Not possible to fast-forward, aborting."_s << false
            << u"Não dá pra só avançar: seu branch e o do remoto têm commits diferentes. Junte no terminal (git pull "
               "--rebase ou git merge) e depois envie."_s;
        QTest::newRow("pull overwrites")
            << u"error: Your local changes to the following files would be overwritten by merge"_s << false
            << u"Você tem mudanças não salvas em arquivos que o pull ia trocar. Salve ou guarde (commit/stash) e tente "
               "de novo."_s;
        QTest::newRow("login") << u"fatal: could not read Username: terminal prompts disabled"_s << true
                               << u"O remoto não deixou entrar. Confira o login (gh auth login ou sua chave SSH) e "
                                  "tente de novo."_s;
        QTest::newRow("no host") << u"ssh: Could not resolve hostname x: Name or service not known"_s << false
                                 << u"Sem conexão com o remoto agora. Tente de novo daqui a pouco."_s;
        QTest::newRow("dns") << u"fatal: unable to access: Could not resolve host: github.com"_s << true
                             << u"Sem conexão com o remoto agora. Tente de novo daqui a pouco."_s;
        QTest::newRow("time-out") << u"git push não respondeu em 180 segundos e foi interrompido."_s << true
                                  << u"Sem conexão com o remoto agora. Tente de novo daqui a pouco."_s;
        QTest::newRow("other push") << u"git push falhou (código 1)"_s << true << u"Não deu pra enviar."_s;
    }
    void adviceForAFailure()
    {
        QFETCH(QString, failure);
        QFETCH(bool, pushing);
        QFETCH(QString, advice);
        QCOMPARE(GitSync::friendly(failure, pushing), advice);
    }
};

QTEST_GUILESS_MAIN(TestGitSyncText)
#include "tst_gitsynctext.moc"
