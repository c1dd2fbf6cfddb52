// The composer box and the chip row, loaded over a fixture store with a
// home composer: typing a request, the at-sign and slash pop-ups worked
// with the keys, the compose modes switched through the chips' menus, and
// Ctrl+Return handing the request to the project's Maestro.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/ScreenTest.h"

#include "Home/ComposerPopups.h"
#include "Home/HomeModel.h"

#include <QQuickItem>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

AgentProfile profile(const QString &name, AgentKind kind)
{
    AgentProfile p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.kind = kind;
    return p;
}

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

} // namespace

class ComposerBoxTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeTerminals> terminals;
    Recorder rec;
    Project project;
    AgentProfile claude = profile(u"Claude"_s, AgentKind::claude);
    AgentProfile codex = profile(u"Codex"_s, AgentKind::codex);
    AgentProfile gemini = profile(u"Gemini"_s, AgentKind::gemini);
    TaskItem maestro;

    HomeModel *home(ScreenTest &screen)
    {
        return screen.rootObject()->property("home").value<HomeModel *>();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder{};
        rec.install(*store);
        terminals = std::make_unique<FakeTerminals>();
        project = makeProject(u"loja"_s);
        store->setProjects({project});
        store->setSelectedProjectID(project.id);
        store->setProfiles({claude, codex, gemini});
        store->setMaestroProfileID(claude.id);
        maestro = makeTask(project.id, u"Maestro"_s);
        maestro.maestroFlag = true;
        maestro.profileID = claude.id;
        maestro.launched = true;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(maestro); });
        terminals->run(maestro.id);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        terminals.reset();
        store.reset();
    }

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
        QVERIFY(screen.type(u"Corrigir o <b>login</b>"_s));
        QCOMPARE(h->prompt(), u"Corrigir o <b>login</b>"_s);

        // "@c" offers Claude and Codex; Down then Return takes Codex.
        QVERIFY(screen.type(u" @c"_s));
        QVERIFY(screen.waitUntil([&] { return h->popups()->kind() == u"mention"; }, u"the mention pop-up"_s));
        QVERIFY(screen.item(u"mentionPopup"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"mention-popup"_s));
        QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.key(Qt::Key_Return));
        QCOMPARE(h->prompt(), u"Corrigir o <b>login</b> @codex "_s);
        QVERIFY(h->popups()->kind().isEmpty());
        QVERIFY(screen.waitUntil([&] { return h->popups()->rowShown(); }, u"the mention row"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"mention-row"_s));

        // "/" alone lists saved prompts; Escape closes the list, text kept.
        h->setPrompt(QString());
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
        QCOMPARE(h->teamProfiles().size(), 2);
        QVERIFY(screen.render(u"composerbox"_s, u"team"_s));

        // Nothing to send: Ctrl+Return does nothing.
        h->setModeText(u"maestro"_s);
        h->setPrompt(QString());
        QVERIFY(!h->canSend());
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(terminals->submitted.isEmpty());

        // Ctrl+Return hands the request to the Maestro's terminal.
        QVERIFY(screen.click(u"composerEditor"_s));
        QVERIFY(screen.type(u"Arrumar o CSS"_s));
        QVERIFY(h->canSend());
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(screen.waitUntil([&] { return !terminals->submitted.isEmpty(); }, u"the Maestro to be asked"_s));
        QCOMPARE(terminals->submitted.first().first, u"Arrumar o CSS"_s);
        QCOMPARE(terminals->submitted.first().second, maestro.id);
        QVERIFY(h->prompt().isEmpty());
    }

    void showsTheSpinnerWhileSending()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page, {720, 300}));
        HomeModel *h = home(screen);
        h->setPrompt(u"Escrever testes do carrinho"_s);
        store->setCreating(true);
        QVERIFY(screen.item(u"composerSpinner"_s));
        QVERIFY(screen.render(u"composerbox"_s, u"sending"_s));
    }
};

QTEST_MAIN(ComposerBoxTest)
#include "tst_composerbox.moc"
