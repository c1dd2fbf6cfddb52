/*
 * Checks the saved prompts a user calls up with a slash: how names are normalized, how the lists
 * merge, and how typed text is matched and expanded. SavedPrompts does this on lists passed to it,
 * with the built-in prompts as a base, while SavedPromptLibrary keeps the global list in
 * QSettings. The library tests share one settings key, so each removes or overwrites it before
 * creating a library.
 */
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The match is exact, and an unknown name gives an empty string, so the name has to be in its
// normalized form.
QString builtInText(const QString &name)
{
    for (const SavedPrompt &p : SavedPrompts::builtIn())
        if (p.name == name)
            return p.text;
    return QString();
}

QStringList names(const QList<SavedPrompt> &prompts)
{
    QStringList out;
    for (const SavedPrompt &p : prompts)
        out.append(p.name);
    return out;
}

SavedPrompt prompt(const QString &name, const QString &text)
{
    SavedPrompt p;
    p.name = name;
    p.text = text;
    return p;
}

} // namespace

class TestSavedPrompts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

private Q_SLOTS:
    // Has to run before the first QSettings is created. Where Qt follows the XDG rules, the
    // variable moves the settings file into the temporary directory; the organization and
    // application names are what a QSettings built without arguments uses to find its file.
    void initTestCase()
    {
        // Keep the user's real settings out of reach.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("varnel-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("savedprompts"));
    }

    void builtInPrompts()
    {
        const QList<SavedPrompt> &list = SavedPrompts::builtIn();
        // The order matters beyond this test: merging and matching below expect the prompts in
        // this sequence.
        QCOMPARE(names(list), QStringList({"testes", "revisar", "deixar-bonito", "explicar", "testar", "limpar", "commit"}));
        QCOMPARE(list.first().idText(), QStringLiteral("5A7ED000-0000-4000-8000-000000000001"));
        QCOMPARE(list.last().idText(), QStringLiteral("5A7ED000-0000-4000-8000-000000000007"));
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accents and punctuation") << QStringLiteral("  /Revisão Rápida! ") << QStringLiteral("revisao-rapida");
        QTest::newRow("double slash") << QStringLiteral("//a  b") << QStringLiteral("a-b");
        // A typed hyphen is not merged with the one that stands for a blank, so this keeps two
        // hyphens where "a  b" above gives one.
        QTest::newRow("typed hyphen kept") << QStringLiteral("a - b") << QStringLiteral("a--b");
        QTest::newRow("hyphens at ends") << QStringLiteral("--x--") << QStringLiteral("x");
        QTest::newRow("underscores kept") << QStringLiteral("__x") << QStringLiteral("__x");
        // With no letter or digit left the name is empty, not a lone hyphen.
        QTest::newRow("only punctuation") << QStringLiteral("!!!") << QString();
        QTest::newRow("only slash") << QStringLiteral("/") << QString();
        QTest::newRow("cedilla and tilde") << QStringLiteral("Ação Já") << QStringLiteral("acao-ja");
        // The emoji takes two UTF-16 units but still gives a single hyphen.
        QTest::newRow("emoji is a separator") << QStringLiteral("deploy🚀agora") << QStringLiteral("deploy-agora");
        QTest::newRow("digits") << QStringLiteral("Passo 2") << QStringLiteral("passo-2");
    }
    void normalize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(SavedPrompts::normalize(input), expected);
    }

    void mergingPrefersTheProject()
    {
        const SavedPrompt mine = prompt(QStringLiteral("Revisar"), QStringLiteral("A"));
        // "Revisar" normalizes to a built-in name, so it replaces that prompt instead of adding
        // one: the size stays 7. The replacement moves to the front and keeps its own id.
        const QList<SavedPrompt> merged = SavedPrompts::all(QList<SavedPrompt>{mine}, {});
        QCOMPARE(merged.size(), 7);
        QCOMPARE(merged.first().name, QStringLiteral("revisar"));
        QCOMPARE(merged.first().text, QStringLiteral("A"));
        QCOMPARE(merged.first().id, mine.id);
        QCOMPARE(names(merged).count(QStringLiteral("revisar")), 1);

        // A prompt with blank text does not count, so the built-in one stays in its usual place,
        // index 1.
        const QList<SavedPrompt> blank = SavedPrompts::all(QList<SavedPrompt>{prompt(QStringLiteral("revisar"), QStringLiteral(" \n"))}, {});
        QCOMPARE(names(blank), names(SavedPrompts::builtIn()));
        QCOMPARE(blank.at(1).text, builtInText(QStringLiteral("revisar")));

        // "Commit!" replaces the built-in commit and "novo" is new, so 7 becomes 8. Merging cleans
        // the names but leaves the texts alone, outer blanks included.
        const QList<SavedPrompt> global{prompt(QStringLiteral("Commit!"), QStringLiteral("G")),
                                        prompt(QStringLiteral("novo"), QStringLiteral("  N  "))};
        const QList<SavedPrompt> withGlobal = SavedPrompts::all(std::nullopt, global);
        QCOMPARE(names(withGlobal).mid(0, 2), QStringList({"commit", "novo"}));
        QCOMPARE(withGlobal.at(1).text, QStringLiteral("  N  "));
        QCOMPARE(withGlobal.size(), 8);
    }

    void matching()
    {
        const QList<SavedPrompt> &builtIn = SavedPrompts::builtIn();
        // revisar matches by name and comes first; the other names do not contain "rev", so those
        // prompts are found through their text and follow in list order.
        QCOMPARE(names(SavedPrompts::matches(QStringLiteral("rev"), builtIn, 6)),
                 QStringList({"revisar", "testar", "limpar", "commit"}));
        // An empty query matches everything, and the limit of 6 cuts off the seventh prompt. A
        // lone slash below counts as empty too.
        QCOMPARE(names(SavedPrompts::matches(QString(), builtIn, 6)),
                 QStringList({"testes", "revisar", "deixar-bonito", "explicar", "testar", "limpar"}));
        QCOMPARE(names(SavedPrompts::matches(QStringLiteral("/"), builtIn, 6)).size(), 6);
        QCOMPARE(names(SavedPrompts::matches(QStringLiteral("test"), builtIn, 2)), QStringList({"testes", "testar"}));
        QCOMPARE(names(SavedPrompts::matches(QStringLiteral("bonito"), builtIn, 5)), QStringList({"deixar-bonito"}));
        // Text matches ignore accents: "suíte" is found by "suite".
        QCOMPARE(names(SavedPrompts::matches(QStringLiteral("Suíte"), builtIn, 5)), QStringList({"testes"}));
        QVERIFY(SavedPrompts::matches(QStringLiteral("rev"), builtIn, 0).isEmpty());
    }

    // The word after the slash is normalized and looked up, and what follows it is trimmed and
    // added after a blank line. Input that names no known prompt must come back exactly as typed,
    // outer blanks included, because it is an ordinary message. "/ revisar" belongs there: the
    // slash is followed directly by a space, so there is no word to look up.
    void expansion_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString revisar = builtInText(QStringLiteral("revisar"));
        QTest::newRow("with extra") << QStringLiteral("/revisar foco no parser") << revisar + QStringLiteral("\n\nfoco no parser");
        QTest::newRow("surrounding blanks") << QStringLiteral("  /Revisar  ") << revisar;
        QTest::newRow("punctuation in word") << QStringLiteral("/revisar!") << revisar;
        QTest::newRow("extra on next line") << QStringLiteral("/revisar\n  olhe o login\n") << revisar + QStringLiteral("\n\nolhe o login");
        QTest::newRow("unknown shortcut") << QStringLiteral("/nada x") << QStringLiteral("/nada x");
        QTest::newRow("no slash") << QStringLiteral("revisar") << QStringLiteral("revisar");
        QTest::newRow("slash alone") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("slash then space") << QStringLiteral("/ revisar") << QStringLiteral("/ revisar");
        QTest::newRow("unchanged untrimmed") << QStringLiteral("  oi  ") << QStringLiteral("  oi  ");
    }
    void expansion()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(SavedPrompts::expandIfShortcut(input, SavedPrompts::builtIn()), expected);
    }

    // Without a leading slash there is no extra text to carry over, so the input is ignored and
    // the prompt's own text is returned trimmed.
    void expandWithoutSlashGivesThePromptAlone()
    {
        const SavedPrompt p = prompt(QStringLiteral("x"), QStringLiteral("  Faça X \n"));
        QCOMPARE(SavedPrompts::expand(QStringLiteral("qualquer coisa"), p), QStringLiteral("Faça X"));
    }

    void preview_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Leading blanks are removed from the line, trailing ones are kept.
        QTest::newRow("first non-empty line") << QStringLiteral("\n\n  Linha um  \nLinha dois") << QStringLiteral("Linha um  ");
        QTest::newRow("90 chars whole") << QString(90, QLatin1Char('x')) << QString(90, QLatin1Char('x'));
        // The limit is 90 characters including the ellipsis: 91 become 89 plus one.
        QTest::newRow("91 chars cut") << QString(91, QLatin1Char('x')) << QString(89, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("91 accented") << QStringLiteral("ã").repeated(91) << QStringLiteral("ã").repeated(89) + QChar(0x2026);
        // A flag is one visible character made of four UTF-16 units. These 90 flags take 360 units
        // and must still come back whole, so counting QString units would cut them wrongly.
        QTest::newRow("90 emoji") << QStringLiteral("🇧🇷").repeated(90) << QStringLiteral("🇧🇷").repeated(90);
        QTest::newRow("empty") << QStringLiteral(" \n ") << QString();
    }
    void preview()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(prompt(QStringLiteral("p"), text).preview(), expected);
    }

    void libraryStartsEmptyWithoutEntry()
    {
        QSettings().remove(QLatin1String(SavedPromptLibrary::settingsKey));
        SavedPromptLibrary library;
        QVERIFY(library.global().isEmpty());
    }

    void libraryDropsUnreadablePrompts()
    {
        // Both entries carry the same id. The first has no text and is dropped by itself, without
        // taking the readable one or the rest of the list with it.
        const SavedPrompt good = prompt(QStringLiteral("deploy"), QStringLiteral("Faça o deploy"));
        QJsonArray array{QJsonObject{{QStringLiteral("id"), good.idText()}, {QStringLiteral("name"), QStringLiteral("sem texto")}},
                         good.toJson()};
        QSettings().setValue(QLatin1String(SavedPromptLibrary::settingsKey), QJsonDocument(array).toJson());
        SavedPromptLibrary library;
        QCOMPARE(library.global(), QList<SavedPrompt>{good});
    }

    void libraryLeavesAnUnreadableEntryAlone()
    {
        QSettings().setValue(QLatin1String(SavedPromptLibrary::settingsKey), QByteArray("não é json"));
        SavedPromptLibrary library;
        QVERIFY(library.global().isEmpty());
        // Loading must not write back: the unreadable value stays stored although the library
        // shows an empty list.
        QCOMPARE(QSettings().value(QLatin1String(SavedPromptLibrary::settingsKey)).toByteArray(), QByteArray("não é json"));
    }

    void libraryWritesEveryAssignmentAndTellsOnlyChanges()
    {
        QSettings().remove(QLatin1String(SavedPromptLibrary::settingsKey));
        SavedPromptLibrary library;
        QSignalSpy changed(&library, &SavedPromptLibrary::globalChanged);
        const QList<SavedPrompt> list{prompt(QStringLiteral("a"), QStringLiteral("A")),
                                      prompt(QStringLiteral("b"), QStringLiteral("B"))};
        library.setGlobal(list);
        QCOMPARE(changed.count(), 1);
        const QByteArray stored = QSettings().value(QLatin1String(SavedPromptLibrary::settingsKey)).toByteArray();
        // Compact JSON has no line breaks.
        QVERIFY(!stored.contains('\n'));
        QCOMPARE(SavedPromptLibrary::decode(stored), list);

        // The entry is removed behind the library's back, so finding the key again proves that
        // assigning an equal list still wrote it. The signal count stays at 1 because the list did
        // not change.
        QSettings().remove(QLatin1String(SavedPromptLibrary::settingsKey));
        library.setGlobal(list);
        QCOMPARE(changed.count(), 1);
        QVERIFY(QSettings().contains(QLatin1String(SavedPromptLibrary::settingsKey)));

        // A second library starts from the settings alone, so this shows that the second write
        // held the full list.
        SavedPromptLibrary reread;
        QCOMPARE(reread.global(), list);
    }
};

QTEST_GUILESS_MAIN(TestSavedPrompts)
#include "tst_savedprompts.moc"
