// The general browser's tabs as the sidebar and the rail list them: the
// rows follow the browser's tabs by id (opened, closed, duplicated next to
// their original, renamed by their page) and its selection (the first tab
// when none or a closed one is chosen); what each row's menu offers; and,
// on the real lists, a click that selects, the close button on hover, the
// menu's commands and the new-tab buttons, pictured.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/Browsers.h"
#include "Browser/BrowserTab.h"
#include "GeneralBrowser/GeneralTabsModel.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The visible items of that name under `root`, top to bottom, then left to right.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    // Collected in tree order, which need not be the order on screen, as a view may create its
    // delegates in any order. Callers index the result by row, so it is sorted below.
    QList<QQuickItem *> found;
    for (QQuickItem *item : ItemTree::descendants(root)) {
        // isVisible is false as well when a parent is hidden, so an item inside a hidden list is
        // left out. A test that wants a hidden item has to walk the tree itself, as sidebarList
        // does for the close button.
        if (item->objectName() == name && item->isVisible())
            found.append(item);
    }
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        // Items can have different parents, so their own x and y are not comparable; scene
        // positions are.
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

} // namespace

// Stands in for the desktop's browser.
class Opened : public QObject
{
    Q_OBJECT
public:
    // Kept as a list so that a second hand-out of the same address would show up in the
    // comparison.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay an
    // invokable slot called `open` that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// The cases change tabs through `manager` or through their fake pages and then read the result
// back from the model's roles or from the items on screen. The model is not told of changes by the
// tests: it has to pick them up from the browser installed in init. On-screen cases keep plain
// pointers to items and tabs across steps, so the order matters: once a tab is closed, its row
// must not be used and its pointer may only be compared.
class GeneralTabsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    BrowserManager *manager = nullptr;

