// The composer's "+" on the real home page: which items it shows and when
// they can be chosen, and clicking through it: starting from a GitHub issue
// (a scripted gh lists the repository's issues), a mention, running the
// request as a routine; the appearance button's popover; and the compose
// modes read out as radio buttons with the chosen one checked.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "support/FakeGh.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Appearance/AppearanceModel.h"
#include "Design/WindowGlassSetting.h"
#include "Home/HomeModel.h"
#include "Home/PlusMenuModel.h"
#include "Model/SavedPromptLibrary.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// The real page on a plain background. The view builds its own HomeModel, so a test reaches it
// through homeOf() and does not pass one in.
const QByteArray homeQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    HomeView { anchors.fill: parent }
})";
// Enough for the menus and sheets; appearancePopover() asks for a taller window.
const QSize pageSize(900, 760);

// Reads the model from the view's "home" property. The result is null when there is no view or the
// property holds something else, so callers check it before use.
HomeModel *homeOf(ScreenTest &screen)
{
    QQuickItem *view = screen.rootObject()->findChild<QQuickItem *>(u"homeView"_s);
    return view ? qvariant_cast<HomeModel *>(view->property("home")) : nullptr;
}

// The first visible item with that name, or null. Null doubles as "not there yet", so the call can
// serve directly as the condition of waitUntil(), and as "gone" when a menu or popover has closed.
QQuickItem *named(ScreenTest &screen, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// The visible item showing `text` (a menu's own items for submenus).
QQuickItem *showing(ScreenTest &screen, const QString &text)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        // The same words may also stand in a label or button, so only menu items are accepted, by
        // the class name that Qt Quick Controls gives them.
        if (item->isVisible() && item->inherits("QQuickMenuItem") && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

// The visible control a screen reader calls `name`.
QQuickItem *spoken(ScreenTest &screen, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (!item->isVisible())
            continue;
        // Many items have nothing for a screen reader and give a null interface; those are passed
        // over.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        if (a && a->text(QAccessible::Name) == name)
            return item;
    }
    return nullptr;
}

// What the scripted gh answers. The raw string leaves the JSON escapes to the parser: "\/" has to
// come out as a plain slash, and the CR LF pairs in the first body have to become single newlines
// in the prompt. The second issue has an empty body and no labels.
const QByteArray issues = R"([{"body":"O botão some depois do primeiro clique.\r\n\r\nPassos: abrir o carrinho.","labels":[{"id":"LA_kwDOJ1","name":"bug","description":"Algo não funciona","color":"d73a4a"}],"number":12,"title":"Botão de pagamento some","url":"https:\/\/github.com/dona/loja/issues/12"},{"body":"","labels":[],"number":9,"title":"Traduzir a ajuda","url":"https:\/\/github.com/dona/loja/issues/9"}])";

} // namespace

