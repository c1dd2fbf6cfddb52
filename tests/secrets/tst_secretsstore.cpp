/*
 * Exercises SecretsStore on two levels. The static functions work on plain text and maps: name
 * rules, the hint for the agent, redaction of values, and merging secrets into an environment. The
 * instance methods set, list, read, rename and remove items in the keychain, and report refusals
 * by throwing Failure. Two project ids share one store so that one project's items can be shown to
 * stay out of the other's list, and cleanup() empties both after each test function.
 */
#include <QtTest>

#include "Secrets/SecretsStore.h"

// Project secrets against a real Secret Service (the test command starts an
// unlocked gnome-keyring-daemon on a private session bus). Each test uses its
// own service name so runs never see each other's items.
class SecretsStoreTest : public QObject
{
    Q_OBJECT

    SecretsStore store{QStringLiteral("dev.varnel.secrets.test-%1").arg(QCoreApplication::applicationPid())};
    // Written in upper case, so toLower() in listsOnlyThisProjectSorted() is another spelling of
    // the same id.
    const QString project = QStringLiteral("6F1C2C1E-8C43-4C38-9C51-0A4E5B3E3C11");
    const QString other = QStringLiteral("0B6C5C61-1111-4A2B-9C3D-5E6F7A8B9C0D");

    void requireKeychain()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu no barramento de sessão: rode os testes com "
                  "scripts/run-tests.sh, que inicia um gnome-keyring-daemon próprio.");
    }

