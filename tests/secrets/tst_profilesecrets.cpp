/*
 * Checks how secret variables in a profile's NAME=value text are recognised, split off and stored.
 * The text half needs no keychain: it tests which names look secret, how typed text splits into
 * stored text plus values to write, and how the editor's masked text splits back to the same
 * stored text. The keychain half writes such values under the profile's id and reads them back as
 * an environment, and it skips itself when no Secret Service responds. Both keychain tests share
 * one service name and one profile id, so cleanup() empties that owner between them.
 */
#include <QtTest>

#include "Secrets/ProfileSecrets.h"
#include "Secrets/SecretsStore.h"

// An agent profile's secret variables: which names count as secrets, what
// the state file keeps of them, what the editor shows, and the keychain
// round trip under the profile's id (a real Secret Service on the test's
// private session bus).
class ProfileSecretsTest : public QObject
{
    Q_OBJECT

    SecretsStore keychain{QStringLiteral("dev.varnel.secrets.profile-%1").arg(QCoreApplication::applicationPid())};
    // Written in lower case, so toUpper() in keychainRoundTrip() gives a different spelling of the
    // same id.
    const QString profile = QStringLiteral("3a0b6d7e-1f2c-4d5e-8f90-a1b2c3d4e5f6");

private Q_SLOTS:
    // QtTest calls this after each test function and each data row, failed ones too, so one test's
    // items do not reach the next. The text-only tests pass through here as well, hence the check
    // for a keychain.
    void cleanup()
    {
        if (SecretsStore::available())
            keychain.removeAll(ProfileSecrets::owner(profile));
    }

