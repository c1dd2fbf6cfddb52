// The scan before a delivery: credentials, debug leftovers, environment
// files and large files in a real change, the test-file rules, and the cap
// that never hides what holds a delivery back.

#include "Delivery/DeliveryWarnings.h"

#include "Git/Git.h"

#include "support/TempGitRepo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = DeliveryWarning::Kind;

namespace {

QList<DeliveryWarning> ofKind(const QList<DeliveryWarning> &warnings, Kind kind)
{
    QList<DeliveryWarning> out;
    for (const DeliveryWarning &w : warnings) {
        if (w.kind == kind)
            out.append(w);
    }
    return out;
}

// Bigger than the part of a file the scan reads line by line.
constexpr qsizetype hugeSize = 10500000;

DeliveryWarning warning(Kind kind, const QString &file, std::optional<int> line, const QString &detail)
{
    return DeliveryWarning{kind, file, line, detail};
}

} // namespace

class DeliveryWarningsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TempGitRepo::isolateGitConfiguration(); }

    void findsSecrets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("label");
        // Credential-shaped texts are built from pieces so that this file
        // itself never looks like it holds one.
        const QString aws = QStringLiteral("AKIA") + QStringLiteral("ABCDEFGHIJKLMNOP");
        QTest::newRow("aws") << QStringLiteral("key = ") + aws << QStringLiteral("chave da AWS");
        QTest::newRow("private key") << QStringLiteral("-----BEGIN RSA ") + QStringLiteral("PRIVATE KEY-----")
                                     << QStringLiteral("chave privada");
        QTest::newRow("openssh key") << QStringLiteral("-----BEGIN OPENSSH ") + QStringLiteral("PRIVATE KEY-----")
                                     << QStringLiteral("chave privada");
        QTest::newRow("github classic") << QStringLiteral("ghp_") + QString(36, QLatin1Char('a'))
                                        << QStringLiteral("token do GitHub");
        QTest::newRow("github fine-grained") << QStringLiteral("github_pat_") + QString(40, QLatin1Char('B'))
                                             << QStringLiteral("token do GitHub");
        QTest::newRow("anthropic") << QStringLiteral("sk-ant-") + QString(30, QLatin1Char('x'))
                                   << QStringLiteral("chave de API (OpenAI/Anthropic)");
        QTest::newRow("openai") << QStringLiteral("sk-") + QString(24, QLatin1Char('Z'))
                                << QStringLiteral("chave de API (OpenAI/Anthropic)");
        QTest::newRow("slack") << QStringLiteral("xoxb-") + QStringLiteral("1234567890-abc")
                               << QStringLiteral("token do Slack");
        QTest::newRow("google") << QStringLiteral("AIza") + QString(35, QLatin1Char('q')) << QStringLiteral("chave do Google");
        QTest::newRow("token in code") << QStringLiteral("const token = \"abcdefghij12\";")
                                       << QStringLiteral("senha ou chave escrita no código");
        QTest::newRow("password any case") << QStringLiteral("PASSWORD: 'hunter2hunter2'")
                                           << QStringLiteral("senha ou chave escrita no código");
        QTest::newRow("api-key") << QStringLiteral("Api-Key='0123456789'") << QStringLiteral("senha ou chave escrita no código");
    }

    void findsSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, label);
        QCOMPARE(DeliveryGuard::secretIn(line), std::optional<QString>(label));
    }

    void leavesHarmlessLinesAlone_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("short value") << QStringLiteral("token = \"abc\"");
        QTest::newRow("value with blank") << QStringLiteral("password = \"not a secret value\"");
        QTest::newRow("no quotes") << QStringLiteral("token = readToken()");
        QTest::newRow("aws too short") << QStringLiteral("AKIA") + QStringLiteral("ABC");
        QTest::newRow("prose") << QStringLiteral("o token do usuário vem do servidor");
    }

    void leavesHarmlessLinesAlone()
    {
        QFETCH(QString, line);
        QCOMPARE(DeliveryGuard::secretIn(line), std::optional<QString>());
    }

    void findsDebugLeftovers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("label");
        QTest::newRow("console.log") << QStringLiteral("  console.log(x)") << QStringLiteral("console.log");
        QTest::newRow("debugger alone") << QStringLiteral("   debugger;  ") << QStringLiteral("debugger");
        QTest::newRow("debugger with code") << QStringLiteral("debugger; run()") << QString();
        QTest::newRow("pry") << QStringLiteral("binding.pry") << QStringLiteral("binding.pry");
        QTest::newRow("var_dump") << QStringLiteral("var_dump($a);") << QStringLiteral("var_dump");
        QTest::newRow("breakpoint") << QStringLiteral("breakpoint()") << QStringLiteral("breakpoint()");
        QTest::newRow("my_console.log") << QStringLiteral("myconsole.log(x)") << QString();
    }

    void findsDebugLeftovers()
    {
        QFETCH(QString, line);
        QFETCH(QString, label);
        const std::optional<QString> found = DeliveryGuard::debugIn(line);
        QCOMPARE(found.value_or(QString()), label);
    }

    void tellsTestFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("test");
        QTest::newRow("src") << QStringLiteral("src/app.ts") << false;
        QTest::newRow(".test.") << QStringLiteral("src/app.test.ts") << true;
        QTest::newRow("tests folder") << QStringLiteral("tests/app.ts") << true;
        QTest::newRow("e2e") << QStringLiteral("e2e/login.ts") << true;
        QTest::newRow("scripts") << QStringLiteral("scripts/deploy.js") << true;
        QTest::newRow("Scripts upper") << QStringLiteral("Scripts/deploy.js") << true;
        QTest::newRow("LoginTests") << QStringLiteral("LoginTests.java") << true;
        QTest::newRow("parser_test") << QStringLiteral("parser_test.py") << true;
        QTest::newRow("test_x") << QStringLiteral("lib/test_x.py") << true;
        QTest::newRow("test.py") << QStringLiteral("test.py") << false;
        QTest::newRow("__mocks__") << QStringLiteral("a/__mocks__/b.js") << true;
        QTest::newRow("lower tests suffix") << QStringLiteral("logintests.java") << false;
    }

    void tellsTestFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, test);
        QCOMPARE(DeliveryGuard::isTestFile(path), test);
    }

    void tellsEnvFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("env");
        QTest::newRow(".env") << QStringLiteral(".env") << true;
        QTest::newRow(".env.local") << QStringLiteral(".env.local") << true;
        QTest::newRow("sub/.env") << QStringLiteral("app/.env") << true;
        QTest::newRow(".env.example") << QStringLiteral(".env.example") << false;
        QTest::newRow(".env.sample") << QStringLiteral(".env.sample") << false;
        QTest::newRow("prod.env") << QStringLiteral("prod.env") << false;
        QTest::newRow(".envrc") << QStringLiteral(".envrc") << false;
    }

    void tellsEnvFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, env);
        QCOMPARE(DeliveryGuard::isEnvFile(path), env);
    }

    void scansARealChange()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("src/app.ts"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
        repo.writeFile(QStringLiteral(".env"), "OLD=1\n");
        const QString from = repo.commitAll(QStringLiteral("base"));

        // Lines 11 and 12 replaced: the hunk's new side starts at line 11.
        repo.writeFile(QStringLiteral("src/app.ts"),
                       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nconsole.log(a)\nconst token = \"abcdefghijk1\"\n");
        repo.writeFile(QStringLiteral("src/app.test.ts"), "console.log(b)\n");
        repo.writeFile(QStringLiteral(".env.local"), "A=1\n");
        repo.writeFile(QStringLiteral(".env.example"), "A=\n");
        repo.writeFile(QStringLiteral("big.bin"), QByteArray(12345678, 'x'));
        repo.writeFile(QStringLiteral("exact.bin"), QByteArray(5000000, 'y'));
        repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral(".env")});
        const QString to = repo.commitAll(QStringLiteral("change"));

        const QList<DeliveryWarning> warnings = DeliveryGuard::scan(repo.path(), from, to);
        QCOMPARE(ofKind(warnings, Kind::envFile),
                 QList<DeliveryWarning>{warning(Kind::envFile, QStringLiteral(".env.local"), std::nullopt,
                                                QStringLiteral("arquivo de ambiente indo pro git"))});
        QCOMPARE(ofKind(warnings, Kind::debug),
                 QList<DeliveryWarning>{warning(Kind::debug, QStringLiteral("src/app.ts"), 11, QStringLiteral("console.log"))});
        QCOMPARE(ofKind(warnings, Kind::secret),
                 QList<DeliveryWarning>{warning(Kind::secret, QStringLiteral("src/app.ts"), 12,
                                                QStringLiteral("senha ou chave escrita no código"))});
        QCOMPARE(ofKind(warnings, Kind::bigFile),
                 QList<DeliveryWarning>{warning(Kind::bigFile, QStringLiteral("big.bin"), std::nullopt, QStringLiteral("12 MB"))});
        QVERIFY(DeliveryGuard::blocks(warnings));
        QCOMPARE(warnings.first().id(), QStringLiteral("envFile|.env.local|0|arquivo de ambiente indo pro git"));
    }

    void findsSecretsInOddlyNamedFiles()
    {
        // git quotes a path holding a tab or a quote; the scan still reads it.
        TempGitRepo repo;
        const QString from = repo.head();
        repo.writeFile(QStringLiteral("odd\tname \"x\".py"), "password = \"abcdefghijkl\"\n");
        const QString to = repo.commitAll(QStringLiteral("odd"));
        const QList<DeliveryWarning> warnings = DeliveryGuard::scan(repo.path(), from, to);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().kind, Kind::secret);
        QCOMPARE(warnings.first().file, QStringLiteral("odd\tname \"x\".py"));
    }

    void emptyBaseScansNothing()
    {
        QVERIFY(DeliveryGuard::scan(QStringLiteral("/nao/existe"), QString(), QStringLiteral("HEAD")).isEmpty());
    }

    void aScanThatCannotRunHoldsTheDeliveryBack()
    {
        TempGitRepo repo;
        const QList<DeliveryWarning> warnings
            = DeliveryGuard::scan(repo.path(), QStringLiteral("0000000000000000000000000000000000000000"), repo.head());
        QCOMPARE(warnings.size(), 1);
        QVERIFY(DeliveryGuard::blocks(warnings));
        QVERIFY(warnings.first().detail.startsWith(QStringLiteral("não deu pra procurar senhas e chaves")));
    }

    void theCapNeverHidesASecret()
    {
        TempGitRepo repo;
        const QString from = repo.head();
        QByteArray leftovers;
        for (int i = 0; i < 60; ++i)
            leftovers += "console.log(" + QByteArray::number(i) + ")\n";
        repo.writeFile(QStringLiteral("a.js"), leftovers);
        repo.writeFile(QStringLiteral("z.js"), "const secret = 'abcdefghijklmnop'\n");
        repo.writeFile(QStringLiteral("zz/.env"), "A=1\n");
        const QString to = repo.commitAll(QStringLiteral("many"));

        const QList<DeliveryWarning> warnings = DeliveryGuard::scan(repo.path(), from, to);
        QCOMPARE(warnings.size(), DeliveryGuard::maxWarnings);
        QVERIFY(DeliveryGuard::blocks(warnings));
        QCOMPARE(ofKind(warnings, Kind::secret).size(), 1);
        QCOMPARE(ofKind(warnings, Kind::envFile).size(), 1);
        QCOMPARE(ofKind(warnings, Kind::debug).size(), DeliveryGuard::maxWarnings - 2);
        // The debug warnings kept are the first ones, in order.
        QCOMPARE(ofKind(warnings, Kind::debug).first().line, std::optional<int>(1));
    }

    // An agent can make git show a change as "Binary files differ": an
    // attribute in the copy, a driver of its own, a NUL byte, another text
    // encoding, a file too big to read whole. The key is still found.
    void blindedChangesStillShowTheirKeys_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");

        const QByteArray key = "AWS_KEY=AKIAABCDEFGHIJKLMNOP\n";
        QTest::newRow("no diff attribute") << QByteArray("* -diff\n") << QStringList() << QStringLiteral(".env")
                                           << QByteArray("A=1\n" + key) << 2;
        QTest::newRow("binary attribute") << QByteArray("* binary\n") << QStringList() << QStringLiteral("conf/keys.txt")
                                          << key << 1;
        QTest::newRow("diff driver that says binary")
            << QByteArray("*.txt diff=quiet\n")
            << QStringList{QStringLiteral("diff.quiet.binary=true"), QStringLiteral("diff.quiet.textconv=true")}
            << QStringLiteral("keys.txt") << key << 1;
        QTest::newRow("NUL byte before the key") << QByteArray() << QStringList() << QStringLiteral("keys.txt")
                                                 << QByteArray("x\0y\n", 4) + key << 2;
        QByteArray wide;
        for (const char c : key)
            wide += QByteArray(1, c) + QByteArray(1, '\0');
        QTest::newRow("key in UTF-16") << QByteArray() << QStringList() << QStringLiteral("keys.txt") << wide << 1;
        QByteArray huge(hugeSize, 'x');
        huge[10] = '\0';
        huge[20] = '\n';
        huge += "\n" + key;
        QTest::newRow("huge file") << QByteArray() << QStringList() << QStringLiteral("dump.sql") << huge << 0;
        QTest::newRow("huge file, colours forced on")
            << QByteArray() << QStringList{QStringLiteral("color.ui=always"), QStringLiteral("color.grep=always")}
            << QStringLiteral("dump.sql") << QByteArray(hugeSize, 'w') + "\n" + key << 0;
        QTest::newRow("changed file, colours forced on")
            << QByteArray() << QStringList{QStringLiteral("color.ui=always"), QStringLiteral("color.diff=always")}
            << QStringLiteral("README.md") << QByteArray("# Projeto de teste\n" + key) << 2;
        QTest::newRow("huge file with no diff attribute")
            << QByteArray("*.sql -diff\n") << QStringList() << QStringLiteral("dump.sql")
            << QByteArray(hugeSize, 'y') + "\n" + key << 0;
    }

    void blindedChangesStillShowTheirKeys()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QStringList, settings);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(int, line);

        TempGitRepo repo;
        for (const QString &setting : settings) {
            const qsizetype equals = setting.indexOf(QLatin1Char('='));
            repo.git({QStringLiteral("config"), setting.left(equals), setting.mid(equals + 1)});
        }
        const QString from = repo.head();
        if (!attributes.isEmpty())
            repo.writeFile(QStringLiteral(".gitattributes"), attributes);
        repo.writeFile(file, content);
        const QString to = repo.commitAll(QStringLiteral("hidden"));

        const QList<DeliveryWarning> secrets = ofKind(DeliveryGuard::scan(repo.path(), from, to), Kind::secret);
        const DeliveryWarning expected
            = warning(Kind::secret, file, line > 0 ? std::optional<int>(line) : std::nullopt, QStringLiteral("chave da AWS"));
        QCOMPARE(secrets, QList<DeliveryWarning>{expected});
    }

    void aFileTheScanCannotReadHoldsTheDeliveryBack()
    {
        TempGitRepo repo;
        const QString from = repo.head();
        repo.writeFile(QStringLiteral("ok.txt"), "hello\n");
        repo.writeFile(QStringLiteral("gone.txt"), "AWS_KEY=AKIAABCDEFGHIJKLMNOP\n");
        const QString to = repo.commitAll(QStringLiteral("two"));
        // The blob of gone.txt disappears from the object store: the tree
        // still names it, but nothing can read it.
        const QString blob = repo.git({QStringLiteral("rev-parse"), to + QStringLiteral(":gone.txt")}).trimmed();
        QVERIFY(QFile::remove(repo.filePath(QStringLiteral(".git/objects/") + blob.left(2) + QLatin1Char('/') + blob.mid(2))));

        const QList<DeliveryWarning> warnings = DeliveryGuard::scan(repo.path(), from, to);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().kind, Kind::secret);
        QCOMPARE(warnings.first().file, QStringLiteral("gone.txt"));
        QVERIFY(warnings.first().detail.startsWith(QStringLiteral("não deu pra ler este arquivo pra procurar senhas e chaves")));
        QVERIFY(DeliveryGuard::blocks(warnings));
    }

    // A scan costs a few git programs whatever the number of files: the
    // copy's settings are read once, the sizes of all blobs by one program
    // and the files read whole by one program per group that fits scanBytes
    // together; only a changed file compared with its old version takes a
    // program of its own. Every key is still found, on its line.
    void programsDoNotGrowWithTheFiles()
    {
        const QByteArray key = "AWS_KEY=AKIAABCDEFGHIJKLMNOP\n";
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("changed.txt"), "a\n");
        const QString from = repo.commitAll(QStringLiteral("base"));
        repo.writeFile(QStringLiteral("changed.txt"), "a\n" + key);
        // Two files that fit scanBytes only one at a time, then a dozen small.
        repo.writeFile(QStringLiteral("big/a.txt"), QByteArray(6000000, 'a') + "\n" + key);
        repo.writeFile(QStringLiteral("big/b.txt"), QByteArray(6000000, 'b') + "\n" + key);
        QStringList files{QStringLiteral("big/a.txt"), QStringLiteral("big/b.txt"), QStringLiteral("changed.txt")};
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("new/%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            repo.writeFile(name, "x\n" + key);
            files << name;
        }
        const QString to = repo.commitAll(QStringLiteral("many"));

        QTemporaryDir logs;
        const QString log = logs.filePath(QStringLiteral("git.log"));
        const QString wrapper = logs.filePath(QStringLiteral("git"));
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*|*=*) ;; *) echo \"$a\" >> '%1'; "
                                    "break;; esac; done\nexec /usr/bin/git \"$@\"\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        QVERIFY(QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        Git::setProgram(wrapper);
        const QList<DeliveryWarning> warnings = DeliveryGuard::scan(repo.path(), from, to);
        Git::setProgram({});

        QList<DeliveryWarning> expected;
        for (const QString &file : std::as_const(files))
            expected << warning(Kind::secret, file, 2, QStringLiteral("chave da AWS"));
        QCOMPARE(ofKind(warnings, Kind::secret), expected);
        QCOMPARE(ofKind(warnings, Kind::bigFile).size(), 2);

        QFile ran(log);
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QStringList commands = QString::fromUtf8(ran.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        commands.sort();
        QCOMPARE(commands, (QStringList{QStringLiteral("cat-file"), QStringLiteral("cat-file"), QStringLiteral("cat-file"),
                                        QStringLiteral("config"), QStringLiteral("diff"), QStringLiteral("diff")}));
    }

    void ordinaryChangesStayClean()
    {
        // Binary pictures, a renamed file that already held a key, a huge
        // file whose key was there before, a symbolic link and a plain edit:
        // nothing new to look at.
        TempGitRepo repo;
        const QByteArray key = "AWS_KEY=AKIAABCDEFGHIJKLMNOP\n";
        QByteArray huge(hugeSize, 'z');
        huge += "\n" + key;
        repo.writeFile(QStringLiteral("old/keys.txt"), "a\nb\nc\n" + key);
        repo.writeFile(QStringLiteral("dump.sql"), huge);
        repo.writeFile(QStringLiteral("src/main.cpp"), "int main() { return 0; }\n");
        const QString from = repo.commitAll(QStringLiteral("base"));

        repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("old/keys.txt")});
        repo.writeFile(QStringLiteral("new/keys.txt"), "a\nb\nc\n" + key);
        repo.writeFile(QStringLiteral("dump.sql"), "head\n" + huge);
        repo.writeFile(QStringLiteral("src/main.cpp"), "int main() { return 1; }\n");
        repo.writeFile(QStringLiteral(".gitattributes"), "*.png binary\n");
        repo.writeFile(QStringLiteral("icon.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        QVERIFY(QFile::link(QStringLiteral("src/main.cpp"), repo.filePath(QStringLiteral("link.cpp"))));
        const QString to = repo.commitAll(QStringLiteral("change"));

        QCOMPARE(DeliveryGuard::scan(repo.path(), from, to),
                 QList<DeliveryWarning>{warning(Kind::bigFile, QStringLiteral("dump.sql"), std::nullopt, QStringLiteral("10 MB"))});
    }

    void capKeepsOrderBelowTheLimit()
    {
        QList<DeliveryWarning> few;
        for (int i = 0; i < 5; ++i)
            few.append(warning(Kind::debug, QStringLiteral("a"), i + 1, QStringLiteral("console.log")));
        QCOMPARE(DeliveryGuard::capped(few), few);
    }
};

QTEST_GUILESS_MAIN(DeliveryWarningsTest)
#include "tst_deliverywarnings.moc"
