// The main window laid out around the island, at the smallest window, the
// usual one and a large one, with the island idle, asking a question and
// hovered: the island never lies over the task's tabs, its card keeps its
// chips inside, the changes tab keeps its file list in the window while the
// island asks, and a sheet opened during a question leaves the island's
// answer buttons uncovered. Each case is drawn dark and light.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Island/IslandPlace.h"
#include "Phone/PhoneServer.h"
#include "Task/TaskScreenModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
const QUrl windowUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Every visible item of the window (popups included) with this name.
QList<QQuickItem *> allShown(ScreenTest &screen, const QString &name)
{
    QQuickItem *top = screen.window()->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending{top};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible() || item->opacity() <= 0)
            continue;
        if (item->objectName() == name)
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

QQuickItem *oneShown(ScreenTest &screen, const QString &name)
{
    const QList<QQuickItem *> found = allShown(screen, name);
    return found.size() == 1 ? found.first() : nullptr;
}

QString rectText(const QRectF &r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QByteArray numbered(int count, const QString &stem, const QMap<int, QString> &changed = {})
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += (changed.contains(i) ? changed.value(i) : stem + QString::number(i)).toUtf8() + '\n';
    return out;
}
} // namespace

class IslandLayoutTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    TaskItem task;

    // A project that can serve its site (so the top bar shows its preview
    // button too), and one task in review on a real copy with one step
    // changing three files, a long branch, a token count and a last message:
    // the card's widest chip row.
    void addTask()
    {
        repo = std::make_unique<TempGitRepo>();
        repo->writeFile(u"src/carrinho/frete.c"_s, numbered(40, u"int frete_"_s));
        repo->writeFile(u"src/carrinho/cupom.c"_s, numbered(20, u"int cupom_"_s));
        repo->writeFile(u"README.md"_s, numbered(6, u"Linha "_s));
        const QString base = repo->commitAll(u"base"_s);
        repo->writeFile(u"src/carrinho/frete.c"_s, numbered(40, u"int frete_"_s, {{7, u"long frete_sete = 7;"_s}}));
        repo->writeFile(u"src/carrinho/cupom.c"_s, numbered(20, u"int cupom_"_s, {{3, u"int cupom_tres = 3;"_s}}));
        repo->writeFile(u"README.md"_s, numbered(6, u"Linha "_s, {{2, u"Linha dois"_s}}));
        const QString c1 = repo->commitAll(u"um"_s);

        project = makeProject(u"loja"_s);
        project.path = repo->path();
        project.previewCommand = u"npm run dev"_s;
        task = makeTask(project.id, u"Trocar o cálculo do frete no carrinho"_s, TaskStatus::review);
        task.worktree = repo->path();
        task.baseCommit = base;
        task.branch = u"varnel/trocar-o-calculo-do-frete-no-carrinho-de-compras"_s;
        task.tokens = 1234567;
        task.lastMessage = u"Troquei o cálculo do frete e os testes do carrinho passam."_s;
        Turn one = makeTurn(1, 120, 8);
        one.commit = c1;
        one.parent = base;
        one.files = 3;
        one.prompt = u"Troque o cálculo do frete"_s;
        task.turns = {one};
        store->catalog().setProjects({project});
        store->setTasks({task});
        store->catalog().setSelectedProjectID(project.id);
        store->navigation().setSelectedTaskID(task.id);
    }

    void ask()
    {
        Decision d = Decision::make(task.id, u"Rodar npm test?"_s, Decision::Kind::permission,
                                    QDateTime::currentDateTimeUtc());
        d.detail = u"npm test -- --runInBand src/carrinho"_s;
        store->live().setDecisions({d});
    }

    // Loads the window and waits for the task's bar.
    bool open(ScreenTest &screen, QSize size)
    {
        if (!screen.load(windowUrl, size))
            return false;
        return screen.waitUntil([&] { return oneShown(screen, u"taskTopBar"_s) != nullptr; }, u"the task's bar"_s);
    }

    // Puts the island in its state: idle (as the task leaves it), asking, or
    // under the pointer; true once it has reached that state's size.
    bool settle(ScreenTest &screen, const QString &state)
    {
        QQuickItem *frame = screen.item(u"islandFrame"_s);
        if (!frame)
            return false;
        if (state == u"question"_s) {
            ask();
            return screen.waitUntil([&] { return frame->width() >= 560 && frame->height() > 100; }, u"the question"_s);
        }
        if (state == u"hovered"_s) {
            if (!screen.hover(frame))
                return false;
            return screen.waitUntil([&] { return oneShown(screen, u"expandedCard"_s) && frame->width() >= 480; },
                                    u"the card"_s);
        }
        return screen.waitUntil([&] { return frame->width() >= 280 && frame->height() == 46; }, u"the compact island"_s);
    }

    static QString sizeTag(QSize size) { return u"%1x%2"_s.arg(size.width()).arg(size.height()); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        store = std::make_unique<AppStore>();
        store->navigation().setAppActive(true);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        PhoneServer::shared().setSheetOpen(false);
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    void sheetBoxLeavesTheIsland_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("sheet");
        QTest::addColumn<QRectF>("island");
        QTest::addColumn<QRectF>("panel");
        QTest::addColumn<QRectF>("box");
        const QRectF question(240, 34, 560, 150);
        QTest::newRow("no island: centred") << QSizeF(1040, 640) << QSizeF(560, 400) << QRectF() << QRectF()
                                            << QRectF(240, 120, 560, 400);
        QTest::newRow("compact island above the centred sheet") << QSizeF(1440, 900) << QSizeF(560, 400)
                                                                << QRectF(580, 34, 280, 46) << QRectF()
                                                                << QRectF(440, 250, 560, 400);
        QTest::newRow("below a question, whole") << QSizeF(1040, 640) << QSizeF(560, 300) << question << QRectF()
                                                 << QRectF(240, 194 + 68, 560, 300);
        // 436 of room below the question: drawn at 436 / 525 of its size.
        QTest::newRow("below a question, smaller") << QSizeF(1040, 640) << QSizeF(560, 525) << question << QRectF()
                                                   << QRectF(520 - 560 * 436.0 / 525 / 2, 194, 560 * 436.0 / 525, 436);
        QTest::newRow("never under the least scale") << QSizeF(1040, 400) << QSizeF(560, 525) << question << QRectF()
                                                     << QRectF(520 - 168, 194, 336, 315);
        // Beside the 268-point sidebar the main panel's centre is 134 points
        // right of the window's.
        const QRectF panel(268, 8, 1164, 884);
        QTest::newRow("centred on the panel") << QSizeF(1440, 900) << QSizeF(560, 400) << QRectF() << panel
                                              << QRectF(850 - 280, 250, 560, 400);
        QTest::newRow("below a question, across the panel")
            << QSizeF(1440, 900) << QSizeF(560, 525) << QRectF(570, 34, 560, 150) << panel
            << QRectF(850 - 280, 194 + (696 - 525) / 2.0, 560, 525);
        // Wider than the panel allows: kept inside the window.
        QTest::newRow("kept inside the window") << QSizeF(1040, 640) << QSizeF(900, 400) << QRectF()
                                                << QRectF(600, 8, 432, 624) << QRectF(140, 120, 900, 400);
    }

    // Where a sheet goes over the panel and beside the island: the rule alone.
    void sheetBoxLeavesTheIsland()
    {
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, sheet);
        QFETCH(QRectF, island);
        QFETCH(QRectF, panel);
        QFETCH(QRectF, box);
        const QRectF got = IslandPlace::sheetBox(area, sheet, island, panel);
        QVERIFY2(std::abs(got.x() - box.x()) < 0.01 && std::abs(got.y() - box.y()) < 0.01
                     && std::abs(got.width() - box.width()) < 0.01 && std::abs(got.height() - box.height()) < 0.01,
                 qPrintable(rectText(got)));
    }

    void trailingForms_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("preview");
        QTest::addColumn<QString>("forms");
        // Titled tabs 316 wide; the preview button 100 with its title, 27
        // with its symbol, 8 before the tabs.
        QTest::newRow("all titled") << 500.0 << 100.0 << u"full"_s;
        QTest::newRow("exactly titled") << 424.0 << 100.0 << u"full"_s;
        QTest::newRow("the preview's symbol") << 378.0 << 100.0 << u"tabs"_s;
        QTest::newRow("symbols only") << 300.0 << 100.0 << u"compact"_s;
        QTest::newRow("no preview button") << 316.0 << 0.0 << u"full"_s;
    }

    void trailingForms()
    {
        QFETCH(double, room);
        QFETCH(double, preview);
        QFETCH(QString, forms);
        QCOMPARE(TaskScreenModel::trailingForms(room, 316, preview, preview > 0 ? 27 : 0), forms);
    }

    void tabsAndCardAroundTheIsland_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("state");
        for (const QSize size : {QSize(1040, 640), QSize(1440, 900), QSize(1920, 1080)})
            for (const QString &state : {u"idle"_s, u"question"_s, u"hovered"_s})
                QTest::addRow("%s-%s", qPrintable(sizeTag(size)), qPrintable(state)) << size << state;
    }

    // The tab switcher (whichever form shows) never lies under the island,
    // and the hovered card holds its chips inside its own rectangle.
    void tabsAndCardAroundTheIsland()
    {
        QFETCH(QSize, size);
        QFETCH(QString, state);
        addTask();
        ScreenTest screen;
        QVERIFY(open(screen, size));
        QVERIFY(settle(screen, state));
        QQuickItem *frame = screen.item(u"islandFrame"_s);
        QString fault;
        const auto clear = [&] {
            const QRectF island = sceneRect(frame);
            QQuickItem *bar = oneShown(screen, u"taskTopBar"_s);
            if (!bar) {
                fault = u"no task bar"_s;
                return false;
            }
            QQuickItem *tabs = nullptr;
            for (const QString &name : {u"tabSwitcher"_s, u"tabSwitcherCompact"_s})
                for (QQuickItem *candidate : bar->findChildren<QQuickItem *>(name))
                    if (candidate->isVisible())
                        tabs = candidate;
            if (!tabs) {
                fault = u"no tab switcher shown"_s;
                return false;
            }
            if (sceneRect(tabs).intersects(island)) {
                fault = u"tabs %1 under the island %2"_s.arg(rectText(sceneRect(tabs)), rectText(island));
                return false;
            }
            if (sceneRect(tabs).right() > size.width()) {
                fault = u"tabs %1 past the window"_s.arg(rectText(sceneRect(tabs)));
                return false;
            }
            if (state != u"hovered"_s)
                return true;
            QQuickItem *card = oneShown(screen, u"expandedCard"_s);
            if (!card) {
                fault = u"no card"_s;
                return false;
            }
            const QRectF inside = sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
            for (const QString &name : {u"stepChip"_s, u"linesChip"_s, u"branchChip"_s, u"tokensChip"_s}) {
                QQuickItem *chip = oneShown(screen, name);
                if (!chip) {
                    fault = name + u" not shown"_s;
                    return false;
                }
                if (!inside.contains(sceneRect(chip))) {
                    fault = u"%1 %2 outside the card %3"_s.arg(name, rectText(sceneRect(chip)), rectText(inside));
                    return false;
                }
            }
            // The last message keeps below the chips.
            QQuickItem *message = oneShown(screen, u"lastMessage"_s);
            QQuickItem *chips = oneShown(screen, u"chips"_s);
            if (!message || !chips || sceneRect(message).top() < sceneRect(chips).bottom()) {
                fault = u"the last message is not below the chips"_s;
                return false;
            }
            return true;
        };
        if (!screen.waitUntil(clear, u"the tabs and the card clear of each other"_s))
            QFAIL(qPrintable(fault));
        QVERIFY(screen.render(u"island-layout"_s, sizeTag(size) + u"-"_s + state));
    }

    void reviewFileListStaysInTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("asking");
        for (const QSize size : {QSize(1040, 640), QSize(1440, 900), QSize(1920, 1080)}) {
            QTest::addRow("%s-idle", qPrintable(sizeTag(size))) << size << false;
            QTest::addRow("%s-question", qPrintable(sizeTag(size))) << size << true;
        }
    }

    // The changes tab's file list keeps inside the window, tall enough for
    // its files, while the island asks and while it does not.
    void reviewFileListStaysInTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, asking);
        addTask();
        store->navigation().setTab(PanelTab::changes);
        ScreenTest screen;
        QVERIFY(open(screen, size));
        QVERIFY(settle(screen, asking ? u"question"_s : u"idle"_s));
        QString fault;
        const QRectF window(0, 0, size.width(), size.height());
        const auto onScreen = [&] {
            QQuickItem *list = oneShown(screen, u"fileList"_s);
            if (!list) {
                fault = u"no file list"_s;
                return false;
            }
            const QRectF shown = sceneRect(list);
            const QRectF island = sceneRect(screen.item(u"islandFrame"_s));
            // While the island asks, the screen has opened its room below it.
            QQuickItem *columns = oneShown(screen, u"changesColumns"_s);
            if (asking && (!columns || sceneRect(columns).top() < island.bottom() + 9)) {
                fault = u"the changes screen not yet below the island %1"_s.arg(rectText(island));
                return false;
            }
            if (!window.contains(shown) || shown.intersects(island)) {
                fault = u"file list %1 in a window of %2, island %3"_s.arg(rectText(shown), sizeTag(size), rectText(island));
                return false;
            }
            // Each of the step's three files has its whole row in view.
            int whole = 0;
            for (QQuickItem *row : ItemTree::descendants(list))
                if (row->objectName() == u"fileRow"_s && row->isVisible()
                    && shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(row)))
                    ++whole;
            if (whole < 3) {
                fault = u"%1 of 3 file rows in view in the file list %2"_s.arg(whole).arg(rectText(shown));
                return false;
            }
            return true;
        };
        if (!screen.waitUntil(onScreen, u"the file list on screen"_s))
            QFAIL(qPrintable(fault));
        QVERIFY(screen.render(u"island-layout"_s, u"changes-"_s + sizeTag(size) + (asking ? u"-question"_s : u"-idle"_s)));
    }

    void sheetLeavesTheAnswerButtons_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1040, 640), QSize(1440, 900), QSize(1920, 1080)})
            QTest::addRow("%s", qPrintable(sizeTag(size))) << size;
    }

    // The phone sheet opened while the island asks leaves the island's
    // answer buttons in view, and stays inside the window itself.
    void sheetLeavesTheAnswerButtons()
    {
        QFETCH(QSize, size);
        addTask();
        ScreenTest screen;
        QVERIFY(open(screen, size));
        QVERIFY(settle(screen, u"question"_s));
        PhoneServer::shared().setSheetOpen(true);
        QString fault;
        const QRectF window(0, 0, size.width(), size.height());
        const auto uncovered = [&] {
            QObject *sheet = screen.window()->findChild<QObject *>(u"phoneSheet"_s);
            QQuickItem *box = sheet && sheet->property("opened").toBool()
                ? sheet->property("background").value<QQuickItem *>() : nullptr;
            QQuickItem *allow = oneShown(screen, u"allowButton"_s);
            QQuickItem *deny = oneShown(screen, u"denyButton"_s);
            if (!box || !allow || !deny) {
                fault = u"the sheet or the answer buttons are not shown"_s;
                return false;
            }
            // The sheet's box, as drawn.
            const QRectF shown = sceneRect(box);
            if (shown.height() < 100 || !window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown)) {
                fault = u"sheet %1 not inside the window"_s.arg(rectText(shown));
                return false;
            }
            for (QQuickItem *button : {allow, deny})
                if (sceneRect(button).intersects(shown)) {
                    fault = u"sheet %1 over the button %2"_s.arg(rectText(shown), rectText(sceneRect(button)));
                    return false;
                }
            return true;
        };
        if (!screen.waitUntil(uncovered, u"the answer buttons clear of the sheet"_s))
            QFAIL(qPrintable(fault));
        QVERIFY(screen.render(u"island-layout"_s, u"phone-sheet-"_s + sizeTag(size)));
    }
};

QTEST_MAIN(IslandLayoutTest)
#include "tst_islandlayout.moc"
