// The remote sync over real repositories: the states of a checkout against a
// bare remote on disk and one served by git daemon, fetch, push and pull,
// their refusals, a remote that never answers, and the runner's
// non-interactive environment.

#include "Delivery/GitSync.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include "delivery/GitSyncRig.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Setup { InStep, Ahead, Behind, Diverged, NoUpstream, Detached, LocalUpstream, Subfolder, Symlink };

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const GitError &error) {
        return error.message();
    }
    return QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestGitSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TempGitRepo::isolateGitConfiguration();
        qunsetenv("GIT_SSH_COMMAND");
    }

    void stateAgainstTheRemote_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");
        QTest::newRow("in step") << Setup::InStep << true << 0 << 0;
        QTest::newRow("ahead") << Setup::Ahead << true << 2 << 0;
        QTest::newRow("behind") << Setup::Behind << true << 0 << 1;
        QTest::newRow("diverged") << Setup::Diverged << true << 1 << 2;
        QTest::newRow("no upstream") << Setup::NoUpstream << false << 0 << 0;
        QTest::newRow("detached") << Setup::Detached << false << 0 << 0;
        QTest::newRow("upstream in this repository") << Setup::LocalUpstream << false << 0 << 0;
        QTest::newRow("folder below the top") << Setup::Subfolder << false << 0 << 0;
        QTest::newRow("link to the top") << Setup::Symlink << true << 0 << 0;
    }
    void stateAgainstTheRemote()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, hasStatus);
        QFETCH(int, ahead);
        QFETCH(int, behind);

        SyncRig::Remote remote;
        TempGitRepo &repo = remote.project;
        QString folder = repo.path();
        QTemporaryDir links;
        switch (setup) {
        case Setup::InStep:
            break;
        case Setup::Ahead:
            remote.commitHere(u"a.txt"_s);
            remote.commitHere(u"b.txt"_s);
            break;
        case Setup::Behind:
            remote.commitThere(u"c.txt"_s);
            break;
        case Setup::Diverged:
            remote.commitThere(u"c.txt"_s);
            remote.commitThere(u"d.txt"_s);
            remote.commitHere(u"a.txt"_s);
            break;
        case Setup::NoUpstream:
            repo.git({u"checkout"_s, u"-q"_s, u"-b"_s, u"sozinho"_s});
            break;
        case Setup::Detached:
            repo.git({u"checkout"_s, u"-q"_s, u"--detach"_s});
            break;
        case Setup::LocalUpstream:
            repo.git({u"checkout"_s, u"-q"_s, u"-b"_s, u"local"_s});
            repo.git({u"branch"_s, u"-q"_s, u"--set-upstream-to=main"_s});
            break;
        case Setup::Subfolder:
            repo.writeFile(u"src/x.txt"_s, "x\n");
            folder = repo.filePath(u"src"_s);
            break;
        case Setup::Symlink:
            folder = links.filePath(u"atalho"_s);
            QVERIFY(QFile::link(repo.path(), folder));
            break;
        }

        // Fetching brings in what the colleague pushed; a fetch never
        // changes the checkout's own branch.
        const QString before = repo.head();
        GitSync::fetch(folder);
        QCOMPARE(repo.head(), before);

        const auto status = GitSync::status(folder);
        QCOMPARE(bool(status), hasStatus);
        if (!status)
            return;
        QCOMPARE(status->branch, u"main"_s);
        QCOMPARE(status->upstream, u"origin/main"_s);
        QCOMPARE(status->remote, u"origin"_s);
        QCOMPARE(status->ahead, ahead);
        QCOMPARE(status->behind, behind);
        QVERIFY(!status->web); // a folder on disk has no web page
    }

    void overTheNetwork()
    {
        SyncRig::Daemon daemon;
        SyncRig::Remote remote(daemon.root() + u"/ana/loja.git"_s);
        TempGitRepo &repo = remote.project;
        repo.git({u"remote"_s, u"set-url"_s, u"origin"_s, daemon.url(u"ana/loja.git"_s)});

        auto status = GitSync::status(repo.path());
        QVERIFY(status);
        QCOMPARE(status->web, std::optional(u"https://127.0.0.1/ana/loja"_s));
        QCOMPARE(GitSync::explain(*status), u"Seu main está igualzinho ao do origin."_s);

        // Behind: seen only after the fetch over git://.
        remote.commitThere(u"la.txt"_s);
        QCOMPARE(GitSync::status(repo.path())->behind, 0);
        GitSync::fetch(repo.path());
        QCOMPARE(GitSync::status(repo.path())->behind, 1);

        // Pull fast-forwards; push sends.
        GitSync::pull(repo.path());
        QCOMPARE(repo.head(), remote.remoteHead());
        QVERIFY(QFile::exists(repo.filePath(u"la.txt"_s)));
        remote.commitHere(u"aqui.txt"_s);
        QCOMPARE(GitSync::status(repo.path())->ahead, 1);
        GitSync::push(repo.path());
        QCOMPARE(remote.remoteHead(), repo.head());
        status = GitSync::status(repo.path());
        QCOMPARE(status->ahead, 0);
        QCOMPARE(status->behind, 0);
    }

    void unreachableRemoteKeepsTheLastCounts()
    {
        SyncRig::Remote remote;
        TempGitRepo &repo = remote.project;
        remote.commitHere(u"a.txt"_s);
        // Nothing listens on this port any more.
        repo.git({u"remote"_s, u"set-url"_s, u"origin"_s,
                  u"git://127.0.0.1:%1/loja.git"_s.arg(SyncRig::freePort())});
        GitSync::fetch(repo.path());
        const auto status = GitSync::status(repo.path());
        QVERIFY(status);
        QCOMPARE(status->ahead, 1);

        const QString failure = failureOf([&] { GitSync::push(repo.path()); });
        QVERIFY2(failure.startsWith(u"Não deu pra enviar.\n\n"_s) || failure.startsWith(u"Sem conexão"_s),
                 qPrintable(failure));
    }

    // A remote that takes the connection and never answers: every network
    // command ends by its time-out instead of hanging.
    void silentRemoteEndsByTimeout()
    {
        SyncRig::SilentPort silent;
        SyncRig::Remote remote;
        TempGitRepo &repo = remote.project;
        remote.commitHere(u"a.txt"_s);
        repo.git({u"remote"_s, u"set-url"_s, u"origin"_s, silent.url(u"loja.git"_s)});

        const QString runner = failureOf([&] { GitSync::git({u"fetch"_s, u"origin"_s}, repo.path(), 1); });
        QVERIFY2(runner.startsWith(u"git fetch não respondeu em 1 segundos"_s), qPrintable(runner));

        GitSync::fetch(repo.path(), 1); // returns, failure ignored
        QCOMPARE(GitSync::status(repo.path())->ahead, 1);

        const QString push = failureOf([&] { GitSync::push(repo.path(), 1); });
        QVERIFY2(push.startsWith(u"Sem conexão com o remoto agora. Tente de novo daqui a pouco.\n\ngit push"_s),
                 qPrintable(push));
    }

    void pushRejectedWhenTheRemoteMovedOn()
    {
        SyncRig::Remote remote;
        remote.commitThere(u"c.txt"_s);
        remote.commitHere(u"a.txt"_s);
        const QString remoteBefore = remote.remoteHead();
        const QString failure = failureOf([&] { GitSync::push(remote.project.path()); });
        QVERIFY2(failure.startsWith(u"O remoto tem commits que você ainda não tem. Puxe antes de enviar.\n\n"_s),
                 qPrintable(failure));
        QVERIFY(failure.contains(u"rejected"_s));
        QCOMPARE(remote.remoteHead(), remoteBefore);
    }

    void pullNeverLosesWork()
    {
        // Diverged: refused, the local commit stays.
        {
            SyncRig::Remote remote;
            remote.commitThere(u"c.txt"_s);
            remote.commitHere(u"a.txt"_s);
            remote.project.git({u"config"_s, u"pull.rebase"_s, u"true"_s}); // fast-forward only, whatever is set
            const QString head = remote.project.head();
            const QString failure = failureOf([&] { GitSync::pull(remote.project.path()); });
            QVERIFY2(failure.startsWith(u"Não dá pra só avançar:"_s), qPrintable(failure));
            QCOMPARE(remote.project.head(), head);
            QVERIFY(QFile::exists(remote.project.filePath(u"a.txt"_s)));
        }
        // Unsaved changes to a file the pull would replace: refused, kept.
        {
            SyncRig::Remote remote;
            remote.commitThere(u"README.md"_s);
            remote.project.writeFile(u"README.md"_s, "meu rascunho\n");
            const QString failure = failureOf([&] { GitSync::pull(remote.project.path()); });
            QVERIFY2(failure.startsWith(u"Você tem mudanças não salvas"_s), qPrintable(failure));
            QCOMPARE(readAll(remote.project.filePath(u"README.md"_s)), QByteArray("meu rascunho\n"));
        }
    }

    void runnerNeverAsks_data()
    {
        QTest::addColumn<QString>("configured"); // core.sshCommand
        QTest::addColumn<QString>("inherited");  // GIT_SSH_COMMAND of the app
        QTest::addColumn<QString>("expected");   // GIT_SSH_COMMAND git gets, empty: none
        QTest::newRow("batch ssh") << QString() << QString() << u"ssh -o BatchMode=yes -o ConnectTimeout=15"_s;
        QTest::newRow("user's configured command") << u"ssh -i chave"_s << QString() << QString();
        QTest::newRow("user's environment") << QString() << u"meu-ssh"_s << u"meu-ssh"_s;
    }
    void runnerNeverAsks()
    {
        QFETCH(QString, configured);
        QFETCH(QString, inherited);
        QFETCH(QString, expected);

        // A stand-in git that records how it was run and fails silently.
        QTemporaryDir dir;
        const QString fake = dir.filePath(u"git"_s);
        {
            QFile script(fake);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "if [ \"$3\" = config ]; then [ -s \"$FAKE_DIR/ssh\" ] && cat \"$FAKE_DIR/ssh\" && exit 0; exit 1; fi\n"
                         "printf '%s\\n' \"$@\" > \"$FAKE_DIR/args\"\n"
                         "env > \"$FAKE_DIR/env\"\n"
                         "exit 1\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        if (!configured.isEmpty()) {
            QFile ssh(dir.filePath(u"ssh"_s));
            QVERIFY(ssh.open(QIODevice::WriteOnly));
            ssh.write(configured.toUtf8());
        }
        qputenv("FAKE_DIR", dir.path().toUtf8());
        if (!inherited.isEmpty())
            qputenv("GIT_SSH_COMMAND", inherited.toUtf8());
        Git::setProgram(fake);
        const QString failure = failureOf([&] { GitSync::git({u"push"_s, u"--quiet"_s}, dir.path(), 30); });
        Git::setProgram(QString());
        qunsetenv("GIT_SSH_COMMAND");
        qunsetenv("FAKE_DIR");

        QCOMPARE(failure, u"git push falhou (código 1)"_s);
        QCOMPARE(readAll(dir.filePath(u"args"_s)), QByteArray("-c\ncore.quotePath=false\npush\n--quiet\n"));
        const QList<QByteArray> env = readAll(dir.filePath(u"env"_s)).split('\n');
        QVERIFY(env.contains("GIT_TERMINAL_PROMPT=0"));
        QVERIFY(env.contains("GCM_INTERACTIVE=never"));
        QVERIFY(env.contains("SSH_ASKPASS_REQUIRE=never"));
        const auto valueOf = [&](const QByteArray &name) {
            for (const QByteArray &line : env) {
                if (line.startsWith(name + '='))
                    return QString::fromUtf8(line.mid(name.size() + 1));
            }
            return QString();
        };
        for (const QByteArray &askPass : {QByteArray("GIT_ASKPASS"), QByteArray("SSH_ASKPASS")}) {
            const QString program = valueOf(askPass);
            QVERIFY2(program.endsWith(u"/false"_s), qPrintable(program));
        }
        QCOMPARE(valueOf("GIT_SSH_COMMAND"), expected);
    }

    // git may echo a remote address with its password or token; the message
    // the user sees never holds them.
    void failureTextHidesCredentials()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath(u"git"_s);
        {
            QFile script(fake);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "[ \"$3\" = config ] && exit 1\n"
                         "echo \"fatal: unable to access 'https://ana:s3gredo@github.com/ana/loja.git/': falhou\" >&2\n"
                         "echo \"remote: veja ssh://token123@git.example.org:22/x\" >&2\n"
                         "exit 128\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        Git::setProgram(fake);
        const QString failure = failureOf([&] { GitSync::push(dir.path()); });
        Git::setProgram(QString());
        QVERIFY2(!failure.contains(u"s3gredo"_s) && !failure.contains(u"token123"_s), qPrintable(failure));
        QVERIFY2(failure.contains(u"'https://github.com/ana/loja.git/'"_s), qPrintable(failure));
        QVERIFY2(failure.contains(u"ssh://git.example.org:22/x"_s), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TestGitSync)
#include "tst_gitsync.moc"
