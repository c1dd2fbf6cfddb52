// Reading an agent's screen: its last message, a folder-trust question and
// the keys that choose the accepting option — on screens drawn by a real
// terminal engine where the layout matters, on plain text elsewhere.

#include "attention/FakeAgentTerminal.h"

#include "Attention/ScreenReading.h"

#include <QtTest>

using Key = TerminalManager::Key;
// QFETCH and addColumn move values through QVariant, so the key list must be a declared metatype
// before the keys test can use it as a column.
Q_DECLARE_METATYPE(QList<TerminalManager::Key>)

class ScreenTest : public QObject
{
    Q_OBJECT

    static QString lines(std::initializer_list<const char *> list)
    {
        // The literals hold bullets and menu markers outside ASCII, so they are decoded as UTF-8.
        // The joined text has no newline after its last line.
        QStringList out;
        for (const char *l : list)
            out.append(QString::fromUtf8(l));
        return out.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void lastMessage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("message"); // empty: none
        // The lowest bullet, the "Ran" line, is passed over for the one above it, whose indented
        // continuation is joined on with a single space.
        QTest::newRow("message, continuation, ran line")
            << lines({"• Corrigi o login e rodei os testes.", "  Tudo passou.", "",
                      "• Ran npm test", "  └ 12 passing", "› "})
            << "Corrigi o login e rodei os testes. Tudo passou.";
        // A bullet may be indented, and the line with the prompt marker ends the message instead
        // of being joined to it.
        QTest::newRow("stops at a prompt line")
            << lines({"  • Feito.", "› escreva aqui"}) << "Feito.";
        QTest::newRow("bullet alone") << lines({"•   ", "texto"}) << "";
        // Bullets that report tool use or progress do not count as messages, so a screen holding
        // nothing else yields none.
        QTest::newRow("only tool lines") << lines({"• Edited a.c", "• Explored", "• Working (3s)"}) << "";
        QTest::newRow("no bullet") << lines({"$ ls", "a b c"}) << "";
        // The ellipsis counts towards the limit: 279 letters plus the ellipsis make 280.
        QTest::newRow("300 characters") << QStringLiteral("• ") + QString(300, QLatin1Char('m'))
                                        << QString(279, QLatin1Char('m')) + QStringLiteral("…");
        QTest::newRow("280 characters") << QStringLiteral("• ") + QString(280, QLatin1Char('m'))
                                        << QString(280, QLatin1Char('m'));
    }

