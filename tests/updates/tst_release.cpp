/*
 * Checks the rules an update rests on one at a time, without an updater or a server: reading and
 * writing the release record, comparing builds, forming addresses, judging whether a tree may be
 * replaced, and verifying archives. Many tests come in pairs, where a function ending in _data
 * fills a table and its partner runs once for each row. The tests share no changing state. Those
 * that write files use a temporary folder of their own, and keys are passed as arguments instead
 * of being put in force for the whole process.
 */
#include "ReleaseFixture.h"

#include "Updates/Atualizacao.h"
#include "Updates/BuildInfo.h"
#include "Updates/InstallSwap.h"
#include "Updates/Lancamento.h"
#include "Updates/ReleaseKey.h"
#include "Updates/ReleasePreparation.h"

#include <QtTest>

#include <unistd.h>

namespace {

// Has the optional keys and one unknown key besides the required ones. The hash is just \"AB\" and
// decoding still accepts it, so decode() looks at keys and types and leaves the hash to the later
// verification.
const QByteArray fullRecord = "{\"versao\":\"2.4.0\",\"build\":240,\"commit\":\"abc\",\"data\":\"1 de março\"," "\"url\":\"https://x/Varnel.tar.gz\",\"tamanho\":10,\"sha256\":\"AB\",\"assinatura\":\"c2ln\",\"macosMinimo\":\"14\"," "\"notas\":[\"um\",\"dois\"],\"extra\":{\"a\":1}}";

} // namespace