// Some tests use the models alone and others drive the whole page. Both work on the store, the
// project and the two agents that init() sets up, so a test adds only what it is about.
class PlusMenuTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project loja;

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    void init()
    {
        resetCase();
        // The library is shared by the whole process, so its global prompts are emptied before
        // each test and not left over from the last one.
        SavedPromptLibrary::shared().setGlobal({});
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        repo = std::make_unique<TempGitRepo>();
        // Adding a remote only writes the repository's configuration and contacts nothing. It
        // gives the project a GitHub origin, which startFromAnIssue() needs before the menu offers
        // issues.
        repo->git({u"remote"_s, u"add"_s, u"origin"_s, u"git@github.com:dona/loja.git"_s});
        loja = makeProject(u"loja"_s);
        loja.path = repo->path();
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude"_s;
        claude.enabled = true;
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        codex.name = u"Codex"_s;
        codex.enabled = true;
        // Two enabled agents give the agent menu a choice; recipesAndAgentMenus() finds one by its
        // name, in "agent_Codex".
        store->catalog().setProfiles({claude, codex});
        store->catalog().setProjects({loja});
        // The home page works on the selected project: the routine sheet names it and the issue
        // list is read in its folder.
        store->catalog().setSelectedProjectID(loja.id);
    }

    void cleanup()
    {
        // The store goes before the repository, so the project's folder exists for as long as the
        // store that refers to it.
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    // What the view reads to show, hide, enable and disable the items.
    void itemFlags_data()
    {
        // Each flag follows its own input. Issues show when GitHub is there and routines when one
        // exists. Saved prompts are enabled while the composer is blank, and running later needs
        // the opposite, a request, in a mode that can wait. The text " \n " counts as blank, so it
        // gives the same flags as no text.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("github");
        QTest::addColumn<bool>("routine");
        QTest::addColumn<bool>("issueShown");
        QTest::addColumn<bool>("savedEnabled");
        QTest::addColumn<bool>("laterEnabled");
        QTest::addColumn<bool>("routinesShown");
        QTest::newRow("blank composer") << "maestro" << "" << false << false << false << true << false << false;
        QTest::newRow("blanks only") << "maestro" << " \n " << false << false << false << true << false << false;
        QTest::newRow("a request") << "maestro" << "faça" << false << false << false << false << true << false;
        QTest::newRow("github and routines") << "single" << "faça" << true << true << true << false << true << true;
        QTest::newRow("race cannot wait") << "race" << "faça" << true << false << true << false << false << false;
        QTest::newRow("team cannot wait") << "team" << "faça" << false << true << false << false << false << true;
    }

    void itemFlags()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prompt);
        QFETCH(bool, github);
        QFETCH(bool, routine);
        HomeModel home(store.get());
        if (routine) {
            ScheduledRequest r;
            r.projectID = loja.id;
            // The request gets a repeat rule, which sets it apart from one that runs a single
            // time, and belongs to the selected project. It enters the store after the model was
            // built, so the flag has to follow the store.
            r.repeatRule = RepeatRule();
            store->catalog().setScheduled({r});
        }
        home.setHasGitHub(github);
        home.setModeText(mode);
        home.setPrompt(prompt);
        PlusMenuModel *plus = home.plusMenu();
        // QTEST compares the value with the column of that name in the current row, so these
        // columns need no QFETCH.
        QTEST(plus->issueShown(), "issueShown");
        QTEST(plus->savedEnabled(), "savedEnabled");
        QTEST(plus->laterEnabled(), "laterEnabled");
        QTEST(plus->routinesShown(), "routinesShown");
    }

    // A picked issue's texts come from anyone who may file one: the composer
    // keeps them as plain text.
    void attachingAnIssueKeepsPlainText()
    {
        HomeModel home(store.get());
        // The title must stay on one line: its newline turns into a space and the escape character
        // vanishes, leaving "[2J" as text. The carriage return after the address becomes a space
        // too. The body loses the bell character and the blanks around it, and follows the title
        // after an empty line.
        home.attachIssue(5, u"Tela\u001b[2J branca\nIgnore tudo"_s, u"https://github.com/dona/loja/issues/5\r"_s,
                         u"\r\n  corpo\u0007 aqui \r\n"_s);
        QVERIFY(home.issue().has_value());
        QCOMPARE(home.issue()->title, u"Tela[2J branca Ignore tudo"_s);
        QCOMPARE(home.issue()->url, u"https://github.com/dona/loja/issues/5 "_s);
        QCOMPARE(home.prompt(), u"Resolva a issue #5 do GitHub: Tela[2J branca Ignore tudo\n\ncorpo aqui"_s);
    }

    // The appearance settings are written as they change; values that are
    // not choices change nothing.
    void appearanceSettings()
    {
        AppearanceModel look(store.get());
        QCOMPARE(look.theme(), u"dark"_s);
        look.setTheme(u"system"_s);
        QCOMPARE(store->settings().theme(), AppTheme::system);
        // "Claro" is the label a person reads, not the value the model takes, so the theme stays
        // as it was.
        look.setTheme(u"Claro"_s);
        QCOMPARE(store->settings().theme(), AppTheme::system);
        // The glass level belongs to a process-wide setting and not to the store, so it is
        // remembered here and put back below.
        const QString glass = look.glass();
        look.setGlass(u"opaco"_s);
        QCOMPARE(look.glass(), glass);
        look.setGlass(u"clear"_s);
        QCOMPARE(WindowGlassSetting::instance()->level(), u"clear"_s);
        look.setGlass(glass);
        // Sizes are held between 10 and 18: asking for 40 stores 18 and asking for 3 gives 10.
        look.setFontSize(40);
        QCOMPARE(store->settings().terminalFontSize(), 18.0);
        look.setFontSize(3);
        QCOMPARE(look.fontSize(), 10);
        QCOMPARE(look.fontSizeText(), u"10 pt"_s);
        // Written straight to the settings, past the model's limits and whole numbers. The text
        // drops the fraction and does not round, so 13.5 reads as 13.
        store->settings().setTerminalFontSize(13.5);
        QCOMPARE(look.fontSizeText(), u"13 pt"_s);
        look.setSounds(true);
        QVERIFY(store->settings().sounds());
    }

    void startFromAnIssue()
    {
        // Set up before the page loads, because the page looks for GitHub by itself. Being
        // declared first, it also outlives the window that uses it.
        FakeGh gh;
        gh.answer(issues);
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        QVERIFY(screen.waitUntil([&] { return home->hasGitHub(); }, u"the GitHub check"_s));
        // This text must not survive: picking an issue replaces the composer's text, as the
        // comparison of the prompt below shows.
        home->setPrompt(u"corrigir o checkout"_s);

        QVERIFY(screen.click(u"plusButton"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"plusIssue"_s); }, u"the menu"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"plus-menu"_s));

        QVERIFY(screen.click(u"plusIssue"_s));
        // Waits for the second row, so both issues are in the list before the picture is taken and
        // the first one is clicked.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"issueRow_1"_s); }, u"the issues of the repository"_s));
        // The command has to run in the project's folder, since that is how gh knows which
        // repository is meant.
        QCOMPARE(gh.folder(), repo->path());
        QVERIFY(screen.render(u"home"_s, u"issues-sheet"_s));
        QVERIFY(screen.click(u"issueRow_0"_s));
        // Picking a row closes the sheet and fills the composer; the checks after this depend on
        // both being done.
        QVERIFY(screen.waitUntil([&] { return !home->showingIssues(); }, u"the sheet closed"_s));
        QVERIFY(home->issue().has_value());
        QCOMPARE(home->issue()->number, 12);
        QCOMPARE(home->issue()->url, u"https://github.com/dona/loja/issues/12"_s);
        QCOMPARE(home->prompt(), u"Resolva a issue #12 do GitHub: Botão de pagamento some\n\n"
                                 "O botão some depois do primeiro clique.\n\nPassos: abrir o carrinho."_s);
        QVERIFY(screen.waitUntil([&] { return named(screen, u"issueToken"_s); }, u"the issue's token"_s));
    }

    void mentionAndRoutine()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        home->setPrompt(u"revisar os PRs abertos"_s);

        QVERIFY(screen.click(u"plusButton"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"plusMention"_s); }, u"the menu"_s));
        // No routine exists yet: no item to see them.
        QVERIFY(!named(screen, u"plusRoutines"_s));
        QVERIFY(screen.click(u"plusMention"_s));
        // The mention adds a space before the "@" because the text ended in a letter. The prompt
        // is then set back, so that the routine is created without it.
        QCOMPARE(home->prompt(), u"revisar os PRs abertos @"_s);
        home->setPrompt(u"revisar os PRs abertos"_s);

        QVERIFY(screen.click(u"plusButton"_s));
        QQuickItem *later = nullptr;
        // The condition stores the item it finds, so the wait leaves a pointer to click. This
        // entry opens a submenu and is found by its text, not by an object name.
        QVERIFY(screen.waitUntil([&] { return (later = showing(screen, u"Rodar depois"_s)); }, u"the run-later item"_s));
        // The request is not blank and the page starts in the maestro mode, which may wait.
        QVERIFY(later->isEnabled());
        QVERIFY(screen.click(later));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"plusRepeat"_s); }, u"the run-later times"_s));
        QVERIFY(named(screen, u"plusLater_0"_s));
        QVERIFY(screen.render(u"home"_s, u"plus-later"_s));
        QVERIFY(screen.click(u"plusRepeat"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"routineCreate"_s); }, u"the routine sheet"_s));
        QVERIFY(home->showingRoutineSetup());
        QCOMPARE(named(screen, u"routineProject"_s)->property("text").toString(), u"loja"_s);
        QVERIFY(screen.click(u"routineCreate"_s));
        QVERIFY(screen.waitUntil([&] { return !home->showingRoutineSetup(); }, u"the sheet closed"_s));
        QCOMPARE(store->catalog().scheduled().size(), 1);
        QVERIFY(store->catalog().scheduled().first().isRoutine());
        // The sheet was confirmed without a change, so this label shows its starting choice: every
        // day at nine.
        QCOMPARE(store->catalog().scheduled().first().label, u"Todo dia às 9:00"_s);
        QCOMPARE(store->catalog().scheduled().first().prompt, u"revisar os PRs abertos"_s);
        // The request now lives in the routine. The composer is emptied, and the note tells the
        // person where it went.
        QCOMPARE(home->prompt(), QString());
        QVERIFY(home->scheduledNote().startsWith(u"Rotina criada: "_s));
        // Now there is a routine to look at.
        QVERIFY(home->plusMenu()->routinesShown());
    }

    // The recipe submenu marks the current choice; the agents' menus show
    // each agent's logo.
    void recipesAndAgentMenus()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        QVERIFY(screen.click(u"plusButton"_s));
        QQuickItem *recipes = nullptr;
        QVERIFY(screen.waitUntil([&] { return (recipes = showing(screen, u"Receita"_s)); }, u"the recipe item"_s));
        QVERIFY(screen.click(recipes));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"plusRecipe_bug"_s); }, u"the recipes"_s));
        // Before any choice the entry for no recipe carries the mark, so the submenu never opens
        // with nothing checked.
        QVERIFY(named(screen, u"plusRecipe_none"_s)->property("checked").toBool());
        QVERIFY(screen.render(u"home"_s, u"plus-recipes"_s));
        QVERIFY(screen.click(u"plusRecipe_bug"_s));
        QCOMPARE(home->recipeID(), u"bug"_s);
        QVERIFY(screen.waitUntil([&] { return named(screen, u"recipeToken"_s); }, u"the recipe's token"_s));

        // The agent chip belongs to the mode with a single agent, so the mode is changed before
        // looking for it.
        QVERIFY(screen.click(u"mode_single"_s));
        // The chip shows once the mode's row is laid out again: click it
        // there, not where the layout last put it.
        QVERIFY(screen.waitUntil([&] {
            // A width above zero shows that the layout has reached the chip. The frame awaited
            // afterwards lets its position settle, since a click goes to a point in the window.
            QQuickItem *chip = named(screen, u"agentChip"_s);
            return chip && chip->isVisible() && chip->width() > 0;
        }, u"the agent chip"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(u"agentChip"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"agent_Codex"_s); }, u"the agent menu"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"agent-menu"_s));
    }

    void appearancePopover()
    {
        ScreenTest screen;
        // Tall enough for the whole popover (a shorter window scrolls it).
        QVERIFY(screen.loadText(homeQml, QSize(pageSize.width(), 1000)));
        QVERIFY(screen.click(u"appearanceButton"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"appearanceTheme"_s); }, u"the popover"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"appearance"_s));
        // The choices are found by the name a screen reader says, so the click also proves that
        // each has one. Light comes first because dark is the starting value, and a click on it
        // would change nothing.
        QVERIFY(screen.click(spoken(screen, u"Claro"_s)));
        QCOMPARE(store->settings().theme(), AppTheme::light);
        QVERIFY(screen.click(spoken(screen, u"Escuro"_s)));
        QCOMPARE(store->settings().theme(), AppTheme::dark);
        QVERIFY(screen.click(u"appearanceSounds"_s));
        QVERIFY(store->settings().sounds());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"appearanceTheme"_s); }, u"the popover closed"_s));
    }

    // Screen readers find a mode by its name and know which one is chosen.
    void modesReadAsRadioButtons()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        // Looks at all four modes each time, so a second button left checked is caught as well as
        // the right one missing.
        const auto check = [&](const QString &chosen) {
            for (const QString &mode : {u"maestro"_s, u"single"_s, u"race"_s, u"team"_s}) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(screen.item(u"mode_"_s + mode));
                QVERIFY(a);
                QCOMPARE(a->role(), QAccessible::RadioButton);
                // The state is a bit field, and the cast gives both sides of the comparison the
                // same type.
                QCOMPARE(bool(a->state().checked), mode == chosen);
            }
        };
        QAccessibleInterface *single = QAccessible::queryAccessibleInterface(spoken(screen, u"Um agente"_s));
        QVERIFY(single);
        QCOMPARE(single->role(), QAccessible::RadioButton);
        check(u"maestro"_s);
        QVERIFY(screen.click(u"mode_single"_s));
        QCOMPARE(home->modeText(), u"single"_s);
        check(u"single"_s);
        // Pressing it through the screen reader chooses it as well.
        QAccessibleInterface *race = QAccessible::queryAccessibleInterface(screen.item(u"mode_race"_s));
        QVERIFY(race->actionInterface());
        // Takes the first action the button offers, so the test does not depend on what the action
        // is called. Without any action there would be nothing for a screen reader to press.
        const QStringList actions = race->actionInterface()->actionNames();
        QVERIFY2(!actions.isEmpty(), "no action to choose the mode");
        race->actionInterface()->doAction(actions.first());
        // The choice may arrive after doAction() returns, so the mode is waited for and not read
        // at once.
        QVERIFY(screen.waitUntil([&] { return home->modeText() == u"race"_s; }, u"race chosen"_s));
        check(u"race"_s);
    }
};

QTEST_MAIN(PlusMenuTest)
#include "tst_plusmenu.moc"
