// The keyboard's way through the main window, offscreen: Tab and Shift+Tab
// through the home screen with its sidebar and through a task's screen, and
// through a sheet and the error alert, every stop showing the design's
// focus ring on a named control; the composer's mode chips moved between
// with the arrows; and where the focus lands when a screen opens.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
const QUrl windowUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);
const QSize windowSize(1440, 900);
} // namespace

class KeyboardFocusTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    QList<TaskItem> tasks;

    void addProjectWithTasks()
    {
        project = makeProject(u"loja"_s);
        tasks = {makeTask(project.id, u"trabalhando"_s, TaskStatus::running),
                 makeTask(project.id, u"revisar"_s, TaskStatus::review)};
        store->catalog().setProjects({project});
        store->setTasks(tasks);
        store->catalog().setSelectedProjectID(project.id);
    }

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
        AppStore::setShared(nullptr);
        store.reset();
    }

    void tabShowsARingOnEveryStop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("backwards");
        for (const char *where : {"home", "task", "alert"}) {
            QTest::newRow((where + u" forwards"_s).toUtf8()) << QString::fromLatin1(where) << false;
            QTest::newRow((where + u" backwards"_s).toUtf8()) << QString::fromLatin1(where) << true;
        }
    }

    void tabShowsARingOnEveryStop()
    {
        QFETCH(QString, where);
        QFETCH(bool, backwards);
        addProjectWithTasks();
        if (where == u"task")
            store->navigation().setSelectedTaskID(tasks[1].id);
        if (where == u"alert")
            store->navigation().setErrorMessage(u"Não deu pra salvar o arquivo."_s);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.nextFrame());
        // The screen's first focus is a named control, then the keyboard
        // goes round.
        QVERIFY(screen.focusOnNamedControl());
        QStringList names;
        QVERIFY(screen.tabThrough(&names, backwards));
        QVERIFY2(names.size() >= (where == u"alert"_s ? 1 : 10), qPrintable(names.join(u", "_s)));
        if (where == u"home"_s) {
            // The sidebar's rows and the composer's modes are stops of their own.
            QVERIFY2(names.contains(u"revisar"_s) && names.contains(u"Maestro"_s) && names.contains(u"Pedido"_s),
                     qPrintable(names.join(u", "_s)));
            QCOMPARE(names.count(u"Um agente"_s), 0); // the modes are one stop
        }
        if (!backwards) {
            // Round again to a stop to look at: a sidebar row, the task's
            // delivery button, the alert's button.
            const QString look = where == u"home"_s ? u"revisar"_s
                               : where == u"task"_s ? u"Levar pro projeto"_s : u"OK"_s;
            const qsizetype at = names.indexOf(look);
            QVERIFY2(at >= 0, qPrintable(names.join(u", "_s)));
            for (qsizetype i = 0; i < (where == u"alert"_s ? 1 : at); ++i)
                QVERIFY(screen.key(Qt::Key_Tab));
            QVERIFY(screen.render(u"keyboardfocus"_s, where));
        }
    }

    // The composer's modes are one group: Tab reaches the chosen one, Left
    // and Right move to the one beside it and choose it, the ring going
    // along.
    void arrowsMoveBetweenTheModes()
    {
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QQuickItem *modes = screen.item(u"modeSwitch"_s);
        QVERIFY(modes);
        const QString first = modes->property("selection").toString();
        QCOMPARE(first, u"maestro"_s);
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *now = screen.window()->activeFocusItem();
            if (now && now->objectName() == u"mode_maestro"_s)
                return true;
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            return false;
        }, u"Tab to reach the chosen mode"_s));
        QVERIFY(screen.item(screen.item(u"mode_maestro"_s), u"focusRing"_s));
        QVERIFY(screen.key(Qt::Key_Right));
        QCOMPARE(modes->property("selection").toString(), u"single"_s);
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"mode_single"_s);
        QVERIFY(screen.item(screen.item(u"mode_single"_s), u"focusRing"_s));
        QVERIFY(screen.render(u"keyboardfocus"_s, u"mode-chips"_s));
        QVERIFY(screen.key(Qt::Key_Left));
        QVERIFY(screen.key(Qt::Key_Left));
        // Round past the first, to the last.
        QCOMPARE(modes->property("selection").toString(), u"team"_s);
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"mode_team"_s);
        QVERIFY(screen.key(Qt::Key_Right));
        QCOMPARE(modes->property("selection").toString(), u"maestro"_s);
    }

    // A task opened from the palette leaves the keyboard on a named control
    // of its screen, not on a pane a screen reader cannot name.
    void aTaskOpenedFromThePaletteHasANamedFocus()
    {
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(screen.waitUntil([&] { return store->navigation().paletteOpen(); }, u"the palette"_s));
        QVERIFY(screen.type(u"revisar"_s));
        QVERIFY(screen.waitUntil([&] {
            QObject *palette = screen.window()->findChild<QObject *>(u"palette"_s);
            QObject *model = palette ? palette->property("model").value<QObject *>() : nullptr;
            return model && model->property("hasCurrent").toBool()
                   && model->property("openTitle").toString().size() > 0;
        }, u"the task found"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == tasks[1].id; }, u"the task"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette gone"_s));
        QVERIFY(screen.focusOnNamedControl());
        QVERIFY(screen.tabThrough());
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "tst_keyboardfocus.moc"
