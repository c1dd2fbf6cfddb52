// The composer box and the chip row, loaded over a fixture store with a
// home composer: typing a request, the at-sign and slash pop-ups worked
// with the keys, the compose modes switched through the chips' menus, and
// Ctrl+Return handing the request to the project's Maestro.

#include "store/StoreTestEnv.h"
#include "support/FakeDictation.h"
#include "support/FakeTerminals.h"
#include "support/ScreenTest.h"

#include "Dictation/Dictation.h"
#include "Dictation/VoiceLevel.h"

#include "Home/ComposerPopups.h"
#include "Home/HomeModel.h"
#include "Model/Mentions.h"

#include <QQuickItem>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Each call draws a new random id, so two profiles of one kind stay apart. Tests must keep the
// copy they put in the store, as a second call with the same name would not match it.
AgentProfile profile(const QString &name, AgentKind kind)
{
    AgentProfile p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.kind = kind;
    return p;
}

// Both controls bind to the one HomeModel on the root, so a mode picked in the chips also holds
// for the box. The root must keep the property name "home", which the test reads from C++.
const QByteArray page = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    id: page
    color: Theme.windowBackground
    property HomeModel home: HomeModel {}
    Column {
        x: 24
        y: 24
        width: page.width - 48
        spacing: 0
        ComposerBox { width: parent.width; home: page.home }
        ChipRow { width: parent.width; home: page.home }
    }
}
)";

// The composer with the program's dictation, in a place that can be left.
const QByteArray dictatingPage = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    id: page
    color: Theme.windowBackground
    property HomeModel home: HomeModel {}
    property alias shown: place.active
    Loader {
        id: place
        x: 24
        y: 24
        width: page.width - 48
        sourceComponent: ComposerBox { home: page.home; dictation: Dictation }
    }
}
)";

} // namespace