// The release record, the install rules and the signature check.
class ReleaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("full, unknown keys ignored") << fullRecord << true;
        // An empty list of notes is fine, but the key itself is required, as the row without it
        // shows.
        QTest::newRow("optional keys absent")
            << QByteArray("{\"versao\":\"1\",\"build\":2,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[]}") << true;
        // For an optional key, null means the same as absent. A value of another type is refused,
        // as the row with a number for commit shows.
        QTest::newRow("optional keys null")
            << QByteArray("{\"versao\":\"1\",\"build\":2,\"commit\":null,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[]}") << true;
        QTest::newRow("no notas")
            << QByteArray("{\"versao\":\"1\",\"build\":2,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\"}") << false;
        QTest::newRow("build as a string")
            << QByteArray("{\"versao\":\"1\",\"build\":\"2\",\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[]}") << false;
        // A fraction is refused rather than rounded, so 2.5 does not quietly become build 2.
        QTest::newRow("build not whole")
            << QByteArray("{\"versao\":\"1\",\"build\":2.5,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[]}") << false;
        QTest::newRow("a note that is not text")
            << QByteArray("{\"versao\":\"1\",\"build\":2,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[1]}") << false;
        QTest::newRow("commit of the wrong type")
            << QByteArray("{\"versao\":\"1\",\"build\":2,\"commit\":5,\"url\":\"u\",\"tamanho\":3,\"sha256\":\"s\",\"assinatura\":\"a\",\"notas\":[]}") << false;
        QTest::newRow("an array") << QByteArray("[]") << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
    }
    void recordDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(Lancamento::decode(json).has_value(), reads);
    }

    void recordRoundTripsInOrder()
    {
        const Lancamento r = *Lancamento::decode(fullRecord);
        QCOMPARE(r.notas, QStringList({"um", "dois"}));
        QCOMPARE(r.data, std::optional<QString>(QStringLiteral("1 de março")));
        const QByteArray written = r.encode();
        // The order has to be written deliberately: QJsonObject sorts its keys, which would put
        // \"build\" ahead of \"versao\".
        QVERIFY(written.indexOf("\"versao\"") < written.indexOf("\"build\""));
        QVERIFY(written.indexOf("\"assinatura\"") < written.indexOf("\"notas\""));
        QCOMPARE(*Lancamento::decode(written), r);
        Lancamento bare = r;
        bare.commit.reset();
        bare.data.reset();
        bare.macosMinimo.reset();
        // An empty optional is left out of the text altogether and not written as null.
        QVERIFY(!bare.encode().contains("commit"));
        // Equality takes the optional fields into account, so two records for the same build can
        // still differ.
        QVERIFY(!(bare == r));
    }

    void buildNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("build");
        QTest::newRow("digits") << "240" << qint64(240);
        QTest::newRow("plus") << "+7" << qint64(7);
        QTest::newRow("minus") << "-7" << qint64(-7);
        // The whole text has to be one number. Reading stops at nothing halfway, so \"1.2\" gives
        // 0 and not 1.
        QTest::newRow("dotted") << "1.2" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("sign alone") << "-" << qint64(0);
        QTest::newRow("blank inside") << "1 2" << qint64(0);
    }
    void buildNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, build);
        QCOMPARE(Atualizacao::parseBuild(text), build);
    }

    void installable_data()
    {
        QTest::addColumn<qint64>("release");
        QTest::addColumn<qint64>("running");
        QTest::addColumn<bool>("installable");
        QTest::newRow("same build") << qint64(240) << qint64(240) << false;
        QTest::newRow("one more") << qint64(241) << qint64(240) << true;
        QTest::newRow("older") << qint64(239) << qint64(240) << false;
        // Zero is what parseBuild() gives for unreadable text, so an app that cannot tell its own
        // build is offered any positive one.
        QTest::newRow("running build unreadable") << qint64(1) << qint64(0) << true;
    }
    void installable()
    {
        QFETCH(qint64, release);
        QFETCH(qint64, running);
        QFETCH(bool, installable);
        Lancamento r;
        r.build = release;
        // The version text never counts, only the number.
        r.versao = QStringLiteral("0.0.1");
        // Strictly greater: release 241 over running 240 is offered, while 240 over 240 is not.
        QCOMPARE(Atualizacao::valeInstalar(r, running), installable);
    }

    void serverAddress_data()
    {
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QString>("base");
        QTest::newRow("unset") << QByteArray() << "https://builtin/linux/";
        QTest::newRow("loopback") << QByteArray("http://127.0.0.1:8080/r/") << "http://127.0.0.1:8080/r/";
        // An override that is refused yields no address at all. It does not fall back to the
        // built-in one, so a mistake in it cannot go unnoticed.
        QTest::newRow("relative") << QByteArray("r/") << "";
        QTest::newRow("a file") << QByteArray("file:///tmp/r/") << "";
    }
    void serverAddress()
    {
        QFETCH(QByteArray, override);
        QFETCH(QString, base);
        const std::optional<QUrl> got = Atualizacao::baseFrom(override, QUrl("https://builtin/linux/"));
        // A missing address is compared as an empty string, which is what the empty base in the
        // table stands for.
        QCOMPARE(got ? got->toString() : QString(), base);
        QCOMPARE(Atualizacao::fileAt(QUrl("http://h/r"), "ultima.json").toString(), "http://h/r/ultima.json");
        QCOMPARE(Atualizacao::fileAt(QUrl("http://h/r/"), "ultima.json").toString(), "http://h/r/ultima.json");
    }

    void userAgent()
    {
        QCOMPARE(Atualizacao::userAgent(),
                 QStringLiteral("Varnel/%1 (%2)").arg(Atualizacao::versaoAtual()).arg(Atualizacao::buildAtual()));
    }

    void locationProblems_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("problem");
        // An empty text means no problem is expected. In the other rows %1 and %2 stand for the
        // tree and its parent, which are known only once the test has made its folder.
        const QString none;
        QTest::newRow("own install tree") << "self" << none;
        QTest::newRow("package manager's tree") << "external" << "Este Varnel é atualizado pelo gerenciador de pacotes do sistema. Instale a versão nova por ele.";
        // With no marker file the folder is not recognised as an install at all. A marker that is
        // present but wrong gives the other message, which names the folder.
        QTest::newRow("a build folder without marker") << "no-marker" << "Este Varnel não roda de uma pasta de instalação própria. Instale a versão nova do mesmo jeito que instalou esta.";
        QTest::newRow("not in a bin folder") << "no-bin" << "Este Varnel não roda de uma pasta de instalação própria. Instale a versão nova do mesmo jeito que instalou esta.";
        QTest::newRow("marker of another app") << "other-id" << "A pasta %1 não tem a marca de instalação do Varnel. Nada foi trocado.";
        QTest::newRow("unreadable marker") << "bad-marker" << "A pasta %1 não tem a marca de instalação do Varnel. Nada foi trocado.";
        QTest::newRow("parent not writable") << "read-only" << "Sem permissão para trocar o app em %2. Instale o Varnel numa pasta sua (por exemplo com cmake --install build --prefix ~/.local) para receber atualizações.";
        // A prefix shared with other programs, as an install made the
        // programs' own folder: never replaced.
        QTest::newRow("a prefix with other programs") << "shared-prefix" << "A pasta %1 tem outras coisas além do Varnel (bin/outro), então o app não se troca sozinho ali. Instale o Varnel de novo com cmake --install: ele vai para uma pasta só dele (lib/varnel dentro do prefixo) e de lá recebe atualizações.";
        // The message names share/keyrings, the first folder that is not the app's, and not the
        // file inside it.
        QTest::newRow("a prefix with other data") << "shared-data" << "A pasta %1 tem outras coisas além do Varnel (share/keyrings), então o app não se troca sozinho ali. Instale o Varnel de novo com cmake --install: ele vai para uma pasta só dele (lib/varnel dentro do prefixo) e de lá recebe atualizações.";
    }
    void locationProblems()
    {
        QFETCH(QString, layout);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString parent = dir.filePath("opt");
        const QString root = parent + "/varnel";
        const QString id = BuildInfo::compiled().id;
        // inspect() is given the folder that holds the program, not the program itself.
        QString executable = root + "/bin";
        if (layout == "self" || layout == "read-only")
            makeTree(root, 5, id);
        else if (layout == "external")
            makeTree(root, 5, id, "external");
        else if (layout == "no-marker" || layout == "no-bin")
            QDir().mkpath(root + "/bin");
        else if (layout == "other-id")
            makeTree(root, 5, "org.other.App");
        else if (layout == "bad-marker") {
            makeTree(root, 5, id);
            writeFile(root + "/build-info.json", "{not json");
        }
        else if (layout == "shared-prefix" || layout == "shared-data") {
            makeTree(root, 5, id);
            writeFile(root + (layout == "shared-prefix" ? "/bin/outro" : "/share/keyrings/login.keyring"), "meu");
        }
        if (layout == "no-bin")
            executable = root;
        if (layout == "read-only") {
            // Permission bits do not hold back the superuser, so this row could not produce the
            // problem it expects.
            if (::getuid() == 0)
                QSKIP("the superuser may write anywhere");
            // Replacing the tree renames entries in the parent, which needs write permission there
            // and not just in the tree.
            QFile(parent).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const InstallFacts facts = Atualizacao::inspect(executable, id);
        const std::optional<QString> got = Atualizacao::problemaDeLocal(facts);
        // Given back before the comparison, because a failing QCOMPARE returns at once and the
        // temporary folder could then not be removed.
        QFile(parent).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(got.value_or(QString()), QString(problem).replace("%1", root).replace("%2", parent));
    }

    void storesAndImagesOnlyAnnounce()
    {
        InstallFacts facts;
        facts.root = "/x/varnel";
        // The remaining facts keep their defaults, which would raise other problems, so this also
        // shows that the store message takes precedence.
        facts.imageOrStore = true;
        QCOMPARE(*Atualizacao::problemaDeLocal(facts),
                 QStringLiteral("Este Varnel veio de uma loja ou de um AppImage. Atualize por onde você o instalou."));
        // Whoever may not rename entries beside the tree is told where.
        facts.imageOrStore = false;
        facts.expectedId = BuildInfo::compiled().id;
        // The marker now matches the expected id, which leaves the unwritable parent as the one
        // remaining problem. Setting parentWritable below clears that too.
        facts.marker = BuildInfo{facts.expectedId, "1", 1, "", "self"};
        QVERIFY(Atualizacao::problemaDeLocal(facts)->startsWith("Sem permissão para trocar o app em /x. "));
        facts.parentWritable = true;
        QVERIFY(!Atualizacao::problemaDeLocal(facts));
    }

    void homeIsNeverAnInstall()
    {
        // A marker in the home folder (or above it) must not make the home
        // folder the tree to replace.
        QVERIFY(!Atualizacao::inspect(QDir::homePath() + "/bin", BuildInfo::compiled().id).root);
        // The parent of /bin is the root of the file system, which must not be taken for an
        // install tree either.
        QVERIFY(!Atualizacao::inspect("/bin", BuildInfo::compiled().id).root);
    }

    void sha256()
    {
        // Well-known SHA-256 results for the empty message and for \"abc\". The comparison is
        // case-sensitive, so it also fixes the output as lower-case hex.
        QCOMPARE(Atualizacao::sha256Hex(QByteArray()),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(Atualizacao::sha256Hex("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void signatures()
    {
        const TestKey key;
        const TestKey other;
        const QByteArray message = "the archive";
        const QByteArray good = key.sign(message);
        QVERIFY(ReleaseKey::verify(key.publicKey(), message.constData(), message.size(), good));
        QVERIFY(!ReleaseKey::verify(other.publicKey(), message.constData(), message.size(), good));
        // Has the same 11 characters but for the last letter, so the length cannot be what gives
        // it away.
        QVERIFY(!ReleaseKey::verify(key.publicKey(), "the archivE", 11, good));
        // Base64 with anything else in it is refused, not read around.
        QVERIFY(!ReleaseKey::verify(key.publicKey(), message.constData(), message.size(), good + "!"));
        // Forty characters are still valid Base64 but decode to only 30 bytes, so a signature cut
        // short has to be refused for its length or its contents.
        QVERIFY(!ReleaseKey::verify(key.publicKey(), message.constData(), message.size(), good.left(40)));
        // A key one byte short is refused rather than filled up. The built-in key below must have
        // the full 32 bytes.
        QVERIFY(!ReleaseKey::verify(key.publicKey().left(31), message.constData(), message.size(), good));
        QCOMPARE(ReleaseKey::builtIn().size(), 32);
    }

    void verificationChecksEveryPart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("passes");
        QTest::newRow("as announced") << "" << true;
        // Hex digits mean the same in either case, so the hash comparison must ignore case.
        QTest::newRow("hash in upper case") << "upper" << true;
        QTest::newRow("size") << "size" << false;
        QTest::newRow("hash") << "hash" << false;
        QTest::newRow("signed by another key") << "other-key" << false;
    }
    void verificationChecksEveryPart()
    {
        QFETCH(QString, change);
        QFETCH(bool, passes);
        QTemporaryDir dir;
        const QByteArray bytes(100000, 'v');
        writeFile(dir.filePath("a"), bytes);
        const TestKey key;
        const TestKey other;
        Lancamento r = recordFor(bytes, 2, "http://x/a", key);
        if (change == "upper")
            r.sha256 = r.sha256.toUpper();
        else if (change == "size")
            r.tamanho += 1;
        else if (change == "hash")
            r.sha256[0] = r.sha256[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        else if (change == "other-key")
            r.assinatura = QString::fromLatin1(other.sign(bytes));
        // The key is handed in directly, so this check does not depend on whichever key is in
        // force for the process.
        QCOMPARE(ReleasePreparation::verify(dir.filePath("a"), r, key.publicKey()), passes);
    }

    void archiveNames_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<bool>("inside");
        QTest::newRow("one tree") << QByteArray("Varnel/\nVarnel/bin/Varnel\n") << true;
        QTest::newRow("absolute") << QByteArray("Varnel/\n/etc/passwd\n") << false;
        // Resolved, this name is just x, a neighbour of the Varnel folder. The two dots are
        // refused even though the name starts with the right folder.
        QTest::newRow("dot dot") << QByteArray("Varnel/../x\n") << false;
        QTest::newRow("another top folder") << QByteArray("Varnel/a\nOutro/b\n") << false;
        // With no names there is none that could leave the tree, yet an empty listing must not
        // pass as a good archive.
        QTest::newRow("empty") << QByteArray() << false;
    }
    void archiveNames()
    {
        QFETCH(QByteArray, listing);
        QFETCH(bool, inside);
        QCOMPARE(ReleasePreparation::namesStayInside(listing), inside);
    }
};

QTEST_GUILESS_MAIN(ReleaseTest)
#include "tst_release.moc"
