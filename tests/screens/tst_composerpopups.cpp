// The composer's pop-ups and mention row over a real store: which agents
// or saved prompts a typed text offers, how the keys move, close and pick,
// what a pick writes, and the row of mentioned agents with its account
// choice for a mention that fits several accounts.

#include "store/StoreTestEnv.h"
#include "support/ModelColumn.h"

#include "Home/ComposerPopups.h"
#include "Home/HomeModel.h"

#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace StoreTest;

namespace {

// Sets the prompt of a HomeModel built over a fresh store, then reads what its ComposerPopups
// offers. Text goes in through setPrompt; kind, the list models, the selected row and the row
// title are read back after it. Keys, account choices and removals go the other way and are
// checked by the prompt they leave behind. The catalog's profiles decide which handles exist, so a
// test that needs other accounts replaces them before it sets a prompt.
AgentProfile agent(const QString &name, AgentKind kind)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    return p;
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so no prompt, mode or closed
// pop-up carries over from one row to the next.
class TestComposerPopups : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Built from a raw pointer to the store, so it must go first. Being declared after the store,
    // it is also destroyed before it when the test object goes.
    std::unique_ptr<HomeModel> home;
    // Copies of what the catalog was given; their ids let a test name an agent, as
    // removingAChipRemovesItsMentions does with codex.
    AgentProfile claude, claude2, codex, coelho;

    // Looked up on each call because init replaces home; a reference kept from an earlier test
    // would dangle.
    ComposerPopups &popups() { return *home->popups(); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // The library is reached through shared() and outlives a test. Emptying it leaves no
        // global prompts from elsewhere to change the names a slash offers.
        SavedPromptLibrary::shared().setGlobal({});
        store = std::make_unique<AppStore>();
        Project p = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({p});
        claude = agent("Claude", AgentKind::claude);
        // Same name and kind as the first on purpose: the two get the handles claude and claude-2,
        // which rowTitle needs to mention four agents.
        claude2 = agent("Claude", AgentKind::claude);
        codex = agent("Codex", AgentKind::codex);
        coelho = agent("Jacob Coelho", AgentKind::gemini);
        store->catalog().setProfiles({claude, claude2, codex, coelho});
        home = std::make_unique<HomeModel>(store.get());
    }

    void cleanup()
    {
        home.reset();
        store.reset();
    }