// Each test drives the real controls with clicks and keys, then checks the HomeModel read from the
// page and what reached the fake terminals. The store and terminals are rebuilt for each test, so
// no test leans on another.
class ComposerBoxTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeTerminals> terminals;
    Recorder rec;
    Project project;
    // The profiles are made once with the test object, so their ids stay the same from test to
    // test while the store around them changes.
    AgentProfile claude = profile(u"Claude"_s, AgentKind::claude);
    AgentProfile codex = profile(u"Codex"_s, AgentKind::codex);
    AgentProfile gemini = profile(u"Gemini"_s, AgentKind::gemini);
    TaskItem maestro;

    // Gives null when the root's property holds no HomeModel. The model belongs to the page, so
    // the pointer is good only while the screen lives, and the page must be loaded first.
    HomeModel *home(ScreenTest &screen)
    {
        return screen.rootObject()->property("home").value<HomeModel *>();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Runs before each test function. The store is filled before it is shared, so a page loaded
    // afterwards finds the project, the agents and a running Maestro in place.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder{};
        rec.install(*store);
        terminals = std::make_unique<FakeTerminals>();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        store->catalog().setSelectedProjectID(project.id);
        store->catalog().setProfiles({claude, codex, gemini});
        store->catalog().setMaestroProfileID(claude.id);
        maestro = makeTask(project.id, u"Maestro"_s);
        maestro.maestroFlag = true;
        maestro.profileID = claude.id;
        maestro.launched = true;
        // The store gets a copy of the task. The member stays behind as the source of the id that
        // tests compare, and does not follow later changes in the store.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(maestro); });
        // The terminal runs under the Maestro task's own id, so a request sent to it can be traced
        // back to that task.
        terminals->run(maestro.id);
        AppStore::setShared(store.get());
    }

    // The shared pointer is cleared before the store it points to is destroyed. Qt Test calls this
    // after a failed test too, and by then the test's local screen is gone.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        terminals.reset();
        store.reset();
    }

    // One long walk in which the steps share a page, so each step first sets the prompt or mode it
    // needs. A failed check returns at once, and the later steps do not run.
    void typesPicksSwitchesAndSends()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page, {720, 420}));
        HomeModel *h = home(screen);
        QVERIFY(h);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"composerbox"_s, u"maestro-empty"_s));

        // A request, typed as plain text.
        QVERIFY(screen.click(u"composerEditor"_s));
        // The tags are there to show that the editor treats markup as plain characters: they must
        // come back in the prompt exactly as typed.
        QVERIFY(screen.type(u"Corrigir o <b>login</b>"_s));
        QCOMPARE(h->prompt(), u"Corrigir o <b>login</b>"_s);

        // "@c" offers Claude and Codex; Down then Return takes Codex.
        QVERIFY(screen.type(u" @c"_s));
        QVERIFY(screen.waitUntil([&] { return h->popups()->kind() == u"mention"; }, u"the mention pop-up"_s));
        QVERIFY(screen.item(u"mentionPopup"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"mention-popup"_s));
        QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.key(Qt::Key_Return));
        // Return takes the row instead of breaking the line. The typed "@c" is replaced, not added
        // to, and one space follows, so "... @c" becomes "... @codex " with the cursor's word
        // finished.
        QCOMPARE(h->prompt(), u"Corrigir o <b>login</b> @codex "_s);
        QVERIFY(h->popups()->kind().isEmpty());
        // The row of mentions is separate from the pop-up: it shows once the pop-up has closed and
        // the text holds a whole mention.
        QVERIFY(screen.waitUntil([&] { return h->popups()->rowShown(); }, u"the mention row"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"mention-row"_s));

        // "/" alone lists saved prompts; Escape closes the list, text kept.
        h->setPrompt(QString());
        // The prompt was emptied through the model, with the editor still focused, so the slash
        // becomes the whole text.
        QVERIFY(screen.type(u"/"_s));
        QVERIFY(screen.waitUntil([&] { return h->popups()->kind() == u"slash"; }, u"the slash pop-up"_s));
        QVERIFY(screen.item(u"slashPopup"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"slash-popup"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(h->popups()->kind().isEmpty());
        QCOMPARE(h->prompt(), u"/"_s);

        // The race menu adds agents; "Um agente só" goes to the single mode.
        h->setPrompt(QString());
        h->setModeText(u"race"_s);
        QVERIFY(screen.click(u"raceChip"_s));
        QVERIFY(screen.click(u"racer_Codex"_s));
        QVERIFY(screen.click(u"raceChip"_s));
        QVERIFY(screen.click(u"racer_Gemini"_s));
        // The list of racers is not cleared beforehand, so this asks for at least two. The exact
        // order and the upper limit are checked in the model's own test.
        QVERIFY(screen.waitUntil([&] { return h->raceIDs().size() >= 2; }, u"two racers"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"race"_s));
        QVERIFY(screen.click(u"raceChip"_s));
        QVERIFY(screen.click(u"raceSingle"_s));
        QCOMPARE(h->modeText(), u"single"_s);
        QVERIFY(screen.render(u"composerbox"_s, u"single"_s));

        // A team recipe fills its stages with the store's default agents.
        h->setModeText(u"team"_s);
        QVERIFY(screen.click(u"teamChip"_s));
        QVERIFY(screen.click(u"recipe_build-review"_s));
        QCOMPARE(h->teamID(), u"build-review"_s);
        // This recipe has two stages, so two profiles show that both were filled without picking
        // an agent for either.
        QCOMPARE(h->teamProfiles().size(), 2);
        QVERIFY(screen.render(u"composerbox"_s, u"team"_s));

        // Nothing to send: Ctrl+Return does nothing.
        h->setModeText(u"maestro"_s);
        h->setPrompt(QString());
        QVERIFY(!h->canSend());
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        // The list must still be empty here, because the next step waits for it to fill and then
        // reads its first entry.
        QVERIFY(terminals->submitted.isEmpty());

        // Ctrl+Return hands the request to the Maestro's terminal.
        QVERIFY(screen.click(u"composerEditor"_s));
        QVERIFY(screen.type(u"Arrumar o CSS"_s));
        QVERIFY(h->canSend());
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(screen.waitUntil([&] { return !terminals->submitted.isEmpty(); }, u"the Maestro to be asked"_s));
        // Each submission is a pair: the text first, then the id of the task whose terminal
        // received it.
        QCOMPARE(terminals->submitted.first().first, u"Arrumar o CSS"_s);
        QCOMPARE(terminals->submitted.first().second, maestro.id);
        QVERIFY(h->prompt().isEmpty());
    }

    // The mic stops listening, but the recogniser's last word still
    // completes the text; a send drops it; leaving the screen stops
    // dictation and nothing reaches the box any more.
    void dictationEndsAsThePersonMeansIt()
    {
        auto audio = std::make_unique<FakeAudioInput>();
        auto speech = std::make_unique<FakeRecogniser>();
        // Taken before the recogniser is moved into Dictation, which owns it from then on. The
        // pointer serves to deliver words by hand and is good while the dictation lives.
        FakeRecogniser *recogniser = speech.get();
        VoiceLevel level;
        Dictation dictation(std::move(audio), std::move(speech), &level);
        Dictation::setShared(&dictation);
        // Locals go in reverse order: the screen first, then this guard clears the shared pointer,
        // then the dictation and last the level it points to. The guard also runs when a check
        // returns early.
        auto uninstall = qScopeGuard([] { Dictation::setShared(nullptr); });

        ScreenTest screen;
        QVERIFY(screen.loadText(dictatingPage, {720, 300}));
        HomeModel *h = home(screen);
        QVERIFY(h);

        h->setPrompt(u"Oi"_s);
        QVERIFY(screen.click(u"micButton"_s));
        QVERIFY(screen.waitUntil([&] { return dictation.listening(); }, u"listening"_s));
        recogniser->deliver(u"tudo"_s);
        QVERIFY(screen.waitUntil([&] { return h->prompt() == u"Oi tudo"_s; }, u"the words heard"_s));
        QVERIFY(screen.click(u"micButton"_s));
        QVERIFY(!dictation.listening());
        // The later result replaces the earlier one from the same listening: "Oi" and "tudo bem."
        // give "Oi tudo bem.", not "Oi tudo tudo bem.".
        recogniser->deliver(u"tudo bem."_s, true);
        QVERIFY(screen.waitUntil([&] { return h->prompt() == u"Oi tudo bem."_s; }, u"the last word after stop"_s));

        // Sending stops dictation; its last word must not bring the request back.
        QVERIFY(screen.click(u"micButton"_s));
        QVERIFY(screen.waitUntil([&] { return dictation.listening(); }, u"listening again"_s));
        recogniser->deliver(u"arrumar o CSS"_s);
        // A new listening starts from the whole text so far, so the finished "Oi tudo bem." is now
        // the part kept in front of the new words.
        QVERIFY(screen.waitUntil([&] { return h->prompt() == u"Oi tudo bem. arrumar o CSS"_s; }, u"more words"_s));
        // The click on the mic may have moved the focus, so the editor is clicked again before the
        // shortcut is pressed.
        QVERIFY(screen.click(u"composerEditor"_s));
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(screen.waitUntil([&] { return !terminals->submitted.isEmpty(); }, u"the request sent"_s));
        QVERIFY(!dictation.listening());
        recogniser->deliver(u"arrumar o CSS."_s, true);
        // Nothing is expected to happen, so there is no condition to wait for. The event loop runs
        // for 50 ms to let a late word arrive before the prompt is checked.
        QTest::qWait(50);
        QVERIFY(h->prompt().isEmpty());

        // Leaving the screen while listening stops dictation.
        QVERIFY(screen.click(u"micButton"_s));
        QVERIFY(screen.waitUntil([&] { return dictation.listening(); }, u"listening once more"_s));
        // This turns the Loader off and destroys the box, while the HomeModel stays on the page's
        // root. That is why the prompt can still be read below.
        screen.rootObject()->setProperty("shown", false);
        QVERIFY(!dictation.listening());
        recogniser->deliver(u"ninguém ouve"_s, true);
        QTest::qWait(50);
        QVERIFY(h->prompt().isEmpty());
    }

    // A mention of a kind two accounts share asks which account; the
    // chosen one replaces it, and a resolved chip takes its mentions away.
    void anAmbiguousMentionAsksWhichAccount()
    {
        // Both accounts are of the Claude kind, so a bare "@claude" fits either one. They take the
        // place of the profiles set in init.
        const AgentProfile own = profile(u"Claude Pessoal"_s, AgentKind::claude);
        const AgentProfile work = profile(u"Claude Trabalho"_s, AgentKind::claude);
        store->catalog().setProfiles({own, work, codex});
        QString workHandle;
        // The handle is looked up by id instead of being written out, so the test follows whatever
        // handle Mentions gives the second account.
        for (const Mentions::Candidate &c : Mentions::candidates(store->catalog().profiles()))
            if (c.profile.id == work.id)
                workHandle = c.handle;
        QVERIFY(!workHandle.isEmpty());

        ScreenTest screen;
        QVERIFY(screen.loadText(page, {720, 360}));
        HomeModel *h = home(screen);
        h->setPrompt(u"@claude revise o checkout"_s);
        QVERIFY(screen.waitUntil([&] { return h->popups()->rowShown(); }, u"the mention row"_s));
        QVERIFY(screen.item(u"ambiguousChip_claude"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"composerbox"_s, u"ambiguous"_s));

        QVERIFY(screen.click(u"ambiguousMenu_claude"_s));
        QVERIFY(screen.click(u"account_"_s + workHandle));
        // Only the mention changes: "@claude" gives way to the chosen handle, and the rest of the
        // sentence stays as it was.
        QCOMPARE(h->prompt(), u"@"_s + workHandle + u" revise o checkout"_s);
        QVERIFY(screen.click(u"mentionChipRemove"_s));
        QVERIFY(screen.waitUntil([&] { return !h->popups()->rowShown(); }, u"the row to go"_s));
        QVERIFY(!h->prompt().contains(u'@'));
    }

    // The creating flag is set straight on the store, without a send, so the busy state holds
    // still while the spinner is found and rendered.
    void showsTheSpinnerWhileSending()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page, {720, 300}));
        HomeModel *h = home(screen);
        h->setPrompt(u"Escrever testes do carrinho"_s);
        store->live().setCreating(true);
        QVERIFY(screen.item(u"composerSpinner"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"sending"_s));
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included below the class for
// the test to link.
QTEST_MAIN(ComposerBoxTest)
#include "tst_composerbox.moc"
