// The real home page in the main panel's place, over fixture stores: the
// card that asks for a first project (with and without closed ones), the
// page with projects in each compose mode and while a request is being
// sent; clicking through it: the mode switch changes the header, a
// suggestion fills the composer and then steps aside, a notice closes,
// reopening a project brings the composer in.

#include "Intake/LinkRoutes.h"
#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeMenuServices.h"
#include "support/ScreenTest.h"

#include "Home/HomeModel.h"
#include "Main/AppMenus.h"
#include "Model/SavedPromptLibrary.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// The page on the panel's fill, as the window shows it.
const QByteArray homeQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    HomeView { anchors.fill: parent }
})";
// The tests that load homeQml all use this size; smallControls lays out its own, smaller sheet.
const QSize pageSize(900, 720);


// Finds the view by object name and reads the model from its "home" property, so a test drives the
// same model the page is bound to. Call it only after loadText has succeeded, since the root
// object is dereferenced. The result is null when the view is absent or the property holds another
// type, so callers check it first.
HomeModel *homeOf(ScreenTest &screen)
{
    QQuickItem *view = screen.rootObject()->findChild<QQuickItem *>(u"homeView"_s);
    return view ? qvariant_cast<HomeModel *>(view->property("home")) : nullptr;
}

// Whether the composer is asking before a link replaces its text, as the
// view reads it.
bool askingAboutALink(HomeModel *home)
{
    // Read through the property system, so a missing or non-object value turns into a null
    // pointer, and the function then answers false.
    const QObject *question = home->property("linkQuestion").value<QObject *>();
    return question && question->property("asking").toBool();
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so every case
// starts from its own store. Page tests share one order: put data in the store, load the screen,
// then act on it and check.
class HomeScreenTest : public QObject
{
    Q_OBJECT

private:
    // Owned here, while the shared pointer set in init only refers to it. A screen is a local of
    // its test, so it is gone before cleanup destroys the store.
    std::unique_ptr<AppStore> store;
    // Local values, rebuilt by init. They reach the store only through setProjects, and later
    // changes made by the page are not seen here: read the current state with store->project(id).
    Project loja, antigo;
    // Lives as long as the test object and so outlives every store whose menus are given its
    // address. Its record of calls therefore has to be emptied between tests.
    FakeMenuServices services;

    // Appends a copy, so every field has to be set before the call; editing the returned task does
    // not change the stored one.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // The usual starting point: two enabled agents, one open and selected project, one closed
    // project, and three tasks in the open one. The prompts and ages of the first two tasks matter
    // to the suggestion test, which expects the second one's text first.
    void fill()
    {
        AgentProfile claude;
        claude.name = u"Claude"_s;
        claude.kind = AgentKind::claude;
        claude.enabled = true;
        AgentProfile codex;
        codex.name = u"Codex"_s;
        codex.kind = AgentKind::codex;
        codex.enabled = true;
        store->catalog().setProfiles({claude, codex});
        store->catalog().setProjects({loja, antigo});
        store->catalog().setSelectedProjectID(loja.id);
        TaskItem a = makeTask(loja.id, u"login"_s, TaskStatus::running);
        a.initialPrompt = u"Corrigir o login quando a senha expira"_s;
        // Ages are counted back from the store's time: 2 * 3600 is two hours for this task,
        // against 40 seconds for the next. The one appended second is thus the newer.
        a.createdAt = store->now().addSecs(-2 * 3600);
        add(a);
        TaskItem b = makeTask(loja.id, u"carrinho"_s, TaskStatus::waiting);
        b.initialPrompt = u"Escrever testes do carrinho de compras"_s;
        b.createdAt = store->now().addSecs(-40);
        add(b);
        // No prompt or creation time is set here, so this task keeps whatever makeTask gives it.
        add(makeTask(loja.id, u"rodape"_s, TaskStatus::review));
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // The prompt library is shared by the whole process and not owned by the store, so a new
        // store alone would not empty it.
        SavedPromptLibrary::shared().setGlobal({});
        store = std::make_unique<AppStore>();
        // A fixed clock keeps task ages, and the pictures rendered from them, from depending on
        // when the tests run.
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC); };
        // No test hands the store to the page directly, so it has to be published here, before any
        // screen is loaded.
        AppStore::setShared(store.get());
        services.calls.clear();
        services.offered = {MenuService::addProject};
        AppMenus::of(store.get())->setServices(&services);
        loja = makeProject(u"loja"_s);
        antigo = makeProject(u"antigo"_s);
        // Closed only in this local copy; a test that wants it in the page puts it in the catalog
        // itself.
        antigo.closed = true;
    }

    void cleanup()
    {
        // Cleared before the store is destroyed, so the shared pointer never refers to a dead
        // object.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Runs without fill: init leaves the catalog with neither loja nor antigo in it.
    void firstProjectCard()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        QVERIFY(screen.item(u"addProjectCard"_s));
        QVERIFY(screen.item(u"chooseFolderButton"_s));
        // No closed project: only the folder button.
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"reopenClosedButton"_s)->isVisible());
        // findChild returns hidden items too, so the composer has to exist in the tree and merely
        // be invisible.
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"composerBox"_s)->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"no-project"_s));

        QVERIFY(screen.click(u"chooseFolderButton"_s));
        // Compares the whole list, so a second call or a different one fails as well.
        QCOMPARE(services.calls, QStringList{u"add project"_s});
    }

    void reopeningAClosedProjectBringsTheComposer()
    {
        // Only the closed project goes in, so the page has something to reopen but nothing open to
        // show.
        store->catalog().setProjects({antigo});
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        QVERIFY(screen.item(u"reopenClosedButton"_s));
        QVERIFY(screen.render(u"home"_s, u"closed-projects"_s));
        QVERIFY(screen.click(u"reopenClosedButton"_s));
        QVERIFY(screen.waitUntil([&] {
            auto *menu = screen.rootObject()->findChild<QObject *>(u"reopenClosedMenu"_s);
            return menu && menu->property("opened").toBool();
        }, u"the closed projects' menu"_s));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        // The recorder is connected before the click, because the drop to 0 is the first change
        // and would be missed afterwards. Each signal appends the value read from the model, so
        // the list holds the order of steps and not just the last one.
        QList<int> intro;
        connect(home, &HomeModel::introShownChanged, this, [&] { intro.append(home->introShown()); });
        QVERIFY(screen.click(u"reopenItem_0"_s));
        QVERIFY(screen.waitUntil([&] { return !store->project(antigo.id)->isClosed(); }, u"the project reopened"_s));
        QVERIFY(screen.waitUntil([&] {
            auto *composer = screen.rootObject()->findChild<QQuickItem *>(u"composerBox"_s);
            return composer && composer->isVisible();
        }, u"the composer"_s));
        QVERIFY(screen.waitUntil([&] {
            return !screen.rootObject()->findChild<QQuickItem *>(u"addProjectCard"_s)->isVisible();
        }, u"the card gone"_s));
        // The intro played: all three items hidden at once, then shown one by one.
        QVERIFY(screen.waitUntil([&] { return intro == QList<int>({0, 1, 2, 3}); }, u"the intro"_s));

        // Closing the last project brings the card back without any intro.
        Project closed = *store->project(antigo.id);
        // Works on a copy of the store's current project, which is open by now, and puts it back
        // closed as the only entry.
        closed.closed = true;
        store->catalog().setProjects({closed});
        QVERIFY(screen.waitUntil([&] {
            return screen.rootObject()->findChild<QQuickItem *>(u"addProjectCard"_s)->isVisible();
        }, u"the card back"_s));
        // The recorder is still connected, so a replayed intro would have added numbers after the
        // 3.
        QCOMPARE(intro, QList<int>({0, 1, 2, 3}));
    }

    // Each mode name serves as a button suffix, a model value and a picture name: "race" clicks
    // mode_race, expects modeText "race" and renders mode-race. The explanation is only the
    // beginning of the header's text.
    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("maestro") << "maestro" << "O maestro entende o pedido";
        QTest::newRow("single") << "single" << "O pedido vai direto pra um agente";
        QTest::newRow("race") << "race" << "O mesmo pedido em 2 ou 3 agentes";
        QTest::newRow("team") << "team" << "Uma etapa depois da outra";
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, explanation);
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        // Opened with projects already open: everything shows at once.
        QCOMPARE(home->introShown(), 3);
        QVERIFY(screen.click(u"mode_"_s + mode));
        QCOMPARE(home->modeText(), mode);
        QCOMPARE(screen.item(u"modeSwitch"_s)->property("selection").toString(), mode);
        // The header has to be settled and its text fully opaque before the render below, or the
        // picture could catch it halfway through a change.
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *header = screen.rootObject()->findChild<QQuickItem *>(u"homeHeader"_s);
            QQuickItem *text = screen.rootObject()->findChild<QQuickItem *>(u"modeExplanation"_s);
            return header && text && header->property("settled").toBool()
                   && text->property("text").toString().startsWith(explanation) && text->opacity() == 1;
        }, u"the mode's explanation"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"mode-"_s + mode));

        // A mode set by the composer itself moves the switch too.
        home->setModeText(mode == u"team"_s ? u"maestro"_s : u"team"_s);
        // The team row has just switched to maestro and the other three to team, so the value
        // differs from the clicked mode in every row.
        QCOMPARE(screen.item(u"modeSwitch"_s)->property("selection").toString(), home->modeText());
    }

    void suggestionFillsTheComposerAndStepsAside()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        QQuickItem *list = screen.item(u"suggestionList"_s);
        QVERIFY(list);
        QVERIFY(screen.click(u"suggestion_0"_s));
        // The cart request is expected first although fill appended it second: it is 40 seconds
        // old, the login one two hours.
        QVERIFY(screen.waitUntil([&] { return home->property("prompt").toString() == u"Escrever testes do carrinho de compras"_s; },
                                 u"the picked request in the composer"_s));
        QVERIFY(screen.waitUntil([&] { return list->opacity() == 0; }, u"the suggestions out of the way"_s));
        // Opacity alone does not stop input in Qt Quick: a fully transparent list would still take
        // clicks meant for what lies beneath it, so it must be disabled too.
        QVERIFY(!list->isEnabled());
        home->setProperty("prompt", QString());
        QVERIFY(screen.waitUntil([&] { return list->opacity() == 1 && list->isEnabled(); }, u"the suggestions back"_s));
    }

    void noticeAndSending()
    {
        fill();
        store->navigation().setHomeNotice(u"Conta Claude 1 está em 93% do limite: usei Claude 2."_s);
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        QVERIFY(screen.item(u"closeNoticeButton"_s));
        // Set after loading, so the open page has to change over to its sending state. It stays on
        // while the notice is closed below, which shows that the button works during sending.
        store->live().setCreating(true);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"sending"_s));
        QVERIFY(screen.click(u"closeNoticeButton"_s));
        // The notice is optional: closing it must leave no value, which is different from an empty
        // text.
        QCOMPARE(store->navigation().homeNotice(), std::nullopt);
    }

    // A link while the person is writing: the composer keeps their text and
    // a question asks first; "Manter o meu" keeps it, "Substituir" takes the
    // link's request with its project and agent. An empty composer is
    // filled without a question.
    void aLinkAsksBeforeReplacingTheText()
    {
        fill();
        Project outro = makeProject(u"outro"_s);
        // Replaces the list set by fill and keeps loja in it, still the selected project; outro is
        // there for the link to name.
        store->catalog().setProjects({loja, antigo, outro});
        ScreenTest screen;
        QVERIFY(screen.loadText(homeQml, pageSize));
        HomeModel *home = homeOf(screen);
        QVERIFY(home);
        home->setPrompt(u"Corrigir o cupom quando o carrinho"_s);
        // The two adjacent literals join into one. Percent codes stand for spaces and the accented
        // letter, so the request decodes to "Troque o rodapé <b>agora</b>"; the tags are there to
        // test that they stay plain text.
        const QUrl link(u"varnel://novo?pedido=Troque%20o%20rodap%C3%A9%20<b>agora</b>&enviar=1&projeto=outro"
                        "&agente=codex"_s);

        LinkRoutes::open(*store, link);
        // Searched from the window's content item and not from the page's root, which also reaches
        // items placed outside the page's own tree.
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *replace = screen.window()->contentItem()->findChild<QQuickItem *>(u"linkDraftReplace"_s);
            return replace && replace->isVisible();
        }, u"the question"_s));
        QCOMPARE(screen.item(u"linkDraftMessage"_s)->property("text").toString(),
                 u"Um link quer substituir o que você está escrevendo por um novo pedido. Substituir?"_s);
        // The link's text is shown as it came, never as markup.
        QCOMPARE(screen.item(u"linkDraftOffered"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        // While the question is open nothing of the link has been applied, neither its text nor
        // its project.
        QCOMPARE(home->prompt(), u"Corrigir o cupom quando o carrinho"_s);
        QCOMPARE(home->projectName(), loja.name);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"home"_s, u"link-question"_s));

        QVERIFY(screen.click(u"linkDraftKeep"_s));
        QVERIFY(screen.waitUntil([&] { return !askingAboutALink(home); }, u"the question answered"_s));
        QCOMPARE(home->prompt(), u"Corrigir o cupom quando o carrinho"_s);
        QCOMPARE(home->projectName(), loja.name);

        // The same link must ask again: having kept the text once does not settle later links.
        LinkRoutes::open(*store, link);
        QVERIFY(screen.waitUntil([&] { return askingAboutALink(home); }, u"the question again"_s));
        QVERIFY(screen.click(u"linkDraftReplace"_s));
        QVERIFY(screen.waitUntil([&] { return home->prompt() == u"Troque o rodapé <b>agora</b>"_s; },
                                 u"the link's request in the composer"_s));
        QCOMPARE(home->projectName(), outro.name);
        // The link names one agent, codex, so the mode has to end up as single.
        QCOMPARE(home->modeText(), u"single"_s);

        // Empty again: the next link fills it without asking.
        home->setPrompt(QString());
        LinkRoutes::open(*store, QUrl(u"varnel://novo?pedido=Outro%20pedido"_s));
        // Checked straight after the call, without waiting: an empty composer has to be filled
        // before open returns.
        QCOMPARE(home->prompt(), u"Outro pedido"_s);
        QVERIFY(!askingAboutALink(home));
    }

    // The small controls the chip row and the composer build on.
    void smallControls()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Column {
        x: 20; y: 20; spacing: 10
        Row {
            spacing: 4
            HomeChip { objectName: "plainChip"; text: "main"; mono: true
                       SymbolIcon { symbol: "arrow.triangle.branch"; size: 11; color: Theme.text3 } }
            ChipDot { anchors.verticalCenter: parent.verticalCenter }
            HomeChip { objectName: "onChip"; text: "Claude Code"; chevron: true; on: true
                       BrandLogo { agent: "claude"; size: 13 } }
            HomeChip { objectName: "bareChip"; chevron: true
                       LogoStack { objectName: "stack"; size: 16
                                   kinds: ["claude", "codex", "gemini", "opencode", "custom", "shell", "claude"] } }
            HomeChip { objectName: "stillChip"; text: "sem destaque"; hoverable: false }
            HomeChip { objectName: "longChip"; width: 120
                       text: "feature/um-branch-com-um-nome-muito-comprido-no-fim" }
        }
        Row {
            spacing: 8
            RoundGlassLabel { symbol: "plus"; size: 30 }
            RoundGlassLabel { symbol: "arrow.up"; weight: Font.Bold; foreground: "white"; tint: Theme.accent; size: 30 }
        }
        QuietSegments {
            objectName: "segments"
            namePrefix: "seg_"
            model: ComposeModeListModel {}
            selection: "nenhum"
            onActivated: value => selection = value
        }
    }
})", {760, 200}));
        QQuickItem *bare = screen.item(u"bareChip"_s);
        QQuickItem *plain = screen.item(u"plainChip"_s);
        // Both are dereferenced below, so a missing chip ends the test here.
        QVERIFY(bare && plain);
        // No text: only the leading view and the chevron.
        QVERIFY(!bare->findChild<QQuickItem *>(u"chipText"_s)->isVisible());
        QVERIFY(plain->findChild<QQuickItem *>(u"chipText"_s)->isVisible());
        // A long text is cut in the middle, keeping both ends.
        QQuickItem *longText = screen.item(u"longChip"_s)->findChild<QQuickItem *>(u"chipText"_s);
        QVERIFY(longText->property("truncated").toBool());
        // Seven kinds: five marks.
        QQuickItem *stack = screen.item(u"stack"_s);
        QVERIFY(stack);
        int marks = 0;
        // A Repeater is itself an item and sits among the children beside the marks it creates.
        // qstrcmp gives 0 for its class name, so it adds nothing: five marks and one Repeater
        // count as 5.
        for (QQuickItem *child : stack->childItems())
            marks += qstrcmp(child->metaObject()->className(), "QQuickRepeater") != 0 ? 1 : 0;
        QCOMPARE(marks, 5);

        // Hover lights a chip; not one that is not hoverable; an on chip stays lit.
        QQuickItem *still = screen.item(u"stillChip"_s);
        // Taken before the pointer arrives. The frame that follows the hover gives the chip time
        // to react, so an unchanged color means it ignored the pointer.
        const QColor before = still->property("color").value<QColor>();
        QVERIFY(screen.hover(still));
        QVERIFY(screen.nextFrame());
        QCOMPARE(still->property("hover").toBool(), false);
        QCOMPARE(still->property("color").value<QColor>(), before);
        QVERIFY(screen.hover(plain));
        QVERIFY(screen.waitUntil([&] { return plain->property("hover").toBool(); }, u"the chip lit"_s));
        QQuickItem *on = screen.item(u"onChip"_s);
        const QColor selected = on->property("color").value<QColor>();
        QVERIFY(screen.hover(on));
        // The hover must have registered before the colors are compared; otherwise they would
        // match simply because nothing had happened yet.
        QVERIFY(screen.waitUntil([&] { return on->property("hover").toBool(); }, u"the pointer on the chip"_s));
        QVERIFY(screen.nextFrame());
        QCOMPARE(on->property("color").value<QColor>(), selected);

        // A selection that matches no segment shows no capsule; a click selects.
        QQuickItem *lens = screen.rootObject()->findChild<QQuickItem *>(u"segmentLens"_s);
        // Found while still hidden, since the starting selection "nenhum" is no mode, and the
        // pointer is kept to see the same item appear later.
        QVERIFY(lens);
        QVERIFY(!lens->isVisible());
        // The name is the "seg_" prefix plus the mode's value. The onActivated handler in the QML
        // above writes that value into selection, which the next check reads.
        QVERIFY(screen.click(u"seg_race"_s));
        QCOMPARE(screen.item(u"segments"_s)->property("selection").toString(), u"race"_s);
        QVERIFY(screen.waitUntil([&] { return lens->isVisible(); }, u"the capsule"_s));
        QVERIFY(screen.render(u"home"_s, u"small-controls"_s));
    }
};

// Supplies main with the application object the screens need. The moc output is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(HomeScreenTest)
#include "tst_homescreen.moc"