    void lastMessage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, message);
        const std::optional<QString> got = ScreenReading::lastAgentMessage(screen);
        QCOMPARE(got.value_or(QString()), message);
        // value_or turns a missing message into an empty string, so this second check is what
        // tells nullopt from an empty message.
        QCOMPARE(got.has_value(), !message.isEmpty());
    }

    // The 280 limit counts whole characters, so no half of an emoji or an
    // accent without its letter reaches a step's summary.
    void lastMessageCutsWholeCharacters_data()
    {
        // Each unit is one visible character but takes a different number of UTF-16 code units: 1
        // for the precomposed accent, 2 for the combining one and for the emoji, 4 for the flag, 8
        // for the family. A cut counted in QChars would pass only the first row.
        QTest::addColumn<QString>("unit");
        QTest::newRow("precomposed accent") << QStringLiteral("é");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("flag") << QStringLiteral("🇧🇷");
        QTest::newRow("family") << QStringLiteral("👩‍👩‍👧");
    }

    void lastMessageCutsWholeCharacters()
    {
        QFETCH(QString, unit);
        QCOMPARE(ScreenReading::lastAgentMessage(QStringLiteral("• ") + unit.repeated(280)).value_or(QString()),
                 unit.repeated(280));
        // One character over the limit drops two: 281 units become 279 and the ellipsis.
        QCOMPARE(ScreenReading::lastAgentMessage(QStringLiteral("• ") + unit.repeated(281)).value_or(QString()),
                 unit.repeated(279) + QStringLiteral("…"));
    }

    void trustPromptOnARealScreen_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("trust");
        QTest::newRow("claude") << QStringList{" Do you trust the files in this folder?", "", " /tmp/copia", ""}
                                << QStringList{"Yes, proceed", "No, exit"} << true;
        QTest::newRow("codex") << QStringList{"> You are running Codex in /tmp/copia", "",
                                              "  Since this folder is version controlled, you may wish to allow Codex to work in this folder without asking for approval."}
                               << QStringList{"Yes, allow Codex to work in this folder without asking for approval",
                                              "No, ask me to approve edits and commands"}
                               << true;
        // The phrase alone is not enough, and the next row shows that a menu alone is not either:
        // a prompt needs both.
        QTest::newRow("one option only") << QStringList{" Do you trust the files in this folder?"}
                                         << QStringList{"Yes, proceed"} << false;
        QTest::newRow("menu without trust phrase") << QStringList{" Pick a theme"}
                                                   << QStringList{"Yes", "No"} << false;
    }

    void trustPromptOnARealScreen()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, options);
        QFETCH(bool, trust);
        FakeAgentTerminal term;
        term.showMenu(header, options, 0);
        QCOMPARE(ScreenReading::isTrustPrompt(term.screen(40)), trust);
    }

    void trustPhraseTooHighIsIgnored()
    {
        // The phrase, 24 filler lines and two options make 27 lines, which puts the phrase too far
        // from the bottom to count.
        QStringList screen{QStringLiteral("Do you trust the files in this folder?")};
        for (int i = 0; i < 24; ++i)
            screen.append(QStringLiteral("linha %1").arg(i));
        screen.append(QStringLiteral("❯ 1. Yes"));
        screen.append(QStringLiteral("  2. No"));
        QVERIFY(!ScreenReading::isTrustPrompt(screen.join(QLatin1Char('\n'))));
        // Index 1 is the first filler line each time, as the list closes up after a removal. With
        // three gone the phrase is the 24th line from the bottom and counts again.
        screen.removeAt(1);
        screen.removeAt(1);
        screen.removeAt(1);
        QVERIFY(ScreenReading::isTrustPrompt(screen.join(QLatin1Char('\n'))));
    }

    void keys_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QList<Key>>("keys");
        // The keys walk from the marked option to the accepting one and then confirm: from option
        // 2 to option 1 is one Up, then Enter.
        QTest::newRow("marker on no, yes above")
            << lines({"Do you trust the files in this folder?", "   1. Yes, proceed", " ❯ 2. No, exit"})
            << QList<Key>{Key::Up, Key::Enter};
        QTest::newRow("marker on yes")
            << lines({"Do you trust the files in this folder?", " ❯ 1. Yes, proceed", "   2. No, exit"})
            << QList<Key>{Key::Enter};
        QTest::newRow("yes two below")
            << lines({" ❯ 1. Back to menu", "   2. Maybe later", "   3. Yes, trust this folder"})
            << QList<Key>{Key::Down, Key::Down, Key::Enter};
        // With no marker there is no position to move from, so only Enter is expected.
        QTest::newRow("no marker") << lines({"1. Yes", "2. No"}) << QList<Key>{Key::Enter};
        // The option with "don't" is no target even though it starts with Yes. No other option
        // accepts, so the marker is not moved and Enter falls on the line it is already on.
        QTest::newRow("yes with don't is never chosen")
            << lines({"   1. Yes, but don't ask again", " ❯ 2. No, exit"}) << QList<Key>{Key::Enter};
        // Both accepting options are one step away from the marker, and the upper one wins.
        QTest::newRow("tie goes up")
            << lines({"   1. Yes, proceed", " › 2. Skip", "   3. Yes, allow"})
            << QList<Key>{Key::Up, Key::Enter};
    }

    void keys()
    {
        QFETCH(QString, screen);
        QFETCH(QList<Key>, keys);
        QCOMPARE(ScreenReading::trustKeys(screen), keys);
    }

    void cursorIsTheLowestMarker()
    {
        QCOMPARE(ScreenReading::trustCursor(lines({"› a", "b", "→ c", "d"})), std::optional<int>(2));
        QCOMPARE(ScreenReading::trustCursor(lines({"a", "b"})), std::nullopt);
    }
};

// The guiless main creates a QCoreApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(ScreenTest)
#include "tst_screen.moc"
