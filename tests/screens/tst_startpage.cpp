// The start page of an empty general tab: its chips (the task copies whose
// site runs and has answered, then the four reference sites) following the
// previews, the search field's addresses, the clock and the Portuguese date,
// and on the real page typing, Return and a chip loading into the tab,
// pictured with and without a wallpaper.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/FakePreviews.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/Browsers.h"
#include "Browser/BrowserTab.h"
#include "Foundation/IdText.h"
#include "GeneralBrowser/StartPageModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The visible items of that name under `root`, top to bottom, then left to right.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    // Hidden items are left out, so an empty list means that nothing of that name is on view,
    // whether or not the item exists. The wallpaper checks depend on this.
    QList<QQuickItem *> found;
    for (QQuickItem *item : ItemTree::descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            found.append(item);
    }
    // Compared in scene coordinates, because x and y of items with different parents are not
    // comparable. Height decides first: an item at (200, 10) comes before one at (0, 40), and x
    // counts only between equal heights.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

} // namespace

// Sets up a fake browser engine, a store, fake previews and one empty general tab for each case.
// Most slots drive StartPageModel alone and read its rows or the addresses the tab was told to
// load; page puts the real QML page on screen over the same objects.
class StartPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakePreviews> previews;
    std::unique_ptr<Browsers> browsers;
    // Points into browsers, so it is valid only while that object lives.
    BrowserManager *manager = nullptr;
    Project project;
    BrowserTab *tab = nullptr;

    // Appends, so the order of the calls is the store order the chips are expected in. The copy
    // returned is used for its id.
    TaskItem addTask(const char *title)
    {
        TaskItem task = makeTask(project.id, QString::fromUtf8(title), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }
    static QStringList titles(const QAbstractItemModel &model)
    {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.append(model.index(i, 0).data(StartPageModel::TitleRole).toString());
        return out;
    }
    // The cast is unchecked and holds only because the tab's page comes from the fake engine made
    // in init. The list is a copy, oldest load first.
    QList<QUrl> loads() const { return static_cast<FakeBrowserPage *>(tab->page())->loads; }
    // The reference chips in their expected order. They close the list in all cases, so
    // expectations are written as task titles followed by these.
    static QStringList docs() { return {"MDN", "GNOME Developer", "GitHub", "Can I use"}; }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        // StartPageModel is made without arguments, so the store and the tabs must be reachable
        // globally before a case creates one.
        AppStore::setShared(store.get());
        previews = std::make_unique<FakePreviews>();
        // Passes changes of the fake previews on to the store, from where the chips hear of them.
        // The callback reads store when it runs, which is why cleanup drops the previews first.
        previews->onChange = [this] { store->notePreviewChanged(); };
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        browsers = std::make_unique<Browsers>(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{false, QString()};
        });
        BrowserTabs::install(browsers.get());
        manager = &browsers->manager();
        // No starting address is given, so the list of loads begins empty and the cases can
        // compare all of it.
        tab = manager->newGeneralTab(std::nullopt, true);
    }

    void cleanup()
    {
        // Takes things down in the reverse of init's order: the browsers go while the store they
        // refer to still lives, the shared pointer is cleared before its store is destroyed, and
        // the engine goes last.
        manager = nullptr;
        browsers.reset();
        previews.reset();
        AppStore::setShared(nullptr);
        store.reset();
        engine.reset();
    }

    void chips_data()
    {
        QTest::addColumn<QString>("first");  // "ready", "starting", "archived", "none"
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no previews") << "none" << "none" << docs();
        QTest::newRow("one ready") << "ready" << "none" << QStringList{"cupom"} + docs();
        QTest::newRow("both ready, store order") << "ready" << "ready" << QStringList{"cupom", "frete"} + docs();
        // A preview alone is not enough: cupom has a port but has not answered, so only frete gets
        // a chip.
        QTest::newRow("not answered yet") << "starting" << "ready" << QStringList{"frete"} + docs();
        QTest::newRow("archived") << "archived" << "none" << docs();
    }

    void chips()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, shown);
        const TaskItem one = addTask("cupom");
        const TaskItem two = addTask("frete");
        // "none" returns before a preview is set and "starting" sets one that has not answered.
        // "archived" sets an answering one and then archives the task, so the archiving alone
        // hides the chip.
        const auto apply = [&](const TaskItem &task, const QString &state) {
            if (state == QLatin1String("none"))
                return;
            previews->set(task.id, TaskPreviews::Entry{5173, state != QLatin1String("starting")});
            if (state == QLatin1String("archived"))
                store->update(task.id, [](TaskItem &t) { t.archived = true; });
        };
        apply(one, first);
        apply(two, second);
        // Made after the previews are set, so this checks the first filling of the list and not
        // its updates.
        StartPageModel model;
        QCOMPARE(titles(model), shown);
        // The reference sites are the last four rows, so this finds the first of them whatever
        // comes before: with two task chips there are 6 rows and it is row 2.
        const QModelIndex mdn = model.index(model.rowCount() - 4, 0);
        QCOMPARE(mdn.data(StartPageModel::SymbolRole).toString(), QStringLiteral("book"));
        QCOMPARE(mdn.data(StartPageModel::TaskIdRole).toString(), QString());
    }

    // Chips come as sites answer and go as they stop; two tasks of one
    // title are two chips.
    void chipsFollowThePreviews()
    {
        const TaskItem one = addTask("cupom");
        const TaskItem two = addTask("cupom");
        StartPageModel model;
        model.setTabId(IdText::of(tab->id()));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        previews->set(two.id, TaskPreviews::Entry{4000, false});
        QCOMPARE(titles(model), docs());
        previews->set(two.id, TaskPreviews::Entry{4000, true});
        QCOMPARE(titles(model), QStringList{"cupom"} + docs());
        // This task answers later but is stored earlier, so its chip goes in ahead of the other.
        // The titles are equal, and only the task ids checked below tell the two apart.
        previews->set(one.id, TaskPreviews::Entry{4001, true});
        QCOMPARE(titles(model), QStringList({"cupom", "cupom"}) + docs());
        QCOMPARE(model.index(0, 0).data(StartPageModel::TaskIdRole).toString(), IdText::of(one.id));
        QCOMPARE(model.index(1, 0).data(StartPageModel::TaskIdRole).toString(), IdText::of(two.id));

        QVERIFY(model.open(IdText::of(one.id)));
        QCOMPARE(loads(), QList<QUrl>{QUrl("http://localhost:4001")});
        previews->set(one.id, std::nullopt);
        QCOMPARE(titles(model), QStringList{"cupom"} + docs());
        // Stopped in the instant before the redraw: nothing loads.
        previews->entries.remove(two.id);
        // The entry was taken out directly and not through set, so open has to look the preview up
        // at the click instead of relying on the chip's row.
        QVERIFY(!model.open(IdText::of(two.id)));
        QCOMPARE(loads().size(), 1);
        // A reference site.
        QVERIFY(model.open(QStringLiteral("doc:GitHub")));
        QCOMPARE(loads().last(), QUrl("https://github.com/"));
        // The platform's documentation is the Linux desktop's.
        QVERIFY(model.open(QStringLiteral("doc:GNOME Developer")));
        QCOMPARE(loads().last(), QUrl("https://developer.gnome.org/documentation/"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded"); // empty: nothing
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   \t" << "";
        QTest::newRow("a local site") << "localhost:3000" << "http://localhost:3000";
        QTest::newRow("a site") << "github.com" << "https://github.com";
        // The space becomes %20, and in the next row the signs are encoded too; a bare & would end
        // the q parameter and cut the search short.
        QTest::newRow("words") << "gatos fofos" << "https://duckduckgo.com/search?q=gatos%20fofos";
        QTest::newRow("words with signs") << "a&b=c?" << "https://duckduckgo.com/search?q=a%26b%3Dc%3F";
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, loaded);
        StartPageModel model;
        model.setTabId(IdText::of(tab->id()));
        QCOMPARE(model.search(typed), !loaded.isEmpty());
        // Comparing the whole list checks two things: refused text loads nothing, and accepted
        // text loads once.
        QCOMPARE(loads(), loaded.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(loaded)});
        // Without its tab the page loads nothing.
        StartPageModel orphan;
        QVERIFY(!orphan.search(QStringLiteral("github.com")));
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // dateText takes no locale, so the words are Portuguese on any system: capital weekday,
        // small month, and a day without a leading zero.
        QTest::newRow("a Tuesday") << QDate(2026, 12, 15) << QString::fromUtf8("Terça-feira, 15 de dezembro");
        QTest::newRow("no leading zero") << QDate(2025, 3, 1) << QString::fromUtf8("Sábado, 1 de março");
        QTest::newRow("a Sunday") << QDate(2026, 1, 4) << QString::fromUtf8("Domingo, 4 de janeiro");
    }

    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(StartPageModel::dateText(date), text);
    }

    void times_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("Brazil") << "pt_BR" << "14:05";
        QTest::newRow("C") << "C" << "14:05";
        QTest::newRow("United States") << "en_US" << "2:05 PM";
    }

    void times()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The 30 seconds must not show, and the locale alone chooses between 14:05 and 2:05 PM.
        QString shown = StartPageModel::timeText(QTime(14, 5, 30), QLocale(locale));
        // The marker's space may be a narrow one.
        shown.replace(QChar(0x202F), QLatin1Char(' '));
        QCOMPARE(shown, text);
    }

    void clockFollowsTheTime()
    {
        StartPageModel model;
        // Replaced after construction, so the texts change only once tick reads the clock again.
        model.clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 41)); };
        model.tick();
        QCOMPARE(model.dateText(), QString::fromUtf8("Terça-feira, 15 de dezembro"));
        // Compared with the formatter's own result, because the text depends on the locale of the
        // machine running the test.
        QCOMPARE(model.timeText(), StartPageModel::timeText(QTime(9, 41), QLocale::system()));
    }

    // ---- On screen ----

    void page()
    {
        const TaskItem task = addTask("cupom");
        previews->set(task.id, TaskPreviews::Entry{5173, true});
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Screens\n"
                                               "BrowserStartPage { tabId: \"%1\" }")
                                    .arg(IdText::of(tab->id()))
                                    .toUtf8(),
                                {900, 560}));
        QQuickItem *chips = screen.item(QStringLiteral("startChips"));
        QVERIFY(chips);
        // Positions come from the layout, so a frame has to pass before named can sort the chips
        // by place.
        QVERIFY(screen.nextFrame());
        QList<QQuickItem *> shown = named(chips, QStringLiteral("startChip"));
        QCOMPARE(shown.size(), 5);
        QVERIFY(screen.item(QStringLiteral("startGradient")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("startpage"), QStringLiteral("gradient")));

        // The signal is declared in QML and has no C++ member pointer, so the spy needs the text
        // form.
        QSignalSpy opened(screen.rootObject(), SIGNAL(opened()));
        QVERIFY(screen.click(QStringLiteral("startSearchField")));
        QVERIFY(screen.type(QStringLiteral("   \n")));
        QCOMPARE(opened.count(), 0);
        // Selects the spaces left in the field, so that the next text replaces them instead of
        // being added after them.
        QVERIFY(screen.key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(screen.type(QStringLiteral("gatos fofos\n")));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(loads(), QList<QUrl>{QUrl("https://duckduckgo.com/search?q=gatos%20fofos")});
        QCOMPARE(screen.item(QStringLiteral("startSearchField"))->property("text").toString(),
                 QStringLiteral("gatos fofos"));

        // These pointers were collected before the typing, so they hold only while the search does
        // not make the chips anew.
        QCOMPARE(shown.at(0)->property("title").toString(), QStringLiteral("cupom"));
        QVERIFY(screen.click(shown.at(0)));
        QCOMPARE(loads().last(), QUrl("http://localhost:5173"));
        QVERIFY(screen.click(shown.at(1)));
        QCOMPARE(loads().last(), QUrl("https://developer.mozilla.org/"));
        // One for the search and one for each of the two chips; the blank Return added none.
        QCOMPARE(opened.count(), 3);

        // A wallpaper takes the gradient's place at once.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 60));
        store->live().setWallpaperImage(WallpaperPicture{picture});
        const auto shownNow = [&](const char *name) {
            return !named(screen.window()->contentItem(), QString::fromUtf8(name)).isEmpty();
        };
        // Waits for both conditions together, so a moment when the picture and the gradient are
        // both on view does not pass.
        QVERIFY(screen.waitUntil([&] { return shownNow("startWallpaper") && !shownNow("startGradient"); },
                                 "the wallpaper"));
        QVERIFY(screen.render(QStringLiteral("startpage"), QStringLiteral("wallpaper")));
        // An empty picture takes the wallpaper away, and the gradient must come back without the
        // page being loaded again.
        store->live().setWallpaperImage(WallpaperPicture{});
        QVERIFY(screen.waitUntil([&] { return shownNow("startGradient") && !shownNow("startWallpaper"); },
                                 "the gradient again"));
    }
};

// Unlike a guiless main this creates a GUI application, which page needs for its window and
// rendering.
QTEST_MAIN(StartPageTest)
#include "tst_startpage.moc"
