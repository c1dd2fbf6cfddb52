/*
 * Feeds text helpers with tables of inputs and pins their results. Each _data method fills the
 * rows for the test of the same name, which runs once per row. Slugs are compared with a fixed
 * expected text, while quoted words take a round trip through /bin/sh, so what counts is what a
 * shell reads and not how the quoting looks. The exact form of the quoting and of the short id is
 * pinned apart.
 */
#include "Foundation/ShellQuote.h"
#include "Foundation/ShortId.h"
#include "Foundation/Slug.h"
#include "Foundation/ProcessRunner.h"

#include <QtTest>

class TextHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slugs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");

        QTest::newRow("accents and punctuation") << QStringLiteral("Corrigir o botão de login!")
                                                 << QStringLiteral("corrigir-o-botao-de-login");
        QTest::newRow("runs at both ends") << QStringLiteral("  -- Olá, Mundo --  ") << QStringLiteral("ola-mundo");
        QTest::newRow("cedilla and tilde") << QStringLiteral("AÇÃO ÚNICA") << QStringLiteral("acao-unica");
        QTest::newRow("digits stay") << QStringLiteral("Versão 2.0") << QStringLiteral("versao-2-0");
        // Nothing here survives as a letter or digit, so the slug falls back to "tarefa" instead
        // of being empty. The rows for non-Latin text, empty text and a lone emoji expect the same
        // word.
        QTest::newRow("only symbols") << QStringLiteral("!!! ### ???") << QStringLiteral("tarefa");
        QTest::newRow("non-Latin letters") << QStringLiteral("修复登录") << QStringLiteral("tarefa");
        QTest::newRow("empty") << QString() << QStringLiteral("tarefa");
        QTest::newRow("emoji between words") << QStringLiteral("Deploy 🚀🚀 rápido") << QStringLiteral("deploy-rapido");
        QTest::newRow("emoji only") << QStringLiteral("🎉") << QStringLiteral("tarefa");
        // A slug holds at most 40 characters.
        QTest::newRow("fifty letters") << QString(50, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
        // The full slug would be 39 letters, a hyphen and "bcd". Cutting at 40 leaves the hyphen
        // last, and it must go too, so 39 letters remain.
        QTest::newRow("cut on a hyphen") << QString(39, QLatin1Char('a')) + QStringLiteral(" bcd")
                                         << QString(39, QLatin1Char('a'));
        // The 40th character of the full slug is the hyphen after "para", so the cut again ends at
        // 39.
        QTest::newRow("long title") << QStringLiteral("Refatorar o módulo de autenticação para suportar OAuth e SAML")
                                    << QStringLiteral("refatorar-o-modulo-de-autenticacao-para");
        QTest::newRow("slash and underscore") << QStringLiteral("feat/novo_botão") << QStringLiteral("feat-novo-botao");
        // The accents come as separate code points after their letters, and must give the same
        // slug as the precomposed "Ação".
        QTest::newRow("combining accent") << QStringLiteral("Ac\u0327a\u0303o") << QStringLiteral("acao");
        // Latin letters with no decomposition are spelled out, not dropped.
        QTest::newRow("sharp s") << QStringLiteral("Straße") << QStringLiteral("strasse");
        QTest::newRow("capital sharp s") << QStringLiteral("STRA\u1E9EE") << QStringLiteral("strasse");
        QTest::newRow("stroke l") << QStringLiteral("Łódź") << QStringLiteral("lodz");
        QTest::newRow("slashed o") << QStringLiteral("Øresund") << QStringLiteral("oresund");
        QTest::newRow("ash") << QStringLiteral("Æther") << QStringLiteral("aether");
        QTest::newRow("oe, eth, thorn, stroke d") << QStringLiteral("Œuvre Ðe Þing Đak")
                                                  << QStringLiteral("oeuvre-de-thing-dak");
        QTest::newRow("dotless i") << QStringLiteral("Kırmızı") << QStringLiteral("kirmizi");
        QTest::newRow("ligature") << QStringLiteral("ﬁnal") << QStringLiteral("final");
        // Greek letters are letters too, but only Latin ones are kept, and the dropped words leave
        // no hyphen behind.
        QTest::newRow("Latin beside other scripts") << QStringLiteral("Größe 修复 Ελλάδα")
                                                    << QStringLiteral("grosse");
    }

    void slugs()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(slugify(text), slug);
    }

    void shellQuoting_data()
    {
        QTest::addColumn<QString>("word");

        QTest::newRow("plain") << QStringLiteral("claude");
        QTest::newRow("spaces") << QStringLiteral("faça o login funcionar");
        QTest::newRow("single quotes") << QStringLiteral("it's 'quoted'");
        QTest::newRow("shell syntax") << QStringLiteral("$(rm -rf ~) `id` $HOME; echo \"x\" | cat & \\n *");
        QTest::newRow("empty") << QString();
        QTest::newRow("line breaks") << QStringLiteral("linha 1\nlinha 2");
    }

    // A real shell must read the quoted word back as exactly the word.
    void shellQuoting()
    {
        QFETCH(QString, word);
        // printf %s adds no line break and leaves backslashes in its argument alone, so the output
        // can be compared with the word untrimmed.
        const QString line = QStringLiteral("printf %s ") + shellQuote(word);
        const ProcessRunner::Output output = ProcessRunner::run(QStringLiteral("/bin/sh"), {"-c", line});
        QCOMPARE(output.status, 0);
        QCOMPARE(QString::fromUtf8(output.out), word);
    }

    void shellQuotingForm()
    {
        // A single quote cannot be escaped inside single quotes: the quoting is closed, an escaped
        // quote added, and the quoting opened again.
        QCOMPARE(shellQuote(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
        QCOMPARE(shellJoin({QStringLiteral("a b"), QStringLiteral("c")}), QStringLiteral("'a b' 'c'"));
    }

    void shortIds()
    {
        // Given in capitals to show that the short id, the first six hex digits, comes out in
        // lower case.
        const QUuid id = QUuid::fromString(QStringLiteral("ABCDEF12-3456-7890-ABCD-EF1234567890"));
        QCOMPARE(shortTaskId(id), QStringLiteral("abcdef"));
    }
};

QTEST_GUILESS_MAIN(TextHelpersTest)
#include "tst_texthelpers.moc"
