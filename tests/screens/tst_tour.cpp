// The first-run tour: its pages and buttons as a model over a real store,
// and the real sheet driven by clicks and the Return key.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeMenuServices.h"
#include "support/FakeStoreServices.h"
#include "support/ScreenTest.h"
#include "support/UnreadTexts.h"

#include "App/MenuCommands.h"
#include "Design/Motion.h"
#include "Main/AppMenus.h"
#include "Tour/TourModel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
// Reads the flag through a new QSettings object, so it sees what was stored and not a copy held by
// the model. A key that was never written counts as not seen.
bool seen()
{
    return QSettings().value(u"varnel.tour.seen"_s, false).toBool();
}
} // namespace

// Each case starts with a new store whose tour is open and whose demonstration is a counter. A
// closed tour or a higher count is therefore the work of the case itself.
class TourTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    int demos = 0;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        demos = 0;
        fakeLooks(*store).startDemo = [this] { ++demos; };
        store->navigation().setTourOpen(true);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // One case turns reduce motion on in the shared Motion object, so it is turned off here
        // even if that case failed halfway.
        Motion::instance()->setReduceMotion(false);
        AppStore::setShared(nullptr);
        store.reset();
    }

    void pagesAndButtonsFollowThePage()
    {
        TourModel tour(store.get());
        QAbstractItemModelTester tester(&tour, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(tour.rowCount(), 5);
        QCOMPARE(tour.title(), u"Um maestro e a sua equipe"_s);
        QVERIFY(!tour.canGoBack());
        QCOMPARE(tour.primaryLabel(), u"Próximo"_s);
        // The pages are numbered 0 to 4, so four steps from the first one reach the last, where
        // the button changes from "Próximo" to "Começar".
        for (int i = 0; i < 4; ++i)
            tour.next();
        QCOMPARE(tour.page(), 4);
        QCOMPARE(tour.title(), u"Atalhos"_s);
        QVERIFY(tour.text().contains(u"Ctrl+Shift+N"_s));
        QCOMPARE(tour.primaryLabel(), u"Começar"_s);
        QVERIFY(tour.data(tour.index(4), TourModel::CurrentRole).toBool());
        QVERIFY(!tour.data(tour.index(0), TourModel::CurrentRole).toBool());
        tour.back();
        QCOMPARE(tour.page(), 3);
        // Having reached the last page is not enough: the tour stays open and unseen until the
        // main button is pressed there. That press is the second next() below, as the first only
        // returns from page 3 to page 4.
        QVERIFY(store->navigation().tourOpen());
        QVERIFY(!seen());
        tour.next();
        tour.next(); // "Começar"
        QVERIFY(seen());
        QVERIFY(!store->navigation().tourOpen());
    }

    // The shortcuts page names keys in their Linux form, and only keys the
    // window acts on: search opens a placeholder box, so it is left out, and
    // the demonstration's keys show only where there is one.
    void shortcutsPageNamesOnlyWhatWorks_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("no demonstration") << false;
        QTest::newRow("with a demonstration") << true;
    }

    void shortcutsPageNamesOnlyWhatWorks()
    {
        QFETCH(bool, demo);
        // init() has installed a demonstration, so this row takes it away before the model is
        // built. The menu services are given the same answer, so the page and the menu agree.
        if (!demo)
            fakeLooks(*store).startDemo = nullptr;
        MenuCommands *menus = AppMenus::of(store.get());
        FakeMenuServices services;
        if (demo)
            services.offered = {MenuService::startDemo};
        menus->setServices(&services);
        TourModel tour(store.get());
        for (int i = 0; i < 4; ++i)
            tour.next();
        QCOMPARE(tour.title(), u"Atalhos"_s);
        QVERIFY(tour.symbol() != u"command"_s);
        const QString text = tour.text();
        // The same text is offered as a property and through the row's role, and the two must not
        // drift apart.
        QCOMPARE(tour.data(tour.index(4), TourModel::TextRole).toString(), text);
        for (const QString &mac : {u"⌘"_s, u"⌥"_s, u"⌃"_s})
            QVERIFY2(!text.contains(mac), qPrintable(text));

        QStringList shown;
        // Keys are cut out at spaces, so the page has to keep them free of punctuation.
        // "Ctrl+Shift+N," with its comma would be looked up as it stands and match no menu entry.
        for (const QString &word : text.split(u' '))
            if (word.startsWith(u"Ctrl+"_s))
                shown << word;
        QVERIFY(!shown.isEmpty());
        // Every combination found in the text must belong to a menu entry that is available now.
        // An entry with the right keys that is switched off does not count, so the page cannot
        // promise a key that does nothing.
        for (const QString &keys : shown) {
            bool handled = false;
            for (const MenuEntry &menu : menus->menuBar()->entries())
                for (const MenuEntry &item : menu.submenu->entries())
                    handled = handled || (item.keys == keys && item.available);
            QVERIFY2(handled, qPrintable(keys));
        }
        QVERIFY(!shown.contains(u"Ctrl+Shift+K"_s));
        QCOMPARE(shown.contains(u"Ctrl+Shift+Alt+D"_s), demo);
        QVERIFY(shown.contains(u"Ctrl+Shift+N"_s));
        QVERIFY(shown.contains(u"Ctrl+Alt+S"_s));
    }

    void demoButtonClosesBeforeTheDemoStarts()
    {
        TourModel tour(store.get());
        bool closedFirst = false;
        // Replaced after the model was built, and still the one that runs, so the model looks the
        // function up when the demonstration is asked for. The lambda records the state at that
        // very moment: the tour has to be closed and marked as seen before the demonstration
        // begins.
        fakeLooks(*store).startDemo = [&] { closedFirst = !store->navigation().tourOpen() && seen(); ++demos; };
        tour.next();
        tour.showDemo();
        QCOMPARE(demos, 1);
        QVERIFY(closedFirst);
    }

    // Without a demonstration in this build the button is not offered,
    // and nothing pretends to start one.
    void noDemonstrationNoButton()
    {
        fakeLooks(*store).startDemo = nullptr;
        TourModel tour(store.get());
        QVERIFY(!tour.demoAvailable());
        // Asking for a demonstration that does not exist still closes the tour. That is why it is
        // opened again below, before the sheet is loaded.
        tour.showDemo();
        QVERIFY(!store->navigation().tourOpen());
        ScreenTest screen;
        store->navigation().setTourOpen(true);
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Tour/TourSheet.qml"_s), {520, 420}));
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"tourDemoButton"_s)->isVisible());
    }

    // A page change replaces the icon: the new one enters while its symbol
    // bounces, the old one leaves, and all of it comes to rest. Under reduce
    // motion the new icon only fades in and its symbol stays still.
    void iconAnimatesThePageChange_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    void iconAnimatesThePageChange()
    {
        QFETCH(bool, reduce);
        Motion::instance()->setReduceMotion(reduce);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Tour/TourSheet.qml"_s), {520, 420}));
        QQuickItem *slot = screen.item(u"tourIconSlot"_s);
        QVERIFY(slot);
        // During a page change two icons share one object name, so they are told apart by the page
        // they belong to.
        const auto iconOf = [slot](int page) -> QQuickItem * {
            for (QQuickItem *child : slot->childItems()) {
                if (child->objectName() == u"tourIcon"_s && child->property("page").toInt() == page)
                    return child;
            }
            return nullptr;
        };
        // A missing animation counts as not running, so the check under reduce motion holds
        // whether the bounce is stopped or was never created.
        const auto running = [](QQuickItem *icon, const QString &name) {
            QObject *animation = icon->findChild<QObject *>(name);
            return animation && animation->property("running").toBool();
        };
        // The old icon is destroyed once it has left. QPointer turns null at that moment, where a
        // plain pointer would dangle, and the wait below relies on it.
        QPointer<QQuickItem> first = iconOf(0);
        QVERIFY(first);
        QVERIFY(!first->property("animating").toBool());
        QCOMPARE(first->opacity(), 1.0);

        QVERIFY(screen.click(u"tourNextButton"_s));
        QQuickItem *icon = iconOf(1);
        QVERIFY(icon);
        QCOMPARE(icon->property("symbol").toString(), u"capsule.tophalf.filled"_s);
        QVERIFY(running(icon, u"tourIconEnter"_s));
        QCOMPARE(running(icon, u"tourIconBounce"_s), !reduce);
        // The old icon may already be gone when the click returns, so its leaving is checked only
        // while it still exists.
        if (first)
            QVERIFY(running(first, u"tourIconLeave"_s));
        // Under reduce motion the scale is 1 from the first moment. With motion it is compared
        // only after the icons have come to rest.
        if (reduce)
            QCOMPARE(icon->scale(), 1.0);

        QVERIFY(screen.waitUntil([&] { return !first && !icon->property("animating").toBool(); },
                                 u"the icons to come to rest"_s));
        QCOMPARE(icon->opacity(), 1.0);
        QCOMPARE(icon->scale(), 1.0);
        // Counts everything in the slot, so a leftover icon from the first page would be noticed
        // even if it were invisible.
        QCOMPARE(slot->childItems().size(), 1);
    }

    void sheetWalksThroughThePages()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Tour/TourSheet.qml"_s), {520, 420}));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"tour"_s, u"first-page"_s));
        QCOMPARE(screen.item(u"tourTitle"_s)->property("text").toString(), u"Um maestro e a sua equipe"_s);
        QVERIFY(screen.click(u"tourNextButton"_s));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("tour").value<TourModel *>()->page() == 1; },
                                 u"the second page"_s));
        QCOMPARE(screen.item(u"tourTitle"_s)->property("text").toString(), u"A ilha"_s);
        QVERIFY(screen.click(u"tourBackButton"_s));
        QCOMPARE(screen.item(u"tourTitle"_s)->property("text").toString(), u"Um maestro e a sua equipe"_s);
        // Return presses the main button on every page, "Começar" closes.
        for (int i = 0; i < 5; ++i)
            QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().tourOpen(); }, u"the tour to close"_s));
        QVERIFY(seen());
    }

    // A screen reader reads each page's title and its text, page after page.
    void everyPageIsReadOut()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Tour/TourSheet.qml"_s), {520, 420}));
        auto *tour = screen.rootObject()->property("tour").value<TourModel *>();
        QVERIFY(tour);
        // The loop follows the model's page and waits for each one to arrive before reading it, so
        // the texts and the accessible names belong to the same page.
        for (int page = 0; page < tour->rowCount(); ++page) {
            QVERIFY(screen.waitUntil([&] { return tour->page() == page; }, u"page %1"_s.arg(page)));
            QVERIFY(screen.nextFrame());
            const QStringList unread = unreadTexts(screen.window()->contentItem());
            QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
            // Asks the accessibility layer itself and not the QML properties, so the test sees the
            // role and name a screen reader would be given.
            QAccessibleInterface *title = QAccessible::queryAccessibleInterface(screen.item(u"tourTitle"_s));
            QVERIFY(title);
            QCOMPARE(title->role(), QAccessible::Heading);
            QCOMPARE(title->text(QAccessible::Name), tour->title());
            QAccessibleInterface *text = QAccessible::queryAccessibleInterface(screen.item(u"tourText"_s));
            QVERIFY(text);
            QCOMPARE(text->role(), QAccessible::StaticText);
            QCOMPARE(text->text(QAccessible::Name), tour->text());
            // On the last page the same button would close the tour, so it is not clicked there.
            if (page + 1 < tour->rowCount())
                QVERIFY(screen.click(u"tourNextButton"_s));
        }
    }
};

QTEST_MAIN(TourTest)
#include "tst_tour.moc"
