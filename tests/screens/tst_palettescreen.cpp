// The real palette offscreen over a fixture store, in a window whose
// terminal has the keyboard and whose menus have their shortcuts: the
// palette key opens it from the terminal; while it is open its keys are its
// own and never the terminal's or the menus'; every other key is typed as
// before. Clicks run rows and actions; pictures of the empty palette, local
// results, a found passage and the actions panel, dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "terminal/RecordingSink.h"

#include "Palette/PaletteHitSource.h"
#include "Palette/PaletteModel.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"

#include <QAccessible>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

const QByteArray windowQml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
import Varnel.Terminal
Rectangle {
    width: 1000
    height: 720
    color: Theme.windowBackground
    TerminalItem {
        objectName: "terminal"
        anchors.fill: parent
        focus: true
        Accessible.name: "Terminal"
    }
    MenuShortcuts { bar: AppMenus.menuBar }
    PaletteLayer { anchors.fill: parent }
}
)";

// A modal question over the terminal, as the window's sheets and alerts
// are, answered by its button.
const QByteArray questionQml = R"(
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens
import Varnel.Terminal
Rectangle {
    width: 1000
    height: 720
    color: Theme.windowBackground
    property bool answered: false
    TerminalItem {
        objectName: "terminal"
        anchors.fill: parent
        Accessible.name: "Terminal"
    }
    MenuShortcuts { bar: AppMenus.menuBar }
    SheetPopup {
        objectName: "question"
        shown: !parent.answered
        // Wider than the palette, so the pictures show it behind.
        width: 860
        contentItem: Column {
            padding: 24
            spacing: 12
            Text { text: "Nenhum agente ainda"; color: Theme.text; font.pixelSize: 15 }
            CapsuleButton {
                objectName: "questionAnswer"
                focus: true
                kind: "primary"
                text: "Entendi"
                onClicked: answered = true
            }
        }
    }
    PaletteLayer { anchors.fill: parent }
}
)";

// A passage found for one query only, so the other cases see none.
class PassageHits final : public PaletteHitSource
{
public:
    static inline TaskItem task;
    QList<PaletteItem> found;
    void setQuery(const QString &query) override
    {
        found.clear();
        if (query == u"pagamento recusado"_s) {
            PaletteItem i;
            i.id = u"s-"_s + idText(task.id) + u"-2"_s;
            i.group = PaletteGroup::steps;
            i.title = u"…o <i>pagamento recusado</i> volta com erro 402…"_s;
            i.subtitle = u"Carrinho · passo 2 · Resumo"_s;
            i.symbol = u"circle"_s;
            i.task = paletteTask(task);
            i.snippet = PaletteSnippet{u"…o <i>"_s, u"pagamento recusado"_s, u"</i> volta com erro 402 quando o cartão expira…"_s};
            i.score = 60;
            i.target = PaletteTarget::forHit(task, 2, i.title);
            i.action = [](const PaletteContext &c) { c.store.selectTurn(task.id, 2); };
            found.append(i);
        }
        Q_EMIT changed();
    }
    QList<PaletteItem> hits() const override { return found; }
    bool searching() const override { return false; }
};

QQuickItem *rowOf(QQuickWindow *window, const QString &itemId)
{
    for (QQuickItem *item : ItemTree::descendants(window->contentItem()))
        if (item->property("itemId").toString() == itemId)
            for (QQuickItem *child : item->childItems())
                if (child->objectName() == u"paletteRow"_s)
                    return child;
    return nullptr;
}

} // namespace

class PaletteScreenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project loja;
    QList<TaskItem> tasks;
    TerminalEngine engine{24, 80};
    RecordingSink sink;

    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &list) { list.append(task); });
        return task;
    }

    bool load(ScreenTest &screen)
    {
        if (!screen.loadText(windowQml))
            return false;
        auto *terminal = qobject_cast<TerminalItem *>(screen.item(u"terminal"_s));
        if (!terminal)
            return false;
        terminal->setEngine(&engine);
        terminal->forceActiveFocus();
        return screen.waitUntil([&] { return terminal->hasActiveFocus(); }, u"the terminal's focus"_s);
    }

    static QString textOf(ScreenTest &screen, const QString &name)
    {
        QQuickItem *item = screen.window()->findChild<QQuickItem *>(name);
        return item ? item->property("text").toString() : QString();
    }

    bool paletteUp(ScreenTest &screen)
    {
        return screen.waitUntil([&] {
            QQuickItem *field = screen.window()->findChild<QQuickItem *>(u"paletteField"_s);
            QQuickItem *palette = screen.window()->findChild<QQuickItem *>(u"palette"_s);
            // The palette's popup has faded in.
            QObject *popup = screen.window()->findChild<QObject *>(u"palettePopup"_s);
            return store->navigation().paletteOpen() && field && field->hasActiveFocus() && palette
                && palette->isVisible() && popup && popup->property("opened").toBool()
                && popup->property("opacity").toReal() == 1;
        }, u"the palette with its field focused"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        PaletteHitSources::add(10, [](AppStore &) { return std::make_unique<PassageHits>(); });
        engine.setSink(&sink);
    }

    void init()
    {
        // Any complaint of the palette's QML while it runs is a fault.
        QTest::failOnWarning(QRegularExpression(u"Screens/Palette/"_s));
        resetCase();
        store = std::make_unique<AppStore>();
        store->navigation().setAppActive(true);
        store->clock = [] { return QDateTime::currentDateTimeUtc(); };
        loja = makeProject(u"loja"_s);
        Project blog = makeProject(u"blog"_s);
        store->catalog().setProjects({loja, blog});
        store->catalog().setSelectedProjectID(loja.id);
        TaskItem carrinho = makeTask(loja.id, u"Carrinho com cupom"_s, TaskStatus::waiting);
        carrinho.turns = {makeTurn(1, 4, 1), makeTurn(2, 10, 3)};
        carrinho.agent = AgentKind::codex;
        tasks = {add(makeTask(loja.id, u"Corrigir o login"_s, TaskStatus::running)), add(carrinho),
                 add(makeTask(blog.id, u"Login social"_s, TaskStatus::review))};
        TaskItem maestro = makeTask(loja.id, u"maestro"_s);
        maestro.maestroFlag = true;
        add(maestro);
        PassageHits::task = carrinho;
        AppStore::setShared(store.get());
        sink.takeInput();
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void emptyPalette()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.waitUntil([&] { return rowOf(screen.window(), u"a-home"_s); }, u"the commands"_s));
        QCOMPARE(textOf(screen, u"paletteStatus"_s), u"Digite a letra da ação e aperte ↩"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"palette"_s, u"empty"_s));
    }

    void typedQueryShowsLocalResults()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"login"_s));
        QVERIFY(screen.waitUntil([&] {
            return textOf(screen, u"paletteStatus"_s) == u"2 resultados"_s;
        }, u"two results"_s));
        // The rows show their words.
        bool shown = false;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
            shown = shown || (item->isVisible() && item->property("text").toString() == u"Login social"_s);
        QVERIFY(shown);
        // Typing went to the field, not to the terminal behind it.
        QCOMPARE(sink.takeInput(), QByteArray());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"palette"_s, u"results"_s));

        // Down, then a click on the open button runs the second row.
        QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.click(u"paletteOpen"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QCOMPARE(store->navigation().selectedTaskID(), tasks[0].id);
    }

    // The menus' items are found by their words and run from the palette.
    void menuItemsAreFoundAndRun()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"tema claro"_s));
        QVERIFY(screen.waitUntil([&] { return rowOf(screen.window(), u"a-menu-theme-light"_s) != nullptr; },
                                 u"the theme row"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"palette"_s, u"menu-commands"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QCOMPARE(store->settings().theme(), AppTheme::light);
    }

    void foundPassageIsShownEscaped()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"pagamento recusado"_s));
        QQuickItem *row = nullptr;
        QVERIFY(screen.waitUntil([&] { return (row = rowOf(screen.window(), u"s-"_s + idText(tasks[1].id) + u"-2"_s)); },
                                 u"the passage"_s));
        // Its spoken name says which task it is in.
        QVERIFY(QAccessible::queryAccessibleInterface(row));
        QVERIFY2(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name).contains(tasks[1].title),
                 qPrintable(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name)));
        QVERIFY(screen.render(u"palette"_s, u"passage"_s));
        QVERIFY(screen.click(row));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QCOMPARE(store->navigation().selectedTurnIndex(), 2);
    }

    void actionsPanelAndTheArchiveQuestion()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"carrinho"_s));
        QVERIFY(screen.waitUntil([&] { return rowOf(screen.window(), u"t-"_s + idText(tasks[1].id)); }, u"the task"_s));
        QVERIFY(screen.click(u"paletteActionsButton"_s));
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *panel = screen.window()->findChild<QQuickItem *>(u"paletteActionsPanel"_s);
            return panel && panel->isVisible() && panel->parentItem()->opacity() == 1;
        }, u"the actions panel"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"palette"_s, u"actions"_s));

        // To the last entry, "Arquivar", and Return: it asks first.
        for (int i = 0; i < 6; ++i)
            QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.key(Qt::Key_Return));
        QQuickItem *archive = screen.item(u"paletteAction-archive"_s);
        QVERIFY(archive);
        QVERIFY(screen.waitUntil([&] {
            return archive->property("confirming").toBool();
        }, u"the question"_s));
        QVERIFY(!store->task(tasks[1].id)->archived);
        QVERIFY(screen.render(u"palette"_s, u"archive-question"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return store->task(tasks[1].id)->archived; }, u"the task archived"_s));
        QVERIFY(!store->navigation().paletteOpen());
    }

    // The palette key opens the palette from the terminal. While it is
    // open, the same key is the actions panel's (the menu does not close the
    // palette), the arrows and Escape are the palette's, and none of them
    // reaches the terminal. Closed, every key is the terminal's again.
    void keysGoToThePaletteBeforeTheTerminalAndTheMenus()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;

        QVERIFY(screen.key(Qt::Key_A));
        QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier));
        QCOMPARE(sink.takeInput(), QByteArray("a\x0b"));

        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.waitUntil([&] { return rowOf(screen.window(), u"a-home"_s); }, u"the rows"_s));

        QObject *palette = screen.window()->findChild<QObject *>(u"palette"_s);
        QVERIFY(palette);
        QObject *model = palette->property("model").value<QObject *>();
        QVERIFY(model);
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(store->navigation().paletteOpen());
        QVERIFY(model->property("showingActions").toBool());
        QVERIFY(screen.key(Qt::Key_Down));
        QCOMPARE(model->property("actionIndex").toInt(), 1);
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(!model->property("showingActions").toBool());
        QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.key(Qt::Key_Down));
        QCOMPARE(model->property("currentRow").toInt(), 2);
        QVERIFY(screen.key(Qt::Key_Up));
        QCOMPARE(model->property("currentRow").toInt(), 1);
        QCOMPARE(sink.takeInput(), QByteArray());

        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"Escape to close it"_s));
        auto *terminal = qobject_cast<TerminalItem *>(screen.item(u"terminal"_s));
        QVERIFY(screen.waitUntil([&] { return terminal->hasActiveFocus(); }, u"the terminal's focus back"_s));
        QVERIFY(screen.key(Qt::Key_Down));
        QVERIFY(screen.key(Qt::Key_B));
        QCOMPARE(sink.takeInput(), QByteArray("\x1b[Bb"));

        // Opened again, it starts afresh.
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(paletteUp(screen));
        QObject *again = screen.window()->findChild<QObject *>(u"palette"_s)->property("model").value<QObject *>();
        QCOMPARE(again->property("query").toString(), QString());
        QCOMPARE(again->property("currentRow").toInt(), 0);
        QVERIFY(!again->property("showingActions").toBool());
    }

    // Moving the selection below the list's bottom scrolls just enough to
    // show the row; back at the top, the list is at its start again.
    void keyboardSelectionScrollsIntoView()
    {
        store->navigation().setSelectedTaskID(tasks[0].id);
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QQuickItem *list = screen.item(u"paletteList"_s);
        QVERIFY(list);
        QObject *model = screen.window()->findChild<QObject *>(u"palette"_s)->property("model").value<QObject *>();
        const int rows = model->property("count").toInt();
        QVERIFY2(rows > 14, qPrintable(QString::number(rows)));
        for (int i = 0; i < rows; ++i)
            QVERIFY(screen.key(Qt::Key_Down));
        QCOMPARE(model->property("currentRow").toInt(), rows - 1);
        QVERIFY(screen.nextFrame());
        const qreal contentY = list->property("contentY").toReal();
        QVERIFY(contentY > 0);
        // The last command row: the menus' commands follow the palette's own.
        auto *items = qobject_cast<QAbstractItemModel *>(model);
        QVERIFY(items);
        const QString lastId = items->data(items->index(rows - 1, 0), PaletteModel::ItemIdRole).toString();
        QVERIFY2(lastId.startsWith(u"a-"_s), qPrintable(lastId));
        QQuickItem *last = rowOf(screen.window(), lastId);
        QVERIFY(last);
        const QPointF bottom = last->mapToItem(list, QPointF(0, last->height()));
        QVERIFY2(bottom.y() <= list->height() + 0.5, qPrintable(QString::number(bottom.y())));
        QVERIFY2(bottom.y() >= list->height() - last->height() - 20, qPrintable(QString::number(bottom.y())));
        for (int i = 0; i < rows; ++i)
            QVERIFY(screen.key(Qt::Key_Up));
        QVERIFY(screen.nextFrame());
        // Back at the top (a list of rows of several heights may have moved
        // its origin while it scrolled).
        const qreal fromTop = list->property("contentY").toReal() - list->property("originY").toReal();
        QVERIFY2(fromTop <= 0.5, qPrintable(QString::number(fromTop)));
    }

    // In the real main window, with its menus: the palette key opens the
    // palette; pressed again it opens the actions panel instead of reaching
    // the menu's "Procurar…"; Escape closes the panel, then the palette.
    void mainWindowKeys()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        store->navigation().setSelectedTaskID(tasks[1].id);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), QSize(1440, 900)));
        QVERIFY(screen.nextFrame());
        QQuickItem *before = screen.window()->activeFocusItem();
        const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(paletteUp(screen));
        QObject *model = screen.window()->findChild<QObject *>(u"palette"_s)->property("model").value<QObject *>();
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(store->navigation().paletteOpen());
        QVERIFY(model->property("showingActions").toBool());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(!model->property("showingActions").toBool());
        QVERIFY(store->navigation().paletteOpen());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QObject *popup = screen.window()->findChild<QObject *>(u"palettePopup"_s);
        QVERIFY(screen.waitUntil([&] { return !popup->property("visible").toBool(); }, u"the palette gone"_s));
        // The keyboard is back where it was before the palette opened.
        QVERIFY(before);
        QCOMPARE(screen.window()->activeFocusItem(), before);
    }

    // With a modal question up, the key still opens the palette, drawn over
    // the question and taking the clicks and keys; closed, it leaves the
    // question as it was, with the keyboard back on it and answerable.
    void paletteOpensOverAModalQuestion()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(questionQml));
        QObject *question = screen.window()->findChild<QObject *>(u"question"_s);
        QVERIFY(question);
        QVERIFY(screen.waitUntil([&] { return question->property("opened").toBool(); }, u"the question"_s));
        QQuickItem *answer = screen.item(u"questionAnswer"_s);
        QVERIFY(answer);
        answer->forceActiveFocus();
        QVERIFY(answer->hasActiveFocus());
        const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;

        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(paletteUp(screen));
        QObject *popup = screen.window()->findChild<QObject *>(u"palettePopup"_s);
        QVERIFY(popup->property("z").toReal() > question->property("z").toReal());
        QVERIFY(screen.render(u"palette"_s, u"over-a-question"_s));
        // Escape is the palette's: it closes, the question stays, its button
        // has the keyboard again.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !popup->property("visible").toBool(); }, u"the palette to close"_s));
        QVERIFY(!store->navigation().paletteOpen());
        QVERIFY(question->property("opened").toBool());
        QVERIFY(screen.waitUntil([&] { return answer->hasActiveFocus(); }, u"the question's focus back"_s));

        // A row is clicked with the mouse over the question: the press is the
        // palette's, not blocked by the question's modality.
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"carrinho"_s));
        QQuickItem *row = nullptr;
        QVERIFY(screen.waitUntil([&] { return (row = rowOf(screen.window(), u"t-"_s + idText(tasks[1].id))); },
                                 u"the task"_s));
        QVERIFY(screen.waitUntil([&] { return row->opacity() == 1; }, u"the row in place"_s));
        QVERIFY(screen.click(row));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QCOMPARE(store->navigation().selectedTaskID(), tasks[1].id);
        QVERIFY(screen.waitUntil([&] { return !popup->property("visible").toBool(); }, u"the palette gone"_s));
        QVERIFY(question->property("opened").toBool());
        QVERIFY(screen.click(answer));
        QVERIFY(screen.waitUntil([&] { return !question->property("visible").toBool(); }, u"the question answered"_s));
    }

    // A question that comes while the palette is up takes the keyboard:
    // the palette steps aside, and the question's button has the keys.
    void aQuestionArrivingClosesThePalette()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(questionQml));
        QObject *question = screen.window()->findChild<QObject *>(u"question"_s);
        QVERIFY(screen.waitUntil([&] { return question->property("opened").toBool(); }, u"the question"_s));
        QQuickItem *answer = screen.item(u"questionAnswer"_s);
        QVERIFY(screen.click(answer));
        QVERIFY(screen.waitUntil([&] { return !question->property("visible").toBool(); }, u"the question answered"_s));
        QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(paletteUp(screen));

        screen.rootObject()->setProperty("answered", false);
        QVERIFY(screen.waitUntil([&] { return question->property("opened").toBool(); }, u"the question again"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to step aside"_s));
        QVERIFY(screen.waitUntil([&] { return answer->hasActiveFocus(); }, u"the question's keyboard"_s));
        QVERIFY(screen.key(Qt::Key_Space));
        QVERIFY(screen.waitUntil([&] { return !question->property("visible").toBool(); },
                                 u"the question answered from the keyboard"_s));
    }

    // The real window with its first-run tour up: the palette opens over it,
    // and Escape closes the palette, not the tour.
    void paletteOpensOverTheTour()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, false);
        store->navigation().setTourOpen(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), QSize(1440, 900)));
        QObject *tour = screen.window()->findChild<QObject *>(u"tourSheet"_s);
        QVERIFY(tour);
        QVERIFY(screen.waitUntil([&] { return tour->property("opened").toBool(); }, u"the tour"_s));
        QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.render(u"palette"_s, u"over-the-tour"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QVERIFY(store->navigation().tourOpen());
        QVERIFY(tour->property("opened").toBool());
    }

    // The line that says nothing was found is read out too.
    void nothingFoundIsSpoken()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QVERIFY(screen.type(u"zzqxw"_s));
        QQuickItem *message = screen.item(u"paletteMessage"_s);
        QVERIFY(message);
        QVERIFY(screen.waitUntil([&] { return message->isVisible() && message->property("text").toString() == u"Nada encontrado."_s; },
                                 u"nothing found"_s));
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(message);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), u"Nada encontrado."_s);
    }

    void backdropPressClosesIt()
    {
        ScreenTest screen;
        QVERIFY(load(screen));
        store->navigation().setPaletteOpen(true);
        QVERIFY(paletteUp(screen));
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, QPoint(40, 680));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
    }
};

QTEST_MAIN(PaletteScreenTest)
#include "tst_palettescreen.moc"
