// Switching the demonstration on and off around the rest of the app: the
// sample folder (private, fresh, gone afterwards), the state file on disk
// (never a sample record nor a selection of one, during the story or after
// it), the start from VARNEL_DEMO, the menu's two commands, and a quit in
// the middle of the story.

#include "demo/SteppedClock.h"
#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"

#include "App/MenuCommands.h"
#include "App/MenuRows.h"
#include "Demo/DemoMode.h"
#include "Demo/DemoScript.h"
#include "Store/Navigation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

using namespace StoreTest;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The menu's services as the app has them: the demonstration's two
// commands go to the store's.
class StoreDemoMenu final : public MenuServices
{
public:
    explicit StoreDemoMenu(AppStore &store) : m_store(store) {}
    bool offers(MenuService s) const override
    {
        return (s == MenuService::startDemo || s == MenuService::stopDemo) && m_store.services().demo->hasDemo();
    }
    void startDemo() override { m_store.services().demo->startDemo(); }
    void stopDemo() override { m_store.services().demo->stopDemo(); }

private:
    AppStore &m_store;
};

} // namespace

class DemoControlTest : public QObject
{
    Q_OBJECT

    Recorder rec;
    FakeTerminals terminals;
    SteppedTime time;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<DemoMode> demo;
    Project real;

    void fresh()
    {
        demo.reset();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        time = SteppedTime();
        store->clock = [this] { return time.date(); };
        real = makeProject(u"loja"_qs);
        store->catalog().setProjects({real});
        store->setTasks({makeTask(real.id, u"frete"_qs)});
        store->catalog().setSelectedProjectID(real.id);
        demo = std::make_unique<DemoMode>(*store, [this] { return std::make_unique<SteppedClock>(time); });
    }

    // The ids and names the state file on disk holds, as one text.
    QString savedState()
    {
        store->save();
        store->waitForWrites();
        return QString::fromUtf8(readAll(statePath()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        const QString runtime = scratch().filePath(u"runtime"_qs);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    void init() { resetCase(); }
    void cleanup()
    {
        demo.reset();
        store.reset();
        qunsetenv("VARNEL_DEMO");
    }

    void sampleFolderIsPrivateAndFresh()
    {
        fresh();
        demo->startDemo();
        const QString folder = demo->folder();
        QVERIFY(!folder.isEmpty());
        QCOMPARE(QFileInfo(folder).dir().absolutePath(), QDir(DemoMode::folderBase()).absolutePath());
        QVERIFY(QFileInfo(folder).fileName().startsWith(u"varnel-demo-"_qs));
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
        // Nothing is written into it.
        time.runOut();
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        demo->startDemo();
        QVERIFY(demo->folder() != folder);
        QVERIFY(!QFileInfo::exists(folder));
        const QString second = demo->folder();
        demo->stopDemo();
        QVERIFY(!QFileInfo::exists(second));
        QVERIFY(demo->folder().isEmpty());
    }

    void stateFileNeverHoldsSamples_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<bool>("stop");
        QTest::newRow("at the start") << 0.0 << false;
        QTest::newRow("while claude asks") << 12.0 << false;
        QTest::newRow("at the end") << 60.0 << false;
        QTest::newRow("after stopping") << 30.0 << true;
    }
    void stateFileNeverHoldsSamples()
    {
        QFETCH(double, at);
        QFETCH(bool, stop);
        fresh();
        demo->startDemo();
        time.advanceTo(at);
        const DemoScript &script = *demo->script();
        QList<QUuid> samples{*script.projectID(), *script.maestroID()};
        if (script.claudeID())
            samples << *script.claudeID() << *script.codexID();
        // The sample project is the one selected while the story plays.
        QCOMPARE(store->catalog().selectedProjectID(), script.projectID());
        if (stop)
            demo->stopDemo();

        const QString text = savedState();
        const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(root.value(u"projects"_qs).toArray().size(), 1);
        QCOMPARE(root.value(u"tasks"_qs).toArray().size(), 1);
        for (const QUuid &id : samples) {
            QVERIFY2(!text.contains(idText(id), Qt::CaseInsensitive), qPrintable(idText(id)));
        }
        QVERIFY(!text.contains(u"Demonstração"_qs));
        QVERIFY(!text.contains(u"\"demo\""_qs));
        QVERIFY(!text.contains(DemoMode::folderBase()));
        // The selection saved is the real project's.
        QVERIFY(text.contains(idText(real.id)));
    }

    void environmentStartsTheDemo_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("starts");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("unset") << QByteArray() << false;
    }
    void environmentStartsTheDemo()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, starts);
        if (value.isNull())
            qunsetenv("VARNEL_DEMO");
        else
            qputenv("VARNEL_DEMO", value);
        fresh();
        store->start(false);
        // Queued: nothing yet while the store starts.
        QVERIFY(!store->live().demoRunning());
        QCoreApplication::processEvents();
        QCOMPARE(store->live().demoRunning(), starts);
        QCOMPARE(demo->script() != nullptr, starts);
        demo->stopDemo();
    }

    void menuCommandsStartAndStop()
    {
        fresh();
        StoreDemoMenu services(*store);
        MenuCommands menu(*store);
        menu.setServices(&services);
        menu.trigger(QString::fromLatin1(MenuCommand::stopDemo), QString());
        QVERIFY(!store->live().demoRunning());
        QCOMPARE(store->catalog().projects().size(), 1);
        menu.trigger(QString::fromLatin1(MenuCommand::startDemo), QString());
        QVERIFY(store->live().demoRunning());
        time.advanceTo(7.0);
        QCOMPARE(store->tasks().size(), 4);
        // Starting again restarts the story from the beginning.
        menu.trigger(QString::fromLatin1(MenuCommand::startDemo), QString());
        QCOMPARE(store->tasks().size(), 2);
        menu.trigger(QString::fromLatin1(MenuCommand::stopDemo), QString());
        QVERIFY(!store->live().demoRunning());
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(store->catalog().projects().size(), 1);
    }

    // Last: it runs the event loop to its quit.
    void quittingInTheMiddleLeavesNothing()
    {
        fresh();
        demo->startDemo();
        time.advanceTo(12.0);
        const QString folder = demo->folder();
        QVERIFY(QFileInfo(folder).isDir());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(!store->live().demoRunning());
        QVERIFY(!QFileInfo::exists(folder));
        for (const TaskItem &t : store->tasks())
            QVERIFY(!t.isDemo());
        QVERIFY(store->live().decisions().isEmpty());
        const QString text = savedState();
        QVERIFY(!text.contains(u"Demonstração"_qs));
    }
};

QTEST_GUILESS_MAIN(DemoControlTest)
#include "tst_control.moc"