    // Adds a tab without selecting it, which the cases about "none chosen" depend on. With an
    // address the load is started and finished at once, so the tab has its address and title on
    // return; with an empty one it stays blank. Without a title the row falls back to a label made
    // from the address.
    BrowserTab *open(const char *address, const char *title = "")
    {
        BrowserTab *tab = manager->newGeneralTab(std::nullopt, false);
        // Tests the first character, so a blank tab is asked for with an empty string; a null
        // pointer would be dereferenced.
        if (*address) {
            tab->load(QUrl(QString::fromUtf8(address)));
            static_cast<FakeBrowserPage *>(tab->page())->finishAt(QUrl(QString::fromUtf8(address)),
                                                                  QString::fromUtf8(title));
        }
        return tab;
    }
    // Has to match the text form in TabIdRole, without braces; QUuid's default form has them and
    // would match no row.
    static QString idOf(const BrowserTab *tab) { return tab->id().toString(QUuid::WithoutBraces); }
    // Reads the ids through the role, the way a view does, so the comparison covers the model's
    // data and not just its row count.
    QStringList rowIds(const QAbstractItemModel &model) const
    {
        QStringList ids;
        for (int i = 0; i < model.rowCount(); ++i)
            ids.append(model.index(i, 0).data(GeneralTabsModel::TabIdRole).toString());
        return ids;
    }
    // The browser's own order. Comparing it with rowIds checks which tabs are listed and where
    // each one sits in a single step.
    QStringList tabIds() const
    {
        QStringList ids;
        for (const BrowserTab *tab : manager->general())
            ids.append(idOf(tab));
        return ids;
    }
    static QVariant role(const QAbstractItemModel &model, int row, int role)
    {
        return model.index(row, 0).data(role);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        // Set before any screen is loaded, because the QML items are not handed a store and have
        // to find the shared one.
        AppStore::setShared(store.get());
        // A fixed answer given at once, so no case depends on a command being carried out.
        browsers = std::make_unique<Browsers>(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{false, QString()};
        });
        BrowserTabs::install(browsers.get());
        manager = &browsers->manager();
    }

    // `browsers` holds a reference to the store and is destroyed first; the shared pointer is
    // cleared while the store still exists, and the engine outlives the tabs whose pages it made.
    void cleanup()
    {
        manager = nullptr;
        browsers.reset();
        AppStore::setShared(nullptr);
        store.reset();
        engine.reset();
    }

    void rowsFollowTheTabsById()
    {
        BrowserTab *shop = open("https://loja.example/", "Loja");
        // Made after the first tab and before the other two, so both ways of filling it are
        // covered: the rows found at construction and those added later.
        GeneralTabsModel model;
        // Checks the model's signals against its contents on each change and reports a broken rule
        // as a failure of this case. Declared after the model so that it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowIds(model), tabIds());
        BrowserTab *docs = open("https://docs.example/");
        BrowserTab *blank = open("");
        QCOMPARE(rowIds(model), tabIds());
        QCOMPARE(model.count(), 3);

        // The spies start here, so the rows opened above are not counted and the totals below
        // belong to the duplicate and the closings.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // A copy goes right after its original.
        manager->duplicateGeneral(shop->id());
        QCOMPARE(rowIds(model), tabIds());
        // The original keeps row 0. The tabs are now shop, its copy, docs and blank.
        QCOMPARE(rowIds(model).indexOf(idOf(shop)), 0);
        // Made at the end, then moved: one row made.
        QCOMPARE(inserted.count(), 1);
        manager->closeGeneral(docs->id());
        QCOMPARE(rowIds(model), tabIds());
        // The count has run since before the duplicate, so a total of one also shows that the copy
        // was moved into place, not removed and inserted again.
        QCOMPARE(removed.count(), 1);
        // Shop and its copy go in one call, and the row left has to be the one named, though it
        // was last and not selected.
        manager->closeOtherGeneral(blank->id());
        QCOMPARE(rowIds(model), QStringList{idOf(blank)});
        // The last one closed leaves a new blank one.
        manager->closeGeneral(blank->id());
        QCOMPARE(model.count(), 1);
        QCOMPARE(rowIds(model), tabIds());
        QCOMPARE(role(model, 0, GeneralTabsModel::LabelRole).toString(), QStringLiteral("Aba nova"));
        // Nobody selected the new tab; it is marked because the first row is when the choice names
        // no open tab.
        QCOMPARE(role(model, 0, GeneralTabsModel::SelectedRole).toBool(), true);
    }

    // A page that finishes renames its row, and only its row.
    void aPageRenamesItsRow()
    {
        open("https://loja.example/", "Loja");
        BrowserTab *second = open("");
        GeneralTabsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        second->load(QUrl("https://docs.example/guia"));
        static_cast<FakeBrowserPage *>(second->page())->finishAt(QUrl("https://docs.example/guia"));
        // Starting and finishing the load may each signal a change, so the number is not fixed;
        // what is fixed is that there is one and that it starts at row 1.
        QVERIFY(!changed.isEmpty());
        for (const QList<QVariant> &change : std::as_const(changed))
            QCOMPARE(change.at(0).toModelIndex().row(), 1);
        // With no title, the label is the address without its scheme, while the help text keeps
        // the full address.
        QCOMPARE(role(model, 1, GeneralTabsModel::LabelRole).toString(), QStringLiteral("docs.example/guia"));
        QCOMPARE(role(model, 1, GeneralTabsModel::HelpRole).toString(), QStringLiteral("https://docs.example/guia"));
        QCOMPARE(role(model, 0, GeneralTabsModel::LabelRole).toString(), QStringLiteral("Loja"));
    }

    void selection_data()
    {
        QTest::addColumn<QString>("chosen"); // "none", "second", "closed"
        QTest::addColumn<int>("marked");
        QTest::newRow("none chosen: the first") << "none" << 0;
        QTest::newRow("the second") << "second" << 1;
        QTest::newRow("a closed tab: the first") << "closed" << 0;
    }

    void selection()
    {
        QFETCH(QString, chosen);
        QFETCH(int, marked);
        open("https://a.example/");
        BrowserTab *second = open("https://b.example/");
        open("https://c.example/");
        GeneralTabsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (chosen == QLatin1String("second"))
            model.select(idOf(second));
        if (chosen == QLatin1String("closed")) {
            // Selects the second row first, so the mark really has to move from row 1 back to row
            // 0. Starting from no choice would pass without the model noticing the change.
            model.select(idOf(second));
            // A fresh id that no tab has does the work of a closed tab's id: the manager holds a
            // selection that matches none of its tabs.
            manager->setSelectedGeneral(QUuid::createUuid());
        }
        // Checks each row, so a second marked row fails as surely as a missing one.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(role(model, row, GeneralTabsModel::SelectedRole).toBool(), row == marked);
    }

    void menuOffers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pendingOnly");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("hasAddress");
        QTest::addColumn<bool>("outside");
        QTest::newRow("blank") << "" << false << "Aba nova" << "Aba nova" << false << false;
        QTest::newRow("a site") << "https://loja.example/" << false << "loja.example" << "https://loja.example/"
                                << true << true;
        // The waiting address names the row and can be copied, opened outside and duplicated, but
        // the help text stays that of a blank tab because no page has been loaded.
        QTest::newRow("only a waiting address") << "http://localhost:3000/" << true << "localhost:3000"
                                                << "Aba nova" << true << true;
        // Having an address and being allowed outside are separate answers: a file can be copied
        // and duplicated, yet is not passed to the desktop.
        QTest::newRow("a file is not handed out") << "file:///tmp/pagina.html" << false << "/tmp/pagina.html"
                                                  << "file:///tmp/pagina.html" << true << false;
    }

    void menuOffers()
    {
        QFETCH(QString, address);
        QFETCH(bool, pendingOnly);
        QFETCH(QString, label);
        QFETCH(QString, help);
        QFETCH(bool, hasAddress);
        QFETCH(bool, outside);
        // The temporary byte array lives until the end of this statement, so the pointer is good
        // for the whole call but must not be kept after it.
        BrowserTab *tab = open(pendingOnly ? "" : address.toUtf8().constData());
        // Sets the address without loading it, which leaves the tab in the state of a saved one
        // not yet shown.
        if (pendingOnly)
            tab->setPendingURL(QUrl(address));
        GeneralTabsModel model;
        QCOMPARE(model.canCloseOthers(), false);
        QCOMPARE(role(model, 0, GeneralTabsModel::LabelRole).toString(), label);
        QCOMPARE(role(model, 0, GeneralTabsModel::HelpRole).toString(), help);
        QCOMPARE(role(model, 0, GeneralTabsModel::HasAddressRole).toBool(), hasAddress);
        QCOMPARE(role(model, 0, GeneralTabsModel::CanOpenOutsideRole).toBool(), outside);

        Opened opened;
        // All three schemes are caught, the file one too: if a file were handed out by mistake it
        // would be recorded here instead of opening a program on the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        // A known text in the clipboard makes a copy that did nothing tell itself apart from one
        // that wrote an empty address.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        // The commands are called even when the row does not offer them, so each has to refuse by
        // itself and not rely on a disabled menu entry.
        model.copyAddress(idOf(tab));
        model.openOutside(idOf(tab));
        model.duplicate(idOf(tab));
        // Handlers belong to the whole process, and a failed QCOMPARE returns at once, so they are
        // removed before the checks and not after.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(QGuiApplication::clipboard()->text(), hasAddress ? address : QStringLiteral("antes"));
        QCOMPARE(opened.urls, outside ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
        // Duplicating a blank tab adds nothing, so the count stays 1; with an address it becomes
        // 2, and that second tab is what makes closing the others possible below.
        QCOMPARE(model.count(), hasAddress ? 2 : 1);
        QCOMPARE(model.canCloseOthers(), hasAddress);
    }

    // ---- On screen ----

    void sidebarList()
    {
        BrowserTab *shop = open("https://loja.example/", "Loja");
        BrowserTab *waiting = open("");
        waiting->setPendingURL(QUrl("http://localhost:3000/"));
        BrowserTab *blank = open("");
        // Selected outright, so that the later click on the second row is a real change of
        // selection.
        manager->setSelectedGeneral(shop->id());
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n"
                                "SidebarBrowserTabs { y: 10; width: 250 } }",
                                {270, 220}));
        QQuickItem *list = screen.item(QStringLiteral("sidebarBrowserTabList"));
        QVERIFY(list);
        // The rows are laid out by the next frame; before it their positions could be missing or
        // equal and the sorting would mean little.
        QVERIFY(screen.nextFrame());
        // These pointers are used to the end of the case. The last row goes when its tab is closed
        // further down, and from then on neither it nor its close button may be touched.
        const QList<QQuickItem *> rows = named(list, QStringLiteral("browserTabRow"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->property("label").toString(), QStringLiteral("Loja"));
        QCOMPARE(rows.at(1)->property("label").toString(), QStringLiteral("localhost:3000"));
        QCOMPARE(rows.at(2)->property("label").toString(), QStringLiteral("Aba nova"));
        // The selected row shows its close button; the others only under the pointer.
        QVERIFY(screen.item(rows.at(0), QStringLiteral("browserTabClose")));
        QQuickItem *otherClose = nullptr;
        // Searched by hand because `named` skips hidden items, and this button has to exist while
        // hidden: the hover step below waits for this very item.
        for (QQuickItem *item : ItemTree::descendants(rows.at(2))) {
            if (item->objectName() == QLatin1String("browserTabClose"))
                otherClose = item;
        }
        QVERIFY(otherClose && !otherClose->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("sidebar")));

        // A page that finishes renames its row in place.
        {
            // Watches only inside this block, so the delegates lost when tabs are closed later do
            // not count. Zero lost and zero created mean the row was updated, not rebuilt, which
            // also keeps `rows` valid.
            DelegateWatch kept(list);
            waiting->load(QUrl("http://localhost:3000/"));
            static_cast<FakeBrowserPage *>(waiting->page())->finishAt(QUrl("http://localhost:3000/"), "Vitrine");
            QVERIFY(screen.nextFrame());
            QCOMPARE(rows.at(1)->property("label").toString(), QStringLiteral("Vitrine"));
            QCOMPARE(kept.lost(), 0);
            QCOMPARE(kept.created(), 0);
        }

        QVERIFY(screen.click(rows.at(1)));
        QCOMPARE(manager->selectedGeneral(), std::optional<QUuid>(waiting->id()));
        // The browser's selection has already changed; the row's property is waited for because it
        // may follow a little later.
        QVERIFY(screen.waitUntil([&] { return rows.at(1)->property("selected").toBool(); }, "the selected row"));

        QVERIFY(screen.hover(rows.at(2)));
        QVERIFY(screen.waitUntil([&] { return otherClose->isVisible(); }, "the close button on hover"));
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("sidebar-hover")));
        // The pointer already rests on the row, so the button is visible and can take the click.
        QVERIFY(screen.click(otherClose));
        QVERIFY(screen.waitUntil([&] { return manager->general().size() == 2; }, "the closed tab"));
        // `blank` may be deleted by now, so its address is only compared, never followed.
        QVERIFY(!manager->general().contains(blank));

        // The menu: the others go.
        QVERIFY(screen.click(rows.at(0), Qt::RightButton));
        QQuickItem *closeOthers = nullptr;
        QVERIFY(screen.waitUntil([&] {
            // Searched from the window's content, not from the list, because a menu is shown above
            // the page and is not a child of its row. `value(0)` gives null while nothing is
            // found, and the height is zero until the entry is laid out.
            const QList<QQuickItem *> found = named(screen.window()->contentItem(), QStringLiteral("closeOtherTabs"));
            closeOthers = found.value(0);
            return closeOthers && closeOthers->height() > 0;
        }, "the row's menu"));
        // Two tabs are left at this point; with a single one there would be no others to close.
        QVERIFY(closeOthers->isEnabled());
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("sidebar-menu")));
        QVERIFY(screen.click(closeOthers));
        QVERIFY(screen.waitUntil([&] { return manager->general().size() == 1; }, "only the chosen tab"));
        QCOMPARE(manager->general().first(), shop);

        QVERIFY(screen.click(QStringLiteral("sidebarNewTab")));
        QCOMPARE(manager->general().size(), 2);
        // The button both adds the tab at the end and selects it, unlike the `open` helper, and
        // the line below shows that it starts with no address.
        QCOMPARE(manager->selectedGeneralTab(), manager->general().last());
        QVERIFY(!manager->general().last()->url());
    }

    void railList()
    {
        BrowserTab *shop = open("https://loja.example/", "Loja");
        BrowserTab *local = open("http://localhost:3000/");
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n"
                                "RailBrowserTabs { y: 10; width: 76 } }",
                                {76, 140}));
        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> buttons = named(screen.window()->contentItem(), QStringLiteral("railBrowserTab"));
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->property("railLabel").toString(), QStringLiteral("Loja"));
        QCOMPARE(buttons.at(1)->property("railLabel").toString(), QStringLiteral("localhost:3000"));
        // No tab was selected in this case, so the mark on the first button is the fallback and
        // not a choice.
        QVERIFY(buttons.at(0)->property("selected").toBool());
        // The local site has no icon: its letter tile.
        QQuickItem *letter = screen.item(buttons.at(1), QStringLiteral("siteIconLetter"));
        QVERIFY(letter);
        QCOMPARE(letter->property("text").toString(), QStringLiteral("L"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("rail")));

        QVERIFY(screen.click(buttons.at(1)));
        QCOMPARE(manager->selectedGeneral(), std::optional<QUuid>(local->id()));
        QVERIFY(screen.click(QStringLiteral("railNewTab")));
        QCOMPARE(manager->general().size(), 3);
        QCOMPARE(manager->selectedGeneralTab(), manager->general().last());

        // The second button was clicked and then a new tab selected, so the menu has to close the
        // first tab although it is not the current one.
        QVERIFY(screen.click(buttons.at(0), Qt::RightButton));
        QQuickItem *close = nullptr;
        QVERIFY(screen.waitUntil([&] {
            const QList<QQuickItem *> found = named(screen.window()->contentItem(), QStringLiteral("railCloseTab"));
            close = found.value(0);
            return close && close->height() > 0;
        }, "the tab's menu"));
        QVERIFY(screen.click(close));
        QVERIFY(screen.waitUntil([&] { return !manager->general().contains(shop); }, "the closed tab"));
    }

    // The site icon: the page's own icon, a spinner while a page without
    // one loads, a globe for a blank tab.
    void siteIcons()
    {
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // Registered before the tab is opened, so the icon is there when the page finishes. It is
        // the only one added, which leaves the other sites without an icon.
        engine->icons.insert(QUrl("https://loja.example/favicon.ico"), red);
        BrowserTab *shop = open("https://loja.example/", "Loja");
        // The icon can arrive after the load has ended; waiting here keeps the first row from
        // being read while it still shows something else.
        QTRY_VERIFY(!shop->favicon().isNull());
        BrowserTab *loading = open("");
        // Left unfinished on purpose, so the tab is still loading when the screen is read and its
        // spinner can be checked.
        loading->load(QUrl("https://lento.example/"));
        open("");
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n"
                                "SidebarBrowserTabs { y: 10; width: 250 } }",
                                {270, 160}));
        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> icons = named(screen.window()->contentItem(), QStringLiteral("siteIconImage"));
        QCOMPARE(icons.size(), 3);
        QCOMPARE(icons.at(0)->property("kind").toString(), QStringLiteral("image"));
        QCOMPARE(icons.at(1)->property("kind").toString(), QStringLiteral("spinner"));
        QCOMPARE(icons.at(2)->property("kind").toString(), QStringLiteral("globe"));
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("icons")));
        // Ends the load with no icon registered for this address, so the same item has to go from
        // spinner to letter.
        static_cast<FakeBrowserPage *>(loading->page())->finishAt(QUrl("https://lento.example/"));
        QVERIFY(screen.waitUntil([&] { return icons.at(1)->property("kind").toString() == QLatin1String("letter"); },
                                 "the letter once loaded"));
    }

    // The sidebar and the rail list the tabs only while the browser is shown.
    void shownWithTheBrowser_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("list");
        QTest::newRow("sidebar") << "Sidebar" << "sidebarBrowserTabs";
        QTest::newRow("rail") << "Rail" << "railBrowserTabs";
    }

    void shownWithTheBrowser()
    {
        QFETCH(QString, root);
        QFETCH(QString, list);
        open("https://loja.example/", "Loja");
        ScreenTest screen;
        // The component's name is put into the QML text, so both lists go through the same steps
        // and differ only in the names from the data row and in the width.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.windowBackground\n"
                                               "%1 { anchors.fill: parent } }")
                                    .arg(root)
                                    .toUtf8(),
                                {root == QLatin1String("Rail") ? 76 : 268, 600}));
        const auto shown = [&] {
            // Counts visible items only, so it answers the same whether the list is hidden or not
            // created at all.
            return !named(screen.window()->contentItem(), list).isEmpty();
        };
        // A tab is already open, so the missing list comes from the browser not being shown and
        // not from having nothing to list.
        QVERIFY(!shown());
        store->navigation().setShowingBrowser(true);
        QVERIFY(screen.waitUntil(shown, "the tab list"));
        // The row's tag goes into the picture's name; without it the rail's picture would take the
        // name of the sidebar's.
        QVERIFY(screen.render(QStringLiteral("generaltabs"), QStringLiteral("in-") + QTest::currentDataTag()));
        store->navigation().setShowingBrowser(false);
        QVERIFY(screen.waitUntil([&] { return !shown(); }, "no tab list"));
    }
};

// Both `Opened` and the test class carry Q_OBJECT in this source file, so the moc include below is
// needed for the handler slot as well as for finding the cases.
QTEST_MAIN(GeneralTabsTest)
#include "tst_generaltabs.moc"