    // A typed part matches at the start of any word of a handle: "co" finds codex and the second
    // word of jacob-coelho, but not claude. A blank after the part ends the mention and closes the
    // pop-up.
    void typingAMentionOffersAgents()
    {
        // In place before the first prompt, so it checks each change of the rows while the test
        // types.
        QAbstractItemModelTester tester(popups().mentions());
        home->setPrompt("peça ao @co");
        QCOMPARE(popups().kind(), QStringLiteral("mention"));
        QCOMPARE(column(*popups().mentions(), "handle"), (QStringList{"codex", "jacob-coelho"}));
        QCOMPARE(column(*popups().mentions(), "highlighted"), (QStringList{"true", "false"}));
        home->setPrompt("peça ao @co ");
        QCOMPARE(popups().kind(), QString());
        home->setPrompt("peça ao @co");
        QVERIFY(popups().popupKey(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(column(*popups().mentions(), "highlighted"), (QStringList{"false", "true"}));
        QVERIFY(popups().popupKey(Qt::Key_Tab, Qt::NoModifier));
        // Only the typed "@co" is replaced. The blank written after the handle ends the mention,
        // which is why the pop-up is closed on the next line.
        QCOMPARE(home->prompt(), QStringLiteral("peça ao @jacob-coelho "));
        QCOMPARE(popups().kind(), QString());
    }

    // With four agents the rows are 0 to 3: Up from 0 gives 3, and Down from 3 gives 0.
    void arrowsWrapAround()
    {
        home->setPrompt("@");
        QCOMPARE(popups().mentions()->count(), 4);
        QVERIFY(popups().popupKey(Qt::Key_Up, Qt::NoModifier));
        QCOMPARE(popups().selected(), 3);
        QVERIFY(popups().popupKey(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(popups().selected(), 0);
        // A shorter list never highlights past its end.
        home->setPopupIndex(3);
        home->setPrompt("@cl");
        QCOMPARE(popups().selected(), 0);
    }

    // Closing is remembered by text, not as a plain flag: "@cla" opens the pop-up again, and going
    // back to "@cl" finds it still closed. Escape counts as handled and leaves the prompt alone.
    void escapeClosesForThatTextOnly()
    {
        home->setPrompt("@cl");
        QVERIFY(popups().popupKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(home->prompt(), QStringLiteral("@cl"));
        QCOMPARE(popups().kind(), QString());
        home->setPrompt("@cla");
        QCOMPARE(popups().kind(), QStringLiteral("mention"));
        home->setPrompt("@cl");
        QCOMPARE(popups().kind(), QString());
    }

    // False means the pop-up did not take the key. Return with Ctrl or Alt is refused even while a
    // pop-up is open, but Shift does not stop a pick.
    void keysThatAreNotTheirs_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::newRow("return without a pop-up") << "oi" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("tab without a pop-up") << "oi" << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl-return with a pop-up") << "@cl" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("alt-return with a pop-up") << "@cl" << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("shift-return picks") << "@cod" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
        QTest::newRow("a letter goes on") << "@cl" << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    }

    void keysThatAreNotTheirs()
    {
        QFETCH(QString, prompt);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        home->setPrompt(prompt);
        QCOMPARE(popups().popupKey(key, modifiers), handled);
        // The one handled row types "@cod", so the expected text is fixed here. Another handled
        // row with a different prompt would need its own expected column.
        if (handled)
            QCOMPARE(home->prompt(), QStringLiteral("@codex "));
    }

    // The slash must be the first character and its word the whole text: a blank before it, a
    // blank after the word or a second slash each empty the list.
    void slashOffersSavedPrompts_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("expected");
        const QStringList firstSix{"testes", "revisar", "deixar-bonito", "explicar", "testar", "limpar"};
        QTest::newRow("lone slash") << "/" << firstSix;
        QTest::newRow("part of a name") << "/deixar-b" << QStringList{"deixar-bonito"};
        QTest::newRow("blank before the slash") << " /rev" << QStringList{};
        QTest::newRow("past the word") << "/revisar o diff" << QStringList{};
        QTest::newRow("a second slash") << "/a/b" << QStringList{};
    }

    void slashOffersSavedPrompts()
    {
        QFETCH(QString, prompt);
        QFETCH(QStringList, expected);
        QAbstractItemModelTester tester(popups().slashes());
        home->setPrompt(prompt);
        QCOMPARE(column(*popups().slashes(), "name"), expected);
    }

    // Unlike a mention, a saved prompt replaces everything typed, with its own text trimmed at
    // both ends.
    void pickingASavedPromptReplacesTheText()
    {
        home->setPrompt("/expl");
        QVERIFY(popups().popupKey(Qt::Key_Return, Qt::NoModifier));
        QString expected;
        // Taken from the built-in list, so rewording that prompt does not break the test.
        for (const SavedPrompt &p : SavedPrompts::builtIn())
            if (p.name == u"explicar")
                expected = p.text.trimmed();
        QCOMPARE(home->prompt(), expected);
        // A pick is not an Escape: it leaves no text marked as closed.
        QVERIFY(!home->popupClosedFor());
    }

    // The prompt is set while dictating, and ending the dictation alone brings the mention pop-up
    // back, with no new typing.
    void dictationHidesBoth()
    {
        home->setDictating(true);
        home->setPrompt("/");
        QCOMPARE(popups().kind(), QString());
        home->setPrompt("@");
        QCOMPARE(popups().kind(), QString());
        QVERIFY(!popups().popupKey(Qt::Key_Down, Qt::NoModifier));
        home->setDictating(false);
        QCOMPARE(popups().kind(), QStringLiteral("mention"));
    }

    // The title depends on the mode and on how many agents are mentioned: "single" has its own
    // words for one agent, "race" for two or three. Outside those counts both fall back to
    // "Citados".
    void rowTitle_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("maestro") << "maestro" << "@codex" << "Pro maestro chamar";
        QTest::newRow("single of one") << "single" << "@codex" << "Vai pra";
        QTest::newRow("single of two") << "single" << "@codex @jacob-coelho" << "Citados";
        QTest::newRow("race of two") << "race" << "@codex @jacob-coelho" << "Disputa entre";
        QTest::newRow("race of three") << "race" << "@codex @jacob-coelho @claude" << "Disputa entre";
        QTest::newRow("race of four") << "race" << "@claude @claude-2 @codex @jacob-coelho" << "Citados";
        QTest::newRow("team") << "team" << "@codex" << "Citados";
    }

    void rowTitle()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, expected);
        home->setModeText(mode);
        home->setPrompt(prompt);
        QVERIFY(popups().rowShown());
        QCOMPARE(popups().rowTitle(), expected);
    }

    // No account here has the handle claude, so "@claude" fits both Ana and Bia by kind. Until one
    // is chosen it stays an open chip, listed after the settled Codex although it comes first in
    // the text, and the race title waits for two settled agents.
    void anAmbiguousMentionAsksForTheAccount()
    {
        const AgentProfile ana = agent("Ana", AgentKind::claude), bia = agent("Bia", AgentKind::claude);
        store->catalog().setProfiles({ana, bia, codex});
        QAbstractItemModelTester tester(popups().chips());
        home->setModeText("race");
        home->setPrompt("@claude e @codex façam");
        QCOMPARE(column(*popups().chips(), "name"), (QStringList{"Codex", "@claude: qual conta?"}));
        QCOMPARE(popups().rowTitle(), QStringLiteral("Citados"));
        // The caller owns the model that accounts() returns.
        std::unique_ptr<MentionAccountsModel> accounts(popups().accounts("claude"));
        QAbstractItemModelTester accountsTester(accounts.get());
        QCOMPARE(column(*accounts, "name"), (QStringList{"Ana", "Bia"}));
        popups().chooseAccount("claude", "bia");
        QCOMPARE(home->prompt(), QStringLiteral("@bia e @codex façam"));
        QCOMPARE(column(*popups().chips(), "name"), (QStringList{"Bia", "Codex"}));
        QCOMPARE(popups().rowTitle(), QStringLiteral("Disputa entre"));

        home->setPrompt("@claude faça");
        // The blank after the handle goes with it, so the text does not start with a space.
        popups().dropHandle("claude");
        QCOMPARE(home->prompt(), QStringLiteral("faça"));
        QVERIFY(!popups().rowShown());
    }

    void removingAChipRemovesItsMentions()
    {
        home->setPrompt("@codex, revise com @codex");
        // The id is passed in upper case and without braces, so it has to be matched as an id and
        // not letter by letter.
        popups().removeAgent(codex.id.toString(QUuid::WithoutBraces).toUpper());
        // Both mentions go, while the comma and the blank before the second one stay.
        QCOMPARE(home->prompt(), QStringLiteral(", revise com "));
        QVERIFY(!popups().rowShown());
    }
};

QTEST_MAIN(TestComposerPopups)
#include "tst_composerpopups.moc"
