/*
 * Checks the rebuild path in two layers. The first rows call SourceBuild's folder, version and
 * log-text rules directly on made-up values. Then Updater::readSourceFolder runs against a real
 * git repository, and a whole Updater is driven through a shell script standing in for the build,
 * from opening to the swapped tree and the quit. In that last part the source state, relaunch and
 * quit are replaced by callbacks that answer or record, while the script, log file and install
 * tree are real files in a temporary folder.
 */
#include "ReleaseFixture.h"

#include "Updates/SourceBuild.h"
#include "Updates/Updater.h"

#include <QtTest>

namespace {

using Kind = Updater::Kind;

// A source folder whose build script prints what it is given and, when it
// succeeds, leaves a new install tree in build/Varnel/lib/varnel.
QString sourceFolder(const QTemporaryDir &dir, const QByteArray &scriptBody)
{
    const QString folder = dir.filePath("codigo");
    writeFile(folder + "/scripts/build-app.sh", "#!/bin/sh\n" + scriptBody);
    return folder;
}

} // namespace

// Rebuilding the app from the person's source folder.
class SourceBuildTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderRules_data()
    {
        // The layout word decides what folderRules creates on disk. An empty problem means the
        // folder is accepted, and %1 stands for the folder's own path.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a source folder of one's own") << "ok" << "";
        QTest::newRow("missing") << "missing" << "A pasta do código não existe mais. Escolha a pasta de novo.";
        QTest::newRow("relative") << "relative" << "A pasta do código não existe mais. Escolha a pasta de novo.";
        QTest::newRow("no build script") << "no-script" << "A pasta %1 não tem scripts/build-app.sh.";
        QTest::newRow("a task copy in the data folder") << "in-data" << "Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe.";
        QTest::newRow("holding the data folder") << "holds-data" << "Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe.";
        QTest::newRow("a link into the data folder") << "link" << "Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe.";
    }
    void folderRules()
    {
        QFETCH(QString, layout);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString data = dir.filePath("dados");
        QDir().mkpath(data + "/worktrees/loja/tarefa");
        QString folder = dir.filePath("codigo");
        // For "missing" and "relative" nothing is created here, so both rows expect the same
        // message as a folder that is gone.
        if (layout == "ok" || layout == "no-script")
            QDir().mkpath(folder);
        if (layout == "ok")
            writeFile(folder + "/scripts/build-app.sh", "true\n");
        if (layout == "relative")
            folder = "codigo";
        // The build script is written into the copy as well, so a missing script can't be what
        // gets the folder refused. For "link" the path handed over lies outside the data folder,
        // and the refusal depends on following the link to its target.
        if (layout == "in-data" || layout == "link") {
            const QString copy = data + "/worktrees/loja/tarefa";
            writeFile(copy + "/scripts/build-app.sh", "true\n");
            folder = copy;
            if (layout == "link") {
                QVERIFY(QFile::link(copy, dir.filePath("atalho")));
                folder = dir.filePath("atalho");
            }
        }
        QString root = data;
        // Here the chosen folder is the parent of the data folder, not something inside it. It
        // gets a build script too, which leaves the containment as the reason to refuse.
        if (layout == "holds-data") {
            writeFile(dir.filePath("scripts/build-app.sh"), "true\n");
            folder = dir.path();
        }
        const std::optional<QString> got = SourceBuild::folderProblem(folder, root);
        // No problem and an empty text compare equal here, which is how the "ok" row passes.
        QCOMPARE(got.value_or(QString()), QString(problem).replace("%1", folder));
    }

    void newVersion_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same commit, clean") << "abcdef1234" << "abcdef1234" << false << false;
        QTest::newRow("same commit, changes") << "abcdef1234" << "abcdef1234" << true << true;
        // The two names may differ in length: "abcdef" is a prefix of "abcdef1234", so they count
        // as the same commit.
        QTest::newRow("short name of the same") << "abcdef1234" << "abcdef" << false << false;
        QTest::newRow("another commit") << "1234abcdef" << "abcdef1234" << false << true;
        // With either commit unknown there is nothing to compare, so the answer is no even when
        // the folder has changes.
        QTest::newRow("no installed commit") << "abcdef1234" << "" << true << false;
        QTest::newRow("no source commit") << "" << "abcdef1234" << true << false;
    }
    void newVersion()
    {
        QFETCH(QString, source);
        QFETCH(QString, installed);
        QFETCH(bool, dirty);
        QFETCH(bool, newer);
        // Table columns hold plain strings, so an empty one is turned into nullopt, the form for
        // an unknown commit.
        const auto opt = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        QCOMPARE(SourceBuild::hasNewVersion(opt(source), opt(installed), dirty), newer);
    }

    void lastLines_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("line");
        QTest::newRow("blank last line skipped") << QByteArray("[1/2] Compilando a.cpp\n[2/2] Ligando Varnel\n   \n")
                                                 << "[2/2] Ligando Varnel";
        QTest::newRow("only blanks") << QByteArray(" \t\n\n  \n") << "";
        QTest::newRow("leading blanks kept") << QByteArray("  indentado") << "  indentado";
        QTest::newRow("long line cut") << QByteArray(200, 'x') << QString(140, 'x');
        // The limit counts characters, not bytes: 150 of these take 300 bytes in UTF-8, and a cut
        // at 140 bytes would leave 70 of them.
        QTest::newRow("accents counted as one") << QString(150, QChar(0x00e9)).toUtf8() << QString(140, QChar(0x00e9));
    }
    void lastLines()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, line);
        QCOMPARE(SourceBuild::lastLine(chunk), line);
    }

    void failureTexts()
    {
        QByteArray log;
        QStringList lines;
        for (int i = 1; i <= 30; ++i) {
            // The blank line after each entry checks that blanks don't use up the quota. Of 30
            // entries the last 12 are expected, "linha 19" to "linha 30"; counting blanks, only
            // about half would fit.
            log += "linha " + QByteArray::number(i) + "\n\n";
            lines << QStringLiteral("linha %1").arg(i);
        }
        QCOMPARE(SourceBuild::failureText(log), lines.mid(18).join('\n'));
        QCOMPARE(SourceBuild::failureText(""), QStringLiteral("O build falhou."));
    }

    void readsTheFolderWithGit()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const auto git = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(folder);
            // The identity is passed on the command line so that commit works on a machine with no
            // git user configured.
            p.start("git", QStringList{"-c", "user.name=Ana", "-c", "user.email=ana@example.com"} + args);
            p.waitForFinished();
            return p.readAllStandardOutput().trimmed();
        };
        const auto read = [&] {
            std::optional<Updater::SourceState> got;
            // The lambda's captures live in the lambda object, not in the coroutine, so it is
            // named and kept until the wait ends; a temporary would leave the suspended coroutine
            // with dangling references.
            const auto run = [&]() -> QCoro::Task<void> { got = co_await Updater::readSourceFolder(folder); };
            QCoro::Task<void> job = run();
            // QTRY_VERIFY does a bare return on failure, which wouldn't compile in a lambda that
            // returns a value. The inner void lambda absorbs it, and a timeout then yields an
            // empty state.
            [&] { QTRY_VERIFY(got.has_value()); }();
            return got.value_or(Updater::SourceState{});
        };
        // Not a repository: nothing known, nothing new.
        Updater::SourceState none = read();
        QVERIFY(!none.commit && !none.subject && !none.dirty);
        git({"init", "-q"});
        writeFile(folder + "/a.txt", "um\n");
        git({"add", "a.txt"});
        git({"commit", "-q", "-m", "Primeiro commit"});
        Updater::SourceState clean = read();
        // The commit is expected in its ten-character short form, so git is asked for the same
        // length.
        QCOMPARE(clean.commit.value_or(QString()), QString::fromUtf8(git({"rev-parse", "--short=10", "HEAD"})));
        QCOMPARE(clean.subject.value_or(QString()), QStringLiteral("Primeiro commit"));
        QVERIFY(!clean.dirty);
        // A file git does not track does not count; a changed tracked one does.
        writeFile(folder + "/novo.txt", "x\n");
        QVERIFY(!read().dirty);
        writeFile(folder + "/a.txt", "dois\n");
        QVERIFY(read().dirty);
    }

    void buildSwapsTheResultIn_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("failure");
        QString thirty;
        // Builds "erro 19" to "erro 30", the last 12 of the 30 lines the failing script prints.
        for (int i = 19; i <= 30; ++i)
            thirty += (i > 19 ? "\n" : "") + QStringLiteral("erro %1").arg(i);
        // One line goes to stderr on purpose: the log is later expected to hold both streams, in
        // the order written. TREE reaches the script through the environment.
        QTest::newRow("succeeds") << QByteArray("echo compilando\nsleep 0.5\necho ligando >&2\n"
                                                "mkdir -p build/Varnel/lib\ncp -a \"$TREE\" build/Varnel/lib/varnel\n") << true << "";
        QTest::newRow("fails with output") << QByteArray("i=1; while [ $i -le 30 ]; do echo \"erro $i\"; i=$((i+1)); done\nexit 1\n")
                                           << false << thirty;
        QTest::newRow("fails silently") << QByteArray("exit 1\n") << false << "O build falhou.";
    }
    void buildSwapsTheResultIn()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, succeeds);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString root = dir.filePath("opt/varnel");
        makeTree(root, 1);
        makeTree(dir.filePath("pronto/Varnel"), 7);
        // Set before the build starts, since the child process inherits the environment as it is
        // at launch.
        qputenv("TREE", QFile::encodeName(dir.filePath("pronto/Varnel")));
        const QString folder = sourceFolder(dir, script);
        // Declared before the Updater because its callbacks hold references to them; locals are
        // destroyed in reverse order, so these outlive it.
        QStringList relaunched;
        int quits = 0;
        Updater::Setup setup;
        setup.running = BuildInfo::compiled();
        setup.install = Atualizacao::inspect(root + "/bin", setup.running.id);
        setup.base = [] { return std::optional<QUrl>(); };
        setup.now = [] { return QDateTime::currentDateTimeUtc(); };
        setup.sourcePath = folder;
        setup.installedCommit = QStringLiteral("abcdef1234");
        setup.buildLog = dir.filePath("atualizacao.log");
        // Same commit as the installed one but with changes, so the dirty flag alone makes this a
        // new version.
        setup.readSource = [](QString) -> QCoro::Task<Updater::SourceState> {
            co_return Updater::SourceState{QStringLiteral("abcdef1234"), QStringLiteral("Consertar"), true};
        };
        setup.relaunch = [&relaunched](QString executable) -> QCoro::Task<bool> {
            relaunched << executable;
            co_return true;
        };
        setup.quit = [&quits] { ++quits; };
        // An earlier log, there to show that a new build replaces it instead of appending.
        writeFile(setup.buildLog, "de antes\n");
        Updater u(std::move(setup));
        u.abrir();
        // The source state arrives asynchronously after abrir(), so the test waits for it before
        // asking about a new version.
        QTRY_VERIFY(u.source().commit.has_value());
        QVERIFY(u.hasNewVersion());
        u.update();
        // The phase has to change before update() returns, as no event loop runs between the two
        // lines. That is also what lets the second call below be ignored.
        QCOMPARE(u.phase().kind, Kind::building);
        QCOMPARE(u.lastLine(), QStringLiteral("Compilando…"));
        u.update(); // nothing while building
        QTRY_VERIFY_WITH_TIMEOUT(u.phase().kind != Kind::building, 30000);
        QVERIFY(!readFile(dir.filePath("atualizacao.log")).contains("de antes"));
        if (succeeds) {
            // The quit can come after the phase has left building, hence another wait. A count of
            // exactly 1 also shows that the repeated update() started no second build.
            QTRY_COMPARE(quits, 1);
            QCOMPARE(BuildInfo::readTree(root)->build, 7);
            // The path relaunched is the installed one, which by now holds build 7, not the one
            // under the source folder.
            QCOMPARE(relaunched, QStringList{root + "/bin/Varnel"});
            QCOMPARE(readFile(dir.filePath("atualizacao.log")), QByteArray("compilando\nligando\n"));
        } else {
            QCOMPARE(u.phase().kind, Kind::failed);
            QCOMPARE(u.failure(), failure);
            QCOMPARE(BuildInfo::readTree(root)->build, 1);
            // Again from a failure: a new build and a new log.
            writeFile(folder + "/scripts/build-app.sh", "#!/bin/sh\necho outra vez\nexit 1\n");
            u.update();
            QCOMPARE(u.phase().kind, Kind::building);
            QTRY_VERIFY_WITH_TIMEOUT(u.phase().kind == Kind::failed, 30000);
            // An exact match, so no "erro" line from the first attempt may be carried over.
            QCOMPARE(u.failure(), QStringLiteral("outra vez"));
        }
        qunsetenv("TREE");
    }
};

// Provides a QCoreApplication without a display; the QTRY waits above run its event loop, which
// the coroutines and child processes need to make progress.
QTEST_GUILESS_MAIN(SourceBuildTest)
#include "tst_sourcebuild.moc"