private Q_SLOTS:
    // Items live in the keychain and not in the store object, so they would outlast a test that
    // stops at a failed check. This runs after such a test too.
    void cleanup()
    {
        if (SecretsStore::available()) {
            store.removeAll(project);
            store.removeAll(other);
        }
    }

    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        // Empty for an accepted name: nameRules() turns a missing problem into an empty string
        // before it compares.
        QTest::addColumn<QString>("problem");
        const QString pattern = QStringLiteral("Use só letras, números e _ (sem começar com número), ex.: STRIPE_SECRET_KEY.");
        // The message repeats the name as it was typed, so path and Path are refused with
        // different texts.
        auto reserved = [](const QString &n) { return n + QStringLiteral(" já é usado pelo Varnel ou pelo terminal. Escolha outro nome."); };
        QTest::newRow("empty") << QString() << QStringLiteral("Dê um nome, ex.: OPENAI_API_KEY.");
        // Reserved names match in either case: path and Path are refused like PATH, and
        // gemini_cli_home and varnel_x are refused in lower case too.
        QTest::newRow("path") << QStringLiteral("path") << reserved(QStringLiteral("path"));
        QTest::newRow("Path") << QStringLiteral("Path") << reserved(QStringLiteral("Path"));
        QTest::newRow("TMPDIR") << QStringLiteral("TMPDIR") << reserved(QStringLiteral("TMPDIR"));
        QTest::newRow("gemini_cli_home") << QStringLiteral("gemini_cli_home") << reserved(QStringLiteral("gemini_cli_home"));
        QTest::newRow("VARNEL_TOKEN") << QStringLiteral("VARNEL_TOKEN") << reserved(QStringLiteral("VARNEL_TOKEN"));
        QTest::newRow("varnel_x") << QStringLiteral("varnel_x") << reserved(QStringLiteral("varnel_x"));
        // VARNEL_ is reserved only as a beginning. With an X in front of it the name is accepted.
        QTest::newRow("XVARNEL_TOKEN") << QStringLiteral("XVARNEL_TOKEN") << QString();
        QTest::newRow("1KEY") << QStringLiteral("1KEY") << pattern;
        QTest::newRow("MY-KEY") << QStringLiteral("MY-KEY") << pattern;
        QTest::newRow("space") << QStringLiteral("MEU SEGREDO") << pattern;
        // É is a letter, but only the unaccented ones are allowed.
        QTest::newRow("accent") << QStringLiteral("CHAVE_É") << pattern;
        QTest::newRow("_KEY") << QStringLiteral("_KEY") << QString();
        QTest::newRow("key_1") << QStringLiteral("key_1") << QString();
        // These two rows mark the limit: 100 characters pass and 101 do not.
        QTest::newRow("100 letters") << QString(100, QLatin1Char('A')) << QString();
        QTest::newRow("101 letters") << QString(101, QLatin1Char('A')) << QStringLiteral("Nome comprido demais.");
    }

    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        QCOMPARE(SecretsStore::nameProblem(name).value_or(QString()), problem);
    }

    void hintAndRedaction()
    {
        // With no names there is nothing to tell the agent, so no hint is made.
        QVERIFY(!SecretsStore::hint({}));
        QCOMPARE(*SecretsStore::hint({QStringLiteral("API_KEY")}),
                 QStringLiteral("Segredos deste projeto já estão nas variáveis de ambiente do seu terminal: API_KEY. "
                                "Use pelo nome (ex.: process.env.API_KEY ou $API_KEY); nunca imprima os valores nem escreva eles em arquivos."));
        // The names appear in the order given: B, A is not sorted.
        QVERIFY(SecretsStore::hint({QStringLiteral("B"), QStringLiteral("A")})->contains(QStringLiteral(": B, A. ")));

        // Covers two rules. A value of five characters (12345) is left in the text, while one of
        // six (abcdef) is replaced. SIX's value is also the beginning of LONG's, so the longer one
        // has to be replaced first: the other way round, abcdefgh would turn into "[segredo
        // SIX]gh".
        QMap<QString, QString> secrets{{QStringLiteral("SHORT"), QStringLiteral("12345")},
                                       {QStringLiteral("SIX"), QStringLiteral("abcdef")},
                                       {QStringLiteral("LONG"), QStringLiteral("abcdefgh")}};
        QCOMPARE(SecretsStore::redact(QStringLiteral("abcdefgh abcdef 12345"), secrets),
                 QStringLiteral("[segredo LONG] [segredo SIX] 12345"));
    }

    void withSecretsKeepsEnvironmentAndDropsReserved()
    {
        // The first argument is the environment that already exists, and it wins: API stays
        // "projeto" although a secret has the same name. HOME is a reserved name, so that secret
        // is dropped, while TOKEN meets no obstacle and is added.
        const auto env = SecretsStore::withSecrets({{QStringLiteral("API"), QStringLiteral("projeto")}},
                                                   {{QStringLiteral("API"), QStringLiteral("segredo")},
                                                    {QStringLiteral("HOME"), QStringLiteral("/tmp/x")},
                                                    {QStringLiteral("TOKEN"), QStringLiteral("t")}});
        QCOMPARE(env.value(QStringLiteral("API")), QStringLiteral("projeto"));
        QVERIFY(!env.contains(QStringLiteral("HOME")));
        QCOMPARE(env.value(QStringLiteral("TOKEN")), QStringLiteral("t"));
    }

    void listsOnlyThisProjectSorted()
    {
        requireKeychain();
        // Set out of order on purpose. The expected list follows character codes: capitals come
        // first, then the underscore, then small letters. API_KEY and api_key differ only in case
        // and remain two separate items.
        for (const char *n : {"api_key", "Z_TOKEN", "_PRIVATE", "API_KEY"})
            store.set(project, QString::fromLatin1(n), QStringLiteral("valor-%1").arg(QLatin1String(n)));
        store.set(other, QStringLiteral("OUTRO"), QStringLiteral("x"));
        QCOMPARE(store.names(project),
                 QStringList({QStringLiteral("API_KEY"), QStringLiteral("Z_TOKEN"), QStringLiteral("_PRIVATE"), QStringLiteral("api_key")}));
        QCOMPARE(store.names(other), QStringList{QStringLiteral("OUTRO")});
        QCOMPARE(store.value(project, QStringLiteral("Z_TOKEN")).value_or(QString()), QStringLiteral("valor-Z_TOKEN"));
        // Project ids are read in either case.
        QCOMPARE(store.names(project.toLower()).size(), 4);
    }

    // A second set() under the same name replaces the value and adds no second item. The new value
    // has accented letters and an emoji, and must come back the same through both value() and
    // environment().
    void setChangesValueAndUnicodeSurvives()
    {
        requireKeychain();
        store.set(project, QStringLiteral("TOKEN"), QStringLiteral("primeiro"));
        store.set(project, QStringLiteral("TOKEN"), QStringLiteral("segundo ção 🚀"));
        QCOMPARE(store.names(project), QStringList{QStringLiteral("TOKEN")});
        QCOMPARE(*store.value(project, QStringLiteral("TOKEN")), QStringLiteral("segundo ção 🚀"));
        QCOMPARE(store.environment(project).value(QStringLiteral("TOKEN")), QStringLiteral("segundo ção 🚀"));
    }

    void writeErrors()
    {
        requireKeychain();
        // set() must throw, so QFAIL is reached only when the reserved name is accepted.
        try {
            store.set(project, QStringLiteral("PATH"), QStringLiteral("x"));
            QFAIL("a reserved name was accepted");
        } catch (const SecretsStore::Failure &f) {
            QCOMPARE(f.kind(), SecretsStore::Failure::Kind::InvalidName);
            QCOMPARE(f.message(), QStringLiteral("PATH já é usado pelo Varnel ou pelo terminal. Escolha outro nome."));
        }
        // The refused set() must not leave an item behind.
        QVERIFY(store.names(project).isEmpty());

        try {
            store.rename(project, QStringLiteral("NADA"), QStringLiteral("ALGO"));
            QFAIL("renaming a missing secret succeeded");
        } catch (const SecretsStore::Failure &f) {
            // status() is what identifies a missing item. The message is compared only up to its
            // opening bracket, because the reason inside it is not fixed here.
            QCOMPARE(f.status(), SecretsStore::itemNotFound);
            QVERIFY(f.message().startsWith(QStringLiteral("O chaveiro do sistema não aceitou (")));
        }
        // Removing what is not there is fine; renaming onto itself never checks.
        store.remove(project, QStringLiteral("NADA"));
        // This name is both reserved and absent, so either check would throw and fail the test.
        store.rename(project, QStringLiteral("path"), QStringLiteral("path"));
    }

    void renameMovesAndOverwrites()
    {
        requireKeychain();
        store.set(project, QStringLiteral("A_KEY"), QStringLiteral("valor-a"));
        store.set(project, QStringLiteral("B_KEY"), QStringLiteral("valor-b"));
        // The target already exists. Its valor-b is replaced by valor-a and A_KEY disappears,
        // which leaves a single item.
        store.rename(project, QStringLiteral("A_KEY"), QStringLiteral("B_KEY"));
        QCOMPARE(store.names(project), QStringList{QStringLiteral("B_KEY")});
        QCOMPARE(*store.value(project, QStringLiteral("B_KEY")), QStringLiteral("valor-a"));
        store.removeAll(project);
        QVERIFY(store.names(project).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SecretsStoreTest)
#include "tst_secretsstore.moc"
