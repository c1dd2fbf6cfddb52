// The task's preview button: when it shows at all, its title, symbol and
// help for each state of the preview, and on the real top bar a click that
// starts the preview and one that stops it, pictured in each state.

#include "store/StoreTestEnv.h"
#include "support/FakePreviews.h"
#include "support/ScreenTest.h"

#include "Foundation/IdText.h"
#include "Task/PreviewButtonModel.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

// Sets PreviewButtonModel, and then the TaskTopBar that shows it, over a store with one project
// and one running task, with a fake standing in for the preview service. A test changes the store
// or the fake; the fake's hook passes its change on to the store, and the test then reads the
// model or the button's title. The table-driven tests pin texts and visibility on the model alone,
// while the last two load QML around the same task. init() has to build store, fake, project and
// task in that order, and cleanup() takes the shared pointer away before the objects behind it.
class PreviewButtonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Declared after the store because its hook calls into the store: members are destroyed in
    // reverse order, so the fake goes first here as it does in cleanup().
    std::unique_ptr<FakePreviews> fake;
    QTemporaryDir folders;
    Project project;
    TaskItem task;

    // Unset and empty are two different commands here: std::nullopt lets the folder decide whether
    // there is something to start, while an empty string still counts as a command. It edits
    // projects[0], so it relies on init() having stored this one project.
    void setCommand(std::optional<QString> command)
    {
        store->catalog().editProjects([&](QList<Project> &projects) { projects[0].previewCommand = command; });
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // PreviewButtonModel gets no store from its caller, so the shared one must be set before a
        // test builds a model or loads the bar.
        AppStore::setShared(store.get());
        fake = std::make_unique<FakePreviews>();
        // This hook is the way from fake->set() to the button. Without it the fake's entries would
        // change and the store would not be told.
        fake->onChange = [this] { store->notePreviewChanged(); };
        project = makeProject(QStringLiteral("loja"));
        // A folder of its own each time: what can be guessed from it is remembered a while.
        project.path = folders.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // shown() writes files into this folder, and QFile does not create missing directories
        // when it opens one.
        QDir().mkpath(project.path);
        project.previewCommand = QStringLiteral("npm run dev");
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    }

    void cleanup()
    {
        // The shared pointer is cleared while the store still lives, so it is not left dangling.
        // The fake goes next, because its hook uses the store.
        AppStore::setShared(nullptr);
        fake.reset();
        store.reset();
    }

    void looks_data()
    {
        // The first column picks what is put into the fake and the second is what the model must
        // answer, even though the two words match in these rows.
        QTest::addColumn<QString>("preview"); // none, starting, ready
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("none") << "none" << "none" << "Subir o site" << "play.fill"
                              << "Sobe o site desta cópia numa porta própria";
        // The port is known while the site is still starting, but only the help tells it; the
        // title waits for the ready state to show :5173.
        QTest::newRow("starting") << "starting" << "starting" << "Subindo…" << "stop.fill"
                                  << "Para o site da cópia (http://localhost:5173)";
        QTest::newRow("ready") << "ready" << "ready" << "Site :5173" << "stop.fill"
                               << "Para o site da cópia (http://localhost:5173)";
    }

    void looks()
    {
        QFETCH(QString, preview);
        QFETCH(QString, state);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QString, tooltip);
        PreviewButtonModel model;
        model.setTaskId(IdText::of(task.id));
        // No preview exists yet at this point: the command set in init() is enough to show the
        // button.
        QVERIFY(model.shown());
        // Made after setTaskId(), so that signals from choosing the task are not counted.
        QSignalSpy changed(&model, &PreviewButtonModel::changed);
        if (preview != QLatin1String("none"))
            fake->set(task.id, TaskPreviews::Entry{5173, preview == QLatin1String("ready")});
        // Read straight after set(), with no event loop in between, so the notice must arrive
        // synchronously and exactly once. The "none" row touches nothing and must stay at 0.
        QCOMPARE(changed.count(), preview == QLatin1String("none") ? 0 : 1);
        QCOMPARE(model.state(), state);
        QCOMPARE(model.title(), title);
        QCOMPARE(model.symbol(), symbol);
        QCOMPARE(model.tooltip(), tooltip);
    }

    void shown_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("hasProject");
        // A plain string column cannot hold an unset optional, and the empty string is a case of
        // its own, hence the marker.
        QTest::addColumn<QString>("command"); // "<none>" leaves it unset
        QTest::addColumn<QString>("folderFile");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a command") << false << true << "npm run dev" << "" << true;
        QTest::newRow("an empty command counts") << false << true << "" << "" << true;
        QTest::newRow("no command, a page to serve") << false << true << "<none>" << "index.html" << true;
        QTest::newRow("no command, a dev script") << false << true << "<none>" << "package.json" << true;
        QTest::newRow("no command, nothing to guess") << false << true << "<none>" << "" << false;
        // This row and the next keep a valid command, so only the demo flag or the missing project
        // can be what hides the button.
        QTest::newRow("demo task") << true << true << "npm run dev" << "" << false;
        QTest::newRow("no project") << false << false << "npm run dev" << "" << false;
    }

    void shown()
    {
        QFETCH(bool, demo);
        QFETCH(bool, hasProject);
        QFETCH(QString, command);
        QFETCH(QString, folderFile);
        QFETCH(bool, shown);
        if (!folderFile.isEmpty()) {
            // The file object ends with this block, which closes it and flushes the text to disk
            // before the model looks at the folder.
            QFile file(QDir(project.path).filePath(folderFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // For package.json the name is not the point of the case: the text has to hold a "dev"
            // script. The other file gets a small page.
            file.write(folderFile == QLatin1String("package.json") ? R"({"scripts":{"dev":"vite"}})" : "<h1>loja</h1>");
        }
        setCommand(command == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(command));
        store->update(task.id, [&](TaskItem &t) {
            if (demo)
                t.demo = true;
            // The task gets an id that no stored project has, so looking its project up finds
            // nothing.
            if (!hasProject)
                t.projectID = QUuid::createUuid();
        });
        PreviewButtonModel model;
        model.setTaskId(IdText::of(task.id));
        QCOMPARE(model.shown(), shown);
    }

    // Setting the project's command later brings the button.
    void followsTheProject()
    {
        // The folder is empty, so without a command nothing can be guessed and the button starts
        // hidden. The same model must then notice the edit without a second setTaskId().
        setCommand(std::nullopt);
        PreviewButtonModel model;
        model.setTaskId(IdText::of(task.id));
        QVERIFY(!model.shown());
        setCommand(QStringLiteral("npm run dev"));
        QVERIFY(model.shown());
    }

    // Two buttons of two tasks each show their own task's preview.
    void eachTaskItsOwn()
    {
        // Both tasks belong to the same project, so only the task id can tell their previews
        // apart.
        TaskItem other = makeTask(project.id, QStringLiteral("frete"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(other); });
        PreviewButtonModel mine, theirs;
        mine.setTaskId(IdText::of(task.id));
        theirs.setTaskId(IdText::of(other.id));
        fake->set(other.id, TaskPreviews::Entry{4400, true});
        QCOMPARE(mine.title(), QStringLiteral("Subir o site"));
        QCOMPARE(theirs.title(), QStringLiteral("Site :4400"));
    }

    // The real top bar: the button starts the preview, tells it is
    // starting, then its port, and a click while it runs stops it.
    void clickStartsAndStops()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskTopBar { anchors.left: parent.left; anchors.right: parent.right;"
                                               " model: TaskScreenModel { taskId: \"%1\" } } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                // Room under the bar for the button's help, and
                                // beside the island for the button's title.
                                {1700, 120}));
        QQuickItem *button = screen.item(QStringLiteral("previewButton"));
        QVERIFY(button);
        // Searched inside the button, so a title elsewhere in the bar cannot be taken for it.
        QQuickItem *title = screen.item(button, QStringLiteral("previewTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Subir o site"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("previewbutton"), QStringLiteral("none")));

        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil([&] { return fake->entries.contains(task.id); }, QStringLiteral("the start")));
        // value(0) gives an empty pair when nothing was started, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(fake->started.value(0), (QPair<QUuid, QString>(task.id, QStringLiteral("npm run dev"))));
        QVERIFY(screen.waitUntil([&] { return title->property("text").toString() == QStringLiteral("Subindo…"); },
                                 QStringLiteral("the starting title")));
        QVERIFY(screen.render(QStringLiteral("previewbutton"), QStringLiteral("starting")));

        // The test plays the site coming up: it replaces the starting entry with a ready one on
        // port 5173, and the title must follow to "Site :5173".
        fake->set(task.id, TaskPreviews::Entry{5173, true});
        QVERIFY(screen.waitUntil([&] { return title->property("text").toString() == QStringLiteral("Site :5173"); },
                                 QStringLiteral("the port")));
        QVERIFY(screen.render(QStringLiteral("previewbutton"), QStringLiteral("ready")));

        QVERIFY(screen.click(button));
        // The whole list is compared, so a second stop or one for another task fails as well. It
        // is not waited for: the stop must be recorded by the time click() returns.
        QCOMPARE(fake->stopped, QList<QUuid>{task.id});
        QVERIFY(screen.waitUntil([&] { return title->property("text").toString() == QStringLiteral("Subir o site"); },
                                 QStringLiteral("the stopped title")));
    }

    // A demonstration task's bar has no button.
    void noButtonForADemo()
    {
        store->update(task.id, [](TaskItem &t) { t.demo = true; });
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Screens\n"
                                               "TaskTopBar { width: 900; model: TaskScreenModel { taskId: \"%1\" } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {900, 58}));
        QQuickItem *root = qobject_cast<QQuickItem *>(screen.rootObject());
        QVERIFY(root);
        // The button is still created for a demo task and only hidden, so it is looked up as a
        // plain child and then asked for its visibility.
        QQuickItem *button = root->findChild<QQuickItem *>(QStringLiteral("previewButton"));
        QVERIFY(button);
        QVERIFY(!button->isVisible());
    }
};

// The bar tests need a GUI application, which this main provides. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PreviewButtonTest)
#include "tst_previewbutton.moc"
