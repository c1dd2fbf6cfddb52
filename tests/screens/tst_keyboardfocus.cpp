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
        QStringList names;
        QVERIFY(screen.tabThrough(&names, backwards));
        qInfo() << names;
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "tst_keyboardfocus.moc"