    // The rows fix where a word counts. PASSWORD counts alone and in the middle of a name
    // (DB_PASSWORD_FILE). KEY does not count as the whole name or at its start, and TOKEN does not
    // count at the start of TOKENIZER_PATH. Letter case makes no difference.
    void secretNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("secret");
        QTest::newRow("api key") << "OPENAI_API_KEY" << true;
        QTest::newRow("lower case") << "anthropic_api_key" << true;
        QTest::newRow("token") << "GITHUB_TOKEN" << true;
        QTest::newRow("secret") << "CLIENT_SECRET" << true;
        QTest::newRow("password inside") << "DB_PASSWORD_FILE" << true;
        QTest::newRow("password alone") << "password" << true;
        QTest::newRow("key word alone") << "KEY" << false;
        QTest::newRow("starts with key") << "KEYBOARD_LAYOUT" << false;
        QTest::newRow("token at the start") << "TOKENIZER_PATH" << false;
        QTest::newRow("plain") << "MODE" << false;
        QTest::newRow("empty") << "" << false;
    }

    void secretNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, secret);
        QCOMPARE(ProfileSecrets::looksSecret(name), secret);
    }

    void splitKeepsOnlyNamesOfSecrets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("values"); // NAME=value pairs to write
        // The secrets that the stored text still names. A kept secret appears here although it has
        // nothing in the values column.
        QTest::addColumn<QStringList>("names");

        QTest::newRow("nothing secret") << "MODE=rapido\nURL=http://x" << "MODE=rapido\nURL=http://x"
                                        << QStringList{} << QStringList{};
        // The name ends at the first '=' only, so the value sk-abc=def keeps its own one.
        QTest::newRow("a key among lines") << "MODE=rapido\nOPENAI_API_KEY=sk-abc=def\nURL=u"
                                           << "MODE=rapido\nOPENAI_API_KEY=\nURL=u"
                                           << QStringList{"OPENAI_API_KEY=sk-abc=def"} << QStringList{"OPENAI_API_KEY"};
        QTest::newRow("blanks around") << "  GITHUB_TOKEN =  ghp_1  " << "GITHUB_TOKEN="
                                       << QStringList{"GITHUB_TOKEN=ghp_1"} << QStringList{"GITHUB_TOKEN"};
        // The mask typed back means "unchanged": the name stays in the stored text and no value is
        // written, so the mask cannot overwrite the real secret.
        QTest::newRow("kept value is not written again") << QStringLiteral("API_KEY=") + ProfileSecrets::kept
                                                         << "API_KEY=" << QStringList{} << QStringList{"API_KEY"};
        // In typed text an empty secret is a removal and its whole line goes. In stored text the
        // same "API_KEY=" means that the value is in the keychain.
        QTest::newRow("emptied secret goes") << "MODE=a\nAPI_KEY=\nB=c" << "MODE=a\nB=c"
                                             << QStringList{} << QStringList{};
        // Leading '=' signs are skipped before the name is read. Otherwise the name would come out
        // empty, and hunter2 would stay in the stored text.
        QTest::newRow("leading equals as the launch reads it") << "==DB_PASSWORD=hunter2" << "DB_PASSWORD="
                                                               << QStringList{"DB_PASSWORD=hunter2"} << QStringList{"DB_PASSWORD"};
        // Without '=' there is no variable, so the line is stored as typed even though it begins
        // with a secret-looking name.
        QTest::newRow("not a line") << "API_KEY sem igual\nMODE=x" << "API_KEY sem igual\nMODE=x"
                                    << QStringList{} << QStringList{};
    }

    void splitKeepsOnlyNamesOfSecrets()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, values);
        QFETCH(QStringList, names);
        const ProfileSecrets::Split split = ProfileSecrets::split(typed);
        QCOMPARE(split.stored, stored);
        // No row has more than one value, so this comparison does not depend on the order of
        // iteration.
        QStringList written;
        for (auto it = split.values.cbegin(); it != split.values.cend(); ++it)
            written << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(written, values);
        QCOMPARE(split.names, names);
        // Nothing secret is left in what is stored.
        for (auto it = split.values.cbegin(); it != split.values.cend(); ++it)
            QVERIFY(!split.stored.contains(it.value()));
        // Reading the stored text alone must give the same names that split() reported.
        QCOMPARE(ProfileSecrets::storedNames(split.stored), names);
    }

    void editorShowsKeptValuesMasked()
    {
        // Only an empty secret gets the mask. MODE= is not secret and stays empty, and
        // GITHUB_TOKEN still has its value in the text, so that value is shown as it is.
        QCOMPARE(ProfileSecrets::shown(QStringLiteral("MODE=\nAPI_KEY=\nGITHUB_TOKEN=em-claro")),
                 QStringLiteral("MODE=\nAPI_KEY=") + ProfileSecrets::kept + QStringLiteral("\nGITHUB_TOKEN=em-claro"));
        // Shown and saved again unchanged: the state text is the same and
        // nothing is written.
        const ProfileSecrets::Split again = ProfileSecrets::split(ProfileSecrets::shown(QStringLiteral("MODE=1\nAPI_KEY=")));
        QCOMPARE(again.stored, QStringLiteral("MODE=1\nAPI_KEY="));
        QVERIFY(again.values.isEmpty());
    }

    void keychainRoundTrip()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/test-session.sh.");
        // write() returns an empty optional on success and the failure's text otherwise.
        QCOMPARE(ProfileSecrets::write(keychain, profile,
                                       {{QStringLiteral("API_KEY"), QStringLiteral("sk-1")},
                                        {QStringLiteral("GITHUB_TOKEN"), QStringLiteral("ghp-2")}},
                                       {}),
                 std::nullopt);
        QCOMPARE(ProfileSecrets::environment(keychain, profile),
                 (QMap<QString, QString>{{QStringLiteral("API_KEY"), QStringLiteral("sk-1")},
                                         {QStringLiteral("GITHUB_TOKEN"), QStringLiteral("ghp-2")}}));
        // Either case of the id names the same items.
        QCOMPARE(ProfileSecrets::environment(keychain, profile.toUpper()).size(), 2);
        // The last argument lists names to remove, so one call replaces API_KEY's value and
        // deletes GITHUB_TOKEN.
        QCOMPARE(ProfileSecrets::write(keychain, profile, {{QStringLiteral("API_KEY"), QStringLiteral("sk-3")}},
                                       {QStringLiteral("GITHUB_TOKEN")}),
                 std::nullopt);
        QCOMPARE(ProfileSecrets::environment(keychain, profile),
                 (QMap<QString, QString>{{QStringLiteral("API_KEY"), QStringLiteral("sk-3")}}));
    }

    void refusedNameIsReportedNotWritten()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/test-session.sh.");
        // Names that begin with VARNEL_ are reserved. The refusal comes back as a returned text
        // that contains the name, not as an exception, and the environment read afterwards is
        // still empty.
        const std::optional<QString> failure = ProfileSecrets::write(
            keychain, profile, {{QStringLiteral("VARNEL_API_KEY"), QStringLiteral("x")}}, {});
        QVERIFY(failure);
        QVERIFY2(failure->contains(QStringLiteral("VARNEL_API_KEY")), qPrintable(*failure));
        QVERIFY(ProfileSecrets::environment(keychain, profile).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProfileSecretsTest)
#include "tst_profilesecrets.moc"
